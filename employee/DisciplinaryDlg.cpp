#include "DisciplinaryDlg.h"

#include "employee/CaseworkSets.h"
#include "employee/EmpPageBase.h"
#include "framework/LookupCombo.h"
#include "framework/RecordExchange.h"
#include "lookups/SystemParameters.h"
#include "lookups/TabSets.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"

#include <QDate>
#include <QKeyEvent>

namespace {

constexpr int kNoId = CDlgTemplateItem::kNoId;
constexpr int kTextIds[] = {CDisciplinaryDlg::IDC_DESCRIPTION, CDisciplinaryDlg::IDC_ACTION, CDisciplinaryDlg::IDC_APPEAL_NOTES,
                            CDisciplinaryDlg::IDC_FOLLOWUP};

CDlgTemplate DisciplinaryTemplate()
{
    const auto custom = ControlKind::Custom;
    const auto multi = ControlKind::MultiEdit;
    const int gap = 58;
    CEmpPageTemplate t(CDisciplinaryDlg::IDD, QStringLiteral("Enter Details"), 262, 254);
    t.Field(kNoId, QStringLiteral("&Action Date:"), 7, 8, gap, CDisciplinaryDlg::IDC_ACT_DATE, custom, 50, {},
            MaskEditFactory(IDS_DATE_MASK))
        .Add(CDisciplinaryDlg::IDC_ACT_DATE_BUTTON, ControlKind::Button, QRect(118, 8, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&Description:"), 7, 24, gap, CDisciplinaryDlg::IDC_DESCRIPTION, multi, 190, {}, {}, 36)
        .Field(kNoId, QStringLiteral("Ac&tion Type:"), 7, 64, gap, CDisciplinaryDlg::IDC_ACT_TYPE, custom, 120, {},
               LookupComboFactory(), 80)
        .Field(kNoId, QStringLiteral("Act&ion:"), 7, 80, gap, CDisciplinaryDlg::IDC_ACTION, multi, 190, {}, {}, 36)
        .Field(kNoId, QStringLiteral("A&ppeal Date:"), 7, 120, gap, CDisciplinaryDlg::IDC_APPEAL_DATE, custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CDisciplinaryDlg::IDC_APPEAL_DATE_BUTTON, ControlKind::Button, QRect(118, 120, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("App&eal Notes:"), 7, 136, gap, CDisciplinaryDlg::IDC_APPEAL_NOTES, multi, 190, {}, {}, 36)
        .Field(kNoId, QStringLiteral("&Followup Notes:"), 7, 176, gap, CDisciplinaryDlg::IDC_FOLLOWUP, multi, 190, {}, {}, 36)
        .Add(CDisciplinaryDlg::IDC_CLOSED, ControlKind::Check, QRect(7 + gap, 216, 60, 10), QStringLiteral("C&losed"))
        .Add(IDC_DIARY, ControlKind::Button, QRect(7, 234, 50, 14), QStringLiteral("Diar&y..."))
        .Add(IDOK, ControlKind::DefButton, QRect(148, 234, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(205, 234, 50, 14), QStringLiteral("&Cancel"));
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
                      .focusAfterLock = IDC_DESCRIPTION},
                     parent)
{
}

bool CDisciplinaryDlg::AddEntry(CDiscipSet* pSet)
{
    return RunEntry<CDisciplinaryDlg>(pSet, ERecordMode::Add);
}

bool CDisciplinaryDlg::UpdateEntry(CDiscipSet* pSet)
{
    return RunEntry<CDisciplinaryDlg>(pSet, ERecordMode::Update);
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

QString CDisciplinaryDlg::UserFieldRow(QVariantList* params) const
{
    return KeyRow(params, QStringLiteral("[e-discipline]"), {QStringLiteral("ActDate")}, {DbDate::ToStored(m_strActDate)});
}

void CDisciplinaryDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    if (!save && IsAddMode()) {
        m_strActDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        m_bClosed = false;
    }
    DDX_Text(pDX, IDC_ACTION, m_strAction);
    DDX_Text(pDX, IDC_APPEAL_NOTES, m_strAppealNotes);
    DDX_Text(pDX, IDC_FOLLOWUP, m_strFollowUp);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_CodeCombo(pDX, IDC_ACT_TYPE, 0, m_strActType);
    DDX_Date(pDX, IDC_ACT_DATE, m_strActDate, kInvalidDateMessage, true, true);
    DDX_Date(pDX, IDC_APPEAL_DATE, m_strAppealDate, kInvalidDateMessage, false, true);
    DDX_CheckBox(pDX, IDC_CLOSED, 0, m_bClosed);
    DDV_RequiredTrimmed(pDX, IDC_DESCRIPTION, kProblemRequiredMessage);
    DDV_DateRange(pDX, IDC_ACT_DATE, IDC_APPEAL_DATE, kInvalidDateRangeMessage);
    if (!save)
        RefreshEmployeeDates();
    else
        CheckJoinLeaver(pDX, IDC_ACT_DATE, DbDate::ToStored(m_strActDate), true, true);
    ExchangeRowUserFields(pDX);
}

bool CDisciplinaryDlg::TransferRecord(bool bSave)
{
    auto* set = static_cast<CDiscipSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strActDate = set->m_ActDate;
        m_strDescription = set->m_ProblemDesc;
        m_strActType = set->m_ActType;
        m_strAction = set->m_ActionTaken;
        m_strAppealDate = set->m_AppealDate;
        m_strAppealNotes = set->m_AppealNotes;
        m_strFollowUp = set->m_followupnotes;
        m_bClosed = set->m_closed;
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_ActDate = m_strActDate;
    set->m_ProblemDesc = m_strDescription;
    set->m_ActType = m_strActType;
    set->m_ActionTaken = m_strAction;
    set->m_AppealDate = m_strAppealDate;
    set->m_AppealNotes = m_strAppealNotes;
    set->m_followupnotes = m_strFollowUp;
    set->m_closed = m_bClosed;
    set->m_empid = m_empId;
    return true;
}
