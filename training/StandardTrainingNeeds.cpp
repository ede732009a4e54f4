/*
 * Maintains the standard training needs, each a name with an optional course code, and offers
 * those in use in a pick dialog. The page shows the code through two linked lists, code and
 * description, whose contents depend on the course type. That type is not stored but worked out on
 * loading, by looking the code up in the standard catalogue. The lists can be filled only once
 * OnInitDialog has paired them, so both loading and opening set the type and then select the code.
 * On a save, TransferRecord copies the chosen code to the set and carries a changed one to the
 * employees' needs.
 */
#include "StandardTrainingNeeds.h"

#include "CourseSets.h"
#include "TrainingLogging.h"

#include "framework/AppDatabase.h"
#include "framework/CodeHolds.h"
#include "framework/InUseChecks.h"
#include "framework/ListColumns.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SaveExchange.h"

#include <QAbstractButton>
#include <QComboBox>

using namespace Qt::StringLiterals;

CStandardTrainingNeedSet::CStandardTrainingNeedSet(CDatabase* connection) : CBaseSet(connection)
{
}

void CStandardTrainingNeedSet::DoFieldExchange(CFieldExchange* pFX)
{
    BindFields(pFX, StandardTrainingNeedFields(), *this);
}

const RecordFields<CStandardTrainingNeedSet>& StandardTrainingNeedFields()
{
    using Set = CStandardTrainingNeedSet;
    using Page = CStandardTrainingNeedPage;
    // The course code entry has a column but no control id, so the page moves that value itself,
    // in DoDataExchange and TransferRecord.
    static const RecordFields<Set> fields{
        {.column = u"[TrainingNeed]"_s,
         .member = &Set::m_TrainingNeed,
         .id = Page::IDC_NEED,
         .caption = u"&Training Need:"_s,
         .length = 50,
         .required = u"Training need must be entered."_s,
         .key = true},
        // Chosen in the page's own course lists.
        {.column = u"[CourseCode]"_s, .member = &Set::m_CourseCode},
        {.column = u"[InUse]"_s,
         .member = &Set::m_InUse,
         .id = Page::IDC_IN_USE,
         .caption = u"&In Use"_s,
         .input = FieldInput::Check},
    };
    return fields;
}

CStandardTrainingNeedPage::CStandardTrainingNeedPage(QWidget* parent)
    : CMaintPage(QStringLiteral("Main"), parent), m_fields(StandardTrainingNeedFields())
{
    std::vector<CControlSpec> controls = m_fields.ControlSpecs();
    // These four are inserted at position 2, which counts on the first field giving two controls,
    // its caption and its edit box. A field placed before the training need in the table would put
    // them in the wrong spot.
    const std::vector<CControlSpec> course = {
        {-1, ControlKind::Static, u"&Course Code:"_s},
        {IDC_COURSE_CODE, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        {-1, ControlKind::Static, u"&Description:"_s},
        {IDC_DESCRIPTION, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
    };
    // The course lists follow the need; the type's group, holding what follows it, goes last.
    controls.insert(controls.begin() + 2, course.begin(), course.end());
    controls.push_back({-1, ControlKind::Group, u"Course Type:"_s});
    controls.push_back({IDC_NONE, ControlKind::Radio, u"&None"_s, ControlOptions{.group = true}});
    controls.push_back({IDC_STANDARD, ControlKind::Radio, u"&Standard Course"_s});
    controls.push_back({IDC_NON_STANDARD, ControlKind::Radio, u"N&on-standard Course"_s});
    AddControls(controls);
    SetRecordFields(&m_fields);
}

bool CStandardTrainingNeedPage::OnInitDialog()
{
    const bool result = CMaintPage::OnInitDialog();
    // Until this pair exists SetCourseType can only set the buttons and clear the lists, and
    // SelectCode does nothing. That is why both are called again below.
    m_pair = std::make_unique<CComboPair>(Item<QComboBox>(IDC_COURSE_CODE), Item<QComboBox>(IDC_DESCRIPTION));
    // A stored need's type was set as it was loaded; its list is filled now, on its code.
    SetCourseType(CourseType());
    // Filling the lists drops their selection, so the code is selected after the type is set and
    // not before.
    SelectCode(m_fields.Values().m_CourseCode);
    return result;
}

// The type is read from the buttons and kept nowhere else: 1 is a standard course, 2 a
// non-standard one, and 0 covers both None and no button pressed.
int CStandardTrainingNeedPage::CourseType() const
{
    if (auto* standard = Item<QAbstractButton>(IDC_STANDARD); standard && standard->isChecked())
        return 1;
    if (auto* other = Item<QAbstractButton>(IDC_NON_STANDARD); other && other->isChecked())
        return 2;
    return 0;
}

// Presses the button of the type and refills both lists to suit it. The type is used as an index
// into the ids without a check, so it must be 0, 1 or 2, in the same meaning as CourseType gives.
// The previous choice is lost, and a caller that wants one must select it afterwards.
void CStandardTrainingNeedPage::SetCourseType(int type)
{
    const int ids[] = {IDC_NONE, IDC_STANDARD, IDC_NON_STANDARD};
    if (auto* button = Item<QAbstractButton>(ids[type]))
        button->setChecked(true);
    auto* codes = Item<QComboBox>(IDC_COURSE_CODE);
    auto* descriptions = Item<QComboBox>(IDC_DESCRIPTION);
    if (!codes || !descriptions)
        return;
    codes->clear();
    descriptions->clear();
    codes->setEnabled(type != 0);
    descriptions->setEnabled(type != 0);
    // None needs no entries, and without the pair there is nothing to fill yet.
    if (type == 0 || !m_pair)
        return;
    CCourseCodeSet set;
    if (type == 1) {
        // The code the need was opened with is let through even when its course is no longer in
        // use. Otherwise an old need would open with no course selected, and could not be saved as
        // it was.
        set.m_params = {m_openedCode};
        m_pair->Fill(&set, u"SELECT CourseCode, Description FROM ValidStandardCourse WHERE InUse = TRUE OR CourseCode = ?"_s,
                     true, &set.m_CourseCode, &set.m_Description);
    } else {
        // One course may be diaried many times, so DISTINCT reduces them: three rows with the same
        // code and description give one entry.
        set.m_params = {kCourseTypeAdHoc, kCourseTypeConference};
        m_pair->Fill(&set, u"SELECT DISTINCT CourseCode, Description FROM DiariedCourse WHERE Type IN (?, ?)"_s, true,
                     &set.m_CourseCode, &set.m_Description);
    }
}

bool CStandardTrainingNeedPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && (id == IDC_NONE || id == IDC_STANDARD || id == IDC_NON_STANDARD)) {
        // A click refills the lists, so switching from a standard to a non-standard course also
        // drops the code chosen before.
        SetCourseType(id == IDC_NONE ? 0 : id == IDC_STANDARD ? 1 : 2);
        return true;
    }
    // Code and description are two views of one choice, so a change in either list moves the
    // other. Before the pair exists the message goes on to the base page.
    if (code == CBN_SELCHANGE && m_pair && id == IDC_COURSE_CODE) {
        m_pair->SyncSecondFromFirst();
        return true;
    }
    if (code == CBN_SELCHANGE && m_pair && id == IDC_DESCRIPTION) {
        m_pair->SyncFirstFromSecond();
        return true;
    }
    return CMaintPage::OnCommand(id, code);
}

void CStandardTrainingNeedPage::SelectCode(const QString& code)
{
    auto* codes = Item<QComboBox>(IDC_COURSE_CODE);
    if (!codes || !m_pair || code.isEmpty())
        return;
    // The search ignores case. A code that is not in the list gives -1, which clears the selection
    // instead of leaving another course chosen.
    codes->setCurrentIndex(codes->findText(code, Qt::MatchFixedString));
    m_pair->SyncSecondFromFirst();
}

void CStandardTrainingNeedPage::DoDataExchange(CDataExchange* pDX)
{
    CMaintPage::DoDataExchange(pDX);
    CStandardTrainingNeedSet& values = m_fields.Values();
    auto* codes = Item<QComboBox>(IDC_COURSE_CODE);
    // When data goes to the page, the code only has to be selected in the lists. The reading and
    // checking below belong to the other direction.
    if (!pDX->m_bSaveAndValidate) {
        SelectCode(values.m_CourseCode);
        return;
    }
    // With None chosen the code is emptied, so a need can be released from its course by changing
    // the type alone.
    values.m_CourseCode = CourseType() == 0 || !codes ? QString() : codes->currentText();
    // Choosing either kind of course obliges the user to pick one. This is checked in each saving
    // exchange, as it needs no query.
    if (CourseType() != 0 && values.m_CourseCode.isEmpty()) {
        pDX->PrepareCtrl(IDC_COURSE_CODE);
        AfxMessageBox(u"Course code must be entered."_s, MB_OK);
        pDX->Fail();
    }
    if (!CSaveCheckPass::IsRunning(*this))
        return;
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    // Only a new need is checked for its name: a stored one would find its own row in the first
    // table and be refused.
    if (sheet && sheet->IsAddMode()) {
        const struct {
            const char16_t* sql;
            const char16_t* message;
        } checks[] = {
            {u"SELECT TrainingNeed FROM ValidStandardTrainingNeed WHERE TrainingNeed = ?",
             u"This training need already exists in the standard training needs table."},
            {u"SELECT TrainingNeed FROM Employee_TrainingNeed WHERE TrainingNeed = ?",
             u"This training need already exists as an ad hoc need."},
        };
        for (const auto& check : checks) {
            // A failed query refuses the name as a match does, because only a clear No lets it
            // through.
            if (AnyRow(QString::fromUtf16(check.sql), {values.m_TrainingNeed}) != RowAnswer::No) {
                pDX->PrepareEditCtrl(IDC_NEED);
                AfxMessageBox(QString::fromUtf16(check.message), MB_OK);
                pDX->Fail();
            }
        }
    }
}

bool CStandardTrainingNeedPage::TransferRecord(bool bSave, CRecordset* set)
{
    auto* need = dynamic_cast<CStandardTrainingNeedSet*>(set);
    if (!need)
        return false;
    if (!bSave) {
        // Must be set before SetCourseType, whose query for standard courses uses it to keep the
        // need's own course in the list.
        m_openedCode = need->m_CourseCode;
        int type = 0;
        // No code means None. A code found in the catalogue, in use or not, is a standard course,
        // and any other is taken as non-standard.
        if (!m_openedCode.isEmpty())
            type = AnyRow(u"SELECT CourseCode FROM ValidStandardCourse WHERE CourseCode = ?"_s, {m_openedCode}) == RowAnswer::Yes
                ? 1
                : 2;
        SetCourseType(type);
        const bool loaded = CMaintPage::TransferRecord(false, set);
        // The base transfer does not look after this value, so the loaded code is put into the
        // field values by hand and selected in the lists to match.
        m_fields.Values().m_CourseCode = m_openedCode;
        SelectCode(m_openedCode);
        return loaded;
    }
    // Read before the base transfer and the assignment below, as afterwards the set holds the new
    // code and a change could not be seen.
    const QString storedCode = need->m_CourseCode;
    if (!CMaintPage::TransferRecord(true, set))
        return false;
    const CStandardTrainingNeedSet& values = m_fields.Values();
    need->m_CourseCode = values.m_CourseCode; // chosen in the page's own lists
    // A standard course picked is held as its code, refused once gone; a non-standard
    // course's code is typed text.
    need->NameCodes({.asCodes = CourseType() == 1 ? QStringList{u"[CourseCode]"_s} : QStringList()});
    // If "Manual Handling" moves from MH1 to MH2, each Employee_TrainingNeed row of that name
    // takes MH2. Changing the type to None carries the empty code in the same way. An unchanged
    // code leaves the employees' rows untouched.
    if (values.m_CourseCode != storedCode) {
        // Every employee's need of this name follows, inside the sheet's transaction.
        try {
            CAppDatabase::Get(false)->ExecuteSQL(u"UPDATE Employee_TrainingNeed SET CourseCode = ? WHERE TrainingNeed = ?"_s,
                                                 {values.m_CourseCode, values.m_TrainingNeed});
        } catch (const CDBException& e) {
            qCWarning(lcTraining).noquote() << "Carrying a need's course to the employees' needs failed:" << e.m_strError;
            AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
            // False reports the whole save as failed, even though the need's own transfer had gone
            // through.
            return false;
        }
    }
    return true;
}

CStandardTrainingNeedMaintSheet::CStandardTrainingNeedMaintSheet() : CMaintSheet(kStandardTrainingNeedTitle, nullptr)
{
    AddPage(&m_MainPage);
}

bool CStandardTrainingNeedMaintSheet::Run(CRecordset* set, ERecordMode mode)
{
    CStandardTrainingNeedMaintSheet sheet;
    sheet.m_mode = mode;
    sheet.m_pSet = dynamic_cast<CBaseSet*>(set);
    return sheet.DoModal() == IDOK;
}

const RecordListSpec<CStandardTrainingNeedSet>& StandardTrainingNeedListSpec()
{
    using Set = CStandardTrainingNeedSet;
    // The employees' needs refer to a standard need by its name, so the check before a delete
    // looks for the name and not for an id or the course code.
    static const RecordListSpec<Set> spec = ListOnColumns<Set>(
        {
            .command = 32929,
            .title = kStandardTrainingNeedTitle,
            .helpId = CStandardTrainingNeedPage::IDD,
            .sortOrder = QStringLiteral("[TrainingNeed]"),
            .editor = [](Set& set, ERecordMode mode, QWidget*) { return CStandardTrainingNeedMaintSheet::Run(&set, mode); },
            .inUseChecks = {{QStringLiteral("SELECT TrainingNeed FROM Employee_TrainingNeed WHERE TrainingNeed = ?"),
                             QStringLiteral("This Training Need is in use.  Cannot delete.")}},
            .deleteQuestion = QStringLiteral("Do you want to permanently delete this Training Need?"),
        },
        {
            Column(QStringLiteral("Training Need"), 0, TextColumn(&Set::m_TrainingNeed)).Key(QStringLiteral("TrainingNeed")),
            Column(QStringLiteral("Course Code"), 0, TextColumn(&Set::m_CourseCode)),
            Column(QStringLiteral("In Use"), 0, YesNoColumn(&Set::m_InUse)),
        },
        QStringLiteral("ValidStandardTrainingNeed"));
    return spec;
}

CStandardTrainingNeedPickDlg::CStandardTrainingNeedPickDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(u"Add Training Need"_s);
    AddControls({
        {-1, ControlKind::Static,
         u"Select an entry from the Standard Training Needs table to add to this Profile.\nAfter this, any Employee to whom "
         "the profile is added will be subject to the Training Need."_s},
        {-1, ControlKind::Static, u"&Standard Training Need:"_s},
        {IDC_NEED_LIST, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        {IDOK, ControlKind::DefButton, u"OK"_s},
        {IDCANCEL, ControlKind::Button, u"Cancel"_s},
    });
}

// Fills the list with the needs in use and starts on the first, so that OK can be pressed at once.
bool CStandardTrainingNeedPickDlg::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    auto* needs = Item<QComboBox>(IDC_NEED_LIST);
    CStandardTrainingNeedSet set;
    if (needs
        && CBaseSet::OpenSet(u"ValidStandardTrainingNeed WHERE InUse = TRUE ORDER BY TrainingNeed"_s, &set, CRecordset::snapshot,
                             CRecordset::readOnly)) {
        for (; !set.IsEOF(); set.MoveNext())
            needs->addItem(set.m_TrainingNeed);
    }
    if (needs && needs->count() > 0)
        needs->setCurrentIndex(0);
    // With nothing to choose, whether the table has no need in use or the set did not open, OK is
    // disabled and the dialog can only be cancelled.
    EnableItem(IDOK, needs && needs->count() > 0);
    return result;
}

void CStandardTrainingNeedPickDlg::DoDataExchange(CDataExchange* pDX)
{
    // Nothing is passed into the dialog. The choice goes out through m_strTrainingNeed, which the
    // caller reads after OK.
    if (!pDX->m_bSaveAndValidate)
        return;
    auto* needs = Item<QComboBox>(IDC_NEED_LIST);
    m_strTrainingNeed = needs ? needs->currentText() : QString();
    if (m_strTrainingNeed.isEmpty()) {
        pDX->PrepareCtrl(IDC_NEED_LIST);
        AfxMessageBox(u"A Course Code must be selected."_s, MB_OK);
        pDX->Fail();
    }
}
