/*
 * Offers the department and location codes in two combos and refuses a pair that CheckNewAccessRow
 * objects to. AddControls is given factories that record the combos in the members, InitControls
 * fills them, and DoDataExchange runs the check as part of OK. The list itself is only read here.
 */
#include "DeptLocDlg.h"

#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/CodeColumnSet.h"
#include "session/DeptLoc.h"

namespace {

// The combo does not exist yet when the control table is written, so the factory stores its
// address through the given pointer once it is built. That pointer must still be valid then; here
// it points to a member of the dialog.
CControlSpec::Factory SortedCombo(CLookupCombo** created)
{
    return [created](QWidget* parent) {
        auto* combo = new CLookupCombo(parent);
        combo->SetSorted(true);
        *created = combo;
        return combo;
    };
}

// The codes of a table, then "<<ALL>>" and "<<BLANK>>" at the top, "<<ALL>>" selected.
void FillCodes(CLookupCombo* combo, CRecordset* set, QString* column)
{
    combo->FillFromSetColumn(set, column, -1, QString(), false, true);
    // Each insert goes to index 0, so the order is reversed: kBlankCode moves down to 1 when
    // kAllCode takes 0, and the codes start at 2.
    combo->insertItem(0, kBlankCode);
    combo->insertItem(0, kAllCode);
    combo->setCurrentIndex(0);
}

} // namespace

CDeptLocDlg::CDeptLocDlg(QWidget* parent) : CBaseDialog(parent)
{
    setWindowTitle(QStringLiteral("User Maintenance - Department/Location Access"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Department:")},
        {IDC_ACCESS_DEPT, ControlKind::Custom, QString(), ControlOptions{.sort = true}, SortedCombo(&m_pDeptCombo)},
        {-1, ControlKind::Static, QStringLiteral("&Location:")},
        {IDC_ACCESS_LOC, ControlKind::Custom, QString(), ControlOptions{.sort = true}, SortedCombo(&m_pLocCombo)},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

void CDeptLocDlg::InitControls()
{
    CCodeColumnSet departments(QStringLiteral("[v-dept]"), QStringLiteral("[DeptCode]"));
    FillCodes(m_pDeptCombo, &departments, &departments.m_strCode);
    CCodeColumnSet locations(QStringLiteral("[v-loc]"), QStringLiteral("[LocCode]"));
    FillCodes(m_pLocCombo, &locations, &locations.m_strCode);
}

void CDeptLocDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CodeCombo(pDX, IDC_ACCESS_LOC, 0, m_strLocCode);
    DDX_CodeCombo(pDX, IDC_ACCESS_DEPT, 0, m_strDeptCode);
    if (!pDX->m_bSaveAndValidate || !m_pAccessList)
        return;
    std::vector<CAccessRow> rows;
    // The rows are taken from the list on screen, so one added earlier in the same edit counts
    // too.
    for (int row = 0; row < m_pAccessList->GetItemCount(); ++row)
        rows.push_back({m_pAccessList->GetItemText(row, 0), m_pAccessList->GetItemText(row, 1)});
    const QString refusal = CheckNewAccessRow(rows, m_strDeptCode, m_strLocCode);
    if (!refusal.isEmpty()) {
        // Must come before Fail, which breaks off the exchange and returns the focus to the
        // control named here; the dialog then stays open.
        pDX->PrepareCtrl(IDC_ACCESS_LOC);
        AfxMessageBox(refusal, MB_OK);
        pDX->Fail();
    }
}
