/*
 * Shows a diaried course on three pages, Main, Details and Provider, and provides the dialog that
 * asks for its new dates. Main and Details work through a table of record fields that the
 * CCoursePage exchange moves to and from the controls; Provider keeps a single name and copies it
 * to and from the document itself. The buttons on Main act on the database at once, outside the
 * usual saving of the window. After a success they bring the copies of the course in memory into
 * line, then redraw the page and the searches that list the course.
 */
#include "CoursePages.h"

#include "CourseMaintenance.h"
#include "CourseSelection.h"
#include "DelegatePlaceWindow.h"
#include "TrainingLogging.h"
#include "TrainingProviders.h"

#include "framework/AppControls.h"
#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/CommonTexts.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "lookups/SpinEdit.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The note needs an id of its own so that the page's constructor can find the label again and move
// it.
enum : int { IDC_COURSE_MAIN_NOTE = 1405 };

CDatabase& CoursePagesDb()
{
    return *CAppDatabase::Get(false);
}

// The read-only flag is captured by value because the factory is kept in the returned
// specification and outlives this call.
CControlSpec CoursePagesDateEdit(int id, bool readOnly)
{
    return CControlSpec(id, ControlKind::Custom, QString(), ControlOptions{.maxLength = 10, .readOnly = readOnly},
                        [readOnly](QWidget* parent) {
                            auto* edit = new CMaskEdit(parent);
                            edit->SetMask(kDateMask);
                            edit->setReadOnly(readOnly);
                            return edit;
                        });
}

CControlSpec CoursePagesSpin(int id)
{
    // The limits match the min and max given for the two places fields in the Details table.
    return CControlSpec(id, ControlKind::Custom, QString(), {}, [](QWidget* parent) { return new CSpinEdit(0, 10000, parent); });
}

// The providers in use, with a blank entry for none once there is one, sorted.
void CoursePagesFillProviders(QComboBox* combo, const QString& current)
{
    if (!combo)
        return;
    QStringList names;
    try {
        QSqlQuery q = CoursePagesDb().Prepare(u"SELECT Provider FROM ValidTrainingProvider WHERE InUse = TRUE"_s);
        CoursePagesDb().Exec(q);
        while (q.next())
            names << q.value(0).toString();
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
    }
    // Tested before the course's own provider is added: a list holding only that one gets no blank
    // entry.
    if (!names.isEmpty())
        names << u" "_s;
    // A provider no longer in use still shows as the course's own.
    if (!current.trimmed().isEmpty() && !names.contains(current, Qt::CaseInsensitive))
        names << current;
    // Sorted before the items are added, so that an index in names is also the index in the combo,
    // which the search for the blank entry below relies on.
    names.sort(Qt::CaseInsensitive);
    // Clearing and refilling would otherwise signal selection changes that the user did not make.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(names);
    // Where there is no blank entry the result is -1, which leaves the combo without a selection.
    int index = current.trimmed().isEmpty() ? names.indexOf(u" "_s) : combo->findText(current, Qt::MatchFixedString);
    combo->setCurrentIndex(index);
}

void CoursePagesPickDate(CControlHost* host, int editId, QWidget* parent)
{
    auto* edit = host->Item<CMaskEdit>(editId);
    // The picker writes into the field, so it is not opened for a field the user may not change.
    if (!edit || edit->isReadOnly() || !edit->isEnabled())
        return;
    CCalendarDlg picker(parent);
    picker.AttachEdit(edit, true);
    picker.DoModal();
}

// Keeps the first ten characters, the day, and sets the time to midnight. An empty text would turn
// into a bare time, so callers rule that out first.
QString CoursePagesShortDate(const QString& stored)
{
    return stored.left(10) + u" 00:00:00"_s;
}

} // namespace

// ---- CCourseMainPage --------------------------------------------------------------------

namespace {

// The course as the Main page shows it, read-only: the dates change only by Reschedule and
// the status by Cancel Course.
const RecordFields<CDiariedCourseSet>& CourseMainFields()
{
    using Set = CDiariedCourseSet;
    using Page = CCourseMainPage;
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const RecordFields<Set> fields{
        {.member = &Set::m_CourseCode, .id = Page::IDC_COURSE_CODE},
        {.member = &Set::m_Description, .id = Page::IDC_DESCRIPTION},
        {.member = &Set::m_Status, .id = Page::IDC_STATUS},
        {.member = &Set::m_StartDate, .id = Page::IDC_START_DATE, .input = FieldInput::Date},
        {.member = &Set::m_Duration, .id = Page::IDC_DURATION, .input = FieldInput::Number},
        {.member = &Set::m_EndDate, .id = Page::IDC_END_DATE, .input = FieldInput::Date},
    };
    return fields;
}

} // namespace

// The course fields and the dates are read-only; changes come through the three buttons.
// SetCourseFields hands the table to the base class, whose exchange then serves these controls.
CCourseMainPage::CCourseMainPage(QWidget* parent) : CCoursePage(u"Main"_s, parent), m_fields(CourseMainFields())
{
    SetCourseFields(&m_fields);
    const ControlOptions ro{.readOnly = true};
    AddControls({
        {-1, ControlKind::Static, u"Course Code:"_s},
        {IDC_COURSE_CODE, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, u"Description:"_s},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, u"Status:"_s},
        {IDC_STATUS, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, u"Start Date:"_s},
        CoursePagesDateEdit(IDC_START_DATE, true),
        {-1, ControlKind::Static, u"Duration:"_s},
        {IDC_DURATION, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, u"End Date:"_s},
        CoursePagesDateEdit(IDC_END_DATE, true),
        {IDC_COURSE_MAIN_NOTE, ControlKind::Static,
         u"The Course can be rescheduled using the button above.  If the Start Date is changed then the date on all "
         "outstanding actions will be similarly changed."_s},
        {IDC_RESCHEDULE, ControlKind::Button, u"R&eschedule ..."_s},
        {IDC_CANCEL_COURSE, ControlKind::Button, u"C&ancel Course"_s},
        {IDC_DELETE_COURSE, ControlKind::Button, u"De&lete Course"_s},
    });
    if (auto* note = Item<QLabel>(IDC_COURSE_MAIN_NOTE)) {
        note->setWordWrap(true);
        // The note speaks of the button above it: it stands under the page's buttons.
        if (auto* column = qobject_cast<QBoxLayout*>(layout())) {
            // The loop goes through all nested layouts because the one holding the note is not
            // known here; removeWidget does nothing in the others.
            for (QLayout* inner : findChildren<QLayout*>())
                inner->removeWidget(note);
            column->addWidget(note);
        }
    }
}

// The base class moves the fields first, so the values adjusted and tested below are the current
// ones.
void CCourseMainPage::DoDataExchange(CDataExchange* pDX)
{
    CCoursePage::DoDataExchange(pDX);
    CDiariedCourseSet& course = m_fields.Values();
    if (pDX->m_bSaveAndValidate) {
        // The dates are shown, not typed: keep them in their stored form.
        course.m_StartDate = course.m_StartDate.isEmpty() ? QString() : CoursePagesShortDate(course.m_StartDate);
        course.m_EndDate = course.m_EndDate.isEmpty() ? QString() : CoursePagesShortDate(course.m_EndDate);
    }
    // Runs in both directions, so the UpdateData(false) after a cancellation is enough to disable
    // the button.
    EnableItem(IDC_CANCEL_COURSE, course.m_Status == kCourseScheduled);
}

bool CCourseMainPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_RESCHEDULE:
            OnReschedule();
            return true;
        case IDC_CANCEL_COURSE:
            OnCancelCourse();
            return true;
        case IDC_DELETE_COURSE:
            OnDeleteCourse();
            return true;
        default:
            break;
        }
    }
    return CCoursePage::OnCommand(id, code);
}

bool CCourseMainPage::IsPlaceWindowOpen(long courseId)
{
    return CPlaceView::IsCourseOpen(courseId);
}

// Asks for the new dates, offers to move open actions along, changes the database and only then
// the copies in memory. Until RescheduleCourse has succeeded nothing held by the page or the
// document is altered, so leaving early at any point needs no undoing.
void CCourseMainPage::OnReschedule()
{
    if (!m_pDocument)
        return;
    const long courseId = m_pDocument->m_nCourseId;
    // An open place window for this course blocks the change before the user is asked for
    // anything.
    if (IsPlaceWindowOpen(courseId)) {
        AfxMessageBox(kCoursePlaceWindowOpenMessage, MB_OK);
        return;
    }
    CDiariedCourseSet& shown = m_fields.Values();
    CRescheduleCourseDlg dlg(this);
    // The dialog works on its own members, so its Cancel leaves the shown course untouched.
    dlg.m_startDate = shown.m_StartDate;
    dlg.m_endDate = shown.m_EndDate;
    dlg.m_duration = shown.m_Duration;
    if (dlg.DoModal() != IDOK)
        return;
    const QDate oldStart = DbDate::DayOf(shown.m_StartDate);
    const QDate newStart = DbDate::DayOf(dlg.m_startDate);
    // Counted in calendar days and signed: from the 10th to the 17th gives 7, from the 17th to the
    // 10th gives -7. If either date is not valid the result is 0, and the question about the
    // actions is not asked.
    const qint64 difference = oldStart.isValid() && newStart.isValid() ? oldStart.daysTo(newStart) : 0;
    bool moveActions = false;
    // A change of only the end date or the duration leaves the difference at 0, and the actions
    // keep their dates.
    if (difference != 0) {
        bool open = false;
        try {
            open = CourseHasOpenActions(CoursePagesDb(), courseId);
        } catch (const CDBException& e) {
            // After this message open is still false, so the rescheduling goes on without moving
            // actions.
            AfxMessageBox(e.m_strError, MB_OK);
        }
        if (open)
            moveActions = AfxMessageBox(u"There are open actions attached to this course.  Should the system automatically move "
                                        "forward the date of these actions by the amount that the course itself has been "
                                        "moved forward?"_s,
                                        MB_YESNO | MB_ICONQUESTION)
                == IDYES;
    }
    const CResult result =
        RescheduleCourse(CoursePagesDb(), courseId, dlg.m_startDate, dlg.m_endDate, dlg.m_duration, moveActions);
    if (!result) {
        qCWarning(lcTraining).noquote() << "Rescheduling a course failed:" << result.Text();
        // A course cancelled meanwhile is named; any other failure keeps the general text.
        AfxMessageBox(result.GetKind() == CResult::Kind::RowChanged ? result.Text() : kCourseChangeFailedMessage,
                      MB_ICONEXCLAMATION);
        return;
    }
    // The page's values and both records of the document hold the dates separately. Leaving one
    // out would keep the old dates alive there after the database has the new ones.
    for (CDiariedCourseSet* c : {&shown, &m_pDocument->m_course, &m_pDocument->m_read}) {
        c->m_StartDate = dlg.m_startDate;
        c->m_EndDate = dlg.m_endDate;
        c->m_Duration = dlg.m_duration;
    }
    UpdateData(false);
    // The document may have no view, so the title is refreshed only when there is one.
    if (CCourseView* view = m_pDocument->GetView())
        view->SetCourseTitle(false);
    RefreshCourseInSearches(courseId);
}

// Cancels the course after one or two questions and shows the result in the window. The status in
// memory changes only after CancelCourse has succeeded.
void CCourseMainPage::OnCancelCourse()
{
    if (!m_pDocument)
        return;
    const long courseId = m_pDocument->m_nCourseId;
    if (IsPlaceWindowOpen(courseId)) {
        AfxMessageBox(kCoursePlaceWindowOpenMessage, MB_OK);
        return;
    }
    // No is the default button, so pressing Enter by habit does not cancel the course.
    if (AfxMessageBox(u"If you cancel the course, all delegate places will also be cancelled.  Do you want to continue?"_s,
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        return;
    bool costsOrActions = false;
    try {
        costsOrActions = CourseHasCostsOrActions(CoursePagesDb(), courseId);
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
    }
    // Asked only when there is something to lose. The && keeps the second message from appearing
    // for a course without costs or actions.
    if (costsOrActions
        && AfxMessageBox(
               u"The course has costs and/or actions associated with it; these will be deleted.  Do you wish to continue?"_s,
               MB_OKCANCEL | MB_ICONQUESTION)
            != IDOK)
        return;
    const CResult result = CancelCourse(CoursePagesDb(), courseId);
    if (!result) {
        qCWarning(lcTraining).noquote() << "Cancelling a course failed:" << result.Text();
        // A course completed or deleted meanwhile is named; any other failure keeps the
        // general text.
        AfxMessageBox(result.GetKind() == CResult::Kind::RowChanged ? result.Text() : kCourseChangeFailedMessage,
                      MB_ICONEXCLAMATION);
        return;
    }
    // As with the dates, the status is held in three places, which must agree before the page is
    // redrawn.
    m_fields.Values().m_Status = kCourseCancelled;
    m_pDocument->m_course.m_Status = kCourseCancelled;
    m_pDocument->m_read.m_Status = kCourseCancelled;
    UpdateData(false);
    // Cancelling also affects the delegate places and the costs, so the pages showing them have to
    // read again.
    m_pDocument->RefreshDelegatesPage();
    m_pDocument->RefreshCostsPage();
    RefreshCourseInSearches(courseId);
}

// Confirms, asks the database for a reason against deleting, deletes and closes the window. An
// error while looking for that reason ends the method, since without the answer it is not known
// whether the course may go.
void CCourseMainPage::OnDeleteCourse()
{
    if (!m_pDocument)
        return;
    if (AfxMessageBox(u"Do you want to permanently delete this course?"_s, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    const long courseId = m_pDocument->m_nCourseId;
    QString refusal;
    try {
        refusal = CourseDeleteRefusal(CoursePagesDb(), courseId);
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
        return;
    }
    // An empty text means there is no objection; any other text is the message for the user.
    if (!refusal.isEmpty()) {
        AfxMessageBox(refusal, MB_OK);
        return;
    }
    const CResult result = DeleteCourse(CoursePagesDb(), courseId);
    if (!result) {
        AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
        return;
    }
    // The row is gone, so edits still pending in the window have nothing left to be saved to.
    m_pDocument->m_bChanged = false;
    RefreshCourseInSearches(courseId);
    // Closing comes last because the window being closed is the one that contains this page.
    if (CCourseView* view = m_pDocument->GetView())
        view->CloseParentFrame();
}

// ---- CCourseDetailsPage --------------------------------------------------------------------

namespace {

// What the Details page shows of the course; the Type is the catalogue's, shown only.
const RecordFields<CDiariedCourseSet>& CourseDetailsFields()
{
    using Set = CDiariedCourseSet;
    using Page = CCourseDetailsPage;
    // The limits of the two places fields are each tested on their own; the rule that links them
    // is checked in the page's DoDataExchange.
    static const RecordFields<Set> fields{
        {.member = &Set::m_Location, .id = Page::IDC_LOCATION, .input = FieldInput::Memo},
        // Two radio buttons, External and Internal: the page exchanges them as a pair.
        {.member = &Set::m_Internal, .id = Page::IDC_INTERNAL, .input = FieldInput::Check},
        {.member = &Set::m_MaximumPlaces, .id = Page::IDC_MAXIMUM, .input = FieldInput::Integer, .min = 0, .max = 10000},
        {.member = &Set::m_MinimumPlaces, .id = Page::IDC_MINIMUM, .input = FieldInput::Integer, .min = 0, .max = 10000},
        {.member = &Set::m_TrainerName, .id = Page::IDC_TRAINER, .length = 50},
        {.member = &Set::m_Type, .id = Page::IDC_TYPE},
        {.member = &Set::m_Notes, .id = Page::IDC_NOTES, .input = FieldInput::Memo},
    };
    return fields;
}

} // namespace

CCourseDetailsPage::CCourseDetailsPage(QWidget* parent) : CCoursePage(u"Details"_s, parent), m_fields(CourseDetailsFields())
{
    SetCourseFields(&m_fields);
    AddControls({
        {-1, ControlKind::Static, u"&Location:"_s},
        {IDC_LOCATION, ControlKind::MultiEdit, QString()},
        {-1, ControlKind::Static, u"Mi&nimum Places:"_s},
        CoursePagesSpin(IDC_MINIMUM),
        {-1, ControlKind::Static, u"&Maximum Places:"_s},
        CoursePagesSpin(IDC_MAXIMUM),
        {-1, ControlKind::Static, u"Tr&ainer Name:"_s},
        {IDC_TRAINER, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, u"T&ype:"_s},
        {IDC_TYPE, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, u"N&otes:"_s},
        {IDC_NOTES, ControlKind::MultiEdit, QString()},
        {-1, ControlKind::Group, u"Administration:"_s},
        {IDC_EXTERNAL, ControlKind::Radio, u"&External"_s, ControlOptions{.group = true}},
        {IDC_INTERNAL, ControlKind::Radio, u"&Internal"_s},
    });
    // A location is a few lines, an address at most: the page fits the workspace of a small screen.
    if (auto* location = Item<QPlainTextEdit>(IDC_LOCATION))
        ShowLinesAtOnce(location, 4);
}

// Adds to the table-driven exchange what a single field cannot express: the two radio buttons and
// the comparison of the places.
void CCourseDetailsPage::DoDataExchange(CDataExchange* pDX)
{
    CCoursePage::DoDataExchange(pDX);
    CDiariedCourseSet& course = m_fields.Values();
    // Comes after the base class, which has handled IDC_INTERNAL as a lone check; the pair brings
    // External into the exchange as well.
    DDX_RadioPair(pDX, IDC_INTERNAL, IDC_EXTERNAL, course.m_Internal);
    // Checked on saving only, when both numbers have been read. Minimum 5 with maximum 4 is
    // refused, while 5 with 5 passes.
    if (pDX->m_bSaveAndValidate && course.m_MaximumPlaces < course.m_MinimumPlaces) {
        pDX->PrepareEditCtrl(IDC_MAXIMUM);
        AfxMessageBox(u"Maximum places cannot be less than minimum places."_s, MB_OK);
        pDX->Fail();
    }
}

bool CCourseDetailsPage::OnCommand(int id, int code)
{
    // The type is excluded because filling a read-only field is no edit by the user. The command
    // is still passed on to the base class afterwards.
    if (id != IDC_TYPE && (code == EN_CHANGE || (code == BN_CLICKED && (id == IDC_INTERNAL || id == IDC_EXTERNAL))))
        MarkChanged();
    return CCoursePage::OnCommand(id, code);
}

// ---- CCourseProviderPage ---------------------------------------------------------------------

CCourseProviderPage::CCourseProviderPage(QWidget* parent) : CCoursePage(u"Provider"_s, parent)
{
    const ControlOptions ro{.readOnly = true};
    // The five address lines use consecutive ids starting at IDC_ADDRESS1, which lets ShowProvider
    // fill them in a loop; keep the numbers together. Everything but the provider is read-only,
    // being looked up and not part of the course.
    AddControls({
        {-1, ControlKind::Static, u"&Provider Name:"_s},
        {IDC_PROVIDER, ControlKind::ComboList, QString()},
        {-1, ControlKind::Static, u"Contact &Name:"_s},
        {IDC_CONTACT, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, u"Te&lephone:"_s},
        {IDC_TELEPHONE, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, u"F&ax:"_s},
        {IDC_FAX, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, u"&E-Mail:"_s},
        {IDC_EMAIL, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, u"Addre&ss:"_s},
        {IDC_ADDRESS1, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, QString()},
        {IDC_ADDRESS1 + 1, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, QString()},
        {IDC_ADDRESS1 + 2, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, QString()},
        {IDC_ADDRESS1 + 3, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, QString()},
        {IDC_ADDRESS1 + 4, ControlKind::Edit, QString(), ro},
        {-1, ControlKind::Static, u"P&ostcode:"_s},
        {IDC_POSTCODE, ControlKind::Edit, QString(), ro},
    });
}

void CCourseProviderPage::RecordToPage(CCourseDoc* document)
{
    CCoursePage::RecordToPage(document);
    // With no document the name already held stays as it is.
    if (document)
        m_provider = document->m_course.m_Provider;
}

// m_provider follows the combo as soon as the selection changes, so it can be stored without
// reading the control again.
void CCourseProviderPage::PageToRecord()
{
    if (m_pDocument)
        m_pDocument->m_course.m_Provider = m_provider;
}

bool CCourseProviderPage::OnInitDialog()
{
    CCoursePage::OnInitDialog();
    // The course's own provider is passed along so that it gets an entry even when it is not among
    // those in use.
    CoursePagesFillProviders(Item<QComboBox>(IDC_PROVIDER), m_provider);
    m_bInitialised = true;
    return true;
}

bool CCourseProviderPage::OnSetActive()
{
    if (!CCoursePage::OnSetActive())
        return false;
    if (auto* combo = Item<QComboBox>(IDC_PROVIDER); combo && !m_provider.trimmed().isEmpty()) {
        const QSignalBlocker blocker(combo);
        int index = combo->findText(m_provider, Qt::MatchFixedString);
        // The course's provider can differ from the one the list was built with, so it may have to
        // be added here.
        if (index < 0) {
            combo->addItem(m_provider);
            combo->model()->sort(0);
            // Sorting moves the new entry, so its index has to be looked up again.
            index = combo->findText(m_provider, Qt::MatchFixedString);
        }
        combo->setCurrentIndex(index);
    }
    // Also called for a blank provider, which empties the contact fields.
    ShowProvider(m_provider);
    return true;
}

// The new name is stored before the details are shown, so the page and a later PageToRecord use
// the same provider.
void CCourseProviderPage::OnSelChangeProvider()
{
    MarkChanged();
    if (auto* combo = Item<QComboBox>(IDC_PROVIDER))
        m_provider = combo->currentText();
    ShowProvider(m_provider);
}

bool CCourseProviderPage::OnCommand(int id, int code)
{
    if (id == IDC_PROVIDER && code == CBN_SELCHANGE) {
        OnSelChangeProvider();
        return true;
    }
    return CCoursePage::OnCommand(id, code);
}

// Looks up one provider by name and shows its contact details. A blank name runs no query, and a
// name without a row is treated in the same way: the fields are emptied.
void CCourseProviderPage::ShowProvider(const QString& provider)
{
    CTrainingProviderSet set;
    bool found = false;
    if (!provider.trimmed().isEmpty()) {
        set.m_params = {provider};
        found =
            CBaseSet::OpenSet(u"[ValidTrainingProvider] WHERE [Provider] = ?"_s, &set, CRecordset::snapshot, CRecordset::readOnly)
            && !set.IsEOF();
    }
    // Gives an empty text when nothing was found, so that the details of the provider shown before
    // do not stay on screen.
    const auto text = [found](const QString& value) { return found ? value : QString(); };
    SetDlgItemText(IDC_CONTACT, text(set.m_Contact));
    SetDlgItemText(IDC_TELEPHONE, text(set.m_Telephone));
    SetDlgItemText(IDC_FAX, text(set.m_Fax));
    SetDlgItemText(IDC_EMAIL, text(set.m_EMail));
    const QString lines[] = {set.m_Address1, set.m_Address2, set.m_Address3, set.m_Address4, set.m_Address5};
    for (int i = 0; i < 5; ++i)
        SetDlgItemText(IDC_ADDRESS1 + i, text(lines[i]));
    SetDlgItemText(IDC_POSTCODE, text(set.m_PostCode));
}

// ---- CRescheduleCourseDlg ------------------------------------------------------------------

CRescheduleCourseDlg::CRescheduleCourseDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(u"Enter Details"_s);
    AddControls({
        {-1, ControlKind::Static, u"S&tart Date:"_s},
        CoursePagesDateEdit(IDC_START_DATE, false),
        {IDC_START_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"&Duration:"_s},
        {IDC_DURATION, ControlKind::Edit, QString()},
        {-1, ControlKind::Static, u"&End Date:"_s},
        CoursePagesDateEdit(IDC_END_DATE, false),
        {IDC_END_PICK, ControlKind::Button, u"..."_s},
        {IDOK, ControlKind::DefButton, u"&Save"_s},
        {IDCANCEL, ControlKind::Button, u"&Cancel"_s},
    });
}

bool CRescheduleCourseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Shows the dates and duration that the caller has put into the members before DoModal.
    UpdateData(false);
    return true;
}

// Reads the start, the duration and the end in turn and compares the dates last, when both are
// known to be present. Fail ends the exchange at the first problem, so the user sees one message
// at a time.
void CRescheduleCourseDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Date(pDX, IDC_START_DATE, m_startDate, kInvalidDateMessage, false, true);
    if (pDX->m_bSaveAndValidate && m_startDate.isEmpty()) {
        AfxMessageBox(u"A start date must be specified for this course."_s, MB_OK);
        pDX->Fail();
    }
    DDX_Text(pDX, IDC_DURATION, m_duration);
    // Zero is refused: the smallest duration accepted is 0.01.
    DDV_MinMaxDouble(pDX, m_duration, 0.01, 365);
    DDX_Date(pDX, IDC_END_DATE, m_endDate, kInvalidDateMessage, false, true);
    if (pDX->m_bSaveAndValidate && m_endDate.isEmpty()) {
        AfxMessageBox(u"An end date must be specified for this course."_s, MB_OK);
        pDX->Fail();
    }
    DDV_DateRange(pDX, IDC_START_DATE, IDC_END_DATE, kInvalidDateRangeMessage);
    if (pDX->m_bSaveAndValidate) {
        // Both dates have passed the test for empty texts, as the helper requires. The caller gets
        // them with the time at midnight, the form the Main page keeps its own dates in.
        m_startDate = CoursePagesShortDate(m_startDate);
        m_endDate = CoursePagesShortDate(m_endDate);
    }
}

bool CRescheduleCourseDlg::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_START_PICK) {
        // The dialog is passed twice, once as the host that finds the field and once as the parent
        // of the calendar.
        CoursePagesPickDate(this, IDC_START_DATE, this);
        return true;
    }
    if (code == BN_CLICKED && id == IDC_END_PICK) {
        CoursePagesPickDate(this, IDC_END_DATE, this);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// Closes with IDOK only after the entries are valid and the user has confirmed, so a caller that
// sees IDOK can use the members without checking them again.
void CRescheduleCourseDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Cancel at the question leaves the dialog open.
    if (AfxMessageBox(u"Are you sure you want to permanently reschedule this course?"_s, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    EndDialog(IDOK);
}

#include "moc_CoursePages.cpp"
