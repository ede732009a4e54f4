/*
 * Implements a numeric edit whose arrow icons and Up and Down keys all go through StepBy, which
 * gets the new number from SpinStepValue and puts it in as an edit. Leaving the field tidies the
 * number's form but does not hold it to the range.
 */
#include "SpinEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>

int SpinStepValue(const QString& text, int steps, int minValue, int maxValue)
{
    bool ok = false;
    const qlonglong typed = text.trimmed().toLongLong(&ok);
    // With a range of 0 to 366, one step up from an empty text gives 1, and one step down from
    // "400" gives 366. The 64-bit sum lets "3000000000" parse and come back as 366.
    const qlonglong next = (ok ? typed : minValue) + steps;
    return static_cast<int>(qBound(qlonglong(minValue), next, qlonglong(maxValue)));
}

CSpinEdit::CSpinEdit(int minValue, int maxValue, QWidget* parent) : CNumericEdit(parent), m_min(minValue), m_max(maxValue)
{
    m_up = addAction(style()->standardIcon(QStyle::SP_ArrowUp), QLineEdit::TrailingPosition);
    m_down = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(m_up, &QAction::triggered, this, [this] { StepBy(1); });
    connect(m_down, &QAction::triggered, this, [this] { StepBy(-1); });
    // A number typed after the "0" the field showed ("02") is shown as the number it is.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const qlonglong value = text().trimmed().toLongLong(&ok);
        // A text that does not parse, such as an empty one, is left as it is.
        if (ok && text() != QString::number(value))
            setText(QString::number(value));
    });
}

void CSpinEdit::StepBy(int steps)
{
    if (isReadOnly() || !isEnabled())
        return;
    // setText would skip the change notification a typed change gives; insert as typed.
    selectAll();
    insert(QString::number(SpinStepValue(text(), steps, m_min, m_max)));
}

void CSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        StepBy(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    CNumericEdit::keyPressEvent(event);
}

#include "moc_SpinEdit.cpp"
