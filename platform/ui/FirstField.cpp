#include "FirstField.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

bool TakesInput(const QWidget* widget)
{
    if (!widget || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus))
        return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly();
    if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget))
        return true;
    // Check boxes and radio buttons; a push or tool button is a command, not a field.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->isCheckable() && !qobject_cast<const QPushButton*>(widget) && !qobject_cast<const QToolButton*>(widget);
    return false;
}

namespace {

// A check box or radio button takes the keyboard but not what is typed: a letter typed there
// is lost.
bool IsChoiceButton(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) != nullptr;
}

} // namespace

QWidget* FirstField(QWidget* root)
{
    QWidget* firstChoice = nullptr;
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        if (!root->isAncestorOf(w) || !w->isVisibleTo(root) || !TakesInput(w))
            continue;
        if (!IsChoiceButton(w))
            return w;
        if (!firstChoice)
            firstChoice = w;
    }
    return firstChoice;
}

QWidget* FocusFirstField(QWidget* root)
{
    QWidget* field = FirstField(root);
    if (field)
        field->setFocus(Qt::TabFocusReason);
    return field;
}
