/*
 * Decides on each key press whether a line edit sees the key. The numeric and date edits share one
 * test and swallow a refused event by not passing it to QLineEdit. The capitalising edit may
 * instead replace its whole text and caret itself, and relies on the last key release to know that
 * a deletion came just before.
 */
#include "FilterEdits.h"

#include "framework/Validation.h"

#include <QKeyEvent>

namespace {

// A key that types no character (navigation, Backspace, Ctrl combinations) passes.
bool IsControlKey(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return true;
    // Backspace, for one, arrives with a one-character control text, so an empty-text test alone
    // would block it.
    return text.size() == 1 && text[0].category() == QChar::Other_Control;
}

bool Accepts(const QKeyEvent* event, bool slash)
{
    if (IsControlKey(event))
        return true;
    const QString text = event->text();
    for (QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && !(slash && c == u'/'))
            return false;
    }
    return true;
}

} // namespace

void CNumericEdit::keyPressEvent(QKeyEvent* event)
{
    if (Accepts(event, false))
        QLineEdit::keyPressEvent(event);
}

void CDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (Accepts(event, true))
        QLineEdit::keyPressEvent(event);
}

void CCapitalEdit::keyPressEvent(QKeyEvent* event)
{
    if (IsControlKey(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // setText works on a read-only QLineEdit too, so the replacement below must be stopped here.
    if (isReadOnly())
        return;
    const QString typed = event->text();
    if (typed.size() == 1) {
        const QChar c = typed[0];
        if (!c.isLetterOrNumber() && !c.isPunct() && !c.isSpace() && !c.isSymbol())
            return;
        const CapitalisedKey key = CapitaliseTyped(text(), cursorPosition(), hasSelectedText(), c, m_bAfterDelete);
        if (key.handled) {
            // setText emits textChanged before it returns, so the flag has to be down around it.
            m_bUserChange = false;
            setText(key.text);
            setCursorPosition(key.caret);
            m_bUserChange = true;
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CCapitalEdit::keyReleaseEvent(QKeyEvent* event)
{
    // Set on release, so it is ready for the next press; releasing another key clears it.
    m_bAfterDelete = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    QLineEdit::keyReleaseEvent(event);
}

#include "moc_FilterEdits.cpp"
