/*
 * Ties the rows of a history list to stored database rows. While a tab fills, RememberRow keeps
 * each row's identity and puts its position in the list row's item data; Update and Delete later
 * go back through that number to open the stored row, falling back to a key query when no identity
 * is known. A refill has to call ForgetRows first, as the positions count from the start of
 * m_identities.
 */
#include "HistoryListPage.h"

#include "framework/AppDatabase.h"
#include "framework/DateText.h"
#include "framework/ListPlace.h"
#include "lookups/LookupRules.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"

#include <QHeaderView>
#include <QWidget>

#include <algorithm>
#include <utility>

CHistoryListPage::CHistoryListPage(const QString& caption, const QString& header, std::vector<int> dateColumns, QWidget* parent)
    : CBasePage(caption, parent), m_header(header), m_dateColumns(std::move(dateColumns))
{
    AddControls({
        {IDC_RECORD_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             auto* place = new CListPlace(p, ShapeKind(), [this](CListCtrlEX& list) { ShapeColumns(list); });
             SetRecordList(place);
             return place;
         }},
        {IDC_ADD, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_UPDATE, ControlKind::Button, QStringLiteral("U&pdate...")},
        {IDC_DELETE, ControlKind::Button, QStringLiteral("D&elete")},
        {IDC_DESIGNER, ControlKind::Button, QStringLiteral("&Designer"), ControlOptions{.hidden = true}},
    });
}

void CHistoryListPage::ShapeColumns(CListCtrlEX& list) const
{
    list.SetColumns(m_header);
    // Captions narrower than a date would cut it: those columns are widened to show one.
    const int dateWidth = list.fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16;
    // Only ever widens: with a date width of 76, a section of 50 becomes 76 and one of 100 stays.
    for (int column : m_dateColumns)
        list.header()->resizeSection(column, std::max(list.header()->sectionSize(column), dateWidth));
}

QString CHistoryListPage::ShapeKind() const
{
    // Header "H" with date columns 0 and 3 gives "H\n0\n3"; the separator keeps columns 1, 2 apart
    // from column 12.
    QString kind = m_header;
    for (int column : m_dateColumns)
        kind += u'\n' + QString::number(column);
    return kind;
}

bool CHistoryListPage::OnSetActive()
{
    if (!Refill())
        return false;
    List()->SelectItem(0);
    return CBasePage::OnSetActive();
}

void CHistoryListPage::OnDesigner()
{
    if (IsDesignerActive() && !m_pDesignDlg)
        m_pDesignDlg = OpenDesignerCopy();
}

void CHistoryListPage::RememberRow(int row, const CRecordset& set)
{
    m_identities.push_back(set.GetRowIdentity());
    // The size after the push is a position counted from 1, so 0 can mean that nothing is
    // remembered.
    List()->SetItemData(row, static_cast<std::uint32_t>(m_identities.size()));
}

bool CHistoryListPage::SelectedRow(int* pRow)
{
    *pRow = List()->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    return true;
}

QString CHistoryListPage::RememberedRowSQL(int row, const QString& table, QVariantList* params) const
{
    const std::uint32_t index = List()->GetItemData(row);
    const CDatabase* db = CAppDatabase::Get(false);
    // Zero is tested first because index - 1 would wrap around. On an empty result params is left
    // untouched.
    if (index == 0 || index > m_identities.size() || m_identities[index - 1].isNull() || !db)
        return QString();
    *params = {m_identities[index - 1]};
    return table + QStringLiteral(" where ") + table + u'.' + db->Dialect().RowIdColumn() + QStringLiteral(" = ?");
}

bool CHistoryListPage::FindRememberedRow(CRecordset* set, int row)
{
    const std::uint32_t index = List()->GetItemData(row);
    const QVariant wanted = index > 0 && index <= m_identities.size() ? m_identities[index - 1] : QVariant();
    // A key query may return several rows, so the loop walks on to the one with the wanted
    // identity.
    for (; !set->IsEOF(); set->MoveNext()) {
        // A row whose identity is not known is taken by its key alone.
        if (wanted.isNull() || set->GetRowIdentity() == wanted)
            return true;
    }
    // Gone since the list was filled: said so, and the list shows what is stored now.
    set->Close();
    AfxMessageBox(kHistoryRowGoneMessage, MB_OK);
    // Still false after a good refill, because the caller's row number belongs to the old list.
    if (Refill())
        List()->SelectItem(0);
    return false;
}
