/*
 * Formats, parses and checks amounts by locale, and builds two line edits on those rules. Plain
 * keys go from keyPressEvent to the virtual Backspace, Delete and InsertChar, whose edits the
 * validator checks through CheckAmountText; losing the focus rewrites the text in its usual form.
 * CCurrencyEditEx overrides the three operations to compare the text before and after, set its
 * change mark and call one handler that all such edits share.
 */
#include "CurrencyEdit.h"

#include "framework/DynMaskData.h"
#include "platform/ui/EditEntry.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// More whole digits than this would lose the pence in a double.
constexpr int kMaxWholeDigits = 13;

// Rounds half away from zero at the second decimal. For -0.004, std::round(-0.4) gives -0.0, which
// equals 0.0 and so comes back as plain 0.0.
double RoundToPence(double value)
{
    const double r = std::round(value * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r; // never show "-0.00"
}

// Length of a leading minus (the ASCII one or the locale's own), 0 when there is none.
qsizetype SignLength(const QString& s, const QLocale& locale)
{
    if (s.startsWith(u'-'))
        return 1;
    const QString neg = locale.negativeSign();
    return !neg.isEmpty() && s.startsWith(neg) ? neg.size() : 0;
}

// Compares amounts rather than texts, so "1234" and "1,234" count as equal. Going from a readable
// amount to an unreadable text, or back, counts as a difference.
bool AmountDiffers(const QString& before, const QString& after)
{
    if (before == after)
        return false;
    bool okBefore = false;
    bool okAfter = false;
    const double a = ParseAmount(before, QLocale(), &okBefore);
    const double b = ParseAmount(after, QLocale(), &okAfter);
    return okBefore != okAfter || a != b;
}

class CAmountValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return CheckAmountText(input, QLocale()); }
};

std::function<void()>& DocumentChangedHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

QString FormatAmount(double value, const QLocale& locale)
{
    return locale.toString(RoundToPence(value), 'f', 2);
}

QString FormatCurrency(double value, const QLocale& locale)
{
    // A plain leading minus, as the amounts show it, rather than the locale's brackets.
    const double r = RoundToPence(value);
    const QString shown = locale.toCurrencyString(std::abs(r), locale.currencySymbol(), 2);
    return r < 0 ? locale.negativeSign() + shown : shown;
}

// Cleans the text in a fixed order: symbol and blanks first, so that a sign behind them comes to
// the front ("£-5" gives -5), then the sign, the group separators and the decimal point.
double ParseAmount(const QString& text, const QLocale& locale, bool* ok)
{
    auto result = [ok](double value, bool valid) {
        if (ok)
            *ok = valid;
        return valid ? value : 0.0;
    };
    QString s = text;
    const QString symbol = locale.currencySymbol();
    if (!symbol.isEmpty())
        s.remove(symbol);
    s.remove(u' ');
    // The no-break space and the narrow no-break space serve as group separators in some locales.
    s.remove(QChar(0x00A0));
    s.remove(QChar(0x202F));
    const qsizetype sign = SignLength(s, locale);
    const bool negative = sign > 0;
    s.remove(0, sign);
    if (s.isEmpty())
        return result(0.0, true);
    // Groups go before the point is replaced. Where "." groups and "," is the point, "1.234,50"
    // becomes "1234,50" and then "1234.50"; in the other order the new "." would be removed with
    // the groups.
    const QString group = locale.groupSeparator();
    if (!group.isEmpty() && group != locale.decimalPoint())
        s.remove(group);
    s.replace(locale.decimalPoint(), QStringLiteral("."));
    if (s.count(u'.') > 1 || !std::all_of(s.cbegin(), s.cend(), [](QChar c) { return IsAsciiDigit(c) || c == u'.'; }))
        return result(0.0, false);
    if (s == u".")
        return result(0.0, true);
    bool valid = false;
    const double value = s.toDouble(&valid);
    return result(negative ? -value : value, valid);
}

// Measures how far the amount reaches, then leaves its value to ParseAmount. In "£30,000 to
// £35,000 a year" the symbol is skipped and the scan stops at the blank after "30,000". With
// nothing measured, ParseAmount gets an empty text and gives 0.
double LeadingAmount(const QString& text, const QLocale& locale)
{
    QString s = text.trimmed();
    const QString symbol = locale.currencySymbol();
    if (!symbol.isEmpty() && s.startsWith(symbol))
        s = s.mid(symbol.size()).trimmed();
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    qsizetype end = 0;
    bool seenPoint = false;
    while (end < s.size()) {
        if (IsAsciiDigit(s[end])) {
            // A point or group separator belongs to the amount only when a digit follows, so the
            // comma in "30,000, plus bonus" ends it. After the point no group separator is taken
            // either: "1.5,000" reads as 1.5.
            ++end;
        } else if (!seenPoint && s.mid(end).startsWith(point) && end + point.size() < s.size()
                   && IsAsciiDigit(s[end + point.size()])) {
            seenPoint = true;
            end += point.size();
        } else if (!seenPoint && !group.isEmpty() && end > 0 && s.mid(end).startsWith(group) && end + group.size() < s.size()
                   && IsAsciiDigit(s[end + group.size()])) {
            end += group.size();
        } else {
            break;
        }
    }
    return ParseAmount(s.left(end), locale);
}

// Reads sign, whole digits with separators, point and decimals from left to right. Group sizes are
// not checked, so "1,23", left after deleting a digit of "1,234", is still Acceptable.
QValidator::State CheckAmountText(const QString& text, const QLocale& locale)
{
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    const qsizetype n = text.size();
    qsizetype i = SignLength(text, locale);
    int whole = 0;
    bool afterGroup = false;
    while (i < n) {
        if (IsAsciiDigit(text[i])) {
            ++whole;
            afterGroup = false;
            ++i;
        } else if (!group.isEmpty() && whole > 0 && !afterGroup && QStringView(text).sliced(i).startsWith(group)) {
            // Set until the next digit, so two separators in a row, or a point right after one,
            // make the text Invalid.
            afterGroup = true;
            i += group.size();
        } else {
            break;
        }
    }
    if (whole > kMaxWholeDigits)
        return QValidator::Invalid;
    // The text ended within the whole part: "-" and "1," are Intermediate, "12" is Acceptable.
    if (i == n)
        return whole == 0 || afterGroup ? QValidator::Intermediate : QValidator::Acceptable;
    if (afterGroup || !QStringView(text).sliced(i).startsWith(point))
        return QValidator::Invalid;
    i += point.size();
    int decimals = 0;
    for (; i < n; ++i) {
        if (!IsAsciiDigit(text[i]))
            return QValidator::Invalid;
        ++decimals;
    }
    if (decimals > 2)
        return QValidator::Invalid;
    // "." and "-." may still grow into an amount; "5." and ".5" already are one.
    return whole == 0 && decimals == 0 ? QValidator::Intermediate : QValidator::Acceptable;
}

bool IsAmountPunctuation(QChar c, const QLocale& locale)
{
    return c == u' ' || locale.decimalPoint().contains(c) || locale.groupSeparator().contains(c)
        || locale.currencySymbol().contains(c);
}

// ---- CCurrencyEdit ------------------------------------------------------------------

CCurrencyEdit::CCurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    // setValidator takes no ownership; the edit frees the validator as its parent.
    setValidator(new CAmountValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SelectWholeValueOnEntry(this);
}

double CCurrencyEdit::GetValue() const
{
    return ParseAmount(text());
}

void CCurrencyEdit::SetValue(double value, bool redraw)
{
    // setText goes past the three virtual operations, so a value set by the program does not mark
    // a CCurrencyEditEx as changed.
    setText(FormatAmount(value));
    if (redraw)
        update();
}

void CCurrencyEdit::keyPressEvent(QKeyEvent* event)
{
    // Key combinations with Ctrl, Alt or Meta stay with QLineEdit, which keeps its shortcuts
    // working.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain) {
        if (event->key() == Qt::Key_Backspace) {
            Backspace();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            Delete();
            event->accept();
            return;
        }
        const QString typed = event->text();
        // Enter, Tab and the like carry no printable character and fall through to QLineEdit.
        if (typed.size() == 1 && typed[0].isPrint()) {
            InsertChar(typed[0]);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CCurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the field shows the amount in its usual form ("12.5" becomes "12.50").
    if (isReadOnly() || text().isEmpty())
        return;
    bool ok = false;
    const double value = ParseAmount(text(), QLocale(), &ok);
    // Writes only when the form differs. Unfinished texts are completed as well: a lone "-" parses
    // as 0 and becomes "0.00".
    if (ok && FormatAmount(value) != text())
        SetValue(value);
}

void CCurrencyEdit::Backspace()
{
    // keyPressEvent calls this without asking whether the edit is read-only, so the test has to be
    // here.
    if (!isReadOnly())
        backspace();
}

void CCurrencyEdit::Delete()
{
    if (!isReadOnly())
        del();
}

void CCurrencyEdit::InsertChar(QChar c)
{
    // insert() validates, so a character that cannot belong to an amount is dropped.
    if (!isReadOnly())
        insert(QString(c));
}

// ---- CCurrencyEditEx ----------------------------------------------------------------

CCurrencyEditEx::CCurrencyEditEx(QWidget* parent) : CCurrencyEdit(parent)
{
}

std::function<void()> CCurrencyEditEx::SetDocumentChangedHandler(std::function<void()> handler)
{
    // Returning the old handler lets a caller put it back later.
    return std::exchange(DocumentChangedHandler(), std::move(handler));
}

bool CCurrencyEditEx::HasDocumentChangedHandler()
{
    return static_cast<bool>(DocumentChangedHandler());
}

void CCurrencyEditEx::NotifyDocument()
{
    // Runs after each edit once the mark is set, not just after the first one.
    if (m_bChanged && DocumentChangedHandler())
        DocumentChangedHandler()();
}

// Besides the character tests, any edit that alters the amount counts as a change:
// in this free-form edit removing a decimal point or typing at the end changes the
// amount too, and a change the document missed would be lost on closing.

void CCurrencyEditEx::Backspace()
{
    if (isReadOnly())
        return;
    const QString before = text();
    if (!m_bChanged) {
        const int pos = cursorPosition();
        // Looks at the character about to go. Punctuation is left to the comparison after the
        // edit: removing "," from "1,234" changes nothing, removing "." from "12.50" gives 1250
        // and counts.
        if (pos > 0 && !IsAmountPunctuation(before.at(pos - 1)))
            m_bChanged = true;
    }
    CCurrencyEdit::Backspace();
    if (!m_bChanged && AmountDiffers(before, text()))
        m_bChanged = true;
    NotifyDocument();
}

void CCurrencyEditEx::Delete()
{
    if (isReadOnly())
        return;
    const QString before = text();
    const int pos = cursorPosition();
    // At the end of the text there is nothing to delete; the test also keeps before.at(pos) below
    // in range.
    if (!hasSelectedText() && pos >= before.size())
        return;
    if (!m_bChanged && (hasSelectedText() || !IsAmountPunctuation(before.at(pos))))
        m_bChanged = true;
    CCurrencyEdit::Delete();
    if (!m_bChanged && AmountDiffers(before, text()))
        m_bChanged = true;
    NotifyDocument();
}

void CCurrencyEditEx::InsertChar(QChar c)
{
    if (isReadOnly())
        return;
    const QString before = text();
    CCurrencyEdit::InsertChar(c);
    if (!m_bChanged) {
        const QString now = text();
        const int pos = cursorPosition();
        // With the cursor at the end only the amounts decide: "12" to "125" is a change, "12" to
        // "12." is not.
        if ((pos < now.size() && now.at(pos) != u' ') || AmountDiffers(before, now))
            m_bChanged = true;
    }
    NotifyDocument();
}

#include "moc_CurrencyEdit.cpp"
