#include "QualDlg.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "framework/LookupCombo.h"
#include "framework/QualificationSets.h"
#include "framework/RecordExchange.h"
#include "lookups/TabSets.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QDate>
#include <QLineEdit>

namespace {

CDlgTemplate QualTemplate()
{
    const auto custom = ControlKind::Custom;
    const int gap = 62;
    CEmpPageTemplate t(CQualDlg::IDD, QStringLiteral("Enter Details"), 256, 170);
    t.Field(kNoId, QStringLiteral("&Qualification:"), 7, 8, gap, CQualDlg::IDC_QUALIFICATION, custom, 120, {},
            LookupComboFactory(), 80)
        .Field(kNoId, QStringLiteral("S&ubject:"), 7, 24, gap, CQualDlg::IDC_SUBJECT, custom, 120, {}, LookupComboFactory(), 80)
        .Field(kNoId, QStringLiteral("&Date Passed:"), 7, 40, gap, CQualDlg::IDC_DATE_PASSED, custom, 50, {},
               MaskEditFactory(IDS_DATE_MASK))
        .Add(CQualDlg::IDC_DATE_BUTTON, ControlKind::Button, QRect(122, 40, 14, 12), QStringLiteral("..."))
        .Field(kNoId, QStringLiteral("&Grade:"), 7, 56, gap, CQualDlg::IDC_GRADE, custom, 90, {}, LookupComboFactory(), 80)
        .Field(kNoId, QStringLiteral("&Establishment:"), 7, 72, gap, CQualDlg::IDC_ESTABLISHMENT, ControlKind::Edit, 180)
        .Field(kNoId, QStringLiteral("&Notes:"), 7, 88, gap, CQualDlg::IDC_NOTES, ControlKind::MultiEdit, 180, {}, {}, 52)
        .Add(IDOK, ControlKind::DefButton, QRect(142, 150, 50, 14), QStringLiteral("&Save"))
        .Add(IDCANCEL, ControlKind::Button, QRect(199, 150, 50, 14), QStringLiteral("&Cancel"));
    return t;
}

} // namespace

CQualDlg::CQualDlg(QWidget* parent)
    : CHistoryRecordDlg(QualTemplate(), QStringLiteral("Qualifications"), QStringLiteral("[e-qualifications]"), parent)
{
}

bool CQualDlg::AddEntry(CQualificationSet* pSet)
{
    return RunEntry<CQualDlg>(pSet, ERecordMode::Add);
}

bool CQualDlg::UpdateEntry(CQualificationSet* pSet)
{
    return RunEntry<CQualDlg>(pSet, ERecordMode::Update);
}

void CQualDlg::FillLists()
{
    CQualificationLevelSet levels;
    FillCodeList(IDC_QUALIFICATION, &levels, &levels.m_QualCode, QString(), false);
    CQualificationSubjectSet subjects;
    FillCodeList(IDC_SUBJECT, &subjects, &subjects.m_SubjectCode, QString(), false);
    CTabSet grades;
    FillCodeList(IDC_GRADE, &grades, &grades.m_keyfield, QStringLiteral("[v-Grades]"), true);
}

bool CQualDlg::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_DATE_BUTTON) {
        RunDatePicker(IDC_DATE_PASSED);
        return true;
    }
    return CHistoryRecordDlg::OnCommand(id, code);
}

void CQualDlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate;
    if (!save && IsAddMode())
        m_strDatePassed = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_ESTABLISHMENT, m_strEstablishment);
    DDX_CodeCombo(pDX, IDC_QUALIFICATION, 0, m_strQualification);
    DDV_Required(pDX, IDC_QUALIFICATION, kQualificationRequiredMessage);
    DDX_CodeCombo(pDX, IDC_SUBJECT, 0, m_strSubject);
    DDV_Required(pDX, IDC_SUBJECT, kSubjectRequiredMessage);
    DDX_CodeCombo(pDX, IDC_GRADE, 0, m_strGrade);
    DDX_Date(pDX, IDC_DATE_PASSED, m_strDatePassed, kInvalidDateMessage, false, true);
    if (save) {
        const CEmpDoc* doc = GetActiveEmpDoc();
        const QDate born = QDate::fromString(DbDate::ToStored(doc ? doc->GetDateOfBirth() : QString()).left(10), Qt::ISODate);
        const QDate passed = QDate::fromString(DbDate::ToStored(m_strDatePassed).left(10), Qt::ISODate);
        if (born.isValid() && passed.isValid() && passed < born) {
            pDX->PrepareCtrl(IDC_DATE_PASSED);
            AfxMessageBox(kPassBeforeBirthMessage, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
    ExchangeRowUserFields(pDX);
}

bool CQualDlg::TransferRecord(bool bSave)
{
    auto* set = static_cast<CQualificationSet*>(m_pSet);
    if (!set)
        return false;
    if (!bSave) {
        m_strQualification = m_strStoredQualification = set->m_QualCode;
        m_strSubject = m_strStoredSubject = set->m_SubjectCode;
        m_strDatePassed = set->m_DatePassed;
        m_strGrade = set->m_Grade;
        m_strNotes = set->m_Notes;
        m_strEstablishment = set->m_Establishment;
        OpenUserFieldSet();
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true))
        return false;
    // A stored row keeps the codes that identify it, also when a code has since left its
    // lookup table and the locked list could not show it.
    if (!IsAddMode()) {
        m_strQualification = m_strStoredQualification;
        m_strSubject = m_strStoredSubject;
    }
    set->m_EmpID = m_empId;
    set->m_QualCode = m_strQualification;
    set->m_SubjectCode = m_strSubject;
    set->m_DatePassed = m_strDatePassed;
    set->m_Grade = m_strGrade;
    set->m_Notes = m_strNotes;
    set->m_Establishment = m_strEstablishment;
    return true;
}

void CQualDlg::LockKeyFields()
{
    EnableItem(IDC_QUALIFICATION, false);
    EnableItem(IDC_SUBJECT, false);
    if (QWidget* date = GetDlgItem(IDC_DATE_PASSED))
        date->setFocus();
}
