/*
 * Two wizard pages diary a new training course and turn their entries into the document's course
 * record. The first page settles which course it is and checks a typed one against the catalogue
 * and the courses already diaried. While its choice counts as changed, it resets the second page
 * and, for a standard course, then hands it the catalogue's values. The second page shows those
 * members when it becomes active and takes dates, duration, provider and places. PageToRecord on
 * either page copies members only, so a successful UpdateData(true) has to come first.
 */
#include "CourseNewPages.h"

#include "StandardCourses.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/CommonTexts.h"
#include "framework/DateText.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/SpinEdit.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A standard course of the catalogue as the first page offers it.
struct NewCourseStandard {
    QString code;
    QString description;
};

// The first diaried course with the value in the column, by id.
struct NewCourseDiaried {
    // The texts below carry a course only when this is true; otherwise they stay empty.
    bool found = false;
    QString code;
    QString description;
    QString type;
};

// A result without rows and a set that does not open both come back as found = false. The column
// name is put into the SQL text itself, because a name cannot be a bound parameter, so pass a
// fixed bracketed name; the value typed by the user goes through m_params.
NewCourseDiaried NewCourseFirstDiaried(const QString& column, const QString& value)
{
    NewCourseDiaried match;
    CDiariedCourseSet set;
    set.m_params = {value};
    if (!CBaseSet::OpenSet(u"[DiariedCourse] WHERE %1 = ? ORDER BY [DiariedCourseID]"_s.arg(column), &set, CRecordset::snapshot,
                           CRecordset::readOnly)
        || set.IsEOF())
        return match;
    return {true, set.m_CourseCode, set.m_Description, set.m_Type};
}

// There is no InUse condition here, unlike the query that fills the combos: a catalogue course no
// longer in use still reserves its code and description.
bool NewCourseCatalogueHas(const QString& column, const QString& value)
{
    CStandardCourseSet set;
    set.m_params = {value};
    return CBaseSet::OpenSet(u"[ValidStandardCourse] WHERE %1 = ?"_s.arg(column), &set, CRecordset::snapshot,
                             CRecordset::readOnly)
        && !set.IsEOF();
}

// Fail does not return, so callers rely on nothing after this call being run and need no return of
// their own.
[[noreturn]] void NewCourseRefuse(CDataExchange* pDX, int id, const QString& message, unsigned type = MB_OK)
{
    // The control is named before Fail, which sends the focus back to the control prepared last.
    pDX->PrepareEditCtrl(id);
    AfxMessageBox(message, type);
    pDX->Fail();
}

CControlSpec NewCourseDateEdit(int id)
{
    return CControlSpec(id, ControlKind::Custom, QString(), ControlOptions{.maxLength = 10}, [](QWidget* parent) {
        auto* edit = new CMaskEdit(parent);
        edit->SetMask(kDateMask);
        return edit;
    });
}

// The limits are those the second page checks again when it saves its places.
CControlSpec NewCourseSpin(int id)
{
    return CControlSpec(id, ControlKind::Custom, QString(), {}, [](QWidget* parent) { return new CSpinEdit(0, 10000, parent); });
}

// A sorted combo places entries by text, so an index says nothing about the order of loading. Code
// that must link two such combos needs item data instead.
CControlSpec NewCourseSortedCombo(int id)
{
    return CControlSpec(id, ControlKind::Custom, QString(), {}, [](QWidget* parent) {
        auto* combo = new CLookupCombo(parent);
        combo->SetSorted(true);
        return combo;
    });
}

// Only spaces at the right end go: "AB1  " becomes "AB1", a single space becomes an empty text,
// and leading spaces stay.
QString NewCourseCutRight(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Pairs each code with its description: choosing one selects the other.
void NewCourseSyncPair(QComboBox* from, QComboBox* to)
{
    if (!from || !to)
        return;
    // The item data is the catalogue row number, shared by both combos. An entry without one
    // clears the other selection.
    const QVariant row = from->currentData();
    // With its signals blocked the other combo does not report this selection as a change of its
    // own, which would start the pairing again in the opposite direction.
    const QSignalBlocker blocker(to);
    to->setCurrentIndex(row.isValid() ? to->findData(row) : -1);
}

} // namespace

// Worked example: a Thursday start with duration 3 gives 2 steps, first to Friday, then to
// Saturday, which is moved on to Monday. The start day itself is never moved, so a Saturday start
// with duration 1 ends on that Saturday.
QDate NewCourseEndDate(const QDate& start, double duration)
{
    if (!start.isValid() || duration == 0)
        return QDate();
    const double whole = std::floor(duration);
    // A part of a day needs a day of its own: 2.5 gives 2 steps, as does 3, while 2 gives 1. The
    // 0.001 keeps rounding noise from counting as a part, so 2.0005 is treated as 2.
    const long days = duration - whole > 0.001 ? long(whole) : long(whole) - 1;
    QDate d = start;
    for (long i = 0; i < days; ++i) {
        d = d.addDays(1);
        // Saturday has to be tested before Sunday: the first step turns Saturday into Sunday and
        // the second turns that into Monday. The other way round, the date would stop on the
        // Sunday.
        if (d.dayOfWeek() == Qt::Saturday)
            d = d.addDays(1);
        if (d.dayOfWeek() == Qt::Sunday)
            d = d.addDays(1);
    }
    return d;
}

// ---- CNewCourseInitialPage ------------------------------------------------------------------

CNewCourseInitialPage::CNewCourseInitialPage(QWidget* parent) : CCoursePage(u"Diary Training Course"_s, parent)
{
    // The group flag on the first radio button starts the pair that DDX_Radio numbers, giving
    // m_choice 0 for standard and 1 for non-standard. The lengths 25 and 50 are the ones
    // DoDataExchange checks again.
    AddControls({
        {IDC_STANDARD, ControlKind::Radio, u"&Standard Course:"_s, ControlOptions{.group = true}},
        {-1, ControlKind::Static, u"C&ourse Code:"_s},
        NewCourseSortedCombo(IDC_STANDARD_CODE),
        {-1, ControlKind::Static, u"Descr&iption:"_s},
        NewCourseSortedCombo(IDC_STANDARD_DESCRIPTION),
        {IDC_NON_STANDARD, ControlKind::Radio, u"Non-St&andard Course:"_s},
        {-1, ControlKind::Static, u"Course Co&de:"_s},
        {IDC_CODE, ControlKind::Edit, QString(), ControlOptions{.maxLength = 25}},
        {-1, ControlKind::Static, u"Descrip&tion:"_s},
        {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {IDC_CONFERENCE, ControlKind::Check, u"Conf&erence"_s},
    });
}

// Loads the catalogue courses in use into both combos and links them by row number. The order at
// the end matters: UpdateData(false) sets the radio buttons from m_choice, and EnableChoice then
// reads them back.
bool CNewCourseInitialPage::OnInitDialog()
{
    CCoursePage::OnInitDialog();
    auto* codes = Item<QComboBox>(IDC_STANDARD_CODE);
    auto* descriptions = Item<QComboBox>(IDC_STANDARD_DESCRIPTION);
    int count = 0;
    if (codes && descriptions) {
        const QSignalBlocker b1(codes);
        const QSignalBlocker b2(descriptions);
        codes->clear();
        descriptions->clear();
        CStandardCourseSet set;
        if (CBaseSet::OpenSet(u"[ValidStandardCourse] WHERE [InUse] = TRUE ORDER BY [CourseCode]"_s, &set, CRecordset::snapshot,
                              CRecordset::readOnly)) {
            for (; !set.IsEOF(); set.MoveNext(), ++count) {
                CLookupCombo::AddString(codes, set.m_CourseCode);
                // The number of the row in the result becomes the item data of its code and of its
                // description. If code "B" is row 1 and its description sorts to place 5, both
                // entries still carry 1, and findData finds the partner.
                codes->setItemData(codes->findText(set.m_CourseCode, Qt::MatchFixedString), count);
                CLookupCombo::AddString(descriptions, set.m_Description);
                descriptions->setItemData(descriptions->findText(set.m_Description, Qt::MatchFixedString), count);
            }
        }
        if (count > 0) {
            codes->setCurrentIndex(0);
            // The blockers above keep the selection from being reported, so the description has to
            // be paired by hand.
            NewCourseSyncPair(codes, descriptions);
        }
    }
    // With no standard course to offer, the page switches to the non-standard choice and locks the
    // other radio button.
    if (count == 0) {
        m_choice = 1;
        EnableItem(IDC_STANDARD, false);
    }
    UpdateData(false);
    EnableChoice();
    m_bInitialised = true;
    return true;
}

// Reads the radio button on screen rather than m_choice, which may still hold the earlier choice,
// since a click does not run the data exchange.
void CNewCourseInitialPage::EnableChoice()
{
    const bool standard = IsDlgButtonChecked(IDC_STANDARD) == 1;
    EnableItem(IDC_STANDARD_CODE, standard);
    EnableItem(IDC_STANDARD_DESCRIPTION, standard);
    EnableItem(IDC_CODE, !standard);
    EnableItem(IDC_DESCRIPTION, !standard);
    EnableItem(IDC_CONFERENCE, !standard);
}

// Changes to the radio choice, the selected course or the typed texts set m_bChoiceChanged. The
// next data exchange acts on it, so nothing is queried or reset while the user is still typing.
bool CNewCourseInitialPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && (id == IDC_STANDARD || id == IDC_NON_STANDARD)) {
        EnableChoice();
        m_bChoiceChanged = true;
        return true;
    }
    if (code == CBN_SELCHANGE && id == IDC_STANDARD_CODE) {
        NewCourseSyncPair(Item<QComboBox>(IDC_STANDARD_CODE), Item<QComboBox>(IDC_STANDARD_DESCRIPTION));
        m_bChoiceChanged = true;
        return true;
    }
    if (code == CBN_SELCHANGE && id == IDC_STANDARD_DESCRIPTION) {
        NewCourseSyncPair(Item<QComboBox>(IDC_STANDARD_DESCRIPTION), Item<QComboBox>(IDC_STANDARD_CODE));
        m_bChoiceChanged = true;
        return true;
    }
    if (code == EN_CHANGE && (id == IDC_CODE || id == IDC_DESCRIPTION)) {
        m_bChoiceChanged = true;
        return true;
    }
    return CCoursePage::OnCommand(id, code);
}

void CNewCourseInitialPage::DoDataExchange(CDataExchange* pDX)
{
    // This must come before the catalogue's values are handed over below, or it would wipe them.
    // The flag starts as true, so the exchange made by OnInitDialog resets the second page as
    // well.
    if (m_bChoiceChanged && m_pSecondPage)
        m_pSecondPage->ResetFields();
    DDX_Radio(pDX, IDC_STANDARD, m_choice);
    DDX_CBString(pDX, IDC_STANDARD_CODE, m_standardCode);
    DDX_CBString(pDX, IDC_STANDARD_DESCRIPTION, m_standardDescription);
    DDX_Text(pDX, IDC_CODE, m_code);
    DDV_MaxChars(pDX, m_code, 25);
    DDX_Text(pDX, IDC_DESCRIPTION, m_description);
    DDV_MaxChars(pDX, m_description, 50);
    int conference = m_conference ? 1 : 0;
    DDX_Check(pDX, IDC_CONFERENCE, conference);
    m_conference = conference == 1;
    if (!pDX->m_bSaveAndValidate)
        return;
    if (m_choice == 0) {
        // The trimmed code is what the query compares and what PageToRecord later stores.
        m_standardCode = NewCourseCutRight(m_standardCode);
        CStandardCourseSet set;
        set.m_params = {m_standardCode};
        const bool found =
            CBaseSet::OpenSet(u"[ValidStandardCourse] WHERE [CourseCode] = ?"_s, &set, CRecordset::snapshot, CRecordset::readOnly)
            && !set.IsEOF();
        // The proposals are made only after a change. Going back and forward again with the same
        // course therefore leaves alone what the user has entered on the second page.
        if (found && m_bChoiceChanged && m_pSecondPage) {
            // The run starts from the catalogue's values.
            m_pSecondPage->m_internal = set.m_Internal;
            m_pSecondPage->m_provider = set.m_Provider;
            m_pSecondPage->m_trainer = set.m_TrainerName;
            m_pSecondPage->m_duration = set.m_Duration;
        }
        m_bChoiceChanged = false;
        return;
    }
    // The second page has been reset by now, so the flag has done its work even if the check below
    // refuses. A further edit of code or description sets it again.
    m_bChoiceChanged = false;
    if (!CheckNonStandard(pDX))
        pDX->Fail();
}

// Runs from plain to costly: empty fields, then the catalogue, then the diaried courses. A
// conference must be new in both code and description. An ad hoc course may repeat an earlier one,
// but only with the same pair of code and description, which the user is asked to accept. Refusals
// leave through Fail, so the page stays open.
bool CNewCourseInitialPage::CheckNonStandard(CDataExchange* pDX)
{
    if (m_code.isEmpty())
        NewCourseRefuse(pDX, IDC_CODE, u"Please enter a course code"_s);
    if (m_description.isEmpty())
        NewCourseRefuse(pDX, IDC_DESCRIPTION, u"Please enter a course description"_s);
    if (NewCourseCatalogueHas(u"[CourseCode]"_s, m_code))
        NewCourseRefuse(pDX, IDC_CODE, u"This course code has already been assigned to a standard course."_s);
    if (NewCourseCatalogueHas(u"[Description]"_s, m_description))
        NewCourseRefuse(pDX, IDC_DESCRIPTION, u"This description has already been assigned to a standard course."_s);
    if (m_conference) {
        if (NewCourseFirstDiaried(u"[CourseCode]"_s, m_code).found)
            NewCourseRefuse(pDX, IDC_CODE,
                            u"Conferences must be entered with unique course codes.  This course code has been used before."_s);
        if (NewCourseFirstDiaried(u"[Description]"_s, m_description).found)
            NewCourseRefuse(pDX, IDC_DESCRIPTION,
                            u"Conferences must be entered with unique descriptions.  This description has been used before."_s);
        return true;
    }
    const NewCourseDiaried byCode = NewCourseFirstDiaried(u"[CourseCode]"_s, m_code);
    bool ask = false;
    // The type is tested before the descriptions are compared, so the user is never offered the
    // description of a conference to take over.
    if (byCode.found && byCode.type == kCourseTypeConference)
        NewCourseRefuse(pDX, IDC_CODE,
                        u"This course code has already been assigned to a conference.  It may not be used again."_s);
    // Example: code "FA1" was diaried as "First Aid" and the user types "FA1" with "Aid Course".
    // On OK the description becomes "First Aid"; on Cancel the page stays as typed.
    if (byCode.found && byCode.description != m_description) {
        pDX->PrepareEditCtrl(IDC_CODE);
        if (AfxMessageBox(
                u"This course code has already been used with an ad hoc course, but with a different description, '%1'.\n"
                "If you continue to add with this code, the description must be changed to match."_s.arg(byCode.description),
                MB_OKCANCEL)
            != IDOK)
            pDX->Fail();
        m_description = byCode.description;
        // The exchange has already read the control, so the member and the screen are both set
        // here; otherwise the page would show a text other than the one recorded.
        SetDlgItemText(IDC_DESCRIPTION, m_description);
        ask = true;
    } else {
        // Reached when the code is new or already goes with this description. A description that
        // is new too needs no question, and the method ends here.
        const NewCourseDiaried byDescription = NewCourseFirstDiaried(u"[Description]"_s, m_description);
        if (!byDescription.found)
            return true;
        if (byDescription.type == kCourseTypeConference)
            NewCourseRefuse(pDX, IDC_DESCRIPTION,
                            u"This description has already been assigned to a conference.  It may not be used again."_s);
        if (byDescription.code != m_code) {
            pDX->PrepareEditCtrl(IDC_DESCRIPTION);
            if (AfxMessageBox(
                    u"This description has already been used with an ad hoc course, but with a different course code, "
                    "'%1'.\nIf you continue to add with this description, the course code must be changed to match."_s.arg(
                        byDescription.code),
                    MB_OKCANCEL)
                != IDOK)
                pDX->Fail();
            m_code = byDescription.code;
            SetDlgItemText(IDC_CODE, m_code);
        }
        ask = true;
    }
    if (ask) {
        // By now code and description agree with an earlier diaried course, either as typed or
        // after one of them was replaced. Any answer but Yes keeps the user on the page.
        pDX->PrepareEditCtrl(IDC_CODE);
        if (AfxMessageBox(
                u"This course matches the code of a previous ad hoc course.  Thus, if entered, a place on this course will "
                "fulfil any training need associated with that course.  Do you wish to continue?"_s,
                MB_YESNO | MB_ICONQUESTION)
            != IDYES)
            pDX->Fail();
    }
    // The texts put in place by the questions count as the page's own, not as changes.
    m_bChoiceChanged = false;
    return true;
}

void CNewCourseInitialPage::PageToRecord()
{
    if (!m_pDocument)
        return;
    CDiariedCourseSet& c = m_pDocument->m_course;
    // The conference tick counts only for a non-standard course; one left over from before the
    // user switched to a standard course is ignored.
    c.m_Type = m_choice == 0 ? kCourseTypeStandard : m_conference ? kCourseTypeConference : kCourseTypeAdHoc;
    c.m_Status = kCourseScheduled;
    c.m_CourseCode = m_choice == 0 ? m_standardCode : m_code;
    c.m_Description = m_choice == 0 ? m_standardDescription : m_description;
}

// ---- CNewCourseMainPage ----------------------------------------------------------------------

CNewCourseMainPage::CNewCourseMainPage(QWidget* parent) : CCoursePage(u"Diary Training Course"_s, parent)
{
    AddControls({
        {-1, ControlKind::Static, u"&Start Date:"_s},
        NewCourseDateEdit(IDC_START_DATE),
        {IDC_START_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"Durati&on:"_s},
        {IDC_DURATION, ControlKind::Edit, QString()},
        {-1, ControlKind::Static, u"&End Date:"_s},
        NewCourseDateEdit(IDC_END_DATE),
        {IDC_END_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"Tr&ainer Name:"_s},
        {IDC_TRAINER, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, u"&Provider Name:"_s},
        NewCourseSortedCombo(IDC_PROVIDER),
        {-1, ControlKind::Static, u"&Location:"_s},
        {IDC_LOCATION, ControlKind::MultiEdit, QString()},
        {-1, ControlKind::Static, u"&Maximum Places:"_s},
        NewCourseSpin(IDC_MAXIMUM),
        {-1, ControlKind::Static, u"Mi&nimum Places:"_s},
        NewCourseSpin(IDC_MINIMUM),
        {-1, ControlKind::Group, u"Administration:"_s},
        {IDC_EXTERNAL, ControlKind::Radio, u"E&xternal"_s, ControlOptions{.group = true}},
        {IDC_INTERNAL, ControlKind::Radio, u"&Internal"_s},
    });
    // The signal comes on Enter as well as when the focus leaves the field. Passing this as the
    // context object ends the connection together with the page.
    if (auto* duration = Item<QLineEdit>(IDC_DURATION))
        QObject::connect(duration, &QLineEdit::editingFinished, this, [this] { OnKillFocusDuration(); });
}

// Changes the members only. The controls follow when OnSetActive runs UpdateData(false), so this
// can be called while the other page is showing.
void CNewCourseMainPage::ResetFields()
{
    m_startDate.clear();
    m_endDate.clear();
    m_duration = 0;
    m_trainer.clear();
    // A single space is the text of the combo's blank entry, so the reset provider can be found
    // and selected.
    m_provider = u" "_s;
    m_location.clear();
    m_internal = false;
    m_maximum = 0;
    m_minimum = 0;
}

bool CNewCourseMainPage::OnInitDialog()
{
    CCoursePage::OnInitDialog();
    if (auto* providers = Item<QComboBox>(IDC_PROVIDER)) {
        const QSignalBlocker blocker(providers);
        providers->clear();
        QStringList names;
        // A failed query is reported and the page still opens, with whatever names were read
        // before the error.
        try {
            QSqlQuery q = CAppDatabase::Get(false)->Prepare(u"SELECT Provider FROM ValidTrainingProvider WHERE InUse = TRUE"_s);
            CAppDatabase::Get(false)->Exec(q);
            while (q.next())
                names << q.value(0).toString();
        } catch (const CDBException& e) {
            AfxMessageBox(e.m_strError, MB_OK);
        }
        // The blank entry lets the user choose no provider and is left out when there is none to
        // choose from.
        if (!names.isEmpty())
            names << u" "_s;
        for (const QString& name : names)
            CLookupCombo::AddString(providers, name);
    }
    m_bInitialised = true;
    return true;
}

bool CNewCourseMainPage::OnSetActive()
{
    if (!CCoursePage::OnSetActive())
        return false;
    m_bGoingBack = false;
    // What the first page reset or proposed shows as the page is reached.
    if (auto* providers = Item<QComboBox>(IDC_PROVIDER);
        providers && !m_provider.trimmed().isEmpty() && providers->findText(m_provider, Qt::MatchFixedString) < 0)
        CLookupCombo::AddString(providers, m_provider);
    UpdateData(false);
    return true;
}

bool CNewCourseMainPage::OnWizardBack()
{
    // DoDataExchange reads this flag to relax its checks. It is cleared again whether or not the
    // exchange succeeds, so that a later save checks everything.
    m_bGoingBack = true;
    const bool kept = UpdateData(true);
    m_bGoingBack = false;
    return kept;
}

bool CNewCourseMainPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && (id == IDC_START_PICK || id == IDC_END_PICK)) {
        auto* edit = Item<CMaskEdit>(id == IDC_START_PICK ? IDC_START_DATE : IDC_END_DATE);
        if (edit) {
            CCalendarDlg picker(this);
            picker.AttachEdit(edit, true);
            picker.DoModal();
        }
        return true;
    }
    return CCoursePage::OnCommand(id, code);
}

void CNewCourseMainPage::OnKillFocusDuration()
{
    auto* end = Item<CMaskEdit>(IDC_END_DATE);
    auto* start = Item<CMaskEdit>(IDC_START_DATE);
    // An end date that is already there is left as it is; only an empty field gets a proposal.
    if (!end || !start || !NewCourseCutRight(end->GetData()).trimmed().isEmpty())
        return;
    QString startText = start->GetText();
    // The start must be present and convert to a stored date before it can be counted from. The
    // conversion works on a copy of the text, so a failure leaves the field untouched.
    if (NewCourseCutRight(start->GetData()).trimmed().isEmpty() || !DisplayDateToDb(startText) || startText.isEmpty())
        return;
    const QDate startDay = DbDate::DayOf(startText);
    start->SetData(startDay.toString(u"dd/MM/yyyy"_s));
    // A text that is no number converts to 0, for which NewCourseEndDate returns an invalid date,
    // and the end field stays empty.
    const double duration = GetDlgItemText(IDC_DURATION).trimmed().toDouble();
    const QDate endDay = NewCourseEndDate(startDay, duration);
    if (!endDay.isValid())
        return;
    end->SetData(endDay.toString(u"dd/MM/yyyy"_s));
    // The proposed date is selected, so typing replaces it at once.
    end->selectAll();
}

// Serves three cases: showing the members, saving with full checks, and saving on the way back,
// where the date range and the comparison of places are skipped.
void CNewCourseMainPage::DoDataExchange(CDataExchange* pDX)
{
    const bool back = m_bGoingBack;
    const bool save = pDX->m_bSaveAndValidate;
    // Going back keeps what was typed without asking for the dates.
    DDX_Date(pDX, IDC_START_DATE, m_startDate, u"Invalid Start Date."_s, save && !back, true);
    DDX_Date(pDX, IDC_END_DATE, m_endDate, u"Invalid End Date."_s, save && !back, true);
    if (save && !back)
        DDV_DateRange(pDX, IDC_START_DATE, IDC_END_DATE, kInvalidDateRangeMessage);
    DDX_Text(pDX, IDC_DURATION, m_duration);
    DDV_MinMaxDouble(pDX, m_duration, 0.01, 366);
    if (!back)
        DDV_TwoDecimals(pDX, IDC_DURATION, u"Invalid Duration."_s);
    DDX_Text(pDX, IDC_TRAINER, m_trainer);
    if (!back)
        DDV_MaxChars(pDX, m_trainer, 50);
    if (save) {
        QString provider = GetDlgItemText(IDC_PROVIDER);
        // Choosing the blank entry gives an empty text here, because its one space is cut. The
        // branch below turns an empty provider back into that space to find the entry.
        m_provider = NewCourseCutRight(provider);
    } else if (auto* providers = Item<QComboBox>(IDC_PROVIDER)) {
        const QSignalBlocker blocker(providers);
        const QString wanted = m_provider.trimmed().isEmpty() ? u" "_s : m_provider;
        providers->setCurrentIndex(providers->findText(wanted, Qt::MatchFixedString));
    }
    DDX_Text(pDX, IDC_LOCATION, m_location);
    DDX_RadioPair(pDX, IDC_INTERNAL, IDC_EXTERNAL, m_internal);
    DDX_Text(pDX, IDC_MAXIMUM, m_maximum);
    if (!back)
        DDV_MinMaxInt(pDX, m_maximum, 0, 10000);
    DDX_Text(pDX, IDC_MINIMUM, m_minimum);
    if (!back)
        DDV_MinMaxInt(pDX, m_minimum, 0, 10000);
    // Equal numbers pass, so 0 and 0 is accepted. The comparison needs both values and therefore
    // stands after both exchanges.
    if (save && !back && m_maximum < m_minimum) {
        pDX->PrepareEditCtrl(IDC_MAXIMUM);
        AfxMessageBox(u"Maximum places cannot be less than minimum places."_s, MB_OK);
        pDX->Fail();
    }
}

void CNewCourseMainPage::PageToRecord()
{
    if (!m_pDocument)
        return;
    CDiariedCourseSet& c = m_pDocument->m_course;
    c.m_EndDate = m_endDate;
    c.m_Internal = m_internal;
    c.m_Location = m_location;
    c.m_MaximumPlaces = m_maximum;
    c.m_MinimumPlaces = m_minimum;
    // The blank entry's space is a matter of the combo only; the record gets an empty text for no
    // provider.
    c.m_Provider = m_provider.trimmed().isEmpty() ? QString() : m_provider;
    c.m_StartDate = m_startDate;
    c.m_TrainerName = m_trainer;
    c.m_Duration = m_duration;
}

#include "moc_CourseNewPages.cpp"
