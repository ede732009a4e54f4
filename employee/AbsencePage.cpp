#include "AbsencePage.h"

#include "employee/AbsenceDlg.h"
#include "framework/AppHooks.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"

#include <QHeaderView>

#include <algorithm>

CEmpPage8::CEmpPage8(QWidget* parent) : CBasePage(QStringLiteral("Absence"), parent)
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
        {IDC_DESIGNER, ControlKind::Button, QStringLiteral("&Designer")},
    });
    m_pList->SetColumns(QStringLiteral("Reason      ,Start   ,End     ,#R#Days  ,Comments              ,"));
    // The captions are narrower than a date: the date columns are widened to show one whole.
    const int dateWidth = m_pList->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16;
    for (int column : {1, 2})
        m_pList->header()->resizeSection(column, std::max(m_pList->header()->sectionSize(column), dateWidth));
    SetRecordList(m_pList);
}

bool CEmpPage8::Refill()
{
    m_set.m_params = {static_cast<qlonglong>(ActiveEmployeeId())};
    return FillListFromSet(QStringLiteral("[e-absence] where [e-absence].empid = ? order by [e-absence].datefrom DESC"), &m_set,
                           m_pList);
}

bool CEmpPage8::OnSetActive()
{
    if (!Refill())
        return false;
    m_pList->SelectItem(0);
    return CBasePage::OnSetActive();
}

void CEmpPage8::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto* absences = static_cast<CAbsenceSet*>(set);
    if (mode == ERecordMode::Add)
        m_pList->SetItemString(row, 0, absences->m_absreason, ListCellType::String);
    m_pList->SetItemString(row, 1, absences->m_datefrom, ListCellType::Date);
    m_pList->SetItemString(row, 2, absences->m_OpenEnded ? QString() : absences->m_dateto, ListCellType::Date);
    m_pList->SetItemNumber(row, 3, absences->m_noofdays, ListCellType::Currency);
    m_pList->SetItemString(row, 4, absences->m_comments, ListCellType::String);
}

bool CEmpPage8::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = m_pList->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    // The start date cell is shown day first; it reaches SQL as the stored date, bound.
    QString from = m_pList->GetSelectedText(1);
    DisplayDateToDb(from);
    set->m_params = {static_cast<qlonglong>(ActiveEmployeeId()), m_pList->GetSelectedText(0), DbDate::ToStored(from)};
    if (!CBaseSet::OpenSet(QStringLiteral("[e-absence] where [e-absence].empid = ? and [e-absence].absreason = ? and "
                                          "[e-absence].datefrom = ?"),
                           set, CRecordset::dynaset, CRecordset::none))
        return false;
    if (set->IsEOF()) {
        // Gone since the list was filled: said so, and the list shows what is stored now.
        set->Close();
        AfxMessageBox(kAbsenceRowGone, MB_OK);
        Refill();
        m_pList->SelectItem(0);
        return false;
    }
    return true;
}

void CEmpPage8::OnAdd()
{
    m_set.m_params.clear();
    AddRecord(&m_set, m_pList, [](CRecordset* set) { return CAbsenceDlg::AddEntry(static_cast<CAbsenceSet*>(set)); });
}

void CEmpPage8::OnUpdate()
{
    EditRecord(&m_set, m_pList, [](CRecordset* set) { return CAbsenceDlg::UpdateEntry(static_cast<CAbsenceSet*>(set)); });
}

void CEmpPage8::OnDelete()
{
    DeleteRecord(&m_set, m_pList, kDeleteAbsenceQuestion);
}
