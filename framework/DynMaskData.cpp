/*
 * Keeps the value of a masked edit as one string per mask position, and turns typed characters and
 * editing keys into changes of that value and new caret positions. SetMask sorts the mask into
 * literals and editable positions and leaves the value empty; an edit that finds the value and the
 * mask of different lengths calls ResetValue first, so that literals and prompts are in place
 * before it writes. TypeChar and PressKey decide what an input means, while InsertChar and
 * DeleteRange move characters from one editable position to the next and leave the literals where
 * they are. Without a mask the same calls work on plain text, whose value grows and shrinks
 * freely.
 */
#include "framework/DynMaskData.h"

#include <algorithm>

CDynMaskData::CDynMaskData() = default;

CDynMaskData::~CDynMaskData() = default;

void CDynMaskData::SetMask(const QString& mask)
{
    m_mask.clear();
    m_literal.clear();
    m_value.clear();
    bool escaped = false;
    for (const QChar c : mask) {
        // A backslash makes the next character a literal and takes no position itself: "#\#" gives
        // two positions, an editable one and a literal "#". A doubled backslash gives one literal
        // backslash.
        if (c == QLatin1Char('\\') && !escaped) {
            escaped = true;
            continue;
        }
        m_mask.append(QString(c));
        m_literal.append(escaped || !IsMaskChar(c) ? 1 : 0);
        escaped = false;
    }
    // A mask that fills no position (empty, or a lone backslash) would leave an edit
    // nothing to type into: it is free text instead.
    m_noMask = m_mask.isEmpty();
    if (m_noMask)
        m_maxLength = 0x7FFFFFFF;
}

// With a mask, the value becomes as long as the mask, literals in place and the prompt elsewhere;
// the edits below index by mask position and rely on that. Without one it is just emptied.
void CDynMaskData::ResetValue()
{
    m_value.clear();
    if (m_noMask)
        return;
    m_value.reserve(m_mask.size());
    for (int i = 0; i < MaskSize(); ++i)
        m_value.append(m_literal[i] ? m_mask[i] : m_prompt);
}

bool CDynMaskData::IsLiteral(int position) const
{
    if (m_noMask || position < 0 || position >= MaskSize())
        return false;
    return m_literal[position] != 0;
}

// May change `c`: a space becomes the prompt, and L and U positions fold the case. Callers must
// store the character they get back, not the one they passed. When the answer is false, `c` is as
// it was.
bool CDynMaskData::IsValidChar(int position, QChar& c) const
{
    if (m_noMask)
        return true;
    if (position < 0 || position >= MaskSize() || m_literal[position])
        return false;
    if (c == QLatin1Char(' ')) {
        c = m_prompt.at(0);
        return true;
    }
    // The prompt itself fits any editable position, so a blank can be typed, loaded or checked
    // like a character.
    if (c == m_prompt.at(0))
        return true;
    switch (m_mask[position].at(0).unicode()) {
    case '#':
        return IsAsciiDigit(c);
    case '&':
        return true;
    case '?':
        return c.isLetter();
    case 'A':
        return c.isLetter() || IsAsciiDigit(c);
    case 'L':
        if (!c.isLetter())
            return false;
        c = c.toLower();
        return true;
    case 'U':
        if (!c.isLetter())
            return false;
        c = c.toUpper();
        return true;
    default:
        return false;
    }
}

// These are the characters that IsValidChar has a case for. One added here alone would make a
// position that takes nothing but a space or the prompt.
bool CDynMaskData::IsMaskChar(QChar c) const
{
    switch (c.unicode()) {
    case '#':
    case '&':
    case '?':
    case 'A':
    case 'L':
    case 'U':
        return true;
    default:
        return false;
    }
}

// Without a mask this is the largest length allowed, not the length of the present text.
int CDynMaskData::Size() const
{
    return m_noMask ? m_maxLength : MaskSize();
}

// Looks strictly after `position`, so callers pass `position - 1` to include the position itself.
// The answer is -1 when none follows, but a position at or past the end comes back unchanged,
// which is why callers also compare with MaskSize().
int CDynMaskData::NextEditable(int position) const
{
    const int size = Size();
    if (position >= size)
        return position;
    if (m_noMask)
        return position + 1 < size ? std::max(position + 1, 0) : -1;
    for (int i = std::max(position + 1, 0); i < size; ++i) {
        if (!m_literal[i])
            return i;
    }
    return -1;
}

// Looks strictly before `position`, which may lie past the end; -1 when there is none.
int CDynMaskData::PrevEditable(int position) const
{
    if (m_noMask) {
        const int p = std::min(position, Size()) - 1;
        return p >= 0 ? p : -1;
    }
    for (int i = std::min(position, MaskSize()) - 1; i >= 0; --i) {
        if (!m_literal[i])
            return i;
    }
    return -1;
}

int CDynMaskData::FirstEditable() const
{
    return NextEditable(-1);
}

// With a mask, `position` is ignored and the result is one past the last filled editable position:
// 2 for "12/__" with prompt "_". When nothing is filled it is the first editable position.
int CDynMaskData::EndPosition(int position) const
{
    if (m_noMask)
        return std::clamp(position, 0, static_cast<int>(m_value.size()));
    for (int i = std::min(MaskSize(), static_cast<int>(m_value.size())) - 1; i >= 0; --i) {
        if (!m_literal[i] && m_value[i] != m_prompt)
            return i + 1;
    }
    // A mask of literals only has no editable position: the caret stays at the start.
    return std::max(FirstEditable(), 0);
}

// With a mask, `c` is stored as given: TypeChar runs it through IsValidChar first. False means
// that nothing was changed beyond a possible ResetValue.
bool CDynMaskData::InsertChar(int position, QChar c, int* newCaret)
{
    if (m_noMask) {
        if (m_value.size() >= m_maxLength)
            return false;
        const int p = std::clamp(position, 0, static_cast<int>(m_value.size()));
        m_value.insert(p, QString(c));
        if (newCaret)
            *newCaret = p + 1;
        return true;
    }
    if (position < 0 || position >= MaskSize() || m_literal[position])
        return false;
    if (m_value.size() != m_mask.size())
        ResetValue();

    // Find the last filled editable position; -1 means that all are blank and nothing needs to
    // move. Only the last position decides whether there is room, so gaps further forward are not
    // used up.
    const int last = PrevEditable(MaskSize());
    int j = last;
    while (j != -1 && m_value[j] == m_prompt)
        j = PrevEditable(j);
    if (j == last)
        return false; // the last editable position is taken: the value is full

    // Shift the characters from the insertion point up to the last one taken one
    // editable position on, from the back so that none is overwritten.
    for (int i = j; i != -1 && i >= position; i = PrevEditable(i))
        m_value[NextEditable(i)] = m_value[i];
    // For mask "##/##" and value "12/3_", inserting 9 at 0 moves 3 to position 4, 2 to 3 and 1 to
    // 1, giving "91/23".
    m_value[position] = QString(c);
    if (newCaret) {
        // The caret goes straight to the next editable position, over any literals; after the last
        // one it goes just behind the character.
        const int next = NextEditable(position);
        *newCaret = next != -1 ? next : position + 1;
    }
    return true;
}

bool CDynMaskData::ReplaceChar(int position, QChar c, int* newCaret)
{
    // The check comes before any change and may fold the case of `c`, so the stored character is
    // the converted one. Plain text is refused here.
    if (m_noMask || position < 0 || position >= MaskSize() || m_literal[position] || !IsValidChar(position, c))
        return false;
    if (m_value.size() != m_mask.size())
        ResetValue();
    m_value[position] = QString(c);
    if (newCaret) {
        const int next = NextEditable(position);
        *newCaret = next != -1 ? next : position + 1;
    }
    return true;
}

// Removes the positions from `start` up to but not including `end`; note that `end` comes first.
// Plain text clamps both ends, whereas a mask ignores the call when `end` lies outside it.
void CDynMaskData::DeleteRange(int end, int start)
{
    if (m_noMask) {
        const int n = static_cast<int>(m_value.size());
        const int s = std::clamp(start, 0, n);
        const int e = std::clamp(end, s, n);
        m_value.remove(s, e - s);
        return;
    }
    const int size = MaskSize();
    if (end < 0 || end > size)
        return;
    if (m_value.size() != m_mask.size())
        ResetValue();

    // Both ends move forward off literals, so only editable characters are copied. In "12/34",
    // deleting from 1 to 2 gives dest 1 and source 3: 3 moves to 1, 4 moves to 3, and position 4
    // gets the prompt, leaving "13/4_".
    start = std::max(start, 0);
    int dest = start < size && m_literal[start] ? NextEditable(start) : start;
    if (dest < 0 || dest >= size || dest > end)
        return;
    int source = end == size ? -1 : (m_literal[end] ? NextEditable(end) : end);
    // The characters after the range close the gap; the positions freed at the back
    // get the prompt.
    while (source != -1) {
        m_value[dest] = m_value[source];
        dest = NextEditable(dest);
        source = NextEditable(source);
    }
    while (dest != -1) {
        m_value[dest] = m_prompt;
        dest = NextEditable(dest);
    }
}

// `to` is inclusive, and -1 means up to the end. Literals and prompts are part of the text; a
// range that holds nothing gives an empty text.
void CDynMaskData::GetValueText(QString& text, int from, int to) const
{
    text.clear();
    const int n = static_cast<int>(m_value.size());
    if (to == -1 || to >= n)
        to = n - 1;
    for (int i = std::max(from, 0); i <= to; ++i)
        text += m_value[i];
}

// Tells whether the value fits the mask, not whether it is filled: an empty value passes, and so
// does a position that still shows the prompt, because IsValidChar accepts it.
bool CDynMaskData::IsComplete() const
{
    if (m_noMask)
        return m_value.size() <= m_maxLength;
    if (m_value.isEmpty())
        return true;
    if (m_value.size() != m_mask.size())
        return false;
    for (int i = 0; i < MaskSize(); ++i) {
        if (m_literal[i]) {
            if (m_value[i] != m_mask[i])
                return false;
            continue;
        }
        if (m_value[i].size() != 1)
            return false;
        // A copy is tested, so the case folding of IsValidChar does not reach the stored value.
        QChar c = m_value[i].at(0);
        if (!IsValidChar(i, c))
            return false;
    }
    return true;
}

QString CDynMaskData::ValueText() const
{
    return m_value.join(QString());
}

// The literals are left out but blanks keep their prompt, so "12/__" gives "12__". A value not yet
// reset reads as prompts.
QString CDynMaskData::EditableText() const
{
    if (m_noMask)
        return ValueText();
    QString text;
    for (int i = 0; i < MaskSize(); ++i) {
        if (!m_literal[i])
            text += i < m_value.size() ? m_value[i] : m_prompt;
    }
    return text;
}

// Replaces the value. False means that some character was dropped; the rest is loaded all the
// same. A text that ends early still counts as exact.
bool CDynMaskData::LoadValue(const QString& text)
{
    if (m_noMask) {
        m_value.clear();
        const int n = static_cast<int>(std::min<qsizetype>(text.size(), m_maxLength));
        for (int i = 0; i < n; ++i)
            m_value.append(QString(text.at(i)));
        return text.size() <= m_maxLength;
    }
    ResetValue();
    const int size = MaskSize();
    bool exact = true;

    // The whole text with every literal in place: position by position.
    bool wholeText = text.size() == size;
    for (int i = 0; wholeText && i < size; ++i)
        wholeText = !m_literal[i] || text.at(i) == m_mask[i].at(0);
    if (wholeText) {
        for (int i = 0; i < size; ++i) {
            QChar c = text.at(i);
            if (m_literal[i])
                continue;
            // A character that does not fit leaves the prompt in its place, so those after it keep
            // their positions: "1x/34" loads as "1_/34".
            if (IsValidChar(i, c))
                m_value[i] = QString(c);
            else
                exact = false;
        }
        return exact;
    }

    // Otherwise walk text and mask together: a literal in the text is taken where the mask
    // has it; at an editable position a literal of the mask skips ahead to it.
    int p = 0;
    for (int i = 0; i < text.size();) {
        if (p >= size) {
            exact = false; // more characters than the mask holds
            break;
        }
        QChar c = text.at(i);
        // A literal missing from the text is stepped over without using up a character, so "1234"
        // loads into "##/##" as "12/34".
        if (m_literal[p]) {
            if (c == m_mask[p].at(0))
                ++i;
            ++p;
            continue;
        }
        if (IsValidChar(p, c)) {
            m_value[p] = QString(c);
            ++i;
            ++p;
            continue;
        }
        // Only the nearest literal ahead is tried. "1/2" in "##/##" meets "/" at position 1, jumps
        // to 2, and loads as "1_/2_".
        int literal = p + 1;
        while (literal < size && !m_literal[literal])
            ++literal;
        if (literal < size && m_mask[literal].at(0) == text.at(i)) {
            p = literal;
            continue;
        }
        exact = false; // fits no position: dropped
        ++i;
    }
    return exact;
}

// With a mask, `caret` is written only for Inserted, Full and Skipped; on the other results the
// caller's value stays.
CDynMaskData::Typed CDynMaskData::TypeChar(Selection selection, QChar c, int* caret)
{
    int newCaret = selection.start;
    if (m_noMask) {
        if (!selection.IsEmpty())
            DeleteRange(selection.end, selection.start);
        const bool inserted = InsertChar(selection.start, c, &newCaret);
        if (caret)
            *caret = newCaret;
        return inserted ? Typed::Inserted : Typed::Full;
    }
    if (m_value.size() != m_mask.size())
        ResetValue();

    // The first editable position at or after the start of the selection. A selection that covers
    // only literals has none inside it, and is left alone.
    const int p = NextEditable(selection.start - 1);
    if (p < 0 || p >= MaskSize() || (!selection.IsEmpty() && p >= selection.end))
        return Typed::NoPosition;
    // Tested before the selection is deleted, so a character that does not fit leaves the selected
    // text intact. Without a selection it may still be a literal that ends a section.
    if (!IsValidChar(p, c))
        return selection.IsEmpty() ? TypeLiteral(p, c, caret) : Typed::Dropped;
    if (!selection.IsEmpty())
        DeleteRange(selection.end, p);
    if (!InsertChar(p, c, &newCaret)) {
        if (caret)
            *caret = selection.IsEmpty() ? selection.start : p;
        return Typed::Full;
    }
    if (caret)
        *caret = newCaret;
    return Typed::Inserted;
}

// Reached from TypeChar when `c` does not fit the editable position `p`; it never adds a character
// of its own, but may right-align the digits already there.
CDynMaskData::Typed CDynMaskData::TypeLiteral(int p, QChar c, int* caret)
{
    // The section of editable positions the caret is in: [start, end).
    int start = p;
    while (start > 0 && !m_literal[start - 1])
        --start;
    int end = p;
    while (end < MaskSize() && !m_literal[end])
        ++end;

    // Nothing typed in this section yet and the literal just before it typed: the caret has
    // already passed it ("12" moved on to the month, and "/" follows).
    if (p == start && start > 0 && m_mask[start - 1] == QString(c)) {
        if (caret)
            *caret = p;
        return Typed::Skipped;
    }

    // The literal that ends a digit section typed after some of its digits: the section is
    // complete, its digits right-aligned behind leading zeros ("1/" is "01/").
    if (p == start || end >= MaskSize() || m_mask[end] != QString(c))
        return Typed::Dropped;
    for (int i = start; i < end; ++i) {
        if (m_mask[i] != QStringLiteral("#"))
            return Typed::Dropped;
        if ((i < p) == (m_value[i] == m_prompt))
            return Typed::Dropped; // a gap before the caret, or digits after it
    }
    // With "1_/__" and the caret at 1, shift is 1: position 1 takes the 1 and position 0 a zero,
    // giving "01/__" with the caret at 3. Working from the back reads each digit before it is
    // overwritten.
    const int shift = end - p;
    for (int i = end - 1; i >= start; --i)
        m_value[i] = i - shift >= start ? m_value[i - shift] : QStringLiteral("0");
    if (caret) {
        const int next = NextEditable(end);
        *caret = next != -1 ? next : end + 1;
    }
    return Typed::Inserted;
}

// Returns the new caret. `changed` may be null; otherwise it is set on every call, and a deleted
// selection counts as a change even if it held only prompts.
int CDynMaskData::PressKey(Key key, Selection selection, bool* changed)
{
    bool dummy = false;
    bool& didChange = changed ? *changed : dummy;
    didChange = false;
    const int caret = selection.start;

    if (m_noMask) {
        // Plain text: the usual keys of a one-line edit.
        const int length = static_cast<int>(m_value.size());
        switch (key) {
        case Key::Backspace:
        case Key::Delete:
            if (!selection.IsEmpty()) {
                DeleteRange(selection.end, selection.start);
                didChange = true;
                return selection.start;
            }
            if (key == Key::Backspace) {
                if (caret <= 0)
                    return caret;
                DeleteRange(caret, caret - 1);
                didChange = true;
                return caret - 1;
            }
            if (caret < length) {
                DeleteRange(caret + 1, caret);
                didChange = true;
            }
            return caret;
        case Key::Home:
            return 0;
        case Key::End:
            return length;
        case Key::Left:
            return selection.IsEmpty() ? std::max(caret - 1, 0) : selection.start;
        case Key::Right:
            return selection.IsEmpty() ? std::min(caret + 1, length) : selection.end;
        }
        return caret;
    }
    if (m_value.size() != m_mask.size())
        ResetValue();

    switch (key) {
    case Key::Backspace:
    case Key::Delete:
        if (!selection.IsEmpty()) {
            // Both keys delete a selection through the mask, so that the literals stay in
            // place and what is shown is always the value.
            DeleteRange(selection.end, selection.start);
            didChange = true;
            const int next = NextEditable(selection.start - 1);
            return next != -1 ? next : selection.start;
        }
        if (key == Key::Backspace) {
            // Steps back over literals: in "12/__" with the caret at 3 it deletes the 2 and puts
            // the caret at 1.
            const int prev = PrevEditable(caret);
            if (prev == -1)
                return caret;
            DeleteRange(prev + 1, prev);
            didChange = true;
            return prev;
        } else {
            // The editable character at the caret: past a literal when the caret is before one.
            const int at = IsLiteral(caret) ? NextEditable(caret) : caret;
            if (at < 0 || at >= MaskSize())
                return caret;
            DeleteRange(at + 1, at);
            didChange = true;
            return caret;
        }
    case Key::Home:
        return std::max(FirstEditable(), 0);
    case Key::End:
        return EndPosition(MaskSize());
    case Key::Left: {
        // With a selection, the `+ 1` lets its own start be the answer, so the key collapses it to
        // that edge unless a literal stands there. Right does the same at the other edge with `-
        // 1`.
        const int prev = selection.IsEmpty() ? PrevEditable(caret) : PrevEditable(selection.start + 1);
        return prev != -1 ? prev : caret;
    }
    case Key::Right: {
        const int next = selection.IsEmpty() ? NextEditable(caret) : NextEditable(selection.end - 1);
        if (next == -1)
            return EndPosition(MaskSize());
        // NextEditable hands back a caret at or past the end unchanged, so it is held to the
        // mask's length here.
        return std::min(next, MaskSize());
    }
    }
    return caret;
}
