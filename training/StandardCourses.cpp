/*
 * Maintains the catalogue of standard courses in ValidStandardCourse and keeps the diaried courses
 * in step with it. One table of fields drives both the recordset's binding and the edit page's
 * controls, so each column is described in a single place. During a save the page's data exchange
 * compares the typed code and description with the catalogue and the diary, and TransferRecord
 * carries a changed description to DiariedCourse. A delete starts in the list, where MayDelete
 * asks and refuses and DeleteRow closes the set. DeleteStandardCourse then repeats the in-use
 * checks and removes the actions and the course together.
 */
#include "StandardCourses.h"

#include "CourseSets.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/InUseChecks.h"
#include "framework/InUseDelete.h"
#include "framework/ListColumns.h"
#include "framework/RecordExchange.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SaveExchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

CStandardCourseSet::CStandardCourseSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CStandardCourseSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Columns are bound from the same table that describes the page's controls, so a column
    // missing there is neither read nor written.
    BindFields(pFX, StandardCourseFields(), *this);
}

const RecordFields<CStandardCourseSet>& StandardCourseFields()
{
    using Set = CStandardCourseSet;
    using Page = CStandardCourseMaintPage;
    // Built on the first call and handed out by reference afterwards, so it must not be changed
    // for one page's sake. The entry marked as key is the course code, which the rest of the code
    // uses to find the course's rows in other tables.
    static const RecordFields<Set> fields{
        {.column = u"[CourseCode]"_s,
         .member = &Set::m_CourseCode,
         .id = Page::IDC_COURSE_CODE,
         .caption = u"&Course Code:"_s,
         .length = 25,
         .required = u"Course code must be entered."_s,
         .key = true},
        {.column = u"[Description]"_s,
         .member = &Set::m_Description,
         .id = Page::IDC_DESCRIPTION,
         .caption = u"&Description:"_s,
         .length = 50,
         .required = u"Description must be entered."_s},
        // Shown as the External/Internal pair the page adds under its own caption: the field's
        // control is the Internal button of the pair.
        {.column = u"[Internal]"_s, .member = &Set::m_Internal, .id = Page::IDC_INTERNAL, .input = FieldInput::Check},
        {.column = u"[Provider]"_s,
         .member = &Set::m_Provider,
         .id = Page::IDC_PROVIDER,
         .caption = u"&Provider:"_s,
         .input = FieldInput::Code,
         .blankEntry = true},
        {.column = u"[TrainerName]"_s,
         .member = &Set::m_TrainerName,
         .id = Page::IDC_TRAINER,
         .caption = u"&Trainer Name:"_s,
         .length = 50},
        {.column = u"[Duration]"_s,
         .member = &Set::m_Duration,
         .id = Page::IDC_DURATION,
         .caption = u"D&uration:"_s,
         .input = FieldInput::Number,
         .min = 0.01,
         .max = 365},
        {.column = u"[InUse]"_s,
         .member = &Set::m_InUse,
         .id = Page::IDC_IN_USE,
         .caption = u"&In Use"_s,
         .input = FieldInput::Check},
    };
    return fields;
}

CStandardCourseMaintPage::CStandardCourseMaintPage(QWidget* parent)
    : CMaintPage(QStringLiteral("Main"), parent), m_fields(StandardCourseFields())
{
    std::vector<CControlSpec> controls = m_fields.ControlSpecs();
    // The table describes Internal as a check box, but the page shows it as a radio button with
    // the same id. The check box is taken out first, as otherwise two controls would answer to
    // IDC_INTERNAL.
    std::erase_if(controls, [](const CControlSpec& spec) { return spec.id == IDC_INTERNAL; });
    // The administration pair goes last: a group holds every control that follows it.
    const std::vector<CControlSpec> pair = {
        {-1, ControlKind::Group, u"Administration:"_s},
        {IDC_EXTERNAL, ControlKind::Radio, u"&External"_s, ControlOptions{.group = true}},
        {IDC_INTERNAL, ControlKind::Radio, u"I&nternal"_s},
    };
    controls.insert(controls.end(), pair.begin(), pair.end());
    AddControls(controls);
    // The base page gets a pointer to the member, not to the shared table: the values being edited
    // live in m_fields, and the checks below read and change them there.
    SetRecordFields(&m_fields);
}

bool CStandardCourseMaintPage::OnInitDialog()
{
    const bool result = CMaintPage::OnInitDialog();
    // The provider list is filled from the database here rather than by the field table. A query
    // that fails is reported and the page still opens, with whatever names were read before the
    // failure.
    if (auto* providers = Item<QComboBox>(IDC_PROVIDER)) {
        QStringList names;
        try {
            QSqlQuery q = CAppDatabase::Get(false)->Prepare(u"SELECT Provider FROM ValidTrainingProvider WHERE InUse = TRUE"_s);
            CAppDatabase::Get(false)->Exec(q);
            while (q.next())
                names << q.value(0).toString();
        } catch (const CDBException& e) {
            AfxMessageBox(e.m_strError, MB_OK);
        }
        // A blank entry stands for "no provider" once there are providers to choose from.
        if (!names.isEmpty())
            names << u" "_s;
        // Sorting puts the blank entry first, because a space comes before letters and digits.
        // With "beta" and "Alpha" read, the list becomes blank, Alpha, beta, so index 0 means no
        // provider. With no names at all the index is -1 and nothing is selected.
        names.sort(Qt::CaseInsensitive);
        providers->clear();
        providers->addItems(names);
        providers->setCurrentIndex(names.isEmpty() ? -1 : 0);
        // Clearing and refilling the list has lost any earlier selection, so the course's own
        // provider is selected again from the field values.
        SelectProvider(m_fields.Values().m_Provider);
    }
    // An unset Internal button does not press its partner by itself. Without this a course that is
    // not internal would open with neither button chosen. The two buttons are created together in
    // the constructor, so finding one is taken to mean the other exists.
    if (auto* external = Item<QAbstractButton>(IDC_EXTERNAL); external && !Item<QAbstractButton>(IDC_INTERNAL)->isChecked())
        external->setChecked(true);
    return result;
}

// Called after the list is filled and again after a record is loaded, so the stored provider ends
// up selected whichever happens last. A blank provider leaves the current selection as it is.
void CStandardCourseMaintPage::SelectProvider(const QString& provider)
{
    // A provider no longer in use is still shown as the course's own.
    auto* providers = Item<QComboBox>(IDC_PROVIDER);
    const QString stored = provider.trimmed();
    if (!providers || stored.isEmpty())
        return;
    // The match is on the whole text but ignores case, so a stored "north" selects the entry
    // "North" instead of adding a second one.
    int index = providers->findText(stored, Qt::MatchFixedString);
    if (index < 0) {
        providers->addItem(stored);
        // Sorting moves the added entry from the end of the list to its place in the order, so its
        // index has to be looked up afresh before it is selected.
        providers->model()->sort(0);
        index = providers->findText(stored, Qt::MatchFixedString);
    }
    providers->setCurrentIndex(index);
}

// Moves the course between the set and the page, in the direction bSave gives. A set of another
// type is refused before anything is touched.
bool CStandardCourseMaintPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* course = dynamic_cast<CStandardCourseSet*>(set);
    if (!course)
        return false;
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    // A page without a sheet counts as adding, so it does not rewrite any diaried course.
    const bool adding = !sheet || sheet->IsAddMode();
    if (!bSave) {
        // The description as loaded is remembered, because a save needs the old text to tell
        // whether it was changed.
        m_storedDescription = course->m_Description;
        const bool loaded = CMaintPage::TransferRecord(false, set);
        SelectProvider(course->m_Provider);
        return loaded;
    }
    // The course's own row comes first: if the base refuses the save, the diaried courses are left
    // alone.
    if (!CMaintPage::TransferRecord(true, set))
        return false;
    const CStandardCourseSet& values = m_fields.Values();
    // A new course has no earlier description to carry. The comparison is exact, so a change of
    // case alone counts. If FA1 goes from "First Aid" to "First aid", each DiariedCourse row with
    // the code FA1 is given the new text.
    if (!adding && values.m_Description != m_storedDescription) {
        // Every diaried course of the code takes the new description, inside the sheet's
        // transaction.
        try {
            CAppDatabase::Get(false)->ExecuteSQL(u"UPDATE DiariedCourse SET Description = ? WHERE CourseCode = ?"_s,
                                                 {values.m_Description, values.m_CourseCode});
        } catch (const CDBException& e) {
            qCWarning(lcTraining).noquote() << "Carrying a description to the diaried courses failed:" << e.m_strError;
            AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
            // False tells the caller that the save failed, although the base transfer above had
            // succeeded.
            return false;
        }
    }
    return true;
}

void CStandardCourseMaintPage::DoDataExchange(CDataExchange* pDX)
{
    CMaintPage::DoDataExchange(pDX);
    // The radio pair is tied to m_Internal here, in both directions, since its check box was
    // dropped from the controls. It comes before the early return so that loading sets the buttons
    // too.
    DDX_RadioPair(pDX, IDC_INTERNAL, IDC_EXTERNAL, m_fields.Values().m_Internal);
    // The checks below query the database and may put questions to the user, so they run only in
    // the save's checking pass and not on each exchange of data.
    if (!pDX->m_bSaveAndValidate || !CSaveCheckPass::IsRunning(*this))
        return;
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    // As in TransferRecord, no sheet means a new course. Both checks have already told the user
    // what is wrong when they return false, so only the exchange has to be failed.
    if (!(sheet && !sheet->IsAddMode() ? CheckChangedCourse(pDX) : CheckNewCourse(pDX)))
        pDX->Fail();
}

namespace {

// The first diaried course matching one column, its type, description and code.
struct DiariedMatch {
    bool found = false;
    QString type;
    QString description;
    QString code;
};

// Looks up the diary by one column. The column name is pasted into the SQL and must therefore be a
// fixed name from the code, while the value travels as a parameter. When several rows match, the
// lowest DiariedCourseID decides which type, description and code are compared.
DiariedMatch FirstDiaried(const QString& column, const QString& value)
{
    DiariedMatch match;
    CDiariedCourseSet set;
    set.m_params = {value};
    if (!CBaseSet::OpenSet(u"[DiariedCourse] WHERE %1 = ? ORDER BY [DiariedCourseID]"_s.arg(column), &set, CRecordset::snapshot,
                           CRecordset::readOnly)
        || set.IsEOF())
        return match;
    return {true, set.m_Type, set.m_Description, set.m_CourseCode};
}

// Names the control at fault before showing the message. It returns false in each case, so a check
// can refuse and leave in one statement.
bool Refuse(CDataExchange* pDX, int id, const QString& message)
{
    pDX->PrepareEditCtrl(id);
    AfxMessageBox(message, MB_OK);
    return false;
}

} // namespace

// Checks a new course against the catalogue first, then against the diary by code, then by
// description. The values are not const here: when the user agrees to match an ad hoc course, the
// check itself rewrites one of them.
bool CStandardCourseMaintPage::CheckNewCourse(CDataExchange* pDX)
{
    CStandardCourseSet& values = m_fields.Values();
    // The answer has three values. Comparing with No means that a query that failed stops the save
    // just as a match does.
    if (AnyRow(u"SELECT CourseCode FROM ValidStandardCourse WHERE CourseCode = ?"_s, {values.m_CourseCode}) != RowAnswer::No)
        return Refuse(pDX, IDC_COURSE_CODE, u"This course code has already been assigned to a standard course."_s);
    if (AnyRow(u"SELECT Description FROM ValidStandardCourse WHERE Description = ?"_s, {values.m_Description}) != RowAnswer::No)
        return Refuse(pDX, IDC_DESCRIPTION, u"This description has already been assigned to a standard course."_s);
    const DiariedMatch byCode = FirstDiaried(u"[CourseCode]"_s, values.m_CourseCode);
    if (byCode.found) {
        // A conference's code is refused outright, while the code of another diaried course may be
        // taken over if the description matches it.
        if (byCode.type == kCourseTypeConference)
            return Refuse(pDX, IDC_COURSE_CODE,
                          u"This course code has already been assigned to a conference.  It may not be used again."_s);
        // If FA1 is typed with "First Aid" but diaried as "Emergency Aid", OK changes the
        // description to "Emergency Aid" and Cancel stops the save. Equal descriptions raise no
        // question and go on to the next check.
        if (byCode.description != values.m_Description) {
            pDX->PrepareEditCtrl(IDC_COURSE_CODE);
            if (AfxMessageBox(u"This course code has already been used with an ad hoc course, but with a different description, "
                              "'%1'.\nIf you continue to add with this code, the description must be changed to match."_s.arg(
                                  byCode.description),
                              MB_OKCANCEL)
                != IDOK)
                return false;
            // Both the value and the control are changed, so that what is saved and what is on the
            // screen agree.
            values.m_Description = byCode.description;
            SetDlgItemText(IDC_DESCRIPTION, values.m_Description);
            return true;
        }
    }
    // Reached when the code is not diaried, or is diaried with this same description.
    const DiariedMatch byDescription = FirstDiaried(u"[Description]"_s, values.m_Description);
    if (byDescription.found) {
        if (byDescription.type == kCourseTypeConference)
            return Refuse(pDX, IDC_DESCRIPTION,
                          u"This description has already been assigned to a conference.  It may not be used again."_s);
        // The mirror of the case above, with the code giving way: FA2 typed with a description
        // already diaried under FA1 becomes FA1 after OK.
        if (byDescription.code != values.m_CourseCode) {
            pDX->PrepareEditCtrl(IDC_DESCRIPTION);
            if (AfxMessageBox(
                    u"This description has already been used with an ad hoc course, but with a different course code, "
                    "'%1'.\nIf you continue to add with this description, the course code must be changed to match."_s.arg(
                        byDescription.code),
                    MB_OKCANCEL)
                != IDOK)
                return false;
            values.m_CourseCode = byDescription.code;
            SetDlgItemText(IDC_COURSE_CODE, values.m_CourseCode);
        }
    }
    return true;
}

bool CStandardCourseMaintPage::CheckChangedCourse(CDataExchange* pDX)
{
    const CStandardCourseSet& values = m_fields.Values();
    // Both statements below take the description first and the code second, so this order must
    // follow their question marks.
    const QVariantList both{values.m_Description, values.m_CourseCode};
    // Leaving out the course's own code lets a course be saved with its description unchanged.
    if (AnyRow(u"SELECT CourseCode FROM ValidStandardCourse WHERE Description = ? AND NOT CourseCode = ?"_s, both)
        != RowAnswer::No)
        return Refuse(pDX, IDC_DESCRIPTION,
                      u"This description has already been used for another standard course.  It may not be used again."_s);
    // Diaried rows under the same code are not a conflict, because TransferRecord gives them the
    // new description.
    if (AnyRow(u"SELECT CourseCode FROM DiariedCourse WHERE Description = ? AND NOT CourseCode = ?"_s, both) != RowAnswer::No)
        return Refuse(pDX, IDC_DESCRIPTION,
                      u"This description has already been used for a non-standard course.  It may not be used again."_s);
    return true;
}

CStandardCourseMaintSheet::CStandardCourseMaintSheet(QWidget* parent) : CMaintSheet(kStandardCourseTitle, parent)
{
    AddPage(&m_MainPage);
}

// Shows the sheet modally on the caller's set, in the given mode. Ending the sheet in another way
// than with OK gives false.
bool CStandardCourseMaintSheet::Run(CRecordset* set, ERecordMode mode)
{
    CStandardCourseMaintSheet sheet;
    sheet.m_mode = mode;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

const RecordListSpec<CStandardCourseSet>& StandardCourseListSpec()
{
    using Set = CStandardCourseSet;
    // The in-use checks listed here serve MayDelete and DeleteStandardCourse as well, so a check
    // added here takes effect in both. Each statement takes the course code as its only parameter.
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32955,
            .title = kStandardCourseTitle,
            // The page's number is also the qualification dialog's: F1 shows the topic of the
            // command that opens the list, the catalogue's own.
            .helpId = 0,
            // The catalogue lists its courses in the order they were added.
            .orderAsWritten = true,
            .editor = [](Set& set, ERecordMode mode, QWidget*) { return CStandardCourseMaintSheet::Run(&set, mode); },
            .inUseChecks = {{QStringLiteral("SELECT CourseCode FROM DiariedCourse WHERE CourseCode = ?"),
                             kStandardCourseInUseMessage},
                            {QStringLiteral("SELECT CourseCode FROM ValidStandardTrainingNeed WHERE CourseCode = ?"),
                             kStandardCourseInUseMessage},
                            {QStringLiteral("SELECT CourseCode FROM Employee_TrainingNeed WHERE CourseCode = ?"),
                             kStandardCourseInUseMessage}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Standard Course?"),
        },
        {
            Column(QStringLiteral("Course Code"), 0, TextColumn(&Set::m_CourseCode)).Key(QStringLiteral("CourseCode")),
            Column(QStringLiteral("Description"), 17, TextColumn(&Set::m_Description)),
            Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
        },
        QStringLiteral("ValidStandardCourse"));
    return spec;
}

bool CStandardCourseList::MayDelete(CStandardCourseSet& set, const QString& code)
{
    Q_UNUSED(set);
    // The result is kept for later: a failed check ends the delete at once, but a course found in
    // use is refused only after the question below.
    const CodeUse use = FindCodeUse(StandardCourseListSpec().inUseChecks, code);
    if (use.failed)
        return false;
    // The question about the standard actions comes before the refusal of a course in use.
    const RowAnswer course = AnyRow(u"SELECT [CourseCode] FROM [StandardCourse_CourseAction] WHERE [CourseCode] = ?"_s, {code});
    // Both levels are looked up before the user is asked, so a course with actions at both gets
    // one question and not two.
    const RowAnswer delegate =
        AnyRow(u"SELECT [CourseCode] FROM [StandardCourse_DelegateAction] WHERE [CourseCode] = ?"_s, {code});
    if (course == RowAnswer::Failed || delegate == RowAnswer::Failed)
        return false;
    if ((course == RowAnswer::Yes || delegate == RowAnswer::Yes)
        && AfxMessageBox(kStandardCourseActionsQuestion, MB_OKCANCEL) != IDOK)
        return false;
    // A booked course that also has actions therefore shows the question first and, after OK, this
    // refusal. A booked course without actions goes straight to the refusal.
    if (!use.message.isEmpty()) {
        AfxMessageBox(use.message, MB_OK);
        return false;
    }
    return true;
}

bool CStandardCourseList::DeleteRow(CStandardCourseSet& set, const QString& code)
{
    // The set is closed before its table is changed, so it does not stand open on the row being
    // deleted. The delete finds the course by code and does not need the set.
    if (set.IsOpen())
        set.Close();
    return DeleteStandardCourse(code);
}

bool DeleteStandardCourse(const QString& courseCode)
{
    CDatabase* db = CAppDatabase::Get(false);
    // The course's checks run again inside the delete's transaction: another user may have
    // booked it since the list asked.
    const CResult deleted = DeleteUnlessInUse(*db, StandardCourseListSpec().inUseChecks, courseCode, [db, &courseCode] {
        db->ExecuteSQL(u"DELETE FROM StandardCourse_CourseAction WHERE CourseCode = ?"_s, {courseCode});
        db->ExecuteSQL(u"DELETE FROM StandardCourse_DelegateAction WHERE CourseCode = ?"_s, {courseCode});
        db->ExecuteSQL(u"DELETE FROM ValidStandardCourse WHERE CourseCode = ?"_s, {courseCode});
    });
    // A course found in use by now and a delete that failed both end here, and false reports that
    // the course was not deleted.
    if (!deleted) {
        qCWarning(lcTraining).noquote() << "Deleting a standard course failed:" << deleted.Text();
        ShowDeleteRefusal(deleted);
        return false;
    }
    return true;
}
