/*
 * Declares the fields of a disciplinary case once and builds the "Enter Details" dialog from that
 * declaration. The same list lays out the controls, binds the columns of CDiscipSet and tells
 * which controls are notes, so a change to it reaches the screen and the table together. The
 * casework base class runs the record's exchange and its diary action; this class adds the list of
 * action types and the handling of Enter in the notes.
 */
#include "DisciplinaryDlg.h"

#include "employee/EmpPageBase.h"
#include "lookups/SystemParameters.h"
#include "lookups/TabSets.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

const RecordFields<CDiscipSet>& DisciplinaryFields()
{
    using Set = CDiscipSet;
    using Dlg = CDisciplinaryDlg;
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid for each caller.
    static const RecordFields<Set> fields{
        {.column = u"[ActDate]"_s,
         .member = &Set::m_ActDate,
         .id = Dlg::IDC_ACT_DATE,
         .caption = u"&Action Date:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_ACT_DATE_BUTTON,
         .required = kInvalidDateMessage,
         .key = true,
         .place = {8}},
        {.column = u"[ProblemDesc]"_s,
         .member = &Set::m_ProblemDesc,
         .id = Dlg::IDC_DESCRIPTION,
         .caption = u"&Description:"_s,
         .input = FieldInput::Memo,
         .required = kProblemRequiredMessage,
         .trimmed = true,
         .place = {24, 190, 36}},
        {.column = u"[ActType]"_s,
         .member = &Set::m_ActType,
         .id = Dlg::IDC_ACT_TYPE,
         .caption = u"Ac&tion Type:"_s,
         .input = FieldInput::Code,
         .key = true,
         .place = {64, 120, 80}},
        {.column = u"[ActionTaken]"_s,
         .member = &Set::m_ActionTaken,
         .id = Dlg::IDC_ACTION,
         .caption = u"Act&ion:"_s,
         .input = FieldInput::Memo,
         .place = {80, 190, 36}},
        {.column = u"[AppealDate]"_s,
         .member = &Set::m_AppealDate,
         .id = Dlg::IDC_APPEAL_DATE,
         .caption = u"A&ppeal Date:"_s,
         .input = FieldInput::Date,
         .pickerId = Dlg::IDC_APPEAL_DATE_BUTTON,
         .place = {120}},
        {.column = u"[AppealNotes]"_s,
         .member = &Set::m_AppealNotes,
         .id = Dlg::IDC_APPEAL_NOTES,
         .caption = u"App&eal Notes:"_s,
         .input = FieldInput::Memo,
         .place = {136, 190, 36}},
        {.column = u"[followupnotes]"_s,
         .member = &Set::m_followupnotes,
         .id = Dlg::IDC_FOLLOWUP,
         .caption = u"&Followup Notes:"_s,
         .input = FieldInput::Memo,
         .place = {176, 190, 36}},
        {.column = u"[closed]"_s,
         .member = &Set::m_closed,
         .id = Dlg::IDC_CLOSED,
         .caption = u"C&losed"_s,
         .input = FieldInput::Check,
         .place = {216, 60, 10}},
    };
    return fields;
}

namespace {

// The notes: Enter in them presses Save, as it does in the rest of the dialog.
bool IsNotes(const CDialog& dlg, const QObject* control)
{
    // Asks the declaration instead of naming controls, so a Memo field added there gets the same
    // Enter handling without a change here.
    for (const RecordField<CDiscipSet>& f : DisciplinaryFields())
        if (f.input == FieldInput::Memo && control == dlg.GetDlgItem(f.id))
            return true;
    return false;
}

CDlgTemplate DisciplinaryTemplate()
{
    // The heights have to fit together: Closed starts at 216, the button row at 234 is 14 high and
    // ends at 248, within the 254 of the dialog. A further field row means moving the buttons and
    // raising the height.
    CEmpPageTemplate t(CDisciplinaryDlg::IDD, QStringLiteral("Enter Details"), 262, 254);
    AddFieldRows(t, DisciplinaryFields(), 58);
    CCaseRecordDlg::AddCaseButtons(t, 262, 234, QStringLiteral("Diar&y..."));
    return t;
}

} // namespace

// The focus goes to the description once the keys are locked, because the action date and the
// action type are the key fields and the description is the first field that may still change. The
// employee-date option keeps its default of false.
CDisciplinaryDlg::CDisciplinaryDlg(QWidget* parent)
    : CCaseRecordDlg(DisciplinaryTemplate(), QStringLiteral("Disciplinary"), QStringLiteral("[e-Discipline]"),
                     {.diaryTypeId = 347,
                      .diaryParameter = &CSystemParameters::m_Diary_QX_Disciplinary,
                      .keyDateId = IDC_ACT_DATE,
                      .actionDateId = IDC_APPEAL_DATE,
                      .focusAfterLock = IDC_DESCRIPTION},
                     parent),
      m_fields(DisciplinaryFields())
{
    // The base class is constructed before m_fields, so the fields are handed over here, when they
    // exist.
    SetRecordFields(&m_fields);
}

bool CDisciplinaryDlg::OnInitDialog()
{
    // The dialog watches its four Memo controls itself; without the filter an Enter typed there
    // would go to the control and never reach eventFilter.
    for (const RecordField<CDiscipSet>& f : DisciplinaryFields())
        if (QWidget* w = f.input == FieldInput::Memo ? GetDlgItem(f.id) : nullptr)
            w->installEventFilter(this);
    return CCaseRecordDlg::OnInitDialog();
}

bool CDisciplinaryDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter with Shift or Ctrl held fails the modifier test and passes on to the control. The
        // look-up of the control comes last, so ordinary typing does not walk the field list.
        if (enter && key->modifiers() == Qt::NoModifier && IsNotes(*this, watched)) {
            Click(IDOK);
            // Reports the key as handled, so that it does not also put a line break into the notes
            // being saved.
            return true;
        }
    }
    return CCaseRecordDlg::eventFilter(watched, event);
}

void CDisciplinaryDlg::FillLists()
{
    // The set lives only for this call, so the list has to be filled from it before the function
    // returns.
    CTabSet types;
    FillCodeList(IDC_ACT_TYPE, &types, &types.m_keyfield, QStringLiteral("[v-disact]"), false);
}
