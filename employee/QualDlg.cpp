/*
 * Enters one qualification of an employee, driven by a table of field descriptions. The same table
 * lays out the dialog's rows and initialises m_fields, which the base class is then given to work
 * with. The code here adds what the table cannot express: the code lists, today's date for a new
 * row, and the check of the pass date against the date of birth.
 */
#include "QualDlg.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageBase.h"
#include "lookups/QualificationCodeSets.h"
#include "lookups/TabSets.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QDate>

using namespace Qt::StringLiterals;

const RecordFields<CQualificationSet>& QualificationFields()
{
    using Set = CQualificationSet;
    using Dlg = CQualDlg;
    // Built at the first call and kept for the whole run, so the reference returned stays valid. A
    // field added here also gets its row in the template through AddFieldRows; the employee entry
    // has no control id because nobody types it in. Qualification and subject together are marked
    // as the key.
    static const RecordFields<Set> fields{
        {.member = &Set::m_EmpID, .input = FieldInput::Employee},
        {.member = &Set::m_QualCode,
         .id = Dlg::IDC_QUALIFICATION,
         .caption = u"&Qualification:"_s,
         .input = FieldInput::Code,
         .required = kQualificationRequiredMessage,
         .key = true,
         .place = {8, 120, 80}},
        {.member = &Set::m_SubjectCode,
         .id = Dlg::IDC_SUBJECT,
         .caption = u"S&ubject:"_s,
         .input = FieldInput::Code,
         .required = kSubjectRequiredMessage,
         .key = true,
         .place = {24, 120, 80}},
        {.member = &Set::m_DatePassed,
         .id = Dlg::IDC_DATE_PASSED,
         .caption = u"&Date Passed:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_DATE_BUTTON,
         .place = {40}},
        {.member = &Set::m_Grade,
         .id = Dlg::IDC_GRADE,
         .caption = u"&Grade:"_s,
         .input = FieldInput::Code,
         .place = {56, 90, 80}},
        {.member = &Set::m_Establishment, .id = Dlg::IDC_ESTABLISHMENT, .caption = u"&Establishment:"_s, .place = {72, 180}},
        {.member = &Set::m_Notes,
         .id = Dlg::IDC_NOTES,
         .caption = u"&Notes:"_s,
         .input = FieldInput::Memo,
         .place = {88, 180, 52}},
    };
    return fields;
}

namespace {

CDlgTemplate QualTemplate()
{
    constexpr int gap = 62;
    CEmpPageTemplate t(CQualDlg::IDD, QStringLiteral("Enter Details"), 256, 170);
    AddFieldRows(t, QualificationFields(), gap);
    AddSaveCancel(t, 256, 150);
    return t;
}

} // namespace

CQualDlg::CQualDlg(QWidget* parent)
    : CHistoryRecordDlg(QualTemplate(), QStringLiteral("Qualifications"), QStringLiteral("[e-qualifications]"), parent),
      m_fields(QualificationFields())
{
    // The base class receives a pointer to the member, so m_fields has to stay in place while the
    // dialog is in use.
    SetRecordFields(&m_fields);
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

void CQualDlg::NewRowValues()
{
    m_fields.Values().m_DatePassed = DbDate::OfDay(QDate::currentDate());
}

void CQualDlg::CheckFields(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    const CEmpDoc* doc = GetActiveEmpDoc();
    // Without an employee window the birth date is empty and its day invalid, and the check is
    // skipped, as it is for an empty pass date. The comparison is by day: for a birth on 14 May
    // 1990, a pass on 13 May 1990 is refused and one on 14 May is accepted.
    const QDate born = DbDate::DayOf(DbDate::ToStored(doc ? doc->GetDateOfBirth() : QString()));
    const QDate passed = DbDate::DayOf(DbDate::ToStored(m_fields.Values().m_DatePassed));
    if (born.isValid() && passed.isValid() && passed < born) {
        pDX->PrepareCtrl(IDC_DATE_PASSED);
        AfxMessageBox(kPassBeforeBirthMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}
