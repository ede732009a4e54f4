/*
 * Adds or changes one training need of an employee through a sheet with two pages: the need with
 * its course, and the target date, status and notes. A stored need is loaded into the Main page
 * before its dialog is initialised; the choice of a standard or ad hoc need then decides which
 * controls are open and where the course comes from. On OK the sheet runs all checks and questions
 * first and only then lets the base class save, which has the pages copy their members into the
 * record. Need kind is 0 for standard and 1 for ad hoc; course type is 0 for none, 1 for standard
 * and 2 for non-standard.
 */
#include "EmpTrainingNeedSheet.h"

#include "CourseSets.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/CodeHolds.h"
#include "framework/CommonTexts.h"
#include "framework/InUseChecks.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "session/Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One text of the first row, empty when there is none or it cannot be read (shown).
QString EmpNeedLookup(const QString& sql, const QVariantList& values)
{
    try {
        return CAppDatabase::Get(false)->ScalarQuery(sql, values).toString();
    } catch (const CDBException& e) {
        // A failed read gives the same empty text as a missing row, so the callers go on as if no
        // course were named.
        qCWarning(lcTraining).noquote() << "Reading a training need's course failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        return QString();
    }
}

bool EmpNeedIsStandard(const QString& need)
{
    // Any answer other than Yes counts as not standard.
    return AnyRow(u"SELECT TrainingNeed FROM ValidStandardTrainingNeed WHERE TrainingNeed = ?"_s, {need}) == RowAnswer::Yes;
}

// Puts `right` beside `left`, on the row of `left` in their grid.
void EmpNeedPutBeside(QWidget* left, QWidget* right)
{
    // The grid stays null when a widget is missing, has no parent or sits in another kind of
    // layout, and the widgets are then left where they are.
    auto* grid = left && right && left->parentWidget() ? qobject_cast<QGridLayout*>(left->parentWidget()->layout()) : nullptr;
    if (!grid || grid->indexOf(left) < 0 || grid->indexOf(right) < 0)
        return;
    // Only the row is used; the old column and spans are dropped. With the option on row 2 and its
    // field on row 3, both end up on row 2, in columns 0 and 1.
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(left), &row, &column, &rows, &columns);
    grid->removeWidget(left);
    grid->removeWidget(right);
    grid->addWidget(left, row, 0);
    grid->addWidget(right, row, 1);
}

} // namespace

// ---- CEmpTrainingNeedPage ----------------------------------------------------------------

CEmpTrainingNeedPage::CEmpTrainingNeedPage(QWidget* parent) : CReadOnlyAwareMaintPage(u"Main"_s, parent)
{
    AddControls({
        {-1, ControlKind::Group, u"Training Need"_s},
        {IDC_STANDARD_NEED, ControlKind::Radio, u"&Standard:"_s, ControlOptions{.group = true}},
        {IDC_NEED_LIST, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        {IDC_AD_HOC_NEED, ControlKind::Radio, u"&Ad Hoc:"_s},
        {IDC_AD_HOC_TEXT, ControlKind::Edit, QString(), ControlOptions{.maxLength = 255}},
        {-1, ControlKind::Group, u"Course Type:"_s},
        {IDC_NONE, ControlKind::Radio, u"&None"_s, ControlOptions{.group = true}},
        {IDC_STANDARD_COURSE, ControlKind::Radio, u"S&tandard Course"_s},
        {IDC_NON_STANDARD_COURSE, ControlKind::Radio, u"N&on-standard Course"_s},
        {-1, ControlKind::Static, u"&Course Code:"_s},
        {IDC_COURSE_CODE, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        {-1, ControlKind::Static, u"&Description:"_s},
        {IDC_DESCRIPTION, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
    });
    // Each need option names the field it chooses, beside it on its row.
    for (const auto& [option, field] :
         {std::pair{int(IDC_STANDARD_NEED), int(IDC_NEED_LIST)}, std::pair{int(IDC_AD_HOC_NEED), int(IDC_AD_HOC_TEXT)}})
        EmpNeedPutBeside(GetDlgItem(option), GetDlgItem(field));
    // The pair works on the two combo boxes themselves, so it can only be made after AddControls
    // has created them.
    m_pair = std::make_unique<CComboPair>(Item<QComboBox>(IDC_COURSE_CODE), Item<QComboBox>(IDC_DESCRIPTION));
}

CEmpTrainingNeedPage::~CEmpTrainingNeedPage() = default;

CEmployeeTrainingNeedMaintSheet* CEmpTrainingNeedPage::Sheet() const
{
    // Null when the page stands in another kind of sheet or in none. The page then behaves as if a
    // need were being added, and as if it could be edited.
    return qobject_cast<CEmployeeTrainingNeedMaintSheet*>(GetSheet());
}

bool CEmpTrainingNeedPage::SheetReadOnly() const
{
    CEmployeeTrainingNeedMaintSheet* sheet = Sheet();
    return sheet && sheet->IsReadOnly();
}

bool CEmpTrainingNeedPage::OnInitDialog()
{
    auto* needs = Item<QComboBox>(IDC_NEED_LIST);
    // A stored need has been loaded already, with its own entry or none.
    if (needs && !m_bRecordLoaded) {
        try {
            CDatabase& db = *CAppDatabase::Get(false);
            QSqlQuery q =
                db.Prepare(u"SELECT TrainingNeed FROM ValidStandardTrainingNeed WHERE InUse = TRUE ORDER BY TrainingNeed"_s);
            db.Exec(q);
            // Every need is read before the list takes any: the first one taken looks up its
            // course, which would cut a reading still under way short.
            QStringList read;
            while (q.next())
                read << q.value(0).toString();
            // Ends the reading before the list is filled, since filling it starts further queries.
            q.finish();
            needs->addItems(read);
        } catch (const CDBException& e) {
            qCWarning(lcTraining).noquote() << "Reading the standard training needs failed:" << e.m_strError;
            AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
        }
        if (needs->count() > 0)
            needs->setCurrentIndex(0);
    }
    CEmployeeTrainingNeedMaintSheet* sheet = Sheet();
    // Only a new need gets a starting choice here. For a stored one TransferRecord has already
    // made it, and choosing again would reset its course.
    if (!sheet || sheet->IsAddMode()) {
        if (needs && needs->count() > 0) {
            ChooseStandardNeed();
        } else {
            // With no standard need on offer, ad hoc is the only possible kind, so the other
            // option is closed as well.
            ChooseAdHocNeed();
            EnableItem(IDC_STANDARD_NEED, false);
        }
    }
    return CReadOnlyAwareMaintPage::OnInitDialog();
}

void CEmpTrainingNeedPage::ChooseStandardNeed()
{
    if (auto* radio = Item<QAbstractButton>(IDC_STANDARD_NEED))
        radio->setChecked(true);
    m_nNeedKind = 0;
    // On a read-only sheet the choice is shown but no control is opened, so the page stays locked.
    if (!SheetReadOnly()) {
        EnableItem(IDC_NEED_LIST, true);
        if (auto* edit = Item<QLineEdit>(IDC_AD_HOC_TEXT))
            edit->setReadOnly(true);
        // The course controls are closed because the need itself decides the course, which is
        // filled in below.
        for (int id : {IDC_NONE, IDC_STANDARD_COURSE, IDC_NON_STANDARD_COURSE, IDC_COURSE_CODE, IDC_DESCRIPTION})
            EnableItem(id, false);
    }
    TakeStandardNeedCourse();
}

void CEmpTrainingNeedPage::ChooseAdHocNeed()
{
    if (auto* radio = Item<QAbstractButton>(IDC_AD_HOC_NEED))
        radio->setChecked(true);
    m_nNeedKind = 1;
    if (!SheetReadOnly()) {
        EnableItem(IDC_NEED_LIST, false);
        if (auto* edit = Item<QLineEdit>(IDC_AD_HOC_TEXT))
            edit->setReadOnly(false);
        for (int id : {IDC_NONE, IDC_STANDARD_COURSE, IDC_NON_STANDARD_COURSE})
            EnableItem(id, true);
    }
    // Switching to ad hoc drops any course shown and leaves both course lists closed until a
    // course type is chosen. A caller that has a course to show must set its type and code after
    // this call.
    SetCourseType(0);
}

void CEmpTrainingNeedPage::SetCourseType(int type)
{
    // The type is the index into this array, so it must be 0, 1 or 2.
    const int ids[] = {IDC_NONE, IDC_STANDARD_COURSE, IDC_NON_STANDARD_COURSE};
    if (auto* button = Item<QAbstractButton>(ids[type]))
        button->setChecked(true);
    m_nCourseType = type;
    auto* codes = Item<QComboBox>(IDC_COURSE_CODE);
    auto* descriptions = Item<QComboBox>(IDC_DESCRIPTION);
    // The lists are emptied before the early return, so choosing None leaves no code behind for
    // the next save. The member m_strCourseCode is not touched, which lets TransferRecord pass it
    // to SelectCode afterwards.
    codes->clear();
    descriptions->clear();
    const bool enable = type != 0 && !SheetReadOnly();
    codes->setEnabled(enable);
    descriptions->setEnabled(enable);
    if (type == 0)
        return;
    CCourseCodeSet set;
    if (type == 1) {
        // A course no longer in use stays offered to the need that names it.
        set.m_params = {m_strOpenedCode};
        m_pair->Fill(&set, u"SELECT CourseCode, Description FROM ValidStandardCourse WHERE InUse = TRUE OR CourseCode = ?"_s,
                     true, &set.m_CourseCode, &set.m_Description);
    } else {
        // Non-standard courses are offered from the courses already diaried. DISTINCT keeps a
        // course held on three dates with one description to a single entry.
        set.m_params = {kCourseTypeAdHoc, kCourseTypeConference};
        m_pair->Fill(&set, u"SELECT DISTINCT CourseCode, Description FROM DiariedCourse WHERE Type IN (?, ?)"_s, true,
                     &set.m_CourseCode, &set.m_Description);
    }
}

void CEmpTrainingNeedPage::TakeStandardNeedCourse()
{
    auto* needs = Item<QComboBox>(IDC_NEED_LIST);
    const QString need = needs ? needs->currentText() : QString();
    // An empty code means that the need carries no course, or that reading it failed.
    const QString code =
        EmpNeedLookup(u"SELECT CourseCode FROM ValidStandardTrainingNeed WHERE TrainingNeed = ?"_s, {need}).trimmed();
    auto* codes = Item<QComboBox>(IDC_COURSE_CODE);
    auto* descriptions = Item<QComboBox>(IDC_DESCRIPTION);
    codes->clear();
    descriptions->clear();
    const int ids[] = {IDC_NONE, IDC_STANDARD_COURSE, IDC_NON_STANDARD_COURSE};
    int type = 0;
    QString description;
    if (!code.isEmpty()) {
        // Existence is asked apart from the description, because the lookup returns an empty text
        // both for a missing course and for one without a description.
        if (AnyRow(u"SELECT Description FROM ValidStandardCourse WHERE CourseCode = ?"_s, {code}) == RowAnswer::Yes) {
            type = 1;
            description = EmpNeedLookup(u"SELECT Description FROM ValidStandardCourse WHERE CourseCode = ?"_s, {code});
        } else {
            // A code that the catalogue does not have is taken as non-standard, and its
            // description comes from the first diaried course found with it.
            type = 2;
            description = EmpNeedLookup(u"SELECT Description FROM DiariedCourse WHERE CourseCode = ?"_s, {code});
        }
        // Each list holds just this one entry, so the two show the same course without the pair
        // having to match them.
        codes->addItem(code);
        descriptions->addItem(description);
        codes->setCurrentIndex(0);
        descriptions->setCurrentIndex(0);
    }
    if (auto* button = Item<QAbstractButton>(ids[type]))
        button->setChecked(true);
    // The members are set together with the controls, so both agree before the page is next read.
    // With no code they become type 0 and empty texts.
    m_nCourseType = type;
    m_strCourseCode = code;
    m_strDescription = description;
    // A standard need's course comes from the catalogue.
    codes->setEnabled(false);
    descriptions->setEnabled(false);
}

void CEmpTrainingNeedPage::SelectCode(const QString& code)
{
    auto* codes = Item<QComboBox>(IDC_COURSE_CODE);
    if (code.isEmpty() || !codes)
        return;
    // The match ignores case, so a stored "ab1" finds an entry "AB1".
    int index = codes->findText(code, Qt::MatchFixedString);
    if (index < 0) {
        // A code the lists no longer offer is still shown.
        codes->addItem(code);
        Item<QComboBox>(IDC_DESCRIPTION)->addItem(m_strDescription);
        // The position is looked up again rather than taken as the last one, because the code list
        // was created sorted.
        index = codes->findText(code, Qt::MatchFixedString);
    }
    codes->setCurrentIndex(index);
    // Setting the code alone would leave the description on another course.
    m_pair->SyncSecondFromFirst();
}

bool CEmpTrainingNeedPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == IDC_STANDARD_NEED) {
        ChooseStandardNeed();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_AD_HOC_NEED) {
        ChooseAdHocNeed();
        return true;
    }
    if (code == BN_CLICKED && (id == IDC_NONE || id == IDC_STANDARD_COURSE || id == IDC_NON_STANDARD_COURSE)) {
        // Translates the button into the type number that SetCourseType expects.
        SetCourseType(id == IDC_NONE ? 0 : id == IDC_STANDARD_COURSE ? 1 : 2);
        return true;
    }
    if (code == CBN_SELCHANGE && id == IDC_NEED_LIST) {
        TakeStandardNeedCourse();
        return true;
    }
    if (code == CBN_SELCHANGE && id == IDC_COURSE_CODE) {
        // The two lists follow each other: picking a code selects its description, and the branch
        // below does the reverse.
        m_pair->SyncSecondFromFirst();
        return true;
    }
    if (code == CBN_SELCHANGE && id == IDC_DESCRIPTION) {
        m_pair->SyncFirstFromSecond();
        return true;
    }
    return CReadOnlyAwareMaintPage::OnCommand(id, code);
}

void CEmpTrainingNeedPage::DoDataExchange(CDataExchange* pDX)
{
    auto* needs = Item<QComboBox>(IDC_NEED_LIST);
    auto* codes = Item<QComboBox>(IDC_COURSE_CODE);
    auto* descriptions = Item<QComboBox>(IDC_DESCRIPTION);
    if (!pDX->m_bSaveAndValidate)
        return; // the page's controls are set where the values change
    auto* adHoc = Item<QAbstractButton>(IDC_AD_HOC_NEED);
    // The kind is read from the buttons again, so what is saved is what the page shows.
    m_nNeedKind = adHoc && adHoc->isChecked() ? 1 : 0;
    if (m_nNeedKind == 0) {
        m_strNeed = needs ? needs->currentText() : QString();
        if (m_strNeed.isEmpty()) {
            pDX->PrepareCtrl(IDC_NEED_LIST);
            AfxMessageBox(kTrainingNeedRequiredMessage, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } else {
        // The text is tested for content first and trimmed afterwards: "  First aid " is stored as
        // "First aid", and spaces alone are refused.
        DDX_Text(pDX, IDC_AD_HOC_TEXT, m_strNeed);
        DDV_RequiredTrimmed(pDX, IDC_AD_HOC_TEXT, kTrainingNeedRequiredMessage);
        m_strNeed = m_strNeed.trimmed();
    }
    if (auto* standard = Item<QAbstractButton>(IDC_STANDARD_COURSE); standard && standard->isChecked())
        m_nCourseType = 1;
    else if (auto* other = Item<QAbstractButton>(IDC_NON_STANDARD_COURSE); other && other->isChecked())
        m_nCourseType = 2;
    else
        m_nCourseType = 0;
    m_strCourseCode = codes->currentText();
    // Removes leading spaces only, so "  AB1 " becomes "AB1 ". An entry of nothing but spaces
    // becomes empty and is refused below if a course type is chosen.
    while (m_strCourseCode.startsWith(u' '))
        m_strCourseCode.remove(0, 1);
    m_strDescription = descriptions->currentText();
    // With None chosen an empty code is right; either of the other types needs one.
    if (m_nCourseType != 0 && m_strCourseCode.isEmpty()) {
        pDX->PrepareCtrl(IDC_COURSE_CODE);
        AfxMessageBox(kNeedCourseCodeRequiredMessage, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

bool CEmpTrainingNeedPage::TransferRecord(bool bSave, CRecordset* set)
{
    // A set of another type is refused before anything is read from it or written to it.
    auto* need = dynamic_cast<CEmployeeTrainingNeedSet*>(set);
    if (!need)
        return false;
    CEmployeeTrainingNeedMaintSheet* sheet = Sheet();
    if (!bSave) {
        // Tells OnInitDialog not to fill the need list, which would replace the stored need with
        // the first one on offer.
        m_bRecordLoaded = true;
        m_strNeed = need->m_TrainingNeed;
        m_strCourseCode = need->m_CourseCode.trimmed();
        // Kept apart from m_strCourseCode, which changes as the user works, so that the opened
        // code is still offered after switching types back and forth.
        m_strOpenedCode = m_strCourseCode;
        auto* needs = Item<QComboBox>(IDC_NEED_LIST);
        if (EmpNeedIsStandard(m_strNeed)) {
            // Shown even when it is no longer in use.
            needs->clear();
            needs->addItem(m_strNeed);
            needs->setCurrentIndex(0);
            // This also replaces the course code just read with the one the catalogue gives for
            // the need.
            ChooseStandardNeed();
        } else {
            needs->clear();
            if (auto* edit = Item<QLineEdit>(IDC_AD_HOC_TEXT))
                edit->setText(m_strNeed);
            // The order counts: this call resets the course to None, so the stored type and then
            // the code have to be set after it. SelectCode in turn needs the lists that
            // SetCourseType fills.
            ChooseAdHocNeed();
            int type = 0;
            // No code gives type 0, a code in the catalogue of standard courses gives 1, and any
            // other code gives 2.
            if (!m_strCourseCode.isEmpty())
                type = AnyRow(u"SELECT CourseCode FROM ValidStandardCourse WHERE CourseCode = ?"_s, {m_strCourseCode})
                        == RowAnswer::Yes
                    ? 1
                    : 2;
            SetCourseType(type);
            SelectCode(m_strCourseCode);
        }
        return true;
    }
    // The entries were checked, and the questions asked, before the save began (CheckEntries).
    const long empId = sheet ? sheet->m_nEmpID : need->m_EmployeeID;
    // The sheet's employee takes precedence over the one in the record, which gives a new need its
    // owner.
    need->m_EmployeeID = empId;
    // The need's name is written only when adding; an update keeps the stored one.
    if (!sheet || sheet->IsAddMode())
        need->m_TrainingNeed = m_strNeed;
    // Choosing None clears the stored code, even if the member still holds one.
    need->m_CourseCode = m_nCourseType == 0 ? QString() : m_strCourseCode;
    // What the user picked from the catalogue is held as its code, refused once gone; an ad hoc
    // need's name, a non-standard course's code and the course a standard need carries are not.
    CodeNaming naming;
    if (m_nNeedKind == 0)
        naming.asCodes << u"[TrainingNeed]"_s;
    else if (m_nCourseType == 1)
        naming.asCodes << u"[CourseCode]"_s;
    need->NameCodes(std::move(naming));
    if (sheet && sheet->IsAddMode()) {
        // Starting values for a need whose Details page was never shown; a page that was shown
        // writes its own.
        need->m_Status = m_bMarkCompleted ? kNeedCompleted : kNeedOutstanding;
        need->m_TargetDate.clear();
        need->m_Narrative.clear();
    }
    return true;
}

bool CEmpTrainingNeedPage::CheckEntries()
{
    // An earlier press of OK may have set this and the sheet still be open, so each attempt starts
    // afresh.
    m_bMarkCompleted = false;
    if (!UpdateData(true))
        return false;
    CEmployeeTrainingNeedMaintSheet* sheet = Sheet();
    const bool adding = !sheet || sheet->IsAddMode();
    // A new need typed as ad hoc must not bear the name of a standard one. An update is not
    // tested, since its name does not change.
    if (m_nNeedKind == 1 && adding && EmpNeedIsStandard(m_strNeed)) {
        AfxMessageBox(kAdHocNeedIsStandardMessage, MB_OK);
        if (QWidget* edit = GetDlgItem(IDC_AD_HOC_TEXT))
            edit->setFocus();
        return false;
    }
    const QString code = m_nCourseType == 0 ? QString() : m_strCourseCode;
    // The question about a completed course is asked only for a new need that names a course.
    if (!adding || !sheet || code.isEmpty())
        return true;
    CEmpTrainingNeedDatesPage& details = sheet->m_DatesPage;
    const bool detailsShown = details.IsCreated();
    // If the user has already moved the status away from outstanding, there is nothing left to
    // ask.
    if (detailsShown && details.ShownStatus() != kNeedOutstanding)
        return true;
    bool completed = false;
    try {
        // A failed read is logged and counts as not completed, so it costs the user the question
        // but does not hold up the save.
        completed = HasCompletedPlaceOnCourse(*CAppDatabase::Get(false), sheet->m_nEmpID, code);
    } catch (const CDBException& e) {
        qCWarning(lcTraining).noquote() << "Reading the employee's places failed:" << e.m_strError;
    }
    if (completed && AfxMessageBox(kNeedCourseCompletedQuestion, MB_YESNO) == IDYES) {
        // A Details page that has been shown writes the status itself.
        if (detailsShown)
            details.SelectStatus(kNeedCompleted);
        else
            m_bMarkCompleted = true;
    }
    // Answering No does not stop the save; the need simply keeps its outstanding status.
    return true;
}

void CEmpTrainingNeedPage::LockKeyFields()
{
    EnableItem(IDC_STANDARD_NEED, false);
    EnableItem(IDC_AD_HOC_NEED, false);
    EnableItem(IDC_NEED_LIST, false);
    // Read only rather than disabled, so the text can still be selected and read in full.
    if (auto* edit = Item<QLineEdit>(IDC_AD_HOC_TEXT))
        edit->setReadOnly(true);
    // The focus moves on to the course type, past the fields that have just been locked.
    if (QWidget* first = GetDlgItem(IDC_NONE))
        first->setFocus();
}

// ---- CEmpTrainingNeedDatesPage -----------------------------------------------------------

CEmpTrainingNeedDatesPage::CEmpTrainingNeedDatesPage(QWidget* parent) : CReadOnlyAwareMaintPage(u"Details"_s, parent)
{
    AddControls({
        {-1, ControlKind::Static, u"&Target Date:"_s},
        {IDC_TARGET_DATE,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* p) {
             auto* edit = new CMaskEdit(p);
             edit->SetMask(kDateMask);
             return edit;
         }},
        {IDC_DATE_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"&Status:"_s},
        {IDC_STATUS, ControlKind::ComboList},
        {-1, ControlKind::Static, u"&Notes:"_s},
        {IDC_NOTES, ControlKind::MultiEdit},
    });
    // The two statuses are entered at once, so that the list can already show a value when the
    // record is loaded. They keep this order, as the list is not sorted.
    if (auto* status = Item<QComboBox>(IDC_STATUS))
        status->addItems({kNeedOutstanding, kNeedCompleted});
}

bool CEmpTrainingNeedDatesPage::OnCommand(int id, int code)
{
    if (id == IDC_DATE_PICK && code == BN_CLICKED) {
        auto* edit = Item<CMaskEdit>(IDC_TARGET_DATE);
        // The calendar writes into the edit, so it opens only when the user could type there too.
        // The click counts as handled either way.
        if (edit && !edit->isReadOnly() && edit->isEnabled()) {
            CCalendarDlg picker(this);
            picker.AttachEdit(edit, true);
            picker.DoModal();
        }
        return true;
    }
    return CReadOnlyAwareMaintPage::OnCommand(id, code);
}

QString CEmpTrainingNeedDatesPage::ShownStatus() const
{
    auto* status = Item<QComboBox>(IDC_STATUS);
    // Reads the list as it stands now, because CheckEntries asks before this page's entries have
    // been taken into the member.
    return status ? status->currentText() : m_strStatus;
}

void CEmpTrainingNeedDatesPage::SelectStatus(const QString& status)
{
    // Both the member and the list are set. The sheet reads the page again right after
    // CheckEntries, which would overwrite a status put in the member alone.
    m_strStatus = status;
    if (auto* list = Item<QComboBox>(IDC_STATUS))
        list->setCurrentIndex(list->findText(status, Qt::MatchFixedString));
}

void CEmpTrainingNeedDatesPage::DoDataExchange(CDataExchange* pDX)
{
    // Runs in both directions: it shows the members, or reads the controls back and checks the
    // date with its message.
    DDX_Date(pDX, IDC_TARGET_DATE, m_strTargetDate, kInvalidDateMessage, false, true);
    DDX_CBString(pDX, IDC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
}

bool CEmpTrainingNeedDatesPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* need = dynamic_cast<CEmployeeTrainingNeedSet*>(set);
    if (!need)
        return false;
    if (!bSave) {
        m_strTargetDate = need->m_TargetDate;
        // A record without a status is shown as outstanding, and saving it stores that.
        m_strStatus = need->m_Status.isEmpty() ? kNeedOutstanding : need->m_Status;
        m_strNotes = need->m_Narrative;
        // The members reach the controls only through this exchange, so its result is also the
        // result of the load.
        return UpdateData(false);
    }
    // Checked before the save began.
    need->m_TargetDate = m_strTargetDate;
    // These members were last read from the controls in the sheet's OnOK, so nothing is validated
    // here.
    need->m_Status = m_strStatus;
    need->m_Narrative = m_strNotes;
    return true;
}

// ---- CEmployeeTrainingNeedMaintSheet -----------------------------------------------------

CEmployeeTrainingNeedMaintSheet::CEmployeeTrainingNeedMaintSheet(long empId)
    : CReadOnlyAwareMaintSheet(u"Enter Details"_s, nullptr), m_nEmpID(empId)
{
    // The Main page comes first and is the one that opens.
    AddPage(&m_MainPage);
    AddPage(&m_DatesPage);
}

void CEmployeeTrainingNeedMaintSheet::OnOK()
{
    // Every check and question comes before the save's transaction begins.
    if (m_MainPage.IsCreated() && !m_MainPage.CheckEntries())
        return;
    // Must come after CheckEntries, which may have switched this page's status to completed; the
    // exchange then picks that up. A page that was never created has no entries to check and is
    // passed over.
    if (m_DatesPage.IsCreated() && !m_DatesPage.UpdateData(true))
        return;
    CReadOnlyAwareMaintSheet::OnOK();
}

bool CEmployeeTrainingNeedMaintSheet::IsReadOnly()
{
    // Only the value 2 locks the sheet; every other value leaves it open for changes.
    return Session().ProfileFlag(u"TrainingNeeds"_s) == 2;
}

bool CEmployeeTrainingNeedMaintSheet::RunAdd(CRecordset* set, long empId)
{
    CEmployeeTrainingNeedMaintSheet sheet(empId);
    // Mode and set have to be in place before DoModal, because the pages ask for the mode while
    // they are being initialised.
    sheet.m_mode = ERecordMode::Add;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    // False covers every way of leaving the sheet other than OK.
    return sheet.DoModal() == IDOK;
}

bool CEmployeeTrainingNeedMaintSheet::RunUpdate(CRecordset* set, long empId)
{
    CEmployeeTrainingNeedMaintSheet sheet(empId);
    sheet.m_mode = ERecordMode::Update;
    // The set stays the caller's and must already hold the need, since the pages load from its
    // fields.
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

#include "moc_EmpTrainingNeedSheet.cpp"
