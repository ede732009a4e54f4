#include "framework/DynMaskData.h"
#include "framework/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Typed = CDynMaskData::Typed;
using Key = CDynMaskData::Key;

const char* const kDate = "##/##/####";
const char* const kPhone = "(###) ###-####";

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

CDynMaskData MaskWith(const char* mask, const char* value = "")
{
    CDynMaskData data;
    data.SetMask(S(mask));
    data.ResetValue();
    data.LoadValue(S(value));
    return data;
}

// Which positions are literal, as "L" and "E" per position.
QString LiteralPattern(const CDynMaskData& data)
{
    QString pattern;
    for (int i = 0; i < data.MaskSize(); ++i)
        pattern += data.IsLiteral(i) ? QLatin1Char('L') : QLatin1Char('E');
    return pattern;
}

struct ParseCase {
    const char* mask;
    bool hasMask;
    const char* pattern; // L literal, E editable, per position
    const char* emptyValue;
};

TEST(MaskData, ParsesMasksWithEscapes)
{
    const ParseCase cases[] = {
        {"(###) ###-####", true, "LEEELLEEELEEEE", "(   )    -    "},
        {"##/##/####", true, "EELEELEEEE", "  /  /    "},
        {"&&&&", true, "EEEE", "    "},
        {"LLU", true, "EEE", "   "},
        {"A", true, "E", " "},
        {"\\#99#", true, "LLLE", "#99 "}, // escaped mask character and two plain literals
        {"\\\\#", true, "LE", "\\ "},     // two backslashes: one literal backslash
        {"?\\", true, "E", " "},          // a trailing backslash escapes nothing
        {"x-Y", true, "LLL", "x-Y"},
        {"", false, "", ""},
        {"\\", false, "", ""}, // no position at all: free text
    };
    for (const auto& c : cases) {
        const CDynMaskData data = MaskWith(c.mask);
        EXPECT_EQ(data.HasMask(), c.hasMask) << c.mask;
        EXPECT_EQ(LiteralPattern(data), S(c.pattern)) << c.mask;
        EXPECT_EQ(data.ValueText(), S(c.emptyValue)) << c.mask;
    }
}

struct ValidCharCase {
    const char* mask;
    int position;
    char16_t typed;
    bool valid;
    char16_t stored; // the character after the check, when valid
};

TEST(MaskData, ChecksEachMaskCharacter)
{
    // clang-format off
    const ValidCharCase cases[] = {
        {"#", 0, u'5', true, u'5'},
        {"#", 0, u'a', false, 0},
        {"#", 0, u'\u0663', false, 0}, // a digit of another script
        {"#", 0, u' ', true, u' '},    // a blank is the prompt
        {"&", 0, u'%', true, u'%'},
        {"&", 0, u'z', true, u'z'},
        {"?", 0, u'x', true, u'x'},
        {"?", 0, u'X', true, u'X'},
        {"?", 0, u'3', false, 0},
        {"A", 0, u'q', true, u'q'},
        {"A", 0, u'Q', true, u'Q'},
        {"A", 0, u'7', true, u'7'},
        {"A", 0, u'-', false, 0},
        {"L", 0, u'A', true, u'a'},
        {"L", 0, u'b', true, u'b'},
        {"L", 0, u'\u00C9', true, u'\u00E9'},
        {"L", 0, u'1', false, 0},
        {"U", 0, u'b', true, u'B'},
        {"U", 0, u'1', false, 0},
        {"(#)", 0, u'(', false, 0},    // literal position
        {"(#)", 1, u'4', true, u'4'},
        {"\\##", 0, u'1', false, 0},   // escaped: literal
        {"#", 1, u'1', false, 0},      // beyond the mask
        {"#", -1, u'1', false, 0},
        {"", 5, u'x', true, u'x'},     // no mask: anything
    };
    // clang-format on
    for (const auto& c : cases) {
        const CDynMaskData data = MaskWith(c.mask);
        QChar ch(c.typed);
        EXPECT_EQ(data.IsValidChar(c.position, ch), c.valid) << c.mask << " " << c.position << " " << int(c.typed);
        if (c.valid) {
            EXPECT_EQ(ch, QChar(c.stored)) << c.mask << " " << int(c.typed);
        }
    }
}

struct StepCase {
    const char* mask;
    int from;
    int next;
    int prev;
};

TEST(MaskData, StepsBetweenEditablePositions)
{
    // clang-format off
    const StepCase cases[] = {
        {kPhone, -1, 1, -1},
        {kPhone, 0, 1, -1},
        {kPhone, 1, 2, -1},
        {kPhone, 3, 6, 2},
        {kPhone, 4, 6, 3},
        {kPhone, 6, 7, 3},
        {kPhone, 10, 11, 8},
        {kPhone, 13, -1, 12},
        {kPhone, 14, 14, 13}, // at the end: Next gives the position back
        {kPhone, 20, 20, 13},
        {"--", -1, -1, -1},
        {"", 3, 4, 2},        // free text: every position is editable
        {"", 0, 1, -1},
    };
    // clang-format on
    for (const auto& c : cases) {
        const CDynMaskData data = MaskWith(c.mask);
        EXPECT_EQ(data.NextEditable(c.from), c.next) << c.mask << " " << c.from;
        EXPECT_EQ(data.PrevEditable(c.from), c.prev) << c.mask << " " << c.from;
    }
}

struct EndCase {
    const char* mask;
    const char* value;
    int position;
    int end;
};

TEST(MaskData, EndPositionFollowsTheLastTypedCharacter)
{
    const EndCase cases[] = {
        {kDate, "", 10, 0},
        {kDate, "07/0", 10, 4},
        {kDate, "07", 10, 2}, // just after the last typed one
        {kDate, "1 /  /    ", 10, 1},
        {kDate, "07/03/2005", 10, 10},
        {kDate, "  /  /   5", 10, 10},
        {kPhone, "", 14, 1},
        {"--", "", 2, 0}, // nothing editable: the start
        {"", "abc", 10, 3},
        {"", "abc", 1, 1},
    };
    for (const auto& c : cases) {
        const CDynMaskData data = MaskWith(c.mask, c.value);
        EXPECT_EQ(data.EndPosition(c.position), c.end) << c.mask << " '" << c.value << "'";
    }
}

struct InsertCase {
    const char* mask;
    const char* value;
    int position;
    char16_t c;
    bool ok;
    const char* after;
    int caret; // when ok
};

TEST(MaskData, InsertsShiftingLaterCharactersAcrossLiterals)
{
    const InsertCase cases[] = {
        {kPhone, "", 1, u'0', true, "(0  )    -    ", 2},
        {kPhone, "(123) 4", 2, u'9', true, "(192) 34 -    ", 3},
        {kPhone, "(123) 456-789", 1, u'0', true, "(012) 345-6789", 2},
        {kPhone, "(123) 456-7890", 1, u'0', false, "(123) 456-7890", 0}, // full
        {kPhone, "", 0, u'0', false, "(   )    -    ", 0},               // a literal position
        {kPhone, "", 14, u'0', false, "(   )    -    ", 0},              // beyond the mask
        {kDate, "0", 3, u'5', true, "0 /5 /    ", 4},                    // typed after a gap
        {kDate, "07/03/200", 9, u'5', true, "07/03/2005", 10},           // the last position
        {kDate, "07/0 /    ", 4, u'3', true, "07/03/    ", 6},
        {"###", "1 3", 1, u'2', false, "1 3", 0}, // last taken: refused
        {"", "abc", 0, u'x', true, "xabc", 1},
        {"", "abc", 3, u'x', true, "abcx", 4},
    };
    for (const auto& c : cases) {
        CDynMaskData data = MaskWith(c.mask, c.value);
        int caret = -99;
        EXPECT_EQ(data.InsertChar(c.position, QChar(c.c), &caret), c.ok) << c.mask << " '" << c.value << "'";
        EXPECT_EQ(data.ValueText(), S(c.after)) << c.mask << " '" << c.value << "'";
        if (c.ok) {
            EXPECT_EQ(caret, c.caret) << c.mask << " '" << c.value << "'";
        }
    }
}

struct DeleteCase {
    const char* mask;
    const char* value;
    int end;
    int start;
    const char* after;
};

TEST(MaskData, DeletesRangesClosingTheGap)
{
    const DeleteCase cases[] = {
        {kDate, "07/03/2005", 1, 0, "70/32/005 "},
        {kDate, "07/03/2005", 4, 2, "07/32/005 "}, // start on a literal: from the next editable one
        {kDate, "07/03/2005", 2, 0, "03/20/05  "}, // end on a literal: the source skips it
        {kDate, "07/03/2005", 5, 3, "07/20/05  "},
        {kDate, "07/03/2005", 10, 6, "07/03/    "}, // to the end: no source, prompts only
        {kDate, "07/03/2005", 10, 0, "  /  /    "},
        {kDate, "07/03/2005", 2, 2, "07/03/2005"},  // the literal alone: nothing
        {kDate, "07/03/2005", 3, 3, "07/03/2005"},  // an empty range
        {kDate, "07/03/2005", 11, 0, "07/03/2005"}, // beyond the mask
        {kDate, "07/03/2005", -1, 0, "07/03/2005"},
        {kPhone, "(012) 345-6789", 2, 1, "(123) 456-789 "},
        {"", "abcd", 3, 1, "ad"},
        {"", "abcd", 9, 2, "ab"},
    };
    for (const auto& c : cases) {
        CDynMaskData data = MaskWith(c.mask, c.value);
        data.DeleteRange(c.end, c.start);
        EXPECT_EQ(data.ValueText(), S(c.after)) << c.mask << " " << c.value << " " << c.start << ".." << c.end;
    }
}

TEST(MaskData, GetValueTextTakesAnInclusiveRange)
{
    const CDynMaskData data = MaskWith(kDate, "07/03/2005");
    QString text;
    data.GetValueText(text, 0, -1);
    EXPECT_EQ(text, u"07/03/2005"_s);
    data.GetValueText(text, 3, 4);
    EXPECT_EQ(text, u"03"_s);
    data.GetValueText(text, 6, 99);
    EXPECT_EQ(text, u"2005"_s);
}

// Reaches the value directly, as no caller of the mask can, to see what IsComplete refuses.
class CRawMask : public CDynMaskData {
public:
    void Put(int position, const QString& c) { m_value[position] = c; }
};

TEST(MaskData, IsCompleteChecksEveryPosition)
{
    CRawMask data;
    data.SetMask(S(kPhone));
    EXPECT_TRUE(data.IsComplete()); // a value never set
    data.ResetValue();
    EXPECT_TRUE(data.IsComplete()); // prompts count as accepted
    EXPECT_TRUE(data.LoadValue(u"0123456789"_s));
    EXPECT_TRUE(data.IsComplete());
    data.Put(2, u"x"_s);
    EXPECT_FALSE(data.IsComplete());
    data.Put(2, u"1"_s);
    data.Put(4, u"]"_s);
    EXPECT_FALSE(data.IsComplete()); // a literal overwritten

    CDynMaskData free;
    free.SetMask(QString());
    free.LoadValue(u"anything at all"_s);
    EXPECT_TRUE(free.IsComplete());
}

struct LoadCase {
    const char* mask;
    const char* text;
    bool exact;
    const char* value;
    const char* editable;
};

TEST(MaskData, LoadValueFitsWholeTextsAndTypedCharacters)
{
    const LoadCase cases[] = {
        {kDate, "07/03/2005", true, "07/03/2005", "07032005"},
        {kDate, "07032005", true, "07/03/2005", "07032005"},
        {kDate, "7/3/2005", true, "7 /3 /2005", "7 3 2005"},
        {kDate, "", true, "  /  /    ", "        "},
        {kDate, "  /  /    ", true, "  /  /    ", "        "},
        {kDate, "07/0x/2005", false, "07/0 /2005", "070 2005"},
        {kDate, "070320051", false, "07/03/2005", "07032005"},
        {kPhone, "0123456789", true, "(012) 345-6789", "0123456789"},
        {kPhone, "(012) 345-6789", true, "(012) 345-6789", "0123456789"},
        {kPhone, " ", true, "(   )    -    ", "          "},
        {"LLU", "ABc", true, "abC", "abC"},
        {"LLU", "a1b", false, "a B", "a B"}, // as long as the mask: position by position
        {"LLU", "1a", false, "a  ", "a  "},  // shorter: a character that fits nowhere is dropped
        {"", "free text", true, "free text", "free text"},
    };
    for (const auto& c : cases) {
        CDynMaskData data = MaskWith(c.mask);
        EXPECT_EQ(data.LoadValue(S(c.text)), c.exact) << c.mask << " '" << c.text << "'";
        EXPECT_EQ(data.ValueText(), S(c.value)) << c.mask << " '" << c.text << "'";
        EXPECT_EQ(data.EditableText(), S(c.editable)) << c.mask << " '" << c.text << "'";
    }
}

struct TypingCase {
    const char* mask;
    const char* value;
    int start, end;    // the selection (equal: the caret)
    const char* typed; // typed one after another from the caret
    Typed last;        // the outcome of the last one
    const char* after;
    int caret;
};

TEST(MaskKeys, TypingGoesToEditablePositions)
{
    const TypingCase cases[] = {
        {kDate, "", 0, 0, "07032005", Typed::Inserted, "07/03/2005", 10},
        {kDate, "", 0, 0, "a", Typed::Dropped, "  /  /    ", 0},
        {kDate, "", 2, 2, "5", Typed::Inserted, "  /5 /    ", 4}, // the caret before a literal
        {kDate, "07/03/2005", 0, 0, "1", Typed::Full, "07/03/2005", 0},
        {kDate, "07/03/2005", 10, 10, "1", Typed::NoPosition, "07/03/2005", 10},
        {kDate, "07/03/2005", 0, 10, "1", Typed::Inserted, "1 /  /    ", 1},
        {kDate, "07/03/2005", 3, 5, "1", Typed::Inserted, "07/12/005 ", 4},
        {kDate, "07/03/2005", 2, 3, "1", Typed::NoPosition, "07/03/2005", 2}, // only a literal selected
        // A typed literal completes a digit section, or is taken as passed already.
        {kDate, "", 0, 0, "12/1/26", Typed::Inserted, "12/01/26  ", 8},
        {kDate, "", 0, 0, "7/5/03", Typed::Inserted, "07/05/03  ", 8},
        {kDate, "", 0, 0, "25/1/2026", Typed::Inserted, "25/01/2026", 10},
        {kDate, "", 0, 0, "12/", Typed::Skipped, "12/  /    ", 3},
        {kDate, "", 2, 2, "/", Typed::Skipped, "  /  /    ", 3}, // the caret before the literal
        {kDate, "", 0, 0, "/", Typed::Dropped, "  /  /    ", 0}, // nothing typed to complete
        {kDate, "1 /03/2005", 1, 1, "/", Typed::Inserted, "01/03/2005", 3},
        {kDate, "12/03/2005", 1, 1, "/", Typed::Dropped, "12/03/2005", 1}, // digits after the caret
        {kDate, "", 0, 0, "1-", Typed::Dropped, "1 /  /    ", 1},          // not the mask's literal
        {kPhone, "(1", 2, 2, ")", Typed::Inserted, "(001)    -    ", 6},
        {"?"
         "?-##",
         "a", 1, 1, "-", Typed::Dropped, "a -  ", 1}, // letters are not padded
        {"LLU", "", 0, 0, "abc", Typed::Inserted, "abC", 3},
        {"LLU", "", 0, 0, "ab1", Typed::Dropped, "ab ", 2},
        {"&&&&", "", 0, 0, "x-%9", Typed::Inserted, "x-%9", 4},
        {"A", "", 0, 0, "q", Typed::Inserted, "q", 1},
        {kPhone, "(123) 4", 2, 2, "9", Typed::Inserted, "(192) 34 -    ", 3},
        {"", "ac", 1, 1, "b", Typed::Inserted, "abc", 2},
    };
    for (const auto& c : cases) {
        CDynMaskData data = MaskWith(c.mask, c.value);
        CDynMaskData::Selection selection{c.start, c.end};
        int caret = c.start;
        Typed result = Typed::Dropped;
        for (const char* p = c.typed; *p; ++p) {
            int newCaret = caret;
            result = data.TypeChar(selection, QLatin1Char(*p), &newCaret);
            if (result == Typed::Inserted || result == Typed::Skipped) {
                caret = newCaret;
                selection = {caret, caret};
            }
        }
        EXPECT_EQ(result, c.last) << c.mask << " " << c.typed;
        EXPECT_EQ(data.ValueText(), S(c.after)) << c.mask << " " << c.typed;
        EXPECT_EQ(caret, c.caret) << c.mask << " " << c.typed;
    }
}

struct KeyCase {
    const char* mask;
    const char* value;
    int start, end;
    Key key;
    const char* after;
    int caret;
    bool changed;
};

TEST(MaskKeys, EditingKeysMoveBetweenEditablePositions)
{
    const KeyCase cases[] = {
        // Backspace right after the only typed character leaves the prompt there.
        {kDate, "0", 1, 1, Key::Backspace, "  /  /    ", 0, true},
        {kDate, "07/03/2005", 3, 3, Key::Backspace, "00/32/005 ", 1, true},
        {kDate, "07/03/2005", 0, 0, Key::Backspace, "07/03/2005", 0, false},
        {kDate, "07/03/2005", 3, 5, Key::Backspace, "07/20/05  ", 3, true},
        {kDate, "07/03/2005", 2, 6, Key::Backspace, "07/20/05  ", 3, true},
        {kDate, "07/03/2005", 0, 0, Key::Delete, "70/32/005 ", 0, true},
        {kDate, "07/03/2005", 2, 2, Key::Delete, "07/32/005 ", 2, true}, // before a literal
        {kDate, "07/03/2005", 10, 10, Key::Delete, "07/03/2005", 10, false},
        {kDate, "07/03/2005", 0, 10, Key::Delete, "  /  /    ", 0, true}, // a selection too
        {kPhone, "", 5, 5, Key::Home, "(   )    -    ", 1, false},
        {kPhone, "(12", 0, 0, Key::End, "(12 )    -    ", 3, false},
        {kDate, "07/0", 0, 0, Key::End, "07/0 /    ", 4, false},
        {kDate, "07/03/2005", 3, 3, Key::Left, "07/03/2005", 1, false},
        {kDate, "07/03/2005", 0, 0, Key::Left, "07/03/2005", 0, false},
        {kDate, "07/03/2005", 3, 5, Key::Left, "07/03/2005", 3, false},
        {kDate, "07/03/2005", 1, 1, Key::Right, "07/03/2005", 3, false},
        {kDate, "07/03/2005", 9, 9, Key::Right, "07/03/2005", 10, false},
        {kDate, "07/0", 9, 9, Key::Right, "07/0 /    ", 4, false}, // none left: the End position
        {kDate, "07/03/2005", 0, 2, Key::Right, "07/03/2005", 3, false},
        {"", "abc", 3, 3, Key::Backspace, "ab", 2, true},
        {"", "abc", 0, 0, Key::End, "abc", 3, false},
    };
    for (const auto& c : cases) {
        CDynMaskData data = MaskWith(c.mask, c.value);
        bool changed = !c.changed;
        EXPECT_EQ(data.PressKey(c.key, {c.start, c.end}, &changed), c.caret) << c.mask << " " << c.value << " key " << int(c.key);
        EXPECT_EQ(changed, c.changed) << c.mask << " " << c.value << " key " << int(c.key);
        EXPECT_EQ(data.ValueText(), S(c.after)) << c.mask << " " << c.value << " key " << int(c.key);
    }
}

TEST(MaskEdit, TypingADateFillsAroundTheSlashes)
{
    CMaskEdit edit;
    edit.SetMask(S(kDate));
    EXPECT_EQ(edit.GetText(), u"  /  /    "_s);
    QSignalSpy edited(&edit, &QLineEdit::textEdited);

    QTest::keyClicks(&edit, u"07a03"_s); // the letter is dropped
    EXPECT_EQ(edit.GetText(), u"07/03/    "_s);
    EXPECT_EQ(edit.cursorPosition(), 6);
    QTest::keyClicks(&edit, u"200599"_s); // the value is full after the 5
    EXPECT_EQ(edit.GetText(), u"07/03/2005"_s);
    EXPECT_EQ(edit.GetData(), u"07032005"_s);
    EXPECT_TRUE(edit.isModified());
    EXPECT_EQ(edited.count(), 8);

    // Correct the year: End, Backspace twice, type the new digits.
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetText(), u"07/03/20  "_s);
    QTest::keyClicks(&edit, u"06"_s);
    EXPECT_EQ(edit.GetText(), u"07/03/2006"_s);

    // Home, then Right skips the slash; Delete closes the gap.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_Right);
    EXPECT_EQ(edit.cursorPosition(), 3);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.GetText(), u"07/32/006 "_s);
}

TEST(MaskEdit, SelectionsArePastedAndDeletedThroughTheMask)
{
    CMaskEdit edit;
    edit.SetMask(S(kPhone));
    QApplication::clipboard()->setText(u"012-345-6789"_s); // the hyphens fit no position
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.GetText(), u"(012) 345-6789"_s);

    // Select all and type over it.
    edit.selectAll();
    QTest::keyClicks(&edit, u"9"_s);
    EXPECT_EQ(edit.GetText(), u"(9  )    -    "_s);
    EXPECT_EQ(edit.cursorPosition(), 2);

    // Delete a selection: the literals stay.
    edit.SetData(u"0123456789"_s);
    edit.setSelection(1, 5);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.GetText(), u"(345) 678-9   "_s);
    EXPECT_EQ(edit.GetData(), u"3456789   "_s);

    // Cut copies the selection and closes the gap.
    edit.SetData(u"0123456789"_s);
    edit.setSelection(10, 4);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"6789"_s);
    EXPECT_EQ(edit.GetText(), u"(012) 345-    "_s);
}

TEST(MaskEdit, LoadedTextsAreBroughtInLineWithTheMask)
{
    CMaskEdit edit;
    edit.SetMask(S(kDate));
    edit.SetData(u"07/03/2005"_s);
    EXPECT_EQ(edit.GetText(), u"07/03/2005"_s);
    edit.SetData(u"07032005"_s);
    EXPECT_EQ(edit.GetText(), u"07/03/2005"_s);
    edit.SetData(QString());
    EXPECT_EQ(edit.GetText(), u"  /  /    "_s);
    EXPECT_EQ(edit.GetData(), u"        "_s);

    // A text put straight into the edit is fitted too, and typing carries on from it.
    edit.setText(u"7/3/2005"_s);
    EXPECT_EQ(edit.GetText(), u"7 /3 /2005"_s);
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.GetText(), u" 3/ 2/005 "_s);
    EXPECT_TRUE(edit.IsComplete());
}

// A shown window with a date field and a field before it, the focus on the one before.
class DateTypingWindow {
public:
    DateTypingWindow()
    {
        auto* layout = new QVBoxLayout(&m_window);
        m_before = new QLineEdit(&m_window);
        m_date = new CMaskEdit(&m_window);
        m_date->SetMask(S(kDate));
        layout->addWidget(m_before);
        layout->addWidget(m_date);
        m_window.show();
        m_window.activateWindow();
        QApplication::processEvents();
        m_before->setFocus(Qt::OtherFocusReason);
    }
    CMaskEdit& Date() { return *m_date; }
    QLineEdit& Before() { return *m_before; }
    // Where the caret stands before character `n` of the text as shown.
    int XBefore(int n) const { return m_date->fontMetrics().horizontalAdvance(m_date->text().left(n)) + 4; }
    void ClickAt(int x) { QTest::mouseClick(m_date, Qt::LeftButton, Qt::NoModifier, QPoint(x, m_date->height() / 2)); }

private:
    QWidget m_window;
    QLineEdit* m_before;
    CMaskEdit* m_date;
};

// Wherever the click lands in an empty date, typing fills it from its first position.
TEST(MaskEdit, AClickInAnEmptyDateTypesItFromItsStart)
{
    struct Case {
        const char* where;
        std::function<int(DateTypingWindow&)> x;
    };
    const Case cases[] = {
        {"near the left", [](DateTypingWindow&) { return 2; }},
        {"after the first digit", [](DateTypingWindow& w) { return w.XBefore(1); }},
        {"in the middle of the text", [](DateTypingWindow& w) { return w.XBefore(5); }},
        {"in the middle of the field", [](DateTypingWindow& w) { return w.Date().width() / 2; }},
        {"near the right", [](DateTypingWindow& w) { return w.Date().width() - 3; }},
    };
    for (const Case& c : cases) {
        DateTypingWindow window;
        window.ClickAt(c.x(window));
        ASSERT_TRUE(window.Date().hasFocus()) << c.where;
        QTest::keyClicks(&window.Date(), u"07/04/1990"_s);
        EXPECT_EQ(window.Date().GetText(), u"07/04/1990"_s) << c.where;
    }
}

// A filled date entered by mouse or Tab is replaced by what is typed; a click in the date
// that already has the focus places the caret for a correction.
TEST(MaskEdit, AFilledDateIsTypedOverWhenEntered)
{
    {
        DateTypingWindow window;
        window.Date().SetData(u"01/01/2000"_s);
        window.ClickAt(window.XBefore(5));
        QTest::keyClicks(&window.Date(), u"07/04/1990"_s);
        EXPECT_EQ(window.Date().GetText(), u"07/04/1990"_s) << "entered by mouse";

        // Now in the field: a click before the year places the caret there.
        window.ClickAt(window.XBefore(6));
        EXPECT_FALSE(window.Date().hasSelectedText());
        QTest::keyClick(&window.Date(), Qt::Key_Delete);
        QTest::keyClick(&window.Date(), Qt::Key_Delete);
        QTest::keyClicks(&window.Date(), u"20"_s);
        EXPECT_EQ(window.Date().GetText(), u"07/04/2090"_s);
    }
    {
        DateTypingWindow window;
        window.Date().SetData(u"01/01/2000"_s);
        QTest::keyClick(&window.Before(), Qt::Key_Tab);
        ASSERT_TRUE(window.Date().hasFocus());
        QTest::keyClicks(&window.Date(), u"31/12/1999"_s);
        EXPECT_EQ(window.Date().GetText(), u"31/12/1999"_s) << "entered by Tab";
    }
}

// Clicked into, Home, and a new date typed: each character takes the place of the one at the
// caret. A Screen Designer's edit keeps its own rule: its full value takes nothing more.
TEST(MaskEdit, AFullDateIsTypedOverFromWhereTheCaretStands)
{
    // Typed in part, the rest of the date stays; nothing goes beyond the last position; a
    // character that fits no position is dropped.
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"07/04/1990", "07/04/1990"},  {"07041990", "07/04/1990"}, {"15", "15/01/2000"},
        {"07/04/19901", "07/04/1990"}, {"0x7", "07/01/2000"},
    };
    for (const Case& c : cases) {
        DateTypingWindow window;
        window.Date().SetData(u"01/01/2000"_s);
        window.ClickAt(window.XBefore(5));
        QTest::keyClick(&window.Date(), Qt::Key_Home);
        QTest::keyClicks(&window.Date(), QString::fromLatin1(c.typed));
        EXPECT_EQ(window.Date().GetText(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_TRUE(window.Date().isModified()) << c.typed;
    }

    CMaskEdit designed;
    designed.SetTypeOverWhenFull(false);
    designed.SetMask(S(kDate));
    designed.SetData(u"01/01/2000"_s);
    designed.setCursorPosition(0);
    QTest::keyClicks(&designed, u"07"_s);
    EXPECT_EQ(designed.GetText(), u"01/01/2000"_s);
}

TEST(MaskEdit, WithoutAMaskItIsAPlainEdit)
{
    CMaskEdit edit;
    edit.SetMask(QString());
    QTest::keyClicks(&edit, u"a/b c"_s);
    EXPECT_EQ(edit.GetText(), u"a/b c"_s);
    EXPECT_EQ(edit.GetData(), u"a/b c"_s);
    edit.SetData(u"Smith"_s);
    EXPECT_EQ(edit.GetText(), u"Smith"_s);
}

} // namespace
