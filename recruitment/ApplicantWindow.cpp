/*
 * Shows, edits, saves and deletes one applicant in a window of its own. The document loads the row
 * and hands a copy to the view; the pages edit the view's copy through pointers, and CommitPages
 * copies it back to the document just before a write. A new applicant is taken through four pages,
 * the last asking for a first action, while a stored one gets the full set of tabs. After a write
 * or a delete the open recruitment windows are told to read again. The free functions at the top
 * open, refresh and close such windows for other code.
 */
#include "ApplicantWindow.h"

#include "ApplicantActions.h"
#include "ApplicantCosts.h"
#include "RecruitmentLogging.h"
#include "RecruitmentPages.h"
#include "VXControls.h"
#include "VacancyWindow.h"

#include "framework/AppControls.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/CommonTexts.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "lookups/TabSets.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Commands.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/RecruitmentWindowKinds.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Calls `call` each time the watched control loses the keyboard focus (Tab, a click
// elsewhere): the moment a typed value is finished.
class CFocusOutCall : public QObject {
public:
    // The object is a child of the control it watches and goes when the control goes, so the
    // caller keeps no pointer to it.
    CFocusOutCall(QWidget* control, std::function<void()> call) : QObject(control), m_call(std::move(call))
    {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_call();
        // False lets the event go on, so the control still does its own work on losing the focus.
        return false;
    }

private:
    // Runs for as long as the control lives, so whatever it captures must live as long; the
    // personal page passes itself, which holds the control.
    std::function<void()> m_call;
};

enum : int { ID_DELETE_APPLICANT = 32977 };
// The characters a surname may not hold: the bar and the wildcards of a search.
enum : unsigned { IDS_APPLICANT_SURNAME_CHARACTERS = 1530 };

void ApplicantRegisterStrings()
{
    // The initialiser of a static local runs once, on the first call, so the strings are
    // registered a single time however many applicant pages are made.
    static const bool once = [] {
        RegisterStrings({{IDS_APPLICANT_SURNAME_CHARACTERS, u"|*%?_"_s}});
        return true;
    }();
    Q_UNUSED(once);
}

QString ApplicantNameText(const CVXApplicant& a)
{
    return u"%1 %2"_s.arg(a.Forename, a.Surname);
}

// Name, address and reference edits keep their words capitalised as they are typed.
CControlSpec::Factory ApplicantCapitalEdit(int length)
{
    // The length is captured by value because the factory runs later, when the page makes its
    // controls.
    return [length](QWidget* p) {
        auto* edit = new QLineEdit(p);
        edit->setMaxLength(length);
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            // A letter is raised at the start or after a space, and the others are left as typed:
            // "anna-marie van dyk" becomes "Anna-marie Van Dyk", and "McDonald" keeps its inner
            // capital.
            QString fixed = text;
            for (int i = 0; i < fixed.size(); ++i)
                if (fixed[i].isLetter() && (i == 0 || fixed[i - 1].isSpace()))
                    fixed[i] = fixed[i].toUpper();
            if (fixed != text) {
                // setText moves the cursor to the end, so its place is put back; otherwise typing
                // in the middle of a word would jump. The text keeps its length, so the position
                // still fits. setText does not send textEdited, so this handler does not call
                // itself.
                const int at = edit->cursorPosition();
                edit->setText(fixed);
                edit->setCursorPosition(at);
            }
        });
        return edit;
    };
}

using AppR = CVXApplicant;
using AppFields = RecordFields<CVXApplicant>;

QString ApplicantTitleSql()
{
    return u"SELECT [keyfield] FROM [v-title]"_s;
}

// The list is built on the first call and shared by later windows. The ids 1810 and 1816 also mark
// where CVXApplicantAddressPage starts its two groups, so a change here must be made there too.
const AppFields& ApplicantAddressFields()
{
    static const AppFields fields{
        {.member = &AppR::Address1, .id = 1810, .caption = u"&Address:"_s, .length = 35, .factory = ApplicantCapitalEdit(35)},
        {.member = &AppR::Address2, .id = 1811, .caption = QString(), .length = 35, .factory = ApplicantCapitalEdit(35)},
        {.member = &AppR::Address3, .id = 1812, .caption = QString(), .length = 35, .factory = ApplicantCapitalEdit(35)},
        {.member = &AppR::Address4, .id = 1813, .caption = QString(), .length = 35, .factory = ApplicantCapitalEdit(35)},
        {.member = &AppR::Address5, .id = 1814, .caption = QString(), .length = 35, .factory = ApplicantCapitalEdit(35)},
        {.member = &AppR::Postcode, .id = 1815, .caption = u"&Postcode:"_s, .length = 10, .factory = VXUpperCaseEdit(10)},
        {.member = &AppR::WorkPhone, .id = 1816, .caption = u"W&ork Phone:"_s, .length = 15},
        {.member = &AppR::HomePhone, .id = 1817, .caption = u"Ho&me Phone:"_s, .length = 15},
        {.member = &AppR::MobilePhone, .id = 1818, .caption = u"Mob&ile Phone:"_s, .length = 15},
        {.member = &AppR::WorkEmail, .id = 1819, .caption = u"Wor&k Email:"_s, .length = 100},
        {.member = &AppR::HomeEmail, .id = 1820, .caption = u"Home &Email:"_s, .length = 100},
    };
    return fields;
}

// The personal page reaches these by index: 0 date of birth, 1 marital status, 2 nationality, 3
// ethnic origin, 4 disabled. The last two are the ones the profile can hide or lock, so a new
// field must not shift them.
const AppFields& ApplicantPersonalFields()
{
    using P = CVXApplicantPersonalPage;
    static const AppFields fields{
        {.member = &AppR::DateOfBirth,
         .id = P::IDC_DATE_OF_BIRTH,
         .caption = u"D&ate of Birth:"_s,
         .input = FieldInput::Date,
         .pickerId = P::IDC_DOB_PICK},
        {.member = &AppR::MaritalStatus, .id = P::IDC_MARITAL, .caption = u"&Marital Status:"_s, .input = FieldInput::Code},
        {.member = &AppR::Nationality, .id = P::IDC_NATIONALITY, .caption = u"Nationalit&y:"_s, .input = FieldInput::Code},
        {.member = &AppR::EthnicOrigin, .id = P::IDC_ETHNIC, .caption = u"&Ethnic Origin:"_s, .input = FieldInput::Code},
        {.member = &AppR::Disabled, .id = P::IDC_DISABLED, .caption = u"D&isabled"_s, .input = FieldInput::Check},
    };
    return fields;
}

// One event's five fields; the two events of a page have their own accelerators.
void ApplicantAddEventFields(AppFields& fields, int firstId, bool second, QString AppR::*type, QString AppR::*date,
                             QString AppR::*time, QString AppR::*location, QString AppR::*participants)
{
    // An event takes six ids from firstId: type, date, the date's pick button, time, location and
    // participants. Event 1 uses 1900 to 1905 and Event 2 starts at 1910, so they do not meet. The
    // captions differ in their underlined letter because both events stand on one page.
    fields.push_back({.member = type, .id = firstId, .caption = second ? u"Ty&pe:"_s : u"T&ype:"_s, .length = 50});
    fields.push_back({.member = date,
                      .id = firstId + 1,
                      .caption = second ? u"D&ate:"_s : u"Dat&e:"_s,
                      .input = FieldInput::Date,
                      .pickerId = firstId + 2});
    fields.push_back({.member = time, .id = firstId + 3, .caption = second ? u"Ti&me:"_s : u"T&ime:"_s, .length = 20});
    fields.push_back(
        {.member = location, .id = firstId + 4, .caption = second ? u"L&ocation:"_s : u"&Location:"_s, .length = 50});
    fields.push_back({.member = participants,
                      .id = firstId + 5,
                      .caption = second ? u"Participant&s:"_s : u"Participa&nts:"_s,
                      .input = FieldInput::Memo,
                      .length = 255});
}

// The first ids, 1900 and 1910, are repeated in the constructor of the page, where they place the
// group titles.
const AppFields& ApplicantEvents12Fields()
{
    static const AppFields fields = [] {
        AppFields f;
        ApplicantAddEventFields(f, 1900, false, &AppR::Event1Type, &AppR::Event1Date, &AppR::Event1Time, &AppR::Event1Location,
                                &AppR::Event1Participants);
        ApplicantAddEventFields(f, 1910, true, &AppR::Event2Type, &AppR::Event2Date, &AppR::Event2Time, &AppR::Event2Location,
                                &AppR::Event2Participants);
        return f;
    }();
    return fields;
}

// As for the first two events, the ids 1920 and 1930 must match the group titles of the page.
const AppFields& ApplicantEvents34Fields()
{
    static const AppFields fields = [] {
        AppFields f;
        ApplicantAddEventFields(f, 1920, false, &AppR::Event3Type, &AppR::Event3Date, &AppR::Event3Time, &AppR::Event3Location,
                                &AppR::Event3Participants);
        ApplicantAddEventFields(f, 1930, true, &AppR::Event4Type, &AppR::Event4Date, &AppR::Event4Time, &AppR::Event4Location,
                                &AppR::Event4Participants);
        return f;
    }();
    return fields;
}

// Pointers to the members of one reference, so that a single field list serves both references.
// The two initialisers below fill it by position: a member added or moved here must be added or
// moved in both.
struct ApplicantReferenceMembers {
    QString AppR::*surname, AppR::*forenames, AppR::*title, AppR::*position, AppR::*organisation, AppR::*phone,
        AppR::*relationship;
    QString AppR::*address[5];
    QString AppR::*postcode;
};

AppFields ApplicantReferenceFields(const ApplicantReferenceMembers& m, int firstId)
{
    AppFields f{
        {.member = m.surname, .id = firstId, .caption = u"&Surname:"_s, .length = 20, .factory = ApplicantCapitalEdit(20)},
        {.member = m.forenames,
         .id = firstId + 1,
         .caption = u"Fore&names:"_s,
         .length = 35,
         .factory = ApplicantCapitalEdit(35)},
        {.member = m.title, .id = firstId + 2, .caption = u"T&itle:"_s, .input = FieldInput::Code},
        {.member = m.position, .id = firstId + 3, .caption = u"&Position:"_s, .length = 50, .factory = ApplicantCapitalEdit(50)},
        {.member = m.organisation,
         .id = firstId + 4,
         .caption = u"Or&ganisation:"_s,
         .length = 50,
         .factory = ApplicantCapitalEdit(50)},
        {.member = m.phone, .id = firstId + 5, .caption = u"T&elephone:"_s, .length = 15},
        {.member = m.relationship, .id = firstId + 6, .caption = u"Re&lationship:"_s, .length = 50},
    };
    // Five edits under one caption: the first line carries it and the others have an empty one.
    for (int i = 0; i < 5; ++i)
        f.push_back({.member = m.address[i],
                     .id = firstId + 7 + i,
                     .caption = i == 0 ? u"&Address:"_s : QString(),
                     .length = 35,
                     .factory = ApplicantCapitalEdit(35)});
    f.push_back(
        {.member = m.postcode, .id = firstId + 12, .caption = u"P&ostcode:"_s, .length = 10, .factory = VXUpperCaseEdit(10)});
    return f;
}

const AppFields& ApplicantReference1Fields()
{
    static const AppFields fields = ApplicantReferenceFields(
        {&AppR::Ref1Surname,
         &AppR::Ref1Forenames,
         &AppR::Ref1Title,
         &AppR::Ref1Position,
         &AppR::Ref1Organisation,
         &AppR::Ref1Phone,
         &AppR::Ref1Relationship,
         {&AppR::Ref1Address1, &AppR::Ref1Address2, &AppR::Ref1Address3, &AppR::Ref1Address4, &AppR::Ref1Address5},
         &AppR::Ref1Postcode},
        1940);
    return fields;
}

const AppFields& ApplicantReference2Fields()
{
    static const AppFields fields = ApplicantReferenceFields(
        {&AppR::Ref2Surname,
         &AppR::Ref2Forenames,
         &AppR::Ref2Title,
         &AppR::Ref2Position,
         &AppR::Ref2Organisation,
         &AppR::Ref2Phone,
         &AppR::Ref2Relationship,
         {&AppR::Ref2Address1, &AppR::Ref2Address2, &AppR::Ref2Address3, &AppR::Ref2Address4, &AppR::Ref2Address5},
         &AppR::Ref2Postcode},
        1960);
    return fields;
}

// An empty list for the personal page, which lays out and exchanges its own controls; the base
// class then adds none of its own.
const AppFields& ApplicantNoFields()
{
    static const AppFields fields;
    return fields;
}

} // namespace

// The key of an applicant's document: id 42 gives "APP42". OnOpenDocument takes it apart again by
// skipping three characters, so the prefix and that code must change together.
QString ApplicantKey(long applicantID)
{
    return u"APP%1"_s.arg(applicantID);
}

// Returns false when there is no shell frame to open a window in; otherwise the result is the
// registry's.
bool OpenApplicant(long applicantID)
{
    CShellFrame* shell = CShellFrame::Get();
    if (!shell)
        return false;
    CDocTemplate* t = shell->Registry().FindTemplate(WindowKind::VXApplicantView);
    return shell->Registry().FindDocument(t, ApplicantKey(applicantID));
}

// Goes through the open windows and calls those whose view takes part in recruitment refreshes;
// others are passed over. The sender is compared with the view itself, so a page must pass
// RecruitmentWindowOf(page) rather than its own pointer. With no sender, the calling window is
// refreshed too.
void UpdateAllRecruitmentWindows(QWidget* sender)
{
    CShellFrame* shell = CShellFrame::Get();
    if (!shell || !shell->MdiArea())
        return;
    for (QMdiSubWindow* window : shell->MdiArea()->subWindowList()) {
        QWidget* view = window->widget();
        if (!view || view == sender)
            continue;
        if (auto* refresh = dynamic_cast<CRecruitmentRefresh*>(view))
            refresh->OnRecruitmentUpdate();
    }
}

// The matching documents are gathered first and closed afterwards, because closing a window
// changes the list being walked. The test uses the document's copy of the vacancy reference, not
// what the pages hold at the moment.
void CloseVacancyApplicants(const QString& vacancyRef)
{
    CShellFrame* shell = CShellFrame::Get();
    if (!shell || !shell->MdiArea())
        return;
    QList<QPointer<CVXApplicantDoc>> documents;
    for (QMdiSubWindow* window : shell->MdiArea()->subWindowList())
        if (auto* view = qobject_cast<CVXApplicantView*>(window->widget()))
            if (CVXApplicantDoc* document = view->GetDocument(); document && document->m_applicant.VacancyRef == vacancyRef)
                documents << document;
    for (const QPointer<CVXApplicantDoc>& document : documents) {
        // The guarded pointer turns null if the document has gone while an earlier one was being
        // closed.
        if (!document)
            continue;
        // With the flag cleared the window closes without offering to save; changes to an
        // applicant of this vacancy are dropped.
        document->SetModifiedFlag(false);
        document->CloseWindow();
    }
}

// Climbs from the page itself through its parents to the first widget that takes part in
// refreshes. A null result, passed on as the sender, leaves no window out.
QWidget* RecruitmentWindowOf(QWidget* page)
{
    for (QWidget* w = page; w; w = w->parentWidget())
        if (dynamic_cast<CRecruitmentRefresh*>(w))
            return w;
    return nullptr;
}

// On false the user has been told to select a line, id is unchanged and row is negative. On true
// id is the number stored as the row's data, not text read from a column.
bool RecruitmentSelectedRow(CListCtrlEX* list, long& id, int& row)
{
    row = list->GetSelectedItem();
    if (row < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return false;
    }
    id = long(list->GetItemData(row));
    return true;
}

// One set of hooks for the program run, made on the first call. It is returned by reference, so
// what is filled in here is what OnConvertToEmployee finds later.
CApplicantWindowHooks& ApplicantWindowHooks()
{
    static CApplicantWindowHooks hooks;
    return hooks;
}

// Calls apply before returning, with null for what could not be read: both when the applicant is
// missing, the vacancy alone when there is none. The pointers lead to local records, so apply must
// copy what it wants to keep.
void ReadApplicantForEmployee(long applicantID, const std::function<void(const CVXApplicant*, const CVXVacancy*)>& apply)
{
    CVXApplicant applicant;
    if (!CVXDatabase::ReadApplicant(applicantID, applicant)) {
        apply(nullptr, nullptr);
        return;
    }
    CVXVacancy vacancy;
    // An applicant without a vacancy reference is settled by the first test, and the database is
    // not asked for an empty one.
    const bool hasVacancy = !applicant.VacancyRef.isEmpty() && CVXDatabase::ReadVacancy(applicant.VacancyRef, vacancy);
    apply(&applicant, hasVacancy ? &vacancy : nullptr);
}

// ---- CVXApplicantDoc -----------------------------------------------------------

QString CVXApplicantDoc::s_presetVacancy;
// The action chosen for the last new applicant saved, offered as the default for the next. Saving
// an applicant that was opened as stored clears it.
QString CVXApplicantDoc::s_rememberedFirstAction;

CVXApplicantDoc::CVXApplicantDoc() : CVXRecordDoc(MB_YESNO)
{
}

// Sets the vacancy for the next new applicant. OnNewDocument uses it once and clears it, so this
// must be called before the new document is opened.
void CVXApplicantDoc::SetSelectionText(const QString& vacancyRef)
{
    s_presetVacancy = vacancyRef;
}

QString CVXApplicantDoc::SelectionText()
{
    return s_presetVacancy;
}

QString CVXApplicantDoc::RememberedFirstAction()
{
    return s_rememberedFirstAction;
}

void CVXApplicantDoc::ResetClassValues()
{
    s_presetVacancy.clear();
    s_rememberedFirstAction.clear();
}

CVXApplicantView* CVXApplicantDoc::GetView() const
{
    return qobject_cast<CVXApplicantView*>(GetFirstView());
}

// Fills the record and the first action with their defaults. This has to be done before the view
// is made, because the view copies both in its constructor.
bool CVXApplicantDoc::OnNewDocument()
{
    m_applicant = CVXApplicant();
    m_applicant.Sex = false;
    m_applicant.EnquiryDate = CVXDatabase::TodayText() + u" 00:00:00"_s;
    if (!s_presetVacancy.isEmpty()) {
        m_applicant.VacancyRef = s_presetVacancy;
        m_applicant.Post = CVXDatabase::GetVacancyPost(s_presetVacancy);
        // Cleared once used, so that a later new applicant does not start on this vacancy by
        // accident.
        s_presetVacancy.clear();
    }
    m_firstAction = CVXFirstAction();
    m_firstAction.Action = s_rememberedFirstAction;
    m_firstAction.Owner = Session().UserInitials();
    // The closing date is the default choice; the first action page changes it when the vacancy
    // turns out to have none.
    m_firstAction.UseClosingDate = true;
    m_firstAction.ActionDate = CVXDatabase::TodayText();
    m_bNew = true;
    m_bModified = false;
    return true;
}

// Takes a key made by ApplicantKey: "APP42" loads applicant 42. Another prefix, or something that
// is not a number after it, returns false without a message; a row that cannot be loaded gives a
// message and false.
bool CVXApplicantDoc::OnOpenDocument(const QString& pathName)
{
    if (!pathName.startsWith(u"APP"_s))
        return false;
    bool ok = false;
    const long id = pathName.mid(3).trimmed().toLong(&ok);
    if (!ok)
        return false;
    m_applicant = CVXApplicant();
    bool loaded = false;
    {
        // The block ends the wait cursor before the message below can appear.
        CWaitCursor wait;
        loaded = m_db.LoadApplicant(id, m_applicant);
    }
    m_bModified = false;
    if (!loaded)
        AfxMessageBox(kApplicantOpenFailed.arg(id), MB_ICONEXCLAMATION);
    SetPathName(pathName);
    return loaded;
}

QString CVXApplicantDoc::SaveChangesQuestion() const
{
    return kApplicantSaveChanges.arg(m_applicant.ApplicantID).arg(ApplicantNameText(m_applicant));
}

// The order matters. The active page is checked and the view's copy taken first, so a failed check
// leaves the database alone. Then comes the write, after which the view takes back what the write
// settled. The other windows are refreshed last, when there is something new to read.
bool CVXApplicantDoc::OnSaveDocument()
{
    if (CVXApplicantView* view = GetView(); view && !view->CommitPages())
        return false;
    if (!WriteApplicant())
        return false;
    if (CVXApplicantView* view = GetView()) {
        // The id the insert gave, and the decision the stored row holds, go back into
        // the window's copy, so that a later save updates the same row.
        view->WorkingRecord().ApplicantID = m_applicant.ApplicantID;
        view->WorkingRecord().Rejected = m_applicant.Rejected;
        view->WorkingRecord().Accepted = m_applicant.Accepted;
        view->WorkingRecord().RejectionReason = m_applicant.RejectionReason;
    }
    // No sender is named, so this window is refreshed as well and its title takes the stored
    // status.
    UpdateAllRecruitmentWindows();
    // m_bNew still tells how the document was opened, since WriteApplicant records the save in
    // m_bSavedOnce instead.
    s_rememberedFirstAction = m_bNew ? m_firstAction.Action : QString();
    return true;
}

// Inserts an unsaved applicant with its first action, or updates a stored one. On failure the user
// sees the reason, the result is false and the modified flag keeps its value, so the window still
// knows of unsaved changes. A database exception is caught here and treated as a failed write.
bool CVXApplicantDoc::WriteApplicant()
{
    QString reason;
    bool written = false;
    {
        CWaitCursor wait;
        try {
            if (IsUnsaved()) {
                // A new applicant has no decision yet: actions make it.
                m_applicant.Rejected = false;
                m_applicant.Accepted = false;
                m_applicant.RejectionReason.clear();
                const CResult result = m_db.InsertApplicant(m_applicant, m_firstAction);
                written = bool(result);
                // Cut to 2000 characters so that a long database text still fits a message box;
                // the exception branch below does the same.
                reason = result.Text().left(2000);
            } else {
                // Rejected and Accepted belong to the actions, which may have changed them
                // since this window read the row: the stored decision is kept, and the
                // reason is written only while the stored row is rejected.
                // The window's reason counts only when its copy knew of the rejection;
                // a rejection made since keeps the reason it was made with.
                CVXApplicant stored;
                if (CVXDatabase::ReadApplicant(m_applicant.ApplicantID, stored)) {
                    // If the stored row is rejected for "A" while this window still thinks the
                    // applicant is not rejected, "A" stays. If the window knew of the rejection
                    // and the user chose "B", "B" is written. If the stored row is not rejected,
                    // its own reason is kept whatever the window holds.
                    if (!stored.Rejected || !m_applicant.Rejected)
                        m_applicant.RejectionReason = stored.RejectionReason;
                    m_applicant.Rejected = stored.Rejected;
                    m_applicant.Accepted = stored.Accepted;
                    // Reached after the stored decision has been copied in, so the update does not
                    // undo a decision made in another window.
                    written = m_db.UpdateApplicant(m_applicant);
                }
                // Deleted by another user, or with its vacancy, since the window read it.
                if (!written)
                    reason = kApplicantGoneMessage.arg(m_applicant.ApplicantID);
            }
        } catch (const CDBException& e) {
            reason = e.m_strError.left(2000);
            // The log takes the whole text, while the message shows the shortened one.
            qCWarning(lcRecruitment).noquote() << "Writing an applicant failed:" << e.m_strError;
            written = false;
        }
    }
    if (!written) {
        AfxMessageBox(kApplicantSaveFailed.arg(m_applicant.ApplicantID).arg(reason), MB_ICONEXCLAMATION);
        return false;
    }
    m_bModified = false;
    m_bSavedOnce = true;
    return true;
}

void CVXApplicantDoc::ReleaseRecord()
{
    m_db.CloseApplicant();
}

// Saving closes the window. For a stored applicant that is the end; for a new one a dialog then
// asks whether to open it for more details, add another or stop.
void CVXApplicantDoc::OnFileSave()
{
    if (!CanSave())
        return;
    // Must be read before the save, because a successful save makes the applicant a stored one.
    const bool wasNew = IsUnsaved();
    if (!OnSaveDocument())
        return;
    if (!wasNew) {
        CloseWindow();
        return;
    }
    // The id, the reference and the message are taken before CloseWindow, and nothing after it
    // reads the document's members, which may go with the window.
    const long id = m_applicant.ApplicantID;
    const QString ref = m_applicant.VacancyRef;
    const QString message = kApplicantAdded.arg(id).arg(ApplicantNameText(m_applicant));
    CloseWindow();
    // The dialog belongs to the workspace, or to no window, because the applicant window has just
    // been closed.
    CVXNewApplicantDlg dialog(message, CShellFrame::Get() ? CShellFrame::Get()->MdiArea() : nullptr);
    // Cancel has the same effect as choosing to stop: the applicant stays saved and nothing more
    // opens.
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_nChoice == CVXNewApplicantDlg::ExtraDetails) {
        OpenApplicant(id);
    } else if (dialog.m_nChoice == CVXNewApplicantDlg::AnotherApplicant) {
        // Hands the vacancy to OnNewDocument, which runs when the timer below opens the next
        // document.
        SetSelectionText(ref);
        // After this window has gone: the next applicant starts on the same vacancy.
        QTimer::singleShot(0, [] {
            if (CShellFrame* shell = CShellFrame::Get())
                if (CDocTemplate* t = shell->Registry().FindTemplate(WindowKind::VXApplicantView))
                    t->OpenDocumentFile();
        });
    }
}

// An unsaved applicant has no id to name, so it has a question of its own.
QString CVXApplicantDoc::CancelQuestion() const
{
    return IsUnsaved() ? kApplicantCancelNew
                       : kApplicantCancelChanges.arg(m_applicant.ApplicantID).arg(ApplicantNameText(m_applicant));
}

void CVXApplicantDoc::OnDeleteApplicant()
{
    if (!CanDelete())
        return;
    // The second button, No, is the default, so pressing Enter by habit does not delete.
    if (AfxMessageBox(kApplicantDeleteQuestion.arg(m_applicant.ApplicantID).arg(m_applicant.Forename, m_applicant.Surname),
                      MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2)
        != IDYES)
        return;
    // The window's own set is closed before the rows go, so that nothing it holds points
    // at a deleted row when the window closes.
    m_db.CloseApplicant();
    // A database object of its own does the delete, since the window's was closed just above. If
    // the delete fails, the reason is logged and shown and the window stays open.
    CVXDatabase db;
    const CResult result = db.DeleteApplicant(m_applicant.ApplicantID);
    if (!result) {
        qCWarning(lcRecruitment).noquote() << "Deleting an applicant failed:" << result.Text();
        AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
        return;
    }
    // Cleared before closing, so that the user is not asked to save an applicant who no longer
    // exists.
    m_bModified = false;
    CloseWindow();
    // Comes after the close, so that this window is not asked to show the deleted row again.
    UpdateAllRecruitmentWindows();
}

// ---- CVXBaseApplicantPage ----------------------------------------------------------

void CVXBaseApplicantPage::DoDataExchange(CDataExchange* pDX)
{
    // The flag counts for one exchange: it is read and set back to true at once, so a Back that
    // suspended the checks does not switch them off for the next exchange. It is reset even when
    // there is no applicant and nothing is exchanged.
    const bool validating = m_bValidating;
    m_bValidating = true;
    if (m_pApplicant)
        ExchangePage(pDX, validating);
}

bool CVXBaseApplicantPage::OnSetActive()
{
    if (!CVXWizardPage::OnSetActive())
        return false;
    // A Back leaves its page without an exchange: the page shown again checks all it holds.
    m_bValidating = true;
    return true;
}

// Lets the user go back from a page that is only half filled in, without being held by its
// required fields.
bool CVXBaseApplicantPage::OnWizardBack()
{
    SuspendValidation();
    return CBasePage::OnWizardBack();
}

bool CVXBaseApplicantPage::OnCommand(int id, int code)
{
    // A change of text, a choice or a click marks the page as modified. Pages that deal with a
    // button themselves, such as the one that opens the vacancy, return before they get here, so
    // pressing it is not taken for a change.
    if (code == EN_CHANGE || code == CBN_SELCHANGE || code == BN_CLICKED)
        SetModified();
    return CBasePage::OnCommand(id, code);
}

// ---- CVXApplicantFieldsPage ----------------------------------------------------------

CVXApplicantFieldsPage::CVXApplicantFieldsPage(const QString& caption, const AppFields& fields, QWidget* parent,
                                               const std::vector<std::pair<int, QString>>& groups)
    : CVXBaseApplicantPage(caption, parent), m_fields(fields)
{
    // Builds the page from the field list: for each field a group title if one starts there, the
    // label, the control and, for a date, its pick button. The order of the list is therefore the
    // order on the page.
    std::vector<CControlSpec> controls;
    for (const RecordField<CVXApplicant>& f : fields) {
        // A title is placed before the field whose id it names; if no field has that id, the title
        // does not appear.
        for (const auto& [firstId, title] : groups)
            if (firstId == f.id)
                controls.emplace_back(0, ControlKind::Group, title);
        // A check box shows its caption itself, so it gets no separate label.
        const CFieldRule r = f.Rule();
        if (r.input != FieldInput::Check)
            controls.emplace_back(-1, ControlKind::Static, r.caption);
        controls.push_back(r.Control());
        if (r.pickerId)
            controls.emplace_back(r.pickerId, ControlKind::Button, u"..."_s);
    }
    // The controls must exist before the loop below can find the memos among them.
    AddControls(controls);
    // A few lines of a memo show at once (the participants of an event), so that a page of
    // two events fits the workspace; more scroll.
    for (const RecordField<CVXApplicant>& f : fields)
        if (auto* memo = f.input == FieldInput::Memo ? Item<QPlainTextEdit>(f.id) : nullptr)
            ShowLinesAtOnce(memo, 5);
}

// Fills each list that SetListSql gave a query and passes along the value the record holds. The
// field must be a text member: std::get throws for a member of another type.
void CVXApplicantFieldsPage::FillLists()
{
    if (!m_pApplicant)
        return;
    CWaitCursor wait;
    for (const auto& [id, sql] : m_listSql) {
        QString current;
        for (const RecordField<CVXApplicant>& f : m_fields)
            if (f.id == id)
                current = m_pApplicant->*std::get<QString CVXApplicant::*>(f.member);
        VXFillCodeList(Item<QComboBox>(id), sql, VXBlank::Last, current);
    }
}

// The lists are filled before the record is shown, so that a code finds its entry to select. The
// page goes live last, when the set-up has finished writing into its controls.
bool CVXApplicantFieldsPage::OnInitDialog()
{
    CVXBaseApplicantPage::OnInitDialog();
    FillLists();
    UpdateData(false);
    SetLive();
    return true;
}

void CVXApplicantFieldsPage::ExchangePage(CDataExchange* pDX, bool)
{
    // The visit picks the exchange that fits the member's type, text or yes/no. The same loop
    // serves both directions; pDX decides whether values go to the controls or to the record.
    for (const RecordField<CVXApplicant>& f : m_fields)
        std::visit([&](auto member) { ExchangeField(pDX, f.Rule(), m_pApplicant->*member); }, f.member);
}

// ---- CVXApplicantBasicPage -------------------------------------------------------------

CVXApplicantBasicPage::CVXApplicantBasicPage(QWidget* parent) : CVXBaseApplicantPage(u"Main"_s, parent)
{
    // The surname check in ExchangePage names its forbidden characters by string id, so the string
    // has to be registered before the page can be left.
    ApplicantRegisterStrings();
    // Both forms of the vacancy are made here, a list to choose from and a read-only text;
    // OnInitDialog shows the one that suits the applicant.
    AddControls({
        {0, ControlKind::Group, u"Basic Details:"_s},
        {-1, ControlKind::Static, u"Applicant Ref:"_s},
        {IDC_APPLICANT_REF, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, u"&Surname:"_s},
        {IDC_SURNAME, ControlKind::Custom, QString(), {}, ApplicantCapitalEdit(20)},
        {-1, ControlKind::Static, u"Forena&me:"_s},
        {IDC_FORENAME, ControlKind::Custom, QString(), {}, ApplicantCapitalEdit(15)},
        {-1, ControlKind::Static, u"Other N&ames:"_s},
        {IDC_OTHER_NAMES, ControlKind::Custom, QString(), {}, ApplicantCapitalEdit(20)},
        {-1, ControlKind::Static, u"&Known As:"_s},
        {IDC_KNOWN_AS, ControlKind::Custom, QString(), {}, ApplicantCapitalEdit(15)},
        {-1, ControlKind::Static, u"T&itle:"_s},
        {IDC_TITLE, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CLookupCombo(p); }},
        {-1, ControlKind::Static, u"Se&x:"_s},
        {IDC_MALE, ControlKind::Radio, u"Male"_s, ControlOptions{.group = true}},
        {IDC_FEMALE, ControlKind::Radio, u"Female"_s},
        {0, ControlKind::Group, u"Vacancy:"_s},
        {IDC_VACANCY_LABEL, ControlKind::Static, u"Vacanc&y Ref:"_s},
        {IDC_VACANCY_LIST, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CLookupCombo(p); }},
        // A stored applicant's vacancy is shown, not chosen: its own caption, without an accelerator.
        {IDC_VACANCY_TEXT_LABEL, ControlKind::Static, u"Vacancy Ref:"_s},
        {IDC_VACANCY_TEXT, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {IDC_VACANCY_OPEN, ControlKind::Button, u"Vaca&ncy..."_s},
        {-1, ControlKind::Static, u"Post:"_s},
        {IDC_POST, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {0, ControlKind::Group, u"Enquiry:"_s},
        {-1, ControlKind::Static, u"S&ource:"_s},
        {IDC_SOURCE, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CLookupCombo(p); }},
        {-1, ControlKind::Static, u"&Enquiry Date:"_s},
        {IDC_ENQUIRY_DATE, ControlKind::Custom, QString(), {}, CFieldRule{.input = FieldInput::Date}.Factory()},
        {IDC_ENQUIRY_PICK, ControlKind::Button, u"..."_s},
    });
    // Alt+X reaches the pair of radios through the first.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->text() == u"Se&x:"_s)
            label->setBuddy(GetDlgItem(IDC_MALE));
}

bool CVXApplicantBasicPage::OnInitDialog()
{
    CWaitCursor wait;
    CVXBaseApplicantPage::OnInitDialog();
    // A page without an applicant keeps its empty controls: there is nothing to fill the lists
    // for.
    if (!m_pApplicant)
        return true;
    const CVXApplicant& a = *m_pApplicant;
    VXFillCodeList(Item<QComboBox>(IDC_TITLE), ApplicantTitleSql(), VXBlank::Last, a.Title);
    VXFillCodeList(Item<QComboBox>(IDC_SOURCE), u"SELECT [Source] AS [keyfield] FROM [validVXSource] WHERE [InUse] = TRUE"_s,
                   VXBlank::Last, a.Source);
    if (auto* list = Item<CLookupCombo>(IDC_VACANCY_LIST)) {
        list->clear();
        QStringList refs;
        CVXDatabase::GetOpenVacancies(refs);
        for (const QString& ref : std::as_const(refs))
            list->AddString(ref);
        // The list offers open vacancies. The applicant's own may no longer be among them, so it
        // is added; otherwise the list could not show it.
        if (!a.VacancyRef.isEmpty() && list->findText(a.VacancyRef) < 0)
            list->AddString(a.VacancyRef);
    }
    // A stored applicant stays with its vacancy: the reference is shown, with the button
    // that opens the vacancy.
    const bool stored = IsStored();
    ShowItem(IDC_VACANCY_LABEL, !stored);
    ShowItem(IDC_VACANCY_LIST, !stored);
    ShowItem(IDC_VACANCY_TEXT_LABEL, stored);
    ShowItem(IDC_VACANCY_TEXT, stored);
    ShowItem(IDC_VACANCY_OPEN, stored);
    EnableItem(IDC_VACANCY_OPEN, stored);
    // Comes after the lists are filled, so that title, source and vacancy find their entries.
    UpdateData(false);
    // The post shown is the post of the vacancy the list shows.
    if (!stored)
        OnVacancyChange();
    return true;
}

// Moves the main details between record and controls. The required fields are checked when saving
// with validation on; after a Back the values are taken as they stand. The vacancy and the post
// are written to the record for an unsaved applicant only, so a stored one cannot be moved to
// another vacancy here.
void CVXApplicantBasicPage::ExchangePage(CDataExchange* pDX, bool validating)
{
    CVXApplicant& a = *m_pApplicant;
    const bool save = pDX->m_bSaveAndValidate;
    // An applicant who has not been stored has no number yet, so the box shows a placeholder.
    if (!save)
        SetDlgItemText(IDC_APPLICANT_REF, IsStored() ? QString::number(a.ApplicantID) : u"<<Undefined>>"_s);
    DDX_Text(pDX, IDC_SURNAME, a.Surname);
    if (save && validating) {
        DDV_Required(pDX, IDC_SURNAME, u"Surname must be entered."_s);
        DDV_NoCharacters(pDX, IDC_SURNAME, a.Surname, IDS_APPLICANT_SURNAME_CHARACTERS);
    }
    DDX_Text(pDX, IDC_FORENAME, a.Forename);
    if (save && validating)
        DDV_Required(pDX, IDC_FORENAME, u"Forename must be entered."_s);
    // The forename as loaded is the starting point from which OnForenameChange tells whether Known
    // As still follows it.
    if (!save)
        m_rememberedForename = a.Forename;
    DDX_Text(pDX, IDC_OTHER_NAMES, a.OtherNames);
    DDX_Text(pDX, IDC_KNOWN_AS, a.KnownAs);
    DDX_CodeCombo(pDX, IDC_TITLE, 0, a.Title);
    DDX_RadioPair(pDX, IDC_MALE, IDC_FEMALE, a.Sex);
    // For a stored applicant the reference goes one way, to the screen; it is not read back.
    if (IsStored()) {
        if (!save)
            SetDlgItemText(IDC_VACANCY_TEXT, a.VacancyRef);
    } else {
        DDX_CodeCombo(pDX, IDC_VACANCY_LIST, 0, a.VacancyRef);
        if (save && validating)
            DDV_Required(pDX, IDC_VACANCY_LIST, u"Vacancy Reference must be entered."_s);
    }
    // The post is the vacancy's: shown, never typed.
    if (save && !IsStored())
        a.Post = a.VacancyRef.trimmed().isEmpty() ? QString() : CVXDatabase::GetVacancyPost(a.VacancyRef);
    if (!save)
        SetDlgItemText(IDC_POST, a.Post);
    DDX_CodeCombo(pDX, IDC_SOURCE, 0, a.Source);
    DDX_Date(pDX, IDC_ENQUIRY_DATE, a.EnquiryDate, kInvalidDateMessage, false, true);
}

bool CVXApplicantBasicPage::OnSetActive()
{
    if (!CVXBaseApplicantPage::OnSetActive())
        return false;
    // The surname takes the focus each time the page is shown, ready for typing.
    if (QWidget* surname = GetDlgItem(IDC_SURNAME))
        surname->setFocus();
    SetLive();
    return true;
}

// Known As follows the forename until the user gives it a value of its own. With "An" in both,
// typing one more "n" makes both "Ann"; if Known As had been set to "Annie", it would stay.
void CVXApplicantBasicPage::OnForenameChange()
{
    const QString forename = GetDlgItemText(IDC_FORENAME);
    if (GetDlgItemText(IDC_KNOWN_AS) == m_rememberedForename)
        SetDlgItemText(IDC_KNOWN_AS, forename);
    // Remembered even when Known As was left alone, because the next comparison must be with the
    // forename as it was just before the next key.
    m_rememberedForename = forename;
}

// Sets the sex from the title chosen. An empty title leaves the radios as they are.
void CVXApplicantBasicPage::OnTitleChange()
{
    const QString title = GetDlgItemText(IDC_TITLE).trimmed().toLower();
    if (title.isEmpty())
        return;
    // "Mrs" also starts with "mr" and so has to be ruled out, while "Mister" does not and needs a
    // test of its own. The title was put in lower case above, so "MR" and "Mr" count alike.
    const bool male = (title.startsWith(u"mr"_s) && !title.startsWith(u"mrs"_s)) || title.startsWith(u"mister"_s);
    CheckDlgButton(IDC_MALE, male ? 1 : 0);
    CheckDlgButton(IDC_FEMALE, male ? 0 : 1);
}

// Shows the post of the vacancy selected in the list. With no selection the post is cleared and
// the database is not asked. The record itself gets its post in ExchangePage.
void CVXApplicantBasicPage::OnVacancyChange()
{
    auto* list = Item<QComboBox>(IDC_VACANCY_LIST);
    const QString ref = list && list->currentIndex() >= 0 ? list->currentText().trimmed() : QString();
    SetDlgItemText(IDC_POST, ref.isEmpty() ? QString() : CVXDatabase::GetVacancyPost(ref));
}

// The edits and lists do their extra work here and then go on to the base class, which marks the
// page as modified. The two buttons are finished here and return.
bool CVXApplicantBasicPage::OnCommand(int id, int code)
{
    if (id == IDC_FORENAME && code == EN_CHANGE)
        OnForenameChange();
    else if (id == IDC_TITLE && code == CBN_SELCHANGE)
        OnTitleChange();
    else if (id == IDC_VACANCY_LIST && code == CBN_SELCHANGE)
        OnVacancyChange();
    else if (id == IDC_ENQUIRY_PICK && code == BN_CLICKED) {
        VXRecordPickDate(this, IDC_ENQUIRY_DATE, this);
        return true;
    } else if (id == IDC_VACANCY_OPEN && code == BN_CLICKED) {
        // Opens the vacancy held in the record; without one the button does nothing.
        if (m_pApplicant && !m_pApplicant->VacancyRef.isEmpty())
            OpenVacancy(m_pApplicant->VacancyRef);
        return true;
    }
    return CVXBaseApplicantPage::OnCommand(id, code);
}

// ---- CVXApplicantAddressPage / Events / References -----------------------------------------

CVXApplicantAddressPage::CVXApplicantAddressPage(QWidget* parent)
    : CVXApplicantFieldsPage(u"Address"_s, ApplicantAddressFields(), parent, {{1810, u"Address:"_s}, {1816, u"Contact:"_s}})
{
}

CVXApplicantEvents1And2Page::CVXApplicantEvents1And2Page(QWidget* parent)
    : CVXApplicantFieldsPage(u"Events 1-2"_s, ApplicantEvents12Fields(), parent, {{1900, u"Event 1:"_s}, {1910, u"Event 2:"_s}})
{
}

CVXApplicantEvents3And4Page::CVXApplicantEvents3And4Page(QWidget* parent)
    : CVXApplicantFieldsPage(u"Events 3-4"_s, ApplicantEvents34Fields(), parent, {{1920, u"Event 3:"_s}, {1930, u"Event 4:"_s}})
{
}

CVXApplicantReference1Page::CVXApplicantReference1Page(QWidget* parent)
    : CVXApplicantFieldsPage(u"Reference 1"_s, ApplicantReference1Fields(), parent, {{1940, u"Details:"_s}})
{
    // 1942 is the title of the first reference: the page's first id, 1940, plus 2.
    SetListSql(1942, ApplicantTitleSql());
}

CVXApplicantReference2Page::CVXApplicantReference2Page(QWidget* parent)
    : CVXApplicantFieldsPage(u"Reference 2"_s, ApplicantReference2Fields(), parent, {{1960, u"Details:"_s}})
{
    // 1962 is the title of the second reference, 1960 plus 2, with the same list of titles.
    SetListSql(1962, ApplicantTitleSql());
}

// ---- CVXApplicantPersonalPage ----------------------------------------------------------------

CVXApplicantPersonalPage::CVXApplicantPersonalPage(QWidget* parent)
    : CVXApplicantFieldsPage(u"Personal"_s, ApplicantNoFields(), parent)
{
    // Laid out by hand: the age follows the date, and ethnic origin has a label of its own
    // that goes with it when the profile hides it.
    const AppFields& f = ApplicantPersonalFields();
    // The fields are taken by their place in ApplicantPersonalFields, so the indexes here must
    // follow its order.
    AddControls({
        {0, ControlKind::Group, u"Personal:"_s},
        {-1, ControlKind::Static, f[0].caption},
        f[0].Rule().Control(),
        {IDC_DOB_PICK, ControlKind::Button, u"..."_s},
        {-1, ControlKind::Static, u"Age:"_s},
        {IDC_AGE, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, f[1].caption},
        f[1].Rule().Control(),
        {-1, ControlKind::Static, f[2].caption},
        f[2].Rule().Control(),
        {IDC_ETHNIC_LABEL, ControlKind::Static, f[3].caption},
        f[3].Rule().Control(),
        f[4].Rule().Control(),
    });
    // The order of these three calls matters: OnInitDialog takes the queries by position, marital
    // status first, then nationality, then ethnic origin.
    SetListSql(IDC_MARITAL, u"SELECT [keyfield] FROM [v-status]"_s);
    SetListSql(IDC_NATIONALITY, u"SELECT [keyfield] FROM [v-nationality]"_s);
    SetListSql(IDC_ETHNIC, u"SELECT [keyfield] FROM [v-ethnic]"_s);
}

// Gives 1 when ethnic origin and disability are hidden, 2 when they are read-only and 0 when they
// are open. The stricter of the two columns wins: "Total" at 2 with "Main" at 1 gives 1.
int CVXApplicantPersonalPage::SensitiveAccess()
{
    // The same profile columns that hide or lock an employee's personal details.
    const int total = Session().PageAccess("Total");
    const int main = Session().PageAccess("Main");
    if (total == 1 || main == 1)
        return 1;
    if (total == 2 || main == 2)
        return 2;
    return 0;
}

// Thirty years and one month gives "30 years 1 month", and one year exactly gives "1 year 0
// months". Both counts start at zero, and if they are still zero after the call the text is empty,
// so an age under a month shows nothing.
QString CVXApplicantPersonalPage::AgeText(const QString& dateOfBirthText)
{
    int years = 0;
    int months = 0;
    DateDiffToToday(dateOfBirthText, &years, &months, CVXDatabase::Today());
    if (years == 0 && months == 0)
        return QString();
    QString text = u"%1 year"_s.arg(years);
    if (years != 1)
        text += u"s"_s;
    text += months == 1 ? u" %1 month"_s.arg(months) : u" %1 months"_s.arg(months);
    return text;
}

// Calls the base page's set-up and not that of CVXApplicantFieldsPage, which would fill all three
// lists, the ethnic origin among them, without asking what the profile allows.
bool CVXApplicantPersonalPage::OnInitDialog()
{
    CVXBaseApplicantPage::OnInitDialog();
    if (m_pApplicant) {
        CWaitCursor wait;
        const CVXApplicant& a = *m_pApplicant;
        VXFillCodeList(Item<QComboBox>(IDC_MARITAL), m_listSql[0].second, VXBlank::Last, a.MaritalStatus);
        VXFillCodeList(Item<QComboBox>(IDC_NATIONALITY), m_listSql[1].second, VXBlank::Last, a.Nationality);
        const int access = SensitiveAccess();
        // A hidden value is not even read into the list, so that nothing of it shows.
        if (access != 1)
            VXFillCodeList(Item<QComboBox>(IDC_ETHNIC), m_listSql[2].second, VXBlank::Last, a.EthnicOrigin);
        for (int id : {int(IDC_ETHNIC_LABEL), int(IDC_ETHNIC), int(IDC_DISABLED)}) {
            // Access 2 leaves the controls in view but disabled; access 1 takes them away together
            // with their label.
            ShowItem(id, access != 1);
            EnableItem(id, access == 0);
        }
    }
    UpdateData(false);
    ShowAge();
    // The age follows a date of birth typed, once the edit is left.
    if (QWidget* dateOfBirth = GetDlgItem(IDC_DATE_OF_BIRTH))
        new CFocusOutCall(dateOfBirth, [this] { ShowAge(); });
    SetLive();
    return true;
}

void CVXApplicantPersonalPage::ExchangePage(CDataExchange* pDX, bool)
{
    CVXApplicant& a = *m_pApplicant;
    const AppFields& f = ApplicantPersonalFields();
    const int access = SensitiveAccess();
    // Date of birth, marital status and nationality are exchanged whatever the access. These three
    // are text members, as std::get requires.
    for (int i = 0; i < 3; ++i)
        ExchangeField(pDX, f[i].Rule(), a.*std::get<QString CVXApplicant::*>(f[i].member));
    // Hidden: never shown, never written back; read-only: shown, never written back.
    if (access == 1 || (access == 2 && pDX->m_bSaveAndValidate))
        return;
    ExchangeField(pDX, f[3].Rule(), a.EthnicOrigin);
    ExchangeField(pDX, f[4].Rule(), a.Disabled);
}

// Reads the date from the edit and not from the record, so the age follows what has been typed
// before the page is exchanged.
void CVXApplicantPersonalPage::ShowAge()
{
    auto* edit = Item<CMaskEdit>(IDC_DATE_OF_BIRTH);
    QString dateText = edit ? edit->GetText() : QString();
    SetDlgItemText(IDC_AGE, AgeText(dateText));
}

bool CVXApplicantPersonalPage::OnCommand(int id, int code)
{
    if (id == IDC_DOB_PICK && code == BN_CLICKED) {
        VXRecordPickDate(this, IDC_DATE_OF_BIRTH, this);
        // Works the age out at once, without waiting for the date edit to lose the focus.
        ShowAge();
        return true;
    }
    return CVXApplicantFieldsPage::OnCommand(id, code);
}

// ---- CVXApplicantNotesPage ---------------------------------------------------------------

CVXApplicantNotesPage::CVXApplicantNotesPage(QWidget* parent) : CVXBaseApplicantPage(u"Notes"_s, parent)
{
    AddControls({
        {-1, ControlKind::Static, u"&Notes:"_s},
        {IDC_NOTES, ControlKind::MultiEdit, QString()},
        {-1, ControlKind::Static, u"R&ejection Reason:"_s},
        {IDC_REJECTION_REASON, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CLookupCombo(p); }},
    });
}

// The list offers the reasons in use. Whether it can be changed is settled later, by
// ShowRejection, each time the page is shown.
bool CVXApplicantNotesPage::OnInitDialog()
{
    CVXBaseApplicantPage::OnInitDialog();
    if (m_pApplicant)
        VXFillCodeList(Item<QComboBox>(IDC_REJECTION_REASON),
                       u"SELECT [RejectionReason] AS [KeyField] FROM [ValidVXRejectionReason] WHERE [InUse] = TRUE"_s,
                       VXBlank::Last, m_pApplicant->RejectionReason);
    UpdateData(false);
    return true;
}

// Asks the database whether the applicant is rejected and enables the reason to match. A failed
// read counts as not rejected. The answer is kept in m_bStoredRejected, which decides whether
// ExchangePage takes the reason back from the list.
void CVXApplicantNotesPage::ShowRejection()
{
    if (!m_pApplicant)
        return;
    CVXDatabase db;
    bool rejected = false;
    QString reason;
    if (!db.GetApplicantRejection(m_pApplicant->ApplicantID, rejected, reason))
        rejected = false;
    m_bStoredRejected = rejected;
    // The stored reason is taken over once, when the window first learns of the rejection. After
    // that its copy is already marked rejected, so a reason the user has changed but not saved is
    // not overwritten by a refresh.
    if (rejected && !m_pApplicant->Rejected) {
        // Rejected meanwhile by an action: the window's copy takes the stored decision.
        m_pApplicant->Rejected = true;
        m_pApplicant->RejectionReason = reason;
        if (auto* list = Item<QComboBox>(IDC_REJECTION_REASON)) {
            // A reason that is no longer in use is missing from the list, so it is added before
            // being selected.
            if (!reason.isEmpty() && list->findText(reason) < 0)
                CLookupCombo::AddString(list, reason);
            list->setCurrentIndex(list->findText(reason));
        }
    }
    EnableItem(IDC_REJECTION_REASON, rejected);
}

// The decision is read again on each visit, since an action may have changed it while another page
// was showing. The page is not live meanwhile, because the list is being set by the program and
// not by the user.
bool CVXApplicantNotesPage::OnSetActive()
{
    if (!CVXBaseApplicantPage::OnSetActive())
        return false;
    SetLive(false);
    ShowRejection();
    SetLive();
    return true;
}

// Puts the live state back as it was rather than switching it on, as a refresh may come while the
// page is not live.
void CVXApplicantNotesPage::OnRefresh()
{
    const bool live = m_bLive;
    SetLive(false);
    ShowRejection();
    SetLive(live);
}

void CVXApplicantNotesPage::ExchangePage(CDataExchange* pDX, bool)
{
    CVXApplicant& a = *m_pApplicant;
    // Notes are exchanged in both directions whatever the decision, unlike the rejection reason
    // below.
    DDX_Text(pDX, IDC_NOTES, a.Notes);
    // The reason belongs to a rejected applicant only; the save writes it only then.
    if (!pDX->m_bSaveAndValidate || m_bStoredRejected)
        DDX_CodeCombo(pDX, IDC_REJECTION_REASON, 0, a.RejectionReason);
}

// ---- CVXApplicantFirstActionPage ----------------------------------------------------------

namespace {
// Used both for the first fill and for the refill, so the two offer the same actions.
const QString kFirstActionsSql = QStringLiteral("SELECT [Action] AS [keyfield] FROM [validVXAction] WHERE [InUse] = TRUE");
} // namespace

CVXApplicantFirstActionPage::CVXApplicantFirstActionPage(QWidget* parent) : CVXBaseApplicantPage(u"First Action"_s, parent)
{
    AddControls({
        {0, ControlKind::Group, u"First Action:"_s},
        {-1, ControlKind::Static, u"F&irst Action:"_s},
        {IDC_ACTION,
         ControlKind::Custom,
         QString(),
         {},
         [](QWidget* p) {
             // Actions defined in another window while the wizard is open are offered too.
             auto* list = new CLookupCombo(p);
             // The refill is given the text now shown, which it passes on as the current value.
             list->SetRefill([](CLookupCombo& combo, const QString& shown) {
                 VXFillCodeList(&combo, kFirstActionsSql, VXBlank::None, shown);
             });
             return list;
         }},
        {-1, ControlKind::Static, u"&Owner:"_s},
        {IDC_OWNER, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CLookupCombo(p); }},
        {0, ControlKind::Group, u"Action Date:"_s},
        {IDC_CLOSING_DATE, ControlKind::Radio, u"Vacanc&y closing date"_s, ControlOptions{.group = true}},
        {IDC_SPECIFIC_DATE, ControlKind::Radio, u"&Specific Date:"_s},
        {-1, ControlKind::Static, u"Dat&e:"_s},
        {IDC_ACTION_DATE, ControlKind::Custom, QString(), {}, CFieldRule{.input = FieldInput::Date}.Factory()},
        {IDC_DATE_PICK, ControlKind::Button, u"..."_s},
        {0, ControlKind::Group, u"Narrative:"_s},
        {-1, ControlKind::Static, u"Cre&ation Narrative:"_s},
        {IDC_NARRATIVE, ControlKind::MultiEdit, QString(), ControlOptions{.maxLength = 255}},
    });
}

// Reads m_pFirstAction without a test, so SetFirstAction must have been called before the page is
// created; the view does this before it builds its sheet.
bool CVXApplicantFirstActionPage::OnInitDialog()
{
    CVXBaseApplicantPage::OnInitDialog();
    {
        CWaitCursor wait;
        VXFillCodeList(Item<QComboBox>(IDC_ACTION), kFirstActionsSql, VXBlank::None, m_pFirstAction->Action);
        VXFillCodeList(Item<QComboBox>(IDC_OWNER), u"SELECT [Initials] AS [keyfield] FROM [Users]"_s, VXBlank::None,
                       m_pFirstAction->Owner);
    }
    UpdateData(false);
    // Must follow UpdateData, because it reads the radios to decide whether the date can be typed.
    OnDateChoice();
    SetLive();
    return true;
}

// The vacancy may have been changed on the main page since the last visit, so it is read again.
// Without a closing date that choice is switched off and the specific date selected. With one, the
// choice is offered again but the user's selection is left alone.
bool CVXApplicantFirstActionPage::OnSetActive()
{
    if (!CVXBaseApplicantPage::OnSetActive())
        return false;
    CVXVacancy vacancy;
    if (m_pApplicant && CVXDatabase::ReadVacancy(m_pApplicant->VacancyRef, vacancy)) {
        if (vacancy.ClosingDate.trimmed().isEmpty()) {
            CheckDlgButton(IDC_SPECIFIC_DATE, 1);
            CheckDlgButton(IDC_CLOSING_DATE, 0);
            EnableItem(IDC_CLOSING_DATE, false);
        } else {
            EnableItem(IDC_CLOSING_DATE, true);
        }
    }
    // Run once more because the radios may just have been set above, and the date edit and its
    // button have to match them.
    OnDateChoice();
    return true;
}

void CVXApplicantFirstActionPage::OnDateChoice()
{
    const bool closing = IsDlgButtonChecked(IDC_CLOSING_DATE) == 1;
    EnableItem(IDC_ACTION_DATE, !closing);
    EnableItem(IDC_DATE_PICK, !closing);
}

// Puts the date that the chosen action proposes into the date edit, for example "07/03/2025" for 7
// March 2025. The edit is filled even while the closing date is selected and it is disabled. An
// action whose definition cannot be loaded leaves the date as it is.
void CVXApplicantFirstActionPage::OnActionChange()
{
    CVXAction definition;
    if (!CVXDatabase::LoadAction(GetDlgItemText(IDC_ACTION), definition))
        return;
    CVXProposedAction proposal;
    proposal.InitFromAction(definition, QString());
    if (auto* edit = Item<CMaskEdit>(IDC_ACTION_DATE))
        edit->SetData(DbDate::DayOf(proposal.ActionDate).toString(u"dd/MM/yyyy"_s));
}

// The date button is finished here; the radios and the action list go on to the base class, so
// that changing them marks the page as modified.
bool CVXApplicantFirstActionPage::OnCommand(int id, int code)
{
    if ((id == IDC_CLOSING_DATE || id == IDC_SPECIFIC_DATE) && code == BN_CLICKED)
        OnDateChoice();
    else if (id == IDC_ACTION && code == CBN_SELCHANGE)
        OnActionChange();
    else if (id == IDC_DATE_PICK && code == BN_CLICKED) {
        VXRecordPickDate(this, IDC_ACTION_DATE, this);
        return true;
    }
    return CVXBaseApplicantPage::OnCommand(id, code);
}

void CVXApplicantFirstActionPage::ExchangePage(CDataExchange* pDX, bool validating)
{
    CVXFirstAction& f = *m_pFirstAction;
    const bool save = pDX->m_bSaveAndValidate;
    DDX_CodeCombo(pDX, IDC_ACTION, 0, f.Action);
    if (save && validating)
        DDV_Required(pDX, IDC_ACTION, u"First action must be entered."_s);
    DDX_CodeCombo(pDX, IDC_OWNER, 0, f.Owner);
    DDX_RadioPair(pDX, IDC_CLOSING_DATE, IDC_SPECIFIC_DATE, f.UseClosingDate);
    DDX_Date(pDX, IDC_ACTION_DATE, f.ActionDate, kInvalidDateMessage, false, true);
    // Ten characters hold the day alone: "07/03/2025 00:00:00" is kept as "07/03/2025".
    if (save)
        f.ActionDate = f.ActionDate.left(10);
    // A date is required only when the specific date is chosen, since otherwise the vacancy's
    // closing date is used. PrepareCtrl comes before Fail so that the exchange knows which control
    // the failure belongs to.
    if (save && validating && !f.UseClosingDate && f.ActionDate.trimmed().isEmpty()) {
        pDX->PrepareCtrl(IDC_ACTION_DATE);
        AfxMessageBox(u"Action date must be specified."_s, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    DDX_Text(pDX, IDC_NARRATIVE, f.Narrative);
}

// ---- CVXApplicantView ----------------------------------------------------------------

CVXApplicantView::CVXApplicantView(CVXApplicantDoc* document, QWidget* parent)
    : CVXRecordView(document, ID_DELETE_APPLICANT, parent),
      m_basicPage(*new CVXApplicantBasicPage(this)),
      m_addressPage(*new CVXApplicantAddressPage(this)),
      m_personalPage(*new CVXApplicantPersonalPage(this)),
      m_notesPage(*new CVXApplicantNotesPage(this)),
      m_events12Page(*new CVXApplicantEvents1And2Page(this)),
      m_events34Page(*new CVXApplicantEvents3And4Page(this)),
      m_reference1Page(*new CVXApplicantReference1Page(this)),
      m_reference2Page(*new CVXApplicantReference2Page(this)),
      m_actionsPage(*new CVXApplicantActionsPage(this)),
      m_mailMergePage(*new CVXApplicantMailMergePage(this)),
      m_firstActionPage(*new CVXApplicantFirstActionPage(this)),
      m_costsPage(*new CVXApplicantCostsPage(this)),
      m_pDocument(document)
{
    // The documents page comes from a factory that may not be set; the pointer is then left as it
    // was, and the code below tests it before use.
    if (const auto& documents = RecruitmentPageFactories().applicantDocuments)
        m_pDocumentsPage = documents(this);
    // The view works on copies of its own. Edits reach the document through CommitPages, so what
    // the pages hold does not touch the document's record before that.
    m_applicant = document->m_applicant;
    m_firstAction = document->m_firstAction;
    for (CVXBaseApplicantPage* page : AllPages()) {
        // The pages share one record through this pointer. It is set before BuildSheet because the
        // pages read the record when they are created.
        page->SetApplicant(&m_applicant);
        page->SetDocument(document);
    }
    m_firstActionPage.SetFirstAction(&m_firstAction);
    BuildSheet();
    UpdateTitle();
}

// Lists the pages whether or not this window shows them. The constructor gives each page listed
// here its record and document, so a page left out would have neither.
QList<CVXBaseApplicantPage*> CVXApplicantView::AllPages() const
{
    QList<CVXBaseApplicantPage*> pages = {&m_basicPage,    &m_addressPage,   &m_personalPage,    &m_notesPage,
                                          &m_events12Page, &m_events34Page,  &m_reference1Page,  &m_reference2Page,
                                          &m_actionsPage,  &m_mailMergePage, &m_firstActionPage, &m_costsPage};
    if (m_pDocumentsPage)
        pages.append(m_pDocumentsPage);
    return pages;
}

// Chooses the pages and their order. A new applicant sees the main, address, personal and first
// action pages; a stored one sees the rest in place of the first action. The full list goes to the
// base class beside the ones shown.
void CVXApplicantView::BuildSheet()
{
    QList<CPropertyPage*> shown;
    if (m_pDocument->m_bNew)
        shown = {&m_basicPage, &m_addressPage, &m_personalPage, &m_firstActionPage};
    else {
        shown = {&m_basicPage,    &m_addressPage,  &m_personalPage,   &m_notesPage,     &m_costsPage,
                 &m_events12Page, &m_events34Page, &m_reference1Page, &m_reference2Page};
        if (m_pDocumentsPage)
            shown.append(m_pDocumentsPage);
        shown << &m_actionsPage << &m_mailMergePage;
    }
    QList<CPropertyPage*> pages;
    for (CVXBaseApplicantPage* page : AllPages())
        pages << page;
    // The pages set up their controls (which of them show) before the window takes its
    // size, so that every tab fits the window it opens in.
    CVXRecordView::BuildSheet(shown, pages, m_pDocument->m_bNew, [&shown] {
        for (CPropertyPage* page : std::as_const(shown))
            page->EnsureCreated();
    });
    // Once the frame holds the view and has laid it out, it takes the view's whole size.
    QTimer::singleShot(0, this, [this] {
        if (auto* frame = qobject_cast<CMDIChildWnd*>(parentWidget()))
            frame->FitToContent();
    });
}

// The opposite of CommitPages: the document's copies replace the view's, so edits not yet
// committed are lost.
void CVXApplicantView::Reload()
{
    m_applicant = m_pDocument->m_applicant;
    m_firstAction = m_pDocument->m_firstAction;
    ShowRecordOnPages();
    UpdateTitle();
}

// When the active page fails its checks, the result is false and the document keeps its old
// record. Otherwise record and first action are copied together, since an insert writes both.
bool CVXApplicantView::CommitPages()
{
    if (!CommitActivePage())
        return false;
    m_pDocument->m_applicant = m_applicant;
    m_pDocument->m_firstAction = m_firstAction;
    return true;
}

// With stored set, the status is read from the database, because an action may have changed it
// since this window loaded its record; otherwise the view's copy gives it.
void CVXApplicantView::UpdateTitle(bool stored)
{
    QString title;
    if (m_pDocument->IsUnsaved()) {
        title = u"New Applicant"_s;
    } else {
        QString status = m_applicant.GetStatusText();
        if (stored) {
            CVXDatabase db;
            status = db.GetApplicantStatus(m_applicant.ApplicantID);
        }
        // Name and status are put in by one call, so a percent sign and digit in a name are not
        // taken for a mark to replace.
        title = u"Applicant Maintenance - %1 - %2 [%3]"_s.arg(m_applicant.ApplicantID).arg(m_applicant.GetDisplayName(), status);
    }
    ShowTitle(title);
}

// Refreshes the page in front and the title. The record itself is not loaded again here, so what
// the user has typed and not saved stays.
void CVXApplicantView::OnRecruitmentUpdate()
{
    if (CPropertyPage* page = m_pSheet->GetActivePage())
        if (auto* applicantPage = qobject_cast<CVXBaseApplicantPage*>(page))
            applicantPage->OnRefresh();
    UpdateTitle(true);
}

// Leads from this applicant to a new employee. m_bConvertFallsBack decides what a No to the
// question means: when true a blank employee is opened, when false nothing is. The exits that set
// it to true restore that default for the next call.
void CVXApplicantView::OnConvertToEmployee()
{
    const CApplicantWindowHooks& hooks = ApplicantWindowHooks();
    // The hooks may be empty, and calling an empty function object throws, hence the test.
    auto blankEmployee = [&hooks] {
        if (hooks.newEmployee)
            hooks.newEmployee();
    };
    CShellFrame* shell = CShellFrame::Get();
    // When the shell already finds a window for a new employee, nothing is asked and no second one
    // is opened.
    if (shell && shell->FindChildByTitle(ID_NEW_EMPLOYEE, false)) {
        m_bConvertFallsBack = true;
        return;
    }
    // Converting is creating an employee: the right is checked here, whoever asked.
    if (!Session().May("NewEmployee")) {
        m_bConvertFallsBack = true;
        return;
    }
    // An unsaved applicant has no stored row to convert, so a blank employee is offered without
    // the question.
    if (m_pDocument->IsUnsaved()) {
        blankEmployee();
        m_bConvertFallsBack = true;
        return;
    }
    if (AfxMessageBox(kApplicantConvertQuestion, MB_YESNO) != IDYES) {
        if (m_bConvertFallsBack)
            blankEmployee();
        m_bConvertFallsBack = true;
        return;
    }
    CVXApplicantEmpIDset link;
    // Zero means that no employee is linked yet. Another value is the employee already made from
    // this applicant; it is named in the message and no second one is created.
    const long empId = link.GetEmployeeId(m_applicant.ApplicantID);
    if (empId != 0) {
        AfxMessageBox(kApplicantAlreadyConverted.arg(empId), MB_OK);
        m_bConvertFallsBack = true;
        return;
    }
    // Saved before the hook runs, because the hook is given only the id and what has been typed
    // here would otherwise not be in the stored row.
    if (!m_pDocument->OnSaveDocument()) {
        AfxMessageBox(kApplicantConvertSaveFailed, MB_OK);
        return;
    }
    if (hooks.newEmployeeFromApplicant)
        hooks.newEmployeeFromApplicant(m_applicant.ApplicantID);
    m_bConvertFallsBack = true;
}

// In this window the New Employee command means converting the applicant shown; other commands go
// to the base class.
bool CVXApplicantView::OnCmdMsg(int nID)
{
    if (m_pDocument && nID == ID_NEW_EMPLOYEE) {
        OnConvertToEmployee();
        return true;
    }
    return CVXRecordView::OnCmdMsg(nID);
}

// ---- CVXNewApplicantDlg ----------------------------------------------------------------

CVXNewApplicantDlg::CVXNewApplicantDlg(const QString& message, QWidget* parent) : CDialog(parent)
{
    setWindowTitle(u"New Applicant"_s);
    // The three radios form one group and their order gives m_nChoice its value, so it must agree
    // with the constants that OnFileSave compares with.
    AddControls({
        {IDC_MESSAGE, ControlKind::Static, message},
        {IDC_EXTRA, ControlKind::Radio, u"Add &extra details about this applicant"_s, ControlOptions{.group = true}},
        {IDC_ANOTHER, ControlKind::Radio, u"Add &another applicant"_s},
        {IDC_STOP, ControlKind::Radio, u"&Stop adding applicants"_s},
        {IDOK, ControlKind::DefButton, u"OK"_s},
        {IDCANCEL, ControlKind::Button, u"Cancel"_s},
    });
}

bool CVXNewApplicantDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    UpdateData(false);
    return true;
}

void CVXNewApplicantDlg::DoDataExchange(CDataExchange* pDX)
{
    // The choice is a position in the group counted from zero: details 0, another 1, stop 2.
    DDX_Radio(pDX, IDC_EXTRA, m_nChoice);
}

#include "moc_ApplicantWindow.cpp"
