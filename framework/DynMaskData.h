#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// A digit of a mask or an amount: 0 to 9 only, never another script's digits.
inline bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The parsed input mask of an edit and the value being typed into it. Mask characters:
// # digit, & any character, ? letter, A letter or digit, L letter (stored lower case),
// U letter (stored upper case); every other character is a literal, and a backslash makes
// the next character a literal.
//
// Positions count from 0. With an empty mask the object is in no-mask mode: the value is
// free text of at most the maximum length, and every position is editable.
class CDynMaskData {
public:
    CDynMaskData();
    virtual ~CDynMaskData();

    void SetMask(const QString& mask);
    void ResetValue();
    bool IsLiteral(int position) const;
    // May change the character's case; a blank becomes the prompt character.
    virtual bool IsValidChar(int position, QChar& c) const;
    virtual bool IsMaskChar(QChar c) const;
    int NextEditable(int position) const;
    int PrevEditable(int position) const;
    int EndPosition(int position) const;
    bool InsertChar(int position, QChar c, int* newCaret);
    // Puts the character at an editable position in place of the one there; the new caret is
    // the next editable position after it, or the position + 1. False when it does not fit.
    bool ReplaceChar(int position, QChar c, int* newCaret);
    void DeleteRange(int end, int start);
    void GetValueText(QString& text, int from, int to) const;
    bool IsComplete() const;

    bool HasMask() const { return !m_noMask; }
    int MaskSize() const { return static_cast<int>(m_mask.size()); }
    QString ValueText() const;

    // The characters of the editable positions only (prompt positions as the prompt).
    // With no mask, the whole value.
    QString EditableText() const;

    // Brings the value in line with a text put into the edit from outside (a loaded
    // record): either the whole text with the literals in place, or the editable
    // characters only. Characters that fit no position are dropped; a literal character
    // met where an editable one is expected skips to that literal, leaving the prompt
    // in between (so "7/3/2005" fits "##/##/####" as "7 /3 /2005"). Returns false when
    // anything had to be dropped.
    bool LoadValue(const QString& text);

    // The keyboard rules of a masked edit, apart from the widget. A selection runs from
    // start up to end (equal when nothing is selected: the caret is there).
    struct Selection {
        int start = 0;
        int end = 0;
        bool IsEmpty() const { return start == end; }
    };

    enum class Typed {
        Inserted,   // the value changed; the caret goes to the new position
        Dropped,    // the character does not fit its position: dropped silently
        Full,       // no room left: nothing changed
        NoPosition, // no editable position to type into: the edit beeps
        Skipped,    // a literal the caret had already passed: only the caret moves
    };
    // One typed character over the selection. On Inserted and Skipped (and on Full after a
    // selection was deleted) *caret receives where the caret goes.
    //
    // A literal typed where a digit section has some of its digits completes the section,
    // as a person types a date: "1/" in "##/##/####" becomes "01/" and the caret goes past
    // the "/". Typed at the start of a section right after that literal, it is taken as
    // already passed.
    Typed TypeChar(Selection selection, QChar c, int* caret);

    enum class Key { Backspace, Delete, Home, End, Left, Right };
    // An editing key without Shift or Ctrl. Returns the new caret; *changed tells whether
    // the value changed (so that the edit shows the value's text again).
    int PressKey(Key key, Selection selection, bool* changed);

protected:
    int FirstEditable() const;
    // A character that fits no position at `p` (the next editable one from the caret):
    // taken when it is the literal that ends or starts the caret's section.
    Typed TypeLiteral(int p, QChar c, int* caret);
    int Size() const;

    QStringList m_mask;    // the mask character of each position
    QList<char> m_literal; // 1 literal, 0 editable
    QStringList m_value;   // the character of each position
    QString m_prompt = QStringLiteral(" ");
    bool m_noMask = true;
    int m_maxLength = 0x7FFFFFFF;
};
