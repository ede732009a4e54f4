#include "NotesDlg.h"

#include "employee/EmpPageBase.h"
#include "employee/NotesSet.h"
#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/CommonTexts.h"
#include "framework/DateText.h"
#include "framework/IdKeys.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/RecordGuard.h"
#include "lookups/SystemParameters.h"
#include "lookups/TabSets.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QDate>
#include <QLineEdit>

namespace {

CDlgTemplate NotesTemplate()
{
    const auto custom = ControlKind::Custom;
    CEmpPageTemplate t(CNotesDlg::IDD, QStringLiteral("Enter Details"), 250, 150);
    t.Field(kNoId, QStringLiteral("&Date:"), 7, 8, 46, CNotesDlg::IDC_DATE, custom, 50, {}, MaskEditFactory(IDS_DATE_MASK))
        .Add(CNotesDlg::IDC_DATE_BUTTON, ControlKind::Button, QRect(105, 8, 14, 12), QStringLiteral("..."))
        .Field(
            kNoId, QStringLiteral("C&ategory:"), 7, 24, 46, CNotesDlg::IDC_CATEGORY, custom, 150, {},
            [](QWidget* parent) { return new CLookupCombo(parent); }, 80)
        .Field(kNoId, QStringLiteral("D&etails:"), 7, 40, 46, CNotesDlg::IDC_DETAILS, ControlKind::MultiEdit, 190, {}, {}, 80)
        .Add(IDC_DIARY, ControlKind::Button, QRect(7, 130, 50, 14), QStringLiteral("D&iary..."))
        .Add(IDOK, ControlKind::DefButton, QRect(136, 130, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(193, 130, 50, 14), QStringLiteral("&Cancel"));
    return t;
}

} // namespace

long NextNoteId()
{
    // Taken inside the writing transaction, so two notes never get one id.
    return IdKey::Note().Next(*CAppDatabase::Get(false));
}

CNotesDlg::CNotesDlg(QWidget* parent)
    : CHistoryRecordDlg(NotesTemplate(), QStringLiteral("Note"), QStringLiteral("[e-Notes]"), parent)
{
    m_nDiaryTypeID = IDS_RECORD_NOTES;
    AddDatePicker(IDC_DATE_BUTTON, IDC_DATE);
}

bool CNotesDlg::AddEntry(CNotesSet* pSet)
{
    return RunEntry<CNotesDlg>(pSet, ERecordMode::Add);
}

bool CNotesDlg::UpdateEntry(CNotesSet* pSet)
{
    return RunEntry<CNotesDlg>(pSet, ERecordMode::Update);
}

CNotesSet* CNotesDlg::NotesSet() const
{
    return static_cast<CNotesSet*>(m_pSet);
}

bool CNotesDlg::OnInitDialog()
{
    const bool result = CHistoryRecordDlg::OnInitDialog();
    ShowItem(IDC_DIARY, GetSystemParameters().m_Diary_QX_Notes);
    // A stored note opens on its details, where its key lock put the keyboard.
    return result && IsAddMode();
}

void CNotesDlg::FillLists()
{
    CTabSet categories;
    if (auto* combo = Item<CLookupCombo>(IDC_CATEGORY)) {
        combo->FillFromQuery(&categories, &categories.m_keyfield, 0, QStringLiteral("[v-NotesCat]"), false, true);
        if (combo->count())
            combo->setCurrentIndex(0);
    }
}

void CNotesDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DETAILS, m_strDetails);
    DDX_CodeCombo(pDX, IDC_CATEGORY, 0, m_strCategory);
    if (!pDX->m_bSaveAndValidate && m_mode == ERecordMode::Add)
        m_strDate = DbDate::OfDay(QDate::currentDate());
    DDX_Date(pDX, IDC_DATE, m_strDate, QStringLiteral("Invalid date."), true, true);
    if (pDX->m_bSaveAndValidate)
        DDV_RequiredTrimmed(pDX, IDC_DETAILS, kDetailsRequiredMessage);
    ExchangeRowUserFields(pDX);
}

bool CNotesDlg::TransferRecord(bool bSave)
{
    CNotesSet* set = NotesSet();
    if (!set)
        return false;
    if (!bSave) {
        m_strDate = set->m_ndate;
        m_strCategory = set->m_NCat;
        m_strDetails = set->m_Details;
        m_nNoteID = set->m_NoteID;
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    set->m_ndate = m_strDate;
    set->m_NCat = m_strCategory;
    set->m_Details = m_strDetails;
    set->m_empid = m_empId;
    // Read inside the save's transaction; a failure there undoes the save and is shown after it.
    if (IsAddMode() && !m_bSavedByDiary)
        m_nNoteID = NextNoteId();
    set->m_NoteID = m_nNoteID;
    return true;
}

void CNotesDlg::LockKeyFields()
{
    if (auto* date = Item<QLineEdit>(IDC_DATE))
        date->setReadOnly(true);
    EnableItem(IDC_DATE_BUTTON, false);
    if (QWidget* details = GetDlgItem(IDC_DETAILS))
        details->setFocus();
}

bool CNotesDlg::CheckDiaryDate(int* pFailID)
{
    *pFailID = IDC_DATE;
    QString date = GetDlgItemText(IDC_DATE);
    return DisplayDateToDb(date) && !date.isEmpty();
}

QString CNotesDlg::GetDiaryActionDate()
{
    return GetDlgItemText(IDC_DATE);
}

long CNotesDlg::GetDiaryNoteID()
{
    if (!IsAddMode() || m_bSavedByDiary)
        return m_nNoteID;
    // The action names the note by its id, which a new note gets only when saved: it is
    // saved now, in a transaction of its own; Save writes the rest, Cancel takes it away.
    CNotesSet* set = NotesSet();
    if (!set)
        return 0;
    set->BeginTrans();
    QString failure;
    try {
        // The employee first, as his delete locks him first: the note is not kept for an
        // employee another user deleted meanwhile.
        failure = EmployeeGuard(m_empId).Apply(*set->m_pDatabase);
        if (failure.isEmpty()) {
            set->AddNew();
            set->m_empid = m_empId;
            m_nNoteID = NextNoteId();
            set->m_NoteID = m_nNoteID;
            set->Update();
        }
    } catch (const CDBException& e) {
        failure = e.m_strError;
    }
    if (!failure.isEmpty()) {
        if (set->IsEditing())
            set->CancelUpdate();
        set->Rollback();
    } else if (!set->CommitTrans()) {
        // A commit the database refused is no save, and is said.
        failure = set->m_pDatabase->TransactionErrorText(kChangesNotSavedMessage);
    }
    if (!failure.isEmpty()) {
        AfxMessageBox(failure, MB_ICONEXCLAMATION);
        m_nNoteID = 0;
        return -1;
    }
    set->MoveLast();
    m_mode = ERecordMode::Update;
    m_bSavedByDiary = true;
    return m_nNoteID;
}

void CNotesDlg::OnCancel()
{
    if (m_bSavedByDiary) {
        // Only the note the Diary button saved, and only its own actions, are taken away.
        if (AppHooks().deleteDiaryActions)
            AppHooks().deleteDiaryActions(m_empId, QString(), IDS_RECORD_NOTES, m_nNoteID);
        if (CNotesSet* set = NotesSet(); set && set->IsOpen() && !set->IsEOF() && set->m_NoteID == m_nNoteID)
            set->SafeDelete();
    }
    CHistoryRecordDlg::OnCancel();
}
