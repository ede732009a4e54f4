/*
 * Loads record set rows and string arrays into combo boxes and keeps paired lists on the same row.
 * The set fills share one path: the set is opened if closed, walked from its current row to its
 * end, and every text goes through AddString, which places it by CompareListText when the list is
 * marked sorted. Signals of the lists are blocked while they are filled, so owners must read the
 * resulting selection themselves.
 */
#include "LookupCombo.h"

#include "framework/AppDatabase.h"
#include "framework/BaseSet.h"
#include "framework/CurrencyEdit.h"

#include <QSignalBlocker>

#include <algorithm>
#include <optional>

namespace {

// Blanks, then punctuation and symbols, then digits, then letters.
int CharClass(QChar c)
{
    if (c.isSpace())
        return 0;
    if (c.isDigit())
        return 2;
    if (c.isLetter())
        return 3;
    return 1;
}

// Opens a closed set for a fill, as every fill does; false when it cannot be read.
bool OpenForFill(CRecordset* set, const QString& sql, unsigned options)
{
    if (!set->m_pDatabase)
        set->m_pDatabase = CAppDatabase::Get(false);
    // A set that is already open keeps its current row, and `sql` is then ignored.
    if (!set->IsOpen() && !CBaseSet::OpenSet(sql, set, CRecordset::dynaset, options))
        return false;
    return set->IsOpen();
}

const QString kBlankEntry = QStringLiteral(" ");

} // namespace

int CompareListText(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int ca = CharClass(a[i]);
        const int cb = CharClass(b[i]);
        // The class decides before the character code: "[" (U+005B) has a higher code than "7"
        // (U+0037), yet class 1 against 2 puts it first.
        if (ca != cb)
            return ca < cb ? -1 : 1;
        const char16_t fa = a[i].toCaseFolded().unicode();
        const char16_t fb = b[i].toCaseFolded().unicode();
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    // With no difference in the shared length, the shorter text comes first: "AB" before "abc".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// ---- CLookupCombo -------------------------------------------------------------------

CLookupCombo::CLookupCombo(QWidget* parent) : QComboBox(parent)
{
}

void CLookupCombo::SetSorted(bool sorted)
{
    // The insert policy serves as the sorted mark. Qt applies it only to text the user enters, so
    // AddString does the ordering itself, and entries already in the list are not rearranged.
    setInsertPolicy(sorted ? QComboBox::InsertAlphabetically : QComboBox::InsertAtBottom);
}

bool CLookupCombo::IsSorted(const QComboBox* combo)
{
    return combo->insertPolicy() == QComboBox::InsertAlphabetically;
}

int CLookupCombo::AddString(QComboBox* combo, const QString& text)
{
    if (!IsSorted(combo)) {
        combo->addItem(text);
        return combo->count() - 1;
    }
    // After any equal entries, so that equal texts keep the order they were added in.
    int lo = 0;
    int hi = combo->count();
    // The search relies on the list being in order already. Adding "b" to " ", "A", "B", "C": mid
    // 2 compares equal, so lo becomes 3; mid 3 is greater, so hi becomes 3, and "b" goes in after
    // "B".
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompareListText(text, combo->itemText(mid)) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    combo->insertItem(lo, text);
    return lo;
}

// The fills change the list as a program does, not as a user does: no selection
// notice reaches the owner while rows are added and the index is chosen.

int CLookupCombo::FillFromSetColumn(CRecordset* set, QString* column, int select, const QString& sql, bool addBlank, bool close)
{
    if (!OpenForFill(set, sql, CRecordset::readOnly))
        return 0;
    const QSignalBlocker blocker(this);
    int rows = 0;
    // `column` is read again after each MoveNext, so it must point to the variable the set loads
    // its rows into.
    for (; !set->IsEOF(); set->MoveNext()) {
        AddString(*column);
        // A set without rows gets no blank. The blank is not counted: three rows give four entries
        // and a result of 3.
        if (++rows == 1 && addBlank)
            AddString(kBlankEntry);
    }
    setCurrentIndex(select);
    if (close)
        set->Close();
    return rows;
}

void CLookupCombo::showPopup()
{
    if (m_refill && isEnabled()) {
        const QSignalBlocker quiet(this);
        const QString shown = currentText();
        m_refill(*this, shown);
        // The refill may have moved the entry, so it is found again by text; if it is gone,
        // findText gives -1 and nothing is selected.
        setCurrentIndex(findText(shown));
    }
    QComboBox::showPopup();
}

int CLookupCombo::FillFromSet(CRecordset* set, double* column, int select, const QString& sql, bool addBlank, bool close,
                              QComboBox* second)
{
    if (!OpenForFill(set, sql, CRecordset::readOnly))
        return 0;
    const QSignalBlocker blocker(this);
    // The optional lets the second list's blocker exist only when there is a second list, yet last
    // until the function returns.
    std::optional<QSignalBlocker> secondBlocker;
    if (second)
        secondBlocker.emplace(second);
    auto add = [this, second](const QString& text) {
        AddString(text);
        if (second)
            AddString(second, text);
    };
    int rows = 0;
    for (; !set->IsEOF(); set->MoveNext()) {
        add(FormatCurrency(*column));
        if (++rows == 1 && addBlank)
            add(kBlankEntry);
    }
    setCurrentIndex(select);
    if (second)
        second->setCurrentIndex(select);
    if (close)
        set->Close();
    return rows;
}

int CLookupCombo::FillFromArray(const QStringList& array, int, bool addBlank)
{
    // An empty array adds nothing, not even the blank.
    if (array.isEmpty())
        return 0;
    const QSignalBlocker blocker(this);
    if (addBlank)
        AddString(kBlankEntry);
    for (const QString& text : array)
        AddString(text);
    return static_cast<int>(array.size());
}

// ---- CComboPair ---------------------------------------------------------------------

CComboPair::CComboPair(QComboBox* first, QComboBox* second) : m_pFirst(first), m_pSecond(second)
{
}

int CComboPair::Fill(CRecordset* set, const QString& sql, bool close, QString* firstColumn, QString* secondColumn)
{
    if (!OpenForFill(set, sql, CRecordset::none))
        return 0;
    int rows = 0;
    {
        const QSignalBlocker firstBlocker(m_pFirst);
        const QSignalBlocker secondBlocker(m_pSecond);
        for (; !set->IsEOF(); set->MoveNext(), ++rows) {
            // Numbering starts at 0 on each call, so both lists must start empty for a number to
            // mean one row. With sorted lists and rows B/Apple, A/Zinc, the first holds A(1), B(0)
            // and the second Apple(0), Zinc(1); choosing A looks up 1 and finds Zinc.
            m_pFirst->setItemData(CLookupCombo::AddString(m_pFirst, *firstColumn), rows);
            m_pSecond->setItemData(CLookupCombo::AddString(m_pSecond, *secondColumn), rows);
        }
        if (close)
            set->Close();
        if (rows > 0)
            m_pFirst->setCurrentIndex(0);
    }
    if (rows > 0)
        SyncSecondFromFirst();
    return rows;
}

void CComboPair::Sync(QComboBox* from, QComboBox* to)
{
    const int selected = from->currentIndex();
    if (selected < 0)
        return;
    const int partner = to->findData(from->itemData(selected));
    if (partner < 0)
        return;
    // Without the blocker, an owner that syncs on both lists' signals would be called back for
    // this change.
    const QSignalBlocker blocker(to);
    to->setCurrentIndex(partner);
}

void CComboPair::SyncSecondFromFirst()
{
    Sync(m_pFirst, m_pSecond);
}

void CComboPair::SyncFirstFromSecond()
{
    Sync(m_pSecond, m_pFirst);
}

#include "moc_LookupCombo.cpp"
