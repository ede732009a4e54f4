/*
 * Defines the entry dialog for one company car from a single field table. CarHistoryFields names
 * the column, member, control and position of each value; the template draws its rows from it and
 * the constructor passes the same table to the case dialog base, which does the rest. Unlike the
 * benefit dialog, it needs no overrides.
 */
#include "CarHistoryDlg.h"

#include "employee/EmpPageBase.h"
#include "lookups/SystemParameters.h"

using namespace Qt::StringLiterals;

const RecordFields<CCarHisSet>& CarHistoryFields()
{
    using Set = CCarHisSet;
    using Dlg = CCarHistoryDlg;
    // The issue date is the only key field. Make, Model and RegNo name no input kind and give a
    // length instead: 25, 25 and 10. The first place value is the row's top, so a new row means
    // shifting those after it.
    static const RecordFields<Set> fields{
        {.column = u"[DateIssued]"_s,
         .member = &Set::m_DateIssued,
         .id = Dlg::IDC_ISSUED,
         .caption = u"&Issued:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_ISSUED_BUTTON,
         .required = kInvalidDateMessage,
         .key = true,
         .place = {8}},
        {.column = u"[Make]"_s,
         .member = &Set::m_Make,
         .id = Dlg::IDC_MAKE,
         .caption = u"&Make:"_s,
         .length = 25,
         .required = kMakeRequiredMessage,
         .trimmed = true,
         .place = {24, 110}},
        {.column = u"[Model]"_s,
         .member = &Set::m_Model,
         .id = Dlg::IDC_MODEL,
         .caption = u"M&odel:"_s,
         .length = 25,
         .place = {40, 110}},
        {.column = u"[RegNo]"_s,
         .member = &Set::m_RegNo,
         .id = Dlg::IDC_REG,
         .caption = u"R&eg:"_s,
         .length = 10,
         .place = {56, 60}},
        {.column = u"[DateReturned]"_s,
         .member = &Set::m_DateReturned,
         .id = Dlg::IDC_RETURNED,
         .caption = u"&Returned:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_RETURNED_BUTTON,
         .place = {72}},
        {.column = u"[Details]"_s,
         .member = &Set::m_Details,
         .id = Dlg::IDC_DETAILS,
         .caption = u"&Details:"_s,
         .input = FieldInput::Memo,
         .place = {88, 190, 40}},
        {.column = u"[ReturnNotes]"_s,
         .member = &Set::m_ReturnNotes,
         .id = Dlg::IDC_RETURN_NOTES,
         .caption = u"&Notes:"_s,
         .input = FieldInput::Memo,
         .place = {132, 190, 40}},
        {.column = u"[Closed]"_s,
         .member = &Set::m_Closed,
         .id = Dlg::IDC_CLOSED,
         .caption = u"C&losed"_s,
         .input = FieldInput::Check,
         .place = {176, 60, 10}},
    };
    return fields;
}

namespace {

CDlgTemplate CarTemplate()
{
    constexpr int gap = 44;
    CEmpPageTemplate t(CCarHistoryDlg::IDD, QStringLiteral("Enter Details"), 250, 204);
    AddFieldRows(t, CarHistoryFields(), gap);
    // The Closed row starts at 176 and is 10 high, so it ends at 186, exactly where the buttons
    // begin. Making a row above taller means moving these and the dialog's height of 204.
    CCaseRecordDlg::AddCaseButtons(t, 250, 186, QStringLiteral("Diar&y..."));
    return t;
}

} // namespace

// The diary type 351 is repeated in the car tab's list specification; change both together. Once
// the key is locked, focus goes to the make, the first field after the issue date.
CCarHistoryDlg::CCarHistoryDlg(QWidget* parent)
    : CCaseRecordDlg(CarTemplate(), QStringLiteral("Car"), QStringLiteral("[e-CarHistory]"),
                     {.diaryTypeId = 351,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Car_Return,
                      .keyDateId = IDC_ISSUED,
                      .actionDateId = IDC_RETURNED,
                      .focusAfterLock = IDC_MAKE},
                     parent),
      m_fields(CarHistoryFields())
{
    // The base receives a pointer to a member of this object, which exists only once the base
    // constructors have finished.
    SetRecordFields(&m_fields);
}
