/*
 * Lets the user enter the description, notes and kind of one employee document, linked or
 * embedded. AddDocOptions and EditDocOptions set the mode and the record before they run the
 * dialog, because both steer everything after: which controls are open, which fields are written
 * and which employee's row guards the save. TransferRecord moves the values between the caller's
 * set and the dialog's fields, and DoDataExchange between those fields and the controls.
 */
#include "DocOptionsDlg.h"

#include "employee/EmpOleSet.h"
#include "framework/AppHooks.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QLabel>

CDocOptionsDlg::CDocOptionsDlg(QWidget* parent) : CBaseDialog(parent)
{
    setWindowTitle(QStringLiteral("Drag/Drop Options"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Description:")},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {IDC_LINKED, ControlKind::Radio, QStringLiteral("&Linked"), ControlOptions{.group = true}},
        {IDC_EMBEDDED, ControlKind::Radio, QStringLiteral("&Embedded")},
        {-1, ControlKind::Static, QStringLiteral("&Notes:")},
        {IDC_NOTES, ControlKind::MultiEdit},
        {-1, ControlKind::Static, kDocOptionsExplanation},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
        {IDC_ADVANCED, ControlKind::Button, QStringLiteral("&Advanced..."), ControlOptions{.hidden = true}},
    });
    // The static texts all share the id -1, so the explanation is found by its wording; it is too
    // long for a single line.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text() == kDocOptionsExplanation)
            label->setWordWrap(true);
}

void CDocOptionsDlg::SetRecord(CEmpOleSet* set)
{
    // Both pointers name the caller's set, one for the base dialog and one typed for the
    // document's own fields. The set must outlive the dialog.
    m_pOleSet = set;
    m_pSet = set;
}

void CDocOptionsDlg::InitControls()
{
    if (m_mode == ERecordMode::Update)
        return;
    // Only the kinds that what is inserted allows; the other is forced.
    m_nKind = m_bEmbedAllowed ? 1 : 0;
    // Embedding wins when both are allowed: link and embed give 1, embed alone gives 1, link alone
    // gives 0.
    if (!m_bLinkAllowed)
        m_nKind = 1;
    EnableItem(IDC_LINKED, m_bLinkAllowed);
    EnableItem(IDC_EMBEDDED, m_bEmbedAllowed);
    UpdateData(false);
}

void CDocOptionsDlg::LockKeyFields()
{
    // A stored document never becomes a link, nor a link a stored document.
    EnableItem(IDC_LINKED, false);
    EnableItem(IDC_EMBEDDED, false);
}

void CDocOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    // The value is the position in the radio group that starts at IDC_LINKED, so the order in
    // which the two buttons are added gives 0 and 1 their meaning.
    DDX_Radio(pDX, IDC_LINKED, m_nKind);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    if (pDX->m_bSaveAndValidate) {
        // Trimmed before the checks, so a description of blanks counts as missing and outer blanks
        // do not count towards the 50.
        m_strDescription = m_strDescription.trimmed();
        if (m_strDescription.isEmpty()) {
            AfxMessageBox(kDocDescriptionRequired, MB_OK);
            pDX->Fail();
            return;
        }
        DDV_MaxChars(pDX, m_strDescription, 50);
    }
}

bool CDocOptionsDlg::TransferRecord(bool bSave)
{
    if (!m_pOleSet)
        return false;
    if (!bSave) {
        m_strDescription = m_pOleSet->m_Description;
        m_strNotes = m_pOleSet->m_Notes;
        // The stored flag is true for a link while the radio position of a link is 0, hence the
        // reversal here and on saving.
        m_nKind = m_pOleSet->m_Type ? 0 : 1;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    // Owner and kind are written only for a new row; an update leaves them as stored.
    if (m_mode == ERecordMode::Add) {
        m_pOleSet->m_empid = m_empId ? m_empId : ActiveEmployeeId();
        m_pOleSet->m_Type = m_nKind == 0;
        m_pOleSet->m_InUse = false;
    }
    // Read from the set after the step above, so it holds the kind of the row in both modes.
    m_bLinked = m_pOleSet->m_Type;
    m_pOleSet->m_Description = m_strDescription;
    m_pOleSet->m_Notes = m_strNotes;
    return true;
}

CRecordGuard CDocOptionsDlg::SaveGuard() const
{
    // An update is guarded by the employee stored in the row, who need not be the active one. A
    // new row uses m_empId, or the active employee when that is 0, the same choice TransferRecord
    // makes.
    return EmployeeGuard(m_mode == ERecordMode::Update ? m_pOleSet->m_empid : (m_empId ? m_empId : ActiveEmployeeId()));
}

bool AddDocOptions(CEmpOleSet& set, bool linkAllowed, bool embedAllowed, QWidget* parent)
{
    CDocOptionsDlg dialog(parent);
    dialog.SetMode(ERecordMode::Add);
    dialog.SetRecord(&set);
    dialog.m_bLinkAllowed = linkAllowed;
    dialog.m_bEmbedAllowed = embedAllowed;
    return dialog.DoModal() == IDOK;
}

bool EditDocOptions(CEmpOleSet& set, QWidget* parent)
{
    CDocOptionsDlg dialog(parent);
    dialog.SetMode(ERecordMode::Update);
    dialog.SetRecord(&set);
    return dialog.DoModal() == IDOK;
}
