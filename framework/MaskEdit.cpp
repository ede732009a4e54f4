#include "framework/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

CMaskEdit::CMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &CMaskEdit::OnTextChanged);
}

void CMaskEdit::SetMask(const QString& mask)
{
    m_maskText = mask;
    m_mask.SetMask(mask);
    m_mask.ResetValue();
    ShowValue(0);
}

QString CMaskEdit::GetMask() const
{
    return m_maskText;
}

QString CMaskEdit::GetData() const
{
    return m_mask.HasMask() ? m_mask.EditableText() : text();
}

void CMaskEdit::SetData(const QString& data)
{
    if (!m_mask.HasMask()) {
        setText(data);
        return;
    }
    m_mask.LoadValue(data);
    ShowValue(std::max(m_mask.NextEditable(-1), 0));
}

CDynMaskData::Selection CMaskEdit::CurrentSelection() const
{
    if (!hasSelectedText())
        return {cursorPosition(), cursorPosition()};
    return {selectionStart(), selectionEnd()};
}

void CMaskEdit::ShowValue(int caret)
{
    m_updating = true;
    setText(m_mask.HasMask() ? m_mask.ValueText() : QString());
    m_updating = false;
    setCursorPosition(caret);
}

void CMaskEdit::UserChanged(int caret)
{
    ShowValue(caret);
    // setText clears the modified flag; a change by the user's keys must leave it set.
    setModified(true);
    emit textEdited(text());
}

void CMaskEdit::OnTextChanged(const QString& shown)
{
    if (m_updating || !m_mask.HasMask() || shown == m_mask.ValueText())
        return;
    const int caret = cursorPosition();
    m_mask.LoadValue(shown);
    if (m_mask.ValueText() != shown) {
        m_updating = true;
        setText(m_mask.ValueText());
        m_updating = false;
        setCursorPosition(std::min(caret, m_mask.MaskSize()));
    }
}

// Types the characters one by one, as if each were a key: those that fit no position
// are dropped (a literal completing its section is taken, see CDynMaskData::TypeChar), one
// typed into a full value takes the place of the one at the caret, and typing stops with a
// beep when no editable position is left.
void CMaskEdit::TypeText(const QString& typed)
{
    CDynMaskData::Selection selection = CurrentSelection();
    bool changed = false;
    bool moved = false; // a literal typed that the caret had passed already
    int caret = selection.start;
    for (const QChar c : typed) {
        if (!c.isPrint())
            continue; // line breaks and tabs have no place in a one-line value
        int newCaret = caret;
        CDynMaskData::Typed result = m_mask.TypeChar(selection, c, &newCaret);
        if (result == CDynMaskData::Typed::Full && selection.IsEmpty() && m_typeOverWhenFull
            && m_mask.ReplaceChar(m_mask.NextEditable(selection.start - 1), c, &newCaret))
            result = CDynMaskData::Typed::Inserted;
        if (result == CDynMaskData::Typed::Dropped)
            continue;
        if (result == CDynMaskData::Typed::NoPosition) {
            QApplication::beep();
            break;
        }
        if (result == CDynMaskData::Typed::Full && selection.IsEmpty())
            break;
        changed = changed || result != CDynMaskData::Typed::Skipped;
        moved = true;
        caret = newCaret;
        selection = {caret, caret};
        if (result == CDynMaskData::Typed::Full)
            break;
    }
    if (changed)
        UserChanged(caret);
    else if (moved)
        setCursorPosition(caret);
}

void CMaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (!m_mask.HasMask() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        TypeText(QGuiApplication::clipboard()->text());
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        if (hasSelectedText()) {
            copy();
            bool changed = false;
            const int caret = m_mask.PressKey(CDynMaskData::Key::Backspace, CurrentSelection(), &changed);
            UserChanged(caret);
        }
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        // Copy, select all and the like; a change of the text is brought back in line
        // with the mask by OnTextChanged.
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    const CDynMaskData::Selection selection = CurrentSelection();
    const int caret = cursorPosition();

    auto press = [&](CDynMaskData::Key key) {
        bool changed = false;
        const int to = m_mask.PressKey(key, selection, &changed);
        if (changed)
            UserChanged(to);
        else
            setCursorPosition(to);
    };

    switch (event->key()) {
    case Qt::Key_Backspace:
        press(CDynMaskData::Key::Backspace);
        return;
    case Qt::Key_Delete:
        press(CDynMaskData::Key::Delete);
        return;
    case Qt::Key_Home:
        if (shift)
            setSelection(0, caret);
        else
            press(CDynMaskData::Key::Home);
        return;
    case Qt::Key_End:
        if (shift)
            setSelection(caret, m_mask.MaskSize() - caret);
        else
            press(CDynMaskData::Key::End);
        return;
    case Qt::Key_Left:
        if (shift)
            QLineEdit::keyPressEvent(event);
        else
            press(CDynMaskData::Key::Left);
        return;
    case Qt::Key_Right:
        if (shift)
            QLineEdit::keyPressEvent(event);
        else
            press(CDynMaskData::Key::Right);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return; // one line: there is no line above or below
    default:
        break;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        TypeText(typed);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CMaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_enteredByMouse = event->reason() == Qt::MouseFocusReason;
    // Tab: the whole value is selected (the edit's own doing); an empty value is typed
    // from its first position instead.
    if (m_mask.HasMask() && !m_enteredByMouse && m_mask.EndPosition(0) <= std::max(m_mask.NextEditable(-1), 0))
        setCursorPosition(std::max(m_mask.NextEditable(-1), 0));
}

void CMaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    const bool entered = std::exchange(m_enteredByMouse, false);
    if (!m_mask.HasMask() || event->button() != Qt::LeftButton || hasSelectedText())
        return;
    const int end = m_mask.EndPosition(0);
    const bool empty = end <= std::max(m_mask.NextEditable(-1), 0);
    if (entered && !empty)
        selectAll();
    else if (cursorPosition() > end)
        setCursorPosition(end);
}

#include "moc_MaskEdit.cpp"
