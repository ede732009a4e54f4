/*
 * Declares the fields of an appraisal review once and builds the dialog from that declaration. The
 * same table lays out the controls in the template and, through m_fields, ties them to the members
 * of CAppraisalSet. The rest of the behaviour comes from CCaseRecordDlg, which is told here which
 * dates, diary type and system parameter to use.
 */
#include "AppraisalReviewDlg.h"

#include "employee/EmpPageBase.h"
#include "lookups/SystemParameters.h"

using namespace Qt::StringLiterals;

// The table is a function-local static because the template needs it while the base class is being
// constructed, before m_fields exists. It is built on the first call and shared afterwards. Only
// the review date and the reviewer carry a required message, and the review date alone is marked
// as key.
const RecordFields<CAppraisalSet>& AppraisalFields()
{
    using Set = CAppraisalSet;
    using Dlg = CAppraisalReviewDlg;
    static const RecordFields<Set> fields{
        {.column = u"[rdate]"_s,
         .member = &Set::m_rdate,
         .id = Dlg::IDC_REVIEW_DATE,
         .caption = u"&Review Date:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_REVIEW_DATE_BUTTON,
         .required = kInvalidDateMessage,
         .key = true,
         .place = {8}},
        {.column = u"[doneby]"_s,
         .member = &Set::m_doneby,
         .id = Dlg::IDC_REVIEWER,
         .caption = u"R&eviewed By:"_s,
         .length = 50,
         .required = kReviewerRequiredMessage,
         .trimmed = true,
         .place = {24, 120}},
        {.column = u"[nextrdate]"_s,
         .member = &Set::m_nextrdate,
         .id = Dlg::IDC_NEXT_REVIEW,
         .caption = u"&Next Review:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_NEXT_REVIEW_BUTTON,
         .place = {40}},
        {.column = u"[notes]"_s,
         .member = &Set::m_notes,
         .id = Dlg::IDC_NOTES,
         .caption = u"No&tes:"_s,
         .input = FieldInput::Memo,
         .place = {56, 190, 40}},
        {.column = u"[actionplan]"_s,
         .member = &Set::m_actionplan,
         .id = Dlg::IDC_ACTION_PLAN,
         .caption = u"&Action Plan:"_s,
         .input = FieldInput::Memo,
         .place = {100, 190, 40}},
        {.column = u"[closed]"_s,
         .member = &Set::m_closed,
         .id = Dlg::IDC_CLOSED,
         .caption = u"C&losed"_s,
         .input = FieldInput::Check,
         .place = {144, 60, 10}},
    };
    return fields;
}

namespace {

CDlgTemplate AppraisalTemplate()
{
    CEmpPageTemplate t(CAppraisalReviewDlg::IDD, QStringLiteral("Enter Details"), 256, 178);
    AddFieldRows(t, AppraisalFields(), 54);
    CCaseRecordDlg::AddCaseButtons(t, 256, 158, QStringLiteral("D&iary..."));
    return t;
}

} // namespace

CAppraisalReviewDlg::CAppraisalReviewDlg(QWidget* parent)
    : CCaseRecordDlg(AppraisalTemplate(), QStringLiteral("Appraisal"), QStringLiteral("[e-Appraisal]"),
                     {.diaryTypeId = 345,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Appraisal,
                      .keyDateId = IDC_REVIEW_DATE,
                      .actionDateId = IDC_NEXT_REVIEW,
                      .focusAfterLock = IDC_REVIEWER,
                      .employeeDatesForNewRowOnly = true},
                     parent),
      m_fields(AppraisalFields())
{
    // Done in the body because m_fields is constructed only after the base classes. The base gets
    // a pointer to the member, so the field object stays owned by this dialog.
    SetRecordFields(&m_fields);
}
