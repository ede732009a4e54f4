#pragma once

#include <QComboBox>
#include <QStringList>

#include <functional>

class CRecordset;

// The order of a sorted list: case ignored; blanks, then punctuation and symbols, then
// digits, then letters (so " " and "<<ALL>>" come before the codes). Negative, 0 or
// positive, as a comparison.
int CompareListText(const QString& a, const QString& b);

// The program's combo box: the fills that put the rows of a record set into the list.
// The fills read the set through CBaseSet::OpenSet; a value that belongs in the SQL goes
// into the set's m_params as a bound parameter, never into the SQL text.
class CLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CLookupCombo(QWidget* parent = nullptr);

    // A sorted list keeps every entry added through AddString in CompareListText order
    // (the same mark as the "sort" option of a window's table of controls).
    void SetSorted(bool sorted);
    bool IsSorted() const { return IsSorted(this); }
    static bool IsSorted(const QComboBox* combo);
    // Adds an entry as the list's own "add" does: in order when the list is sorted, at
    // the end otherwise. Returns its index.
    int AddString(const QString& text) { return AddString(this, text); }
    static int AddString(QComboBox* combo, const QString& text);

    // Adds the text column `column` of every row from the set's current one to its end.
    // A closed set is opened read-only on `sql` (its own SQL when empty), on the first
    // shared connection when it has none. With addBlank one entry " " follows the first
    // row. Selects entry `select` (-1: none), closes the set when asked, and returns the
    // number of rows added; 0, with nothing added, when the set cannot be opened.
    int FillFromSetColumn(CRecordset* set, QString* column, int select, const QString& sql, bool addBlank, bool close);
    // As FillFromSetColumn for a money column: each amount as money with the locale's
    // currency symbol, added to this list and, when given, to `second` as well.
    int FillFromSet(CRecordset* set, double* column, int select, const QString& sql, bool addBlank, bool close,
                    QComboBox* second = nullptr);
    // Adds " " first when asked, then every string in order; `select` is not applied.
    // Returns the number of strings.
    int FillFromArray(const QStringList& array, int select, bool addBlank);

    // The names other windows call the text fill by.
    int FillFromQuery(CRecordset* set, QString* column, int select, const QString& sql, bool addBlank, bool close)
    {
        return FillFromSetColumn(set, column, select, sql, addBlank, close);
    }
    int FillFromColumn(CRecordset* set, QString* column, int select, const QString& sql, bool addBlank, bool close)
    {
        return FillFromSetColumn(set, column, select, sql, addBlank, close);
    }
    int FillFromSet(CRecordset* set, QString* column, int select, const QString& sql, bool addBlank, bool close)
    {
        return FillFromSetColumn(set, column, select, sql, addBlank, close);
    }

    // Reads the list again each time it drops down, so that an entry added in another window
    // while this one is open is offered. `fill` empties and fills the list; `shown` is the
    // entry shown before, which stays chosen (no selection notice is sent).
    using Refill = std::function<void(CLookupCombo& list, const QString& shown)>;
    void SetRefill(Refill fill) { m_refill = std::move(fill); }

    void showPopup() override;

private:
    Refill m_refill;
};

// Keeps a code list and a description list on the same row: each entry carries the
// number of the row it came from as its item data, so either list may be sorted.
// Neither list is owned.
class CComboPair {
public:
    CComboPair(QComboBox* first, QComboBox* second);

    // Adds the two columns of every row from the set's current one to its end, to the
    // first and second list. A closed set is opened as a dynaset on `sql` (its own SQL
    // when empty). Closes the set when asked; with any row, selects the first list's
    // entry 0 and its partner. Returns the number of rows; 0 when the set cannot be opened.
    int Fill(CRecordset* set, const QString& sql, bool close, QString* firstColumn, QString* secondColumn);
    int FillFromSet(CRecordset* set, const QString& sql, bool close, QString* firstColumn, QString* secondColumn)
    {
        return Fill(set, sql, close, firstColumn, secondColumn);
    }

    // Called by the owner when the user changes one list's selection: the other list
    // selects the partner entry (and keeps its selection when it has none).
    void SyncSecondFromFirst();
    void SyncFirstFromSecond();

private:
    static void Sync(QComboBox* from, QComboBox* to);

    QComboBox* m_pFirst;
    QComboBox* m_pSecond;
};
