/*
 * Asks for an optional rejection reason and hands it back in m_strReason. The constructor
 * describes the controls, OnInitDialog fills the combo with the reasons still in use, and
 * DoDataExchange copies the choice out on the saving pass.
 */
#include "RejectionReasonDlg.h"

#include "framework/LookupCombo.h"
#include "lookups/TabSets.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

CVXRejectionReasonDlg::CVXRejectionReasonDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Rejection Reason"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("You are about to reject one or more applicants.")},
        {-1, ControlKind::Static,
         QStringLiteral("If you wish to assign a rejection reason to these applicants, select one here.")},
        {-1, ControlKind::Static, QStringLiteral("R&ejection Reason:")},
        {IDC_REASON,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // Set only when this factory runs, so the combo must not be touched before the
             // controls are made.
             m_pReasons = new CLookupCombo(p);
             m_pReasons->SetSorted(true);
             return m_pReasons;
         }},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

bool CVXRejectionReasonDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTabSet reasons;
    m_pReasons->clear();
    m_pReasons->FillFromQuery(
        &reasons, &reasons.m_keyfield, -1,
        QStringLiteral("SELECT [RejectionReason] AS [KeyField] FROM [validVXRejectionReason] WHERE [InUse] = TRUE"), false, true);
    // Put in front after the fill; trimmed, it reads back as an empty reason, the same as choosing
    // nothing.
    m_pReasons->insertItem(0, QStringLiteral(" "));
    // Nothing is preselected, so a plain OK never assigns a reason by accident.
    m_pReasons->setCurrentIndex(-1);
    return true;
}

void CVXRejectionReasonDlg::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate)
        m_strReason = m_pReasons->currentIndex() < 0 ? QString() : m_pReasons->currentText().trimmed();
}
