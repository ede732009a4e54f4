/*
 * Builds the grievance dialog from one table of fields. GrievanceTemplate turns its entries into
 * placed controls while the base constructor's arguments are evaluated; the constructor body then
 * hands the base a field object made from the same table, so layout and record fields can't drift
 * apart.
 */
#include "GrievanceDlg.h"

#include "employee/EmpPageBase.h"
#include "lookups/SystemParameters.h"

using namespace Qt::StringLiterals;

// Built on the first call and kept until the program ends, so the returned reference stays valid
// for every dialog.
const RecordFields<CGrievanceSet>& GrievanceFields()
{
    using Set = CGrievanceSet;
    using Dlg = CGrievanceDlg;
    // Places read y, width, height, x: {24, 190, 36} is a control at y 24, 190 wide and 36 high.
    // An x is the control's own left edge: AddFieldRows takes the gap of 76 off 170 and adds it
    // back.
    static const RecordFields<Set> fields{
        {.column = u"[grdate]"_s,
         .member = &Set::m_grdate,
         .id = Dlg::IDC_GRIEVANCE_DATE,
         .caption = u"&Grievance Date:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_GRIEVANCE_DATE_BUTTON,
         .required = kInvalidDateMessage,
         .key = true,
         .place = {8}},
        {.column = u"[closed]"_s,
         .member = &Set::m_closed,
         .id = Dlg::IDC_CLOSED,
         .caption = u"C&losed"_s,
         .input = FieldInput::Check,
         .place = {.y = 9, .width = 60, .height = 10, .x = 170}},
        {.column = u"[details]"_s,
         .member = &Set::m_details,
         .id = Dlg::IDC_DETAILS,
         .caption = u"&Details:"_s,
         .input = FieldInput::Memo,
         .required = kGrievanceDetailsRequiredMessage,
         .trimmed = true,
         .place = {24, 190, 36}},
        // Free text; its picker writes a date into it.
        {.column = u"[ToBeActionedBy]"_s,
         .member = &Set::m_ToBeActionedBy,
         .id = Dlg::IDC_ACTIONED_BY,
         .caption = u"&To Be Actioned By:"_s,
         .length = 50,
         .pickerId = Dlg::IDC_ACTIONED_BY_BUTTON,
         .place = {64, 110}},
        {.column = u"[ActionByDate]"_s,
         .member = &Set::m_ActionByDate,
         .id = Dlg::IDC_ACTION_DATE,
         .caption = u"&Action Date:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_ACTION_DATE_BUTTON,
         .place = {80}},
        {.column = u"[ActionDescription]"_s,
         .member = &Set::m_ActionDescription,
         .id = Dlg::IDC_ACTION_DESCRIPTION,
         .caption = u"Act&ion Description:"_s,
         .input = FieldInput::Memo,
         .place = {96, 190, 36}},
        {.column = u"[followupnotes]"_s,
         .member = &Set::m_followupnotes,
         .id = Dlg::IDC_FOLLOWUP,
         .caption = u"&Follow Up Notes:"_s,
         .input = FieldInput::Memo,
         .place = {136, 190, 36}},
    };
    return fields;
}

namespace {

CDlgTemplate GrievanceTemplate()
{
    CEmpPageTemplate t(CGrievanceDlg::IDD, QStringLiteral("Enter Details"), 278, 210);
    // The last memo ends at 136 + 36 = 172, above the 190 passed for the buttons; a further row
    // needs that and the height of 210 raised.
    AddFieldRows(t, GrievanceFields(), 76);
    CCaseRecordDlg::AddCaseButtons(t, 278, 190, QStringLiteral("Diar&y..."));
    return t;
}

} // namespace

CGrievanceDlg::CGrievanceDlg(QWidget* parent)
    : CCaseRecordDlg(GrievanceTemplate(), QStringLiteral("Grievance"), QStringLiteral("[e-griev]"),
                     {.diaryTypeId = 346,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Grievance,
                      .keyDateId = IDC_GRIEVANCE_DATE,
                      .actionDateId = IDC_ACTION_DATE,
                      .focusAfterLock = IDC_DETAILS},
                     parent),
      m_fields(GrievanceFields())
{
    // Only possible in the body: m_fields is constructed after the base.
    SetRecordFields(&m_fields);
}
