#include "DisciplinaryDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "lookups/TabSets.h"
#include "platform/ui/DataExchange.h"

#include <QKeyEvent>

namespace {

constexpr int kTextIds[] = {CDisciplinaryDlg::IDC_DESCRIPTION, CDisciplinaryDlg::IDC_ACTION, CDisciplinaryDlg::IDC_APPEAL_NOTES,
                            CDisciplinaryDlg::IDC_FOLLOWUP};

CDlgTemplate DisciplinaryTemplate()
{
    const auto multi = ControlKind::MultiEdit;
    const int gap = 58;
    CEmpPageTemplate t(CDisciplinaryDlg::IDD, QStringLiteral("Enter Details"), 262, 254);
    AddDateField(t, QStringLiteral("&Action Date:"), 8, gap, CDisciplinaryDlg::IDC_ACT_DATE,
                 CDisciplinaryDlg::IDC_ACT_DATE_BUTTON);
    t.Field(kNoId, QStringLiteral("&Description:"), 7, 24, gap, CDisciplinaryDlg::IDC_DESCRIPTION, multi, 190, {}, {}, 36)
        .Field(kNoId, QStringLiteral("Ac&tion Type:"), 7, 64, gap, CDisciplinaryDlg::IDC_ACT_TYPE, ControlKind::Custom, 120, {},
               LookupComboFactory(), 80)
        .Field(kNoId, QStringLiteral("Act&ion:"), 7, 80, gap, CDisciplinaryDlg::IDC_ACTION, multi, 190, {}, {}, 36);
    AddDateField(t, QStringLiteral("A&ppeal Date:"), 120, gap, CDisciplinaryDlg::IDC_APPEAL_DATE,
                 CDisciplinaryDlg::IDC_APPEAL_DATE_BUTTON);
    t.Field(kNoId, QStringLiteral("App&eal Notes:"), 7, 136, gap, CDisciplinaryDlg::IDC_APPEAL_NOTES, multi, 190, {}, {}, 36)
        .Field(kNoId, QStringLiteral("&Followup Notes:"), 7, 176, gap, CDisciplinaryDlg::IDC_FOLLOWUP, multi, 190, {}, {}, 36)
        .Add(CDisciplinaryDlg::IDC_CLOSED, ControlKind::Check, QRect(7 + gap, 216, 60, 10), QStringLiteral("C&losed"));
    CCaseRecordDlg::AddCaseButtons(t, 262, 234, QStringLiteral("Diar&y..."));
    return t;
}

} // namespace

CDisciplinaryDlg::CDisciplinaryDlg(QWidget* parent)
    : CCaseRecordDlg(DisciplinaryTemplate(), QStringLiteral("Disciplinary"), QStringLiteral("[e-Discipline]"),
                     {.diaryTypeId = 347,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Disciplinary,
                      .keyDateId = IDC_ACT_DATE,
                      .actionDateId = IDC_APPEAL_DATE,
                      .pickers = {{IDC_ACT_DATE_BUTTON, IDC_ACT_DATE}, {IDC_APPEAL_DATE_BUTTON, IDC_APPEAL_DATE}},
                      .lockedWithKey = {IDC_ACT_TYPE},
                      .focusAfterLock = IDC_DESCRIPTION,
                      .closedId = IDC_CLOSED},
                     parent)
{
}

bool CDisciplinaryDlg::OnInitDialog()
{
    // Enter in these notes presses Save, as it does in the rest of the dialog.
    for (int id : kTextIds)
        if (QWidget* w = GetDlgItem(id))
            w->installEventFilter(this);
    return CCaseRecordDlg::OnInitDialog();
}

bool CDisciplinaryDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers() == Qt::NoModifier) {
            for (int id : kTextIds) {
                if (watched == GetDlgItem(id)) {
                    Click(IDOK);
                    return true;
                }
            }
        }
    }
    return CCaseRecordDlg::eventFilter(watched, event);
}

void CDisciplinaryDlg::FillLists()
{
    CTabSet types;
    FillCodeList(IDC_ACT_TYPE, &types, &types.m_keyfield, QStringLiteral("[v-disact]"), false);
}

void CDisciplinaryDlg::ExchangeFields(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ACTION, m_strAction);
    DDX_Text(pDX, IDC_APPEAL_NOTES, m_strAppealNotes);
    DDX_Text(pDX, IDC_FOLLOWUP, m_strFollowUp);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_CodeCombo(pDX, IDC_ACT_TYPE, 0, m_strActType);
}

void CDisciplinaryDlg::CheckFields(CDataExchange* pDX)
{
    DDV_RequiredTrimmed(pDX, IDC_DESCRIPTION, kProblemRequiredMessage);
}

void CDisciplinaryDlg::CopyFields(CCaseworkSet& row, bool save)
{
    auto& set = static_cast<CDiscipSet&>(row);
    Copy(m_strKeyDate, set.m_ActDate, save);
    Copy(m_strDescription, set.m_ProblemDesc, save);
    Copy(m_strActType, set.m_ActType, save);
    Copy(m_strAction, set.m_ActionTaken, save);
    Copy(m_strActionDate, set.m_AppealDate, save);
    Copy(m_strAppealNotes, set.m_AppealNotes, save);
    Copy(m_strFollowUp, set.m_followupnotes, save);
    Copy(m_bClosed, set.m_closed, save);
}
