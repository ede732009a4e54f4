#pragma once

#include <QLineEdit>
#include <QLocale>
#include <QValidator>

#include <functional>

// The amount rules of the currency edit, apart from the widget so they can be tested
// on their own. An amount has at most two decimals; the locale gives the decimal point
// and the group separator; a leading minus makes it negative.

// The amount with two decimals and group separators, as the edit shows it ("1,234.50").
QString FormatAmount(double value, const QLocale& locale = QLocale());
// The amount as money, with the locale's currency symbol ("£1,234.50"), as the lists
// of amounts show it.
QString FormatCurrency(double value, const QLocale& locale = QLocale());
// The amount a text stands for. Group separators, blanks and the currency symbol are
// ignored; an empty text (or a lone minus) is 0. *ok is false for any other text that
// is not an amount, and the result is then 0.
double ParseAmount(const QString& text, const QLocale& locale = QLocale(), bool* ok = nullptr);
// The amount a text begins with, read as amounts are shown: a currency symbol, group
// separators and one decimal point may stand in it ("£30,000 to £35,000 a year" gives
// 30000). 0 when the text begins with no amount.
double LeadingAmount(const QString& text, const QLocale& locale = QLocale());
// Whether a text may stand in the edit while it is typed: Acceptable for a whole amount,
// Intermediate for a start of one (empty, a lone minus, a trailing group separator),
// Invalid for anything that can never become an amount (letters, a third decimal,
// a second decimal point, a minus anywhere but first).
QValidator::State CheckAmountText(const QString& text, const QLocale& locale = QLocale());
// The characters whose removal never changes the amount: the decimal point, the group
// separator, the fill blank and the currency symbol.
bool IsAmountPunctuation(QChar c, const QLocale& locale = QLocale());

// The currency edit of the record pages: an amount with two decimals shown with the
// locale's separators; typing is limited to what makes an amount.
class CCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CCurrencyEdit(QWidget* parent = nullptr);

    // The amount held (negative when the control holds a negative amount).
    double GetValue() const;
    void SetValue(double value, bool redraw = true);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The three editing operations that keys lead to, so that a derived edit can watch
    // them. Each does nothing while the edit is read-only.
    virtual void Backspace();
    virtual void Delete();
    virtual void InsertChar(QChar c);
};

// The currency edit of the employee window: it remembers whether the user has changed
// the amount, and tells the active employee document so that it asks to save.
class CCurrencyEditEx : public CCurrencyEdit {
    Q_OBJECT
public:
    explicit CCurrencyEditEx(QWidget* parent = nullptr);

    // Set by the first edit that alters the amount; never cleared.
    bool m_bChanged = false;

    // What "the active employee document has changed" means; the employee area installs
    // it once (the framework cannot reach the documents above it). Empty: nothing. Gives back
    // the handler it replaced.
    static std::function<void()> SetDocumentChangedHandler(std::function<void()> handler);
    static bool HasDocumentChangedHandler();

protected:
    void Backspace() override;
    void Delete() override;
    void InsertChar(QChar c) override;

private:
    void NotifyDocument();
};
