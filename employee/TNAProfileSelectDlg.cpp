/*
 * Asks for one training-needs profile to give an employee. The constructor lays out the controls,
 * OnInitDialog fills the combo from the profiles in use, and DoDataExchange carries the choice
 * into m_strProfile and requires one.
 */
#include "TNAProfileSelectDlg.h"

#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/TabSets.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QLabel>

CTNAProfileSelectDlg::CTNAProfileSelectDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("New Training Profile"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&TNA Profile:")},
        {IDC_PROFILE, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CLookupCombo(p); }},
        // The explanation wraps, so the dialog keeps the width of its list.
        {-1,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* p) {
             auto* text =
                 new QLabel(QStringLiteral("Select a new TNA Profile for this Employee.  All of the training requirements "
                                           "associated with that Profile will then be automatically associated with the "
                                           "Employee."),
                            p);
             text->setWordWrap(true);
             // The minimum width follows the font: with an average character 6 pixels wide the
             // text wraps at no less than 300 pixels.
             text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 50);
             return text;
         }},
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

bool CTNAProfileSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CTabSet profiles;
    int added = 0;
    if (auto* combo = Item<CLookupCombo>(IDC_PROFILE))
        added = combo->FillFromQuery(
            &profiles, &profiles.m_keyfield, 0,
            QStringLiteral("SELECT TNAProfile FROM ValidTNAProfile WHERE InUse = TRUE ORDER BY TNAProfile"), false, true);
    // The count stays 0 when no profile is in use or the combo is not there; OK is then disabled
    // and the user can only cancel.
    EnableItem(IDOK, added > 0);
    return true;
}

void CTNAProfileSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_PROFILE, m_strProfile);
    // The check comes after the combo's exchange, and its message goes with the same control.
    DDV_Required(pDX, IDC_PROFILE, kTNAProfileRequiredMessage);
}
