#include "HistoryListPage.h"

#include "framework/AppDatabase.h"
#include "framework/DateText.h"
#include "lookups/LookupRules.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"

#include <QHeaderView>

#include <algorithm>

CHistoryListPage::CHistoryListPage(const QString& caption, const QString& header, std::vector<int> dateColumns, QWidget* parent)
    : CBasePage(caption, parent)
{
    AddControls({
        {IDC_RECORD_LIST, ControlKind::Custom, QString(), {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ADD, ControlKind::Button, QStringLiteral("&Add...")},
        {IDC_UPDATE, ControlKind::Button, QStringLiteral("U&pdate...")},
        {IDC_DELETE, ControlKind::Button, QStringLiteral("D&elete")},
        {IDC_DESIGNER, ControlKind::Button, QStringLiteral("&Designer"), ControlOptions{.hidden = true}},
    });
    m_pList->SetColumns(header);
    // Captions narrower than a date would cut it: those columns are widened to show one.
    const int dateWidth = m_pList->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16;
    for (int column : dateColumns)
        m_pList->header()->resizeSection(column, std::max(m_pList->header()->sectionSize(column), dateWidth));
    SetRecordList(m_pList);
}

bool CHistoryListPage::OnSetActive()
{
    if (!Refill())
        return false;
    m_pList->SelectItem(0);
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
    m_pList->SetItemData(row, static_cast<std::uint32_t>(m_identities.size()));
}

bool CHistoryListPage::SelectedRow(int* pRow)
{
    *pRow = m_pList->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    return true;
}

QString CHistoryListPage::RememberedRowSQL(int row, const QString& table, QVariantList* params) const
{
    const std::uint32_t index = m_pList->GetItemData(row);
    const CDatabase* db = CAppDatabase::Get(false);
    if (index == 0 || index > m_identities.size() || m_identities[index - 1].isNull() || !db)
        return QString();
    *params = {m_identities[index - 1]};
    return table + QStringLiteral(" where ") + table + u'.' + db->Dialect().RowIdColumn() + QStringLiteral(" = ?");
}

bool CHistoryListPage::FindRememberedRow(CRecordset* set, int row)
{
    const std::uint32_t index = m_pList->GetItemData(row);
    const QVariant wanted = index > 0 && index <= m_identities.size() ? m_identities[index - 1] : QVariant();
    for (; !set->IsEOF(); set->MoveNext()) {
        // A row whose identity is not known is taken by its key alone.
        if (wanted.isNull() || set->GetRowIdentity() == wanted)
            return true;
    }
    // Gone since the list was filled: said so, and the list shows what is stored now.
    set->Close();
    AfxMessageBox(kHistoryRowGoneMessage, MB_OK);
    if (Refill())
        m_pList->SelectItem(0);
    return false;
}
