/*
 * Shows a course's own costs in a list and keeps three totals beneath it in step with every
 * change. OnSetActive refills the list and the course total; adding, updating and deleting then
 * work on the selected record through the shared set m_set and finish with UpdateTotals. The
 * course total is a running figure kept in memory, whereas the delegate total is queried afresh
 * each time. The page needs its document before it can be activated.
 */
#include "CourseCostsPage.h"

#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"

using namespace Qt::StringLiterals;

CCourseCostsPage::CCourseCostsPage(QWidget* parent) : CCoursePage(u"Costs"_s, parent)
{
    const ControlOptions readOnly{.readOnly = true};
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // AddControls runs this function while building the page, so m_pList is set before
             // SetColumns uses it below.
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ADD, ControlKind::Button, u"&Add..."_s},
        {IDC_UPDATE, ControlKind::Button, u"U&pdate..."_s},
        {IDC_DELETE, ControlKind::Button, u"D&elete"_s},
        {IDC_DESIGNER, ControlKind::Button, u"&Designer"_s, ControlOptions{.disabled = true, .hidden = true}},
        {-1, ControlKind::Static, u"Total Course-Level Costs:"_s},
        {IDC_COURSE_TOTAL, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, u"Total Delegate-Level Costs:"_s},
        {IDC_DELEGATE_TOTAL, ControlKind::Edit, QString(), readOnly},
        {-1, ControlKind::Static, u"Total Costs:"_s},
        {IDC_TOTAL, ControlKind::Edit, QString(), readOnly},
    });
    m_pList->SetColumns(kTrainingCostColumns);
    SetRecordList(m_pList);
    m_bDesignerAware = false;
}

bool CCourseCostsPage::OnSetActive()
{
    if (!m_pDocument)
        return false;
    // The running total starts from zero because AddListRow passes it to TrainingCostListRow for
    // each row; without the reset, returning to the tab would count the same costs again.
    m_dCourseTotal = 0;
    m_dDelegateTotal = 0;
    m_set.m_params = {qlonglong(m_pDocument->m_nCourseId)};
    const bool filled =
        FillListFromSet(u"DiariedCourse_Cost WHERE DiariedCourseID = ? ORDER BY [Date], CourseCostID"_s, &m_set, m_pList);
    // The course id belongs to this query alone and must not linger as a parameter for the next
    // use of m_set.
    m_set.m_params.clear();
    if (!filled)
        return false;
    m_pList->SelectItem(0);
    UpdateTotals(m_pDocument);
    return CCoursePage::OnSetActive();
}

void CCourseCostsPage::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    TrainingCostListRow(*m_pList, row, *static_cast<CTrainingCostSet*>(set), mode, m_dCourseTotal);
}

bool CCourseCostsPage::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(u"Please select a line."_s, MB_OK);
        return false;
    }
    // The set may still be open from an earlier selection, and it has to be closed before it is
    // opened on another record.
    if (set->IsOpen())
        set->Close();
    set->m_params = {qlonglong(m_pList->GetItemData(*pRow))};
    const bool open =
        CBaseSet::OpenSet(u"DiariedCourse_Cost WHERE CourseCostID = ?"_s, set, CRecordset::dynaset, CRecordset::none);
    set->m_params.clear();
    // A cost that no longer exists gives an empty set and therefore false. On success the set is
    // left open on the record for the caller to edit or delete.
    return open && !set->IsEOF();
}

void CCourseCostsPage::OnAdd()
{
    if (!m_pDocument)
        return;
    // The callback below receives only the record set, so the course id reaches the sheet through
    // this static, which must be set before AddRecord runs.
    CTrainingCostMaintSheet::s_nCourseID = m_pDocument->m_nCourseId;
    AddRecord(&m_set, m_pList,
              [](CRecordset* set) { return CTrainingCostMaintSheet::AddCost(static_cast<CTrainingCostSet*>(set)); });
    UpdateTotals(m_pDocument);
}

void CCourseCostsPage::OnUpdate()
{
    EditRecord(&m_set, m_pList,
               [](CRecordset* set) { return CTrainingCostMaintSheet::EditCost(static_cast<CTrainingCostSet*>(set)); });
    UpdateTotals(m_pDocument);
}

void CCourseCostsPage::OnDelete()
{
    int row = -1;
    if (!GetSelectedRecord(&m_set, &row))
        return;
    if (AfxMessageBox(kCostDeleteQuestion, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        // The amount is copied while the record is still current, since it is needed after
        // SafeDelete.
        const double cost = m_set.m_Cost;
        if (m_set.SafeDelete()) {
            m_dCourseTotal -= cost;
            m_pList->DeleteItem(row);
            UpdateListButtons(m_pList);
            // Selection moves to the row above: deleting row 3 selects row 2, and deleting row 0
            // selects the new row 0. If the delete is declined or fails, the same row stays
            // selected.
            row = row > 0 ? row - 1 : 0;
        }
    }
    m_set.Close();
    m_pList->SelectItem(row);
    UpdateTotals(m_pDocument);
}

void CCourseCostsPage::UpdateTotals(CCourseDoc* document)
{
    if (!document)
        return;
    try {
        const QVariant sum = CAppDatabase::Get(false)->ScalarQuery(
            u"SELECT SUM(Cost) FROM DelegatePlace_Cost WHERE DiariedCourseID = ?"_s, {qlonglong(document->m_nCourseId)});
        // SUM over no rows yields NULL, which counts as 0 here. If the query throws, the previous
        // delegate total is kept and shown.
        m_dDelegateTotal = sum.isNull() ? 0 : sum.toDouble();
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading a course's delegate costs failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
    }
    // Amounts below half a hundredth count as zero, so a rounding remainder is not carried into
    // the sum. A course total of 0.001 with delegate costs of 120 gives a sum of 120.
    if (m_dDelegateTotal < 0.005)
        m_dDelegateTotal = 0;
    SetDlgItemText(IDC_COURSE_TOTAL, TrainingCostTotalText(m_dCourseTotal));
    SetDlgItemText(IDC_DELEGATE_TOTAL, TrainingCostTotalText(m_dDelegateTotal));
    SetDlgItemText(IDC_TOTAL, TrainingCostTotalText((m_dCourseTotal < 0.005 ? 0 : m_dCourseTotal) + m_dDelegateTotal));
}

#include "moc_CourseCostsPage.cpp"
