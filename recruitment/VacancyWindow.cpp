/*
 * Runs the window in which a vacancy is entered, changed and deleted. The document holds the
 * record as loaded or last committed, while the view keeps a working copy whose address it gives
 * to its pages, so that they all edit the same one. CommitPages copies it back to the document and
 * has to succeed before a save or delete goes on; Reload copies the other way. Together m_bNew and
 * m_bSavedOnce decide between insert and update, whether the reference and post can be changed,
 * and which title shows. After a save or delete the other recruitment windows are told to update.
 */
#include "VacancyWindow.h"

#include "RecruitmentLogging.h"
#include "RecruitmentPages.h"
#include "VXControls.h"
#include "VacancyAdverts.h"
#include "VacancyApplicants.h"
#include "VacancyCosts.h"
#include "VacancyLetters.h"

#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "lookups/TabSets.h"
#include "platform/db/DbException.h"
#include "platform/ui/Commands.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/RecruitmentWindowKinds.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace {

enum : int { ID_DELETE_VACANCY = 32976 };
// The characters a vacancy reference may not hold: the quote and bar, and the wildcards
// of a search, so that a reference is always found as typed.
enum : unsigned { IDS_VACANCY_REF_CHARACTERS = 1529 };

void VacancyRegisterStrings()
{
    // The static's initialiser runs once however many pages are made. The page's constructor calls
    // this, so the text is registered before the exchange checks a reference against it.
    static const bool once = [] {
        RegisterStrings({{IDS_VACANCY_REF_CHARACTERS, u"'|*%?_"_s}});
        return true;
    }();
    Q_UNUSED(once);
}

// One table serves both the page's constructor, which makes the controls in this order, and
// DoDataExchange, which moves the values in it. The constructor opens its second group at the
// location, so moving that entry moves the group too, and the status has to stay before the closed
// date, whose rule depends on it.
const RecordFields<CVXVacancy>& VacancyMainFields()
{
    using R = CVXVacancy;
    using P = CVXVacancyBasicPage;
    static const RecordFields<R> fields{
        {.member = &R::VacancyRef,
         .id = P::IDC_REFERENCE,
         .caption = u"R&eference:"_s,
         .length = 10,
         .required = u"Vacancy reference must be entered."_s,
         .key = true},
        {.member = &R::Post, .id = P::IDC_POST, .caption = u"&Post:"_s, .input = FieldInput::Code},
        {.member = &R::Status, .id = P::IDC_STATUS, .caption = u"&Status:"_s, .input = FieldInput::Code},
        {.member = &R::ClosingDate,
         .id = P::IDC_CLOSING_DATE,
         .caption = u"&Application Closing Date:"_s,
         .input = FieldInput::Date,
         .pickerId = P::IDC_CLOSING_DATE_PICK},
        {.member = &R::TargetDate,
         .id = P::IDC_TARGET_DATE,
         .caption = u"Target Date To F&ill Vacancy:"_s,
         .input = FieldInput::Date,
         .pickerId = P::IDC_TARGET_DATE_PICK},
        {.member = &R::CreationDate,
         .id = P::IDC_CREATION_DATE,
         .caption = u"Date Vaca&ncy Created:"_s,
         .input = FieldInput::Date,
         .pickerId = P::IDC_CREATION_DATE_PICK,
         .required = u"Date vacancy created must be entered."_s},
        {.member = &R::DateVacancyClosed,
         .id = P::IDC_CLOSED_DATE,
         .caption = u"Date Vacancy Cl&osed:"_s,
         .input = FieldInput::Date,
         .pickerId = P::IDC_CLOSED_DATE_PICK},
        {.member = &R::Location,
         .id = P::IDC_LOCATION,
         .caption = u"&Location:"_s,
         .input = FieldInput::Code,
         .blankEntry = true},
        {.member = &R::Department,
         .id = P::IDC_DEPARTMENT,
         .caption = u"Depart&ment:"_s,
         .input = FieldInput::Code,
         .blankEntry = true},
        {.member = &R::SalaryBand,
         .id = P::IDC_SALARY_BAND,
         .caption = u"Salary Ban&d:"_s,
         .input = FieldInput::Code,
         .blankEntry = true},
        {.member = &R::SpecificSalary, .id = P::IDC_SPECIFIC_SALARY, .caption = u"Specific Salar&y:"_s, .length = 50},
    };
    return fields;
}

// The posts in use, read again each time the list drops down: a post added while the window
// is open is offered without starting it again.
const QString kVacancyPostsSql = QStringLiteral("SELECT [keyfield] FROM [v-position] WHERE [InUse] = TRUE");

// The comparison is exact and in capitals, as the page's status list spells it.
bool VacancyIsClosed(const QString& status)
{
    return status == u"CLOSED"_s;
}

} // namespace

int VacancyListWidth(const QString& header)
{
    int width = 0;
    // A column without a width of its own is measured by its caption: one of 70 and one unsized
    // with an 8-letter caption give 70 + 8 * kListCharWidth.
    for (const ListColumnDef& column : ParseListHeader(header))
        width += column.width > 0 ? column.width : int(column.caption.size()) * kListCharWidth;
    // The frame and the room of a vertical scroll bar.
    return width + 24;
}

// The key under which a vacancy's window is registered, "VAC V100" for V100. OnOpenDocument cuts
// off the four leading characters again, so the two must change together.
QString VacancyKey(const QString& vacancyRef)
{
    return u"VAC %1"_s.arg(vacancyRef);
}

bool OpenVacancy(const QString& vacancyRef)
{
    CShellFrame* shell = CShellFrame::Get();
    // Without the shell there is no registry to ask, and the caller gets false.
    if (!shell)
        return false;
    CDocTemplate* t = shell->Registry().FindTemplate(WindowKind::VXVacancyView);
    return shell->Registry().FindDocument(t, VacancyKey(vacancyRef));
}

// ---- CVXVacancyDoc -------------------------------------------------------------

CVXVacancyDoc::CVXVacancyDoc() : CVXRecordDoc(MB_YESNO | MB_ICONQUESTION)
{
}

// Null when there is no view yet or it is of another class, so callers test the result.
CVXVacancyView* CVXVacancyDoc::GetView() const
{
    return qobject_cast<CVXVacancyView*>(GetFirstView());
}

bool CVXVacancyDoc::OnNewDocument()
{
    m_vacancy = CVXVacancy();
    m_vacancy.Status = u"OPEN"_s;
    m_vacancy.CreationDate = CVXDatabase::TodayText();
    m_bNew = true;
    // The status and creation date filled in above do not count as changes by the user.
    m_bModified = false;
    return true;
}

bool CVXVacancyDoc::OnOpenDocument(const QString& pathName)
{
    // Drops "VAC " from the key, so "VAC V100" gives V100; a key with nothing after it is refused
    // without a message.
    const QString ref = pathName.mid(4);
    if (ref.isEmpty())
        return false;
    m_vacancy = CVXVacancy();
    bool loaded = false;
    {
        // The block ends the wait cursor before a message box can appear.
        CWaitCursor wait;
        loaded = m_db.LoadVacancy(ref, m_vacancy);
    }
    // The status as the database has it, kept apart because the Main page can change the record's
    // own status long before it is saved.
    m_storedStatus = m_vacancy.Status;
    m_bModified = false;
    if (!loaded)
        AfxMessageBox(kVacancyOpenFailed.arg(ref), MB_ICONEXCLAMATION);
    SetPathName(pathName);
    return loaded;
}

QString CVXVacancyDoc::SaveChangesQuestion() const
{
    return kVacancySaveChanges.arg(m_vacancy.VacancyRef, m_vacancy.Post);
}

bool CVXVacancyDoc::OnSaveDocument()
{
    // Edits reach the document's record only through this commit, so it comes before the write,
    // and a page that fails its checks stops the save. Without a view the record is written as it
    // stands.
    if (CVXVacancyView* view = GetView(); view && !view->CommitPages())
        return false;
    if (!WriteVacancy())
        return false;
    // Needed after a first save, when the title changes from "New Vacancy" to one with the
    // reference, post and status.
    if (CVXVacancyView* view = GetView())
        view->UpdateTitle();
    // Applicant windows show the vacancy's post and the lists its status.
    UpdateAllRecruitmentWindows();
    return true;
}

// Writes the document's record and resets the change flags only on success, so after a failure the
// edits still count as unsaved and can be tried again.
bool CVXVacancyDoc::WriteVacancy()
{
    QString reason;
    bool written = false;
    {
        CWaitCursor wait;
        try {
            // m_bNew stays set after the first save, as OnFileSave still needs it. m_bSavedOnce
            // therefore makes a second write an update, where another insert would repeat the same
            // reference.
            written = (m_bNew && !m_bSavedOnce) ? m_db.InsertVacancy(m_vacancy) : m_db.UpdateVacancy(m_vacancy);
        } catch (const CDBException& e) {
            // The message box gets at most 2000 characters of the error; the log gets the whole
            // text.
            reason = e.m_strError.left(2000);
            qCWarning(lcRecruitment).noquote() << "Writing a vacancy failed:" << e.m_strError;
            written = false;
        }
    }
    // Reached by an exception and by a plain false from the data layer; in the second case the
    // reason in the message is empty.
    if (!written) {
        AfxMessageBox(kVacancySaveFailed.arg(m_vacancy.VacancyRef, reason), MB_ICONEXCLAMATION);
        return false;
    }
    m_vacancy.ClearClosedDate();
    // Set only after a successful write, so a failed one leaves the earlier stored status for
    // OnDeleteVacancy.
    m_storedStatus = m_vacancy.Status;
    m_bModified = false;
    m_bSavedOnce = true;
    return true;
}

void CVXVacancyDoc::OnFileSave()
{
    if (!CanSave() || !OnSaveDocument())
        return;
    // A stored vacancy is finished once saved. A new one, entered on Main alone, leads to the
    // question whether to open it again, this time with every tab.
    if (!m_bNew) {
        CloseWindow();
        return;
    }
    // The question and the reference are copied before CloseWindow, so that what follows uses
    // locals alone and does not depend on the document still being there.
    const QString question = kVacancyAdded.arg(m_vacancy.VacancyRef, m_vacancy.Post);
    const QString ref = m_vacancy.VacancyRef;
    CloseWindow();
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES)
        OpenVacancy(ref);
}

QString CVXVacancyDoc::CancelQuestion() const
{
    return IsUnsaved() ? kVacancyCancelNew : kVacancyCancelChanges.arg(m_vacancy.VacancyRef, m_vacancy.Post);
}

void CVXVacancyDoc::OnDeleteVacancy()
{
    if (!CanDelete())
        return;
    CVXVacancyView* view = GetView();
    // Committed first, so that the status tested below is the one on the screen.
    if (view && !view->CommitPages())
        return;
    if (!VacancyIsClosed(m_vacancy.Status)) {
        AfxMessageBox(kVacancyDeleteNotClosed, MB_OK);
        return;
    }
    // No is the default button, so Return pressed by habit deletes nothing.
    if (AfxMessageBox(kVacancyDeleteQuestion.arg(m_vacancy.VacancyRef, m_vacancy.Post),
                      MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2)
        != IDYES)
        return;
    const QString ref = m_vacancy.VacancyRef;
    // The stored status goes along because the one tested above may be an unsaved change: CLOSED
    // on the screen while the database still has OPEN.
    const CResult result = m_db.DeleteVacancy(ref, m_storedStatus);
    if (!result) {
        // The data layer rolled the whole delete back; the vacancy stays as it was, and the
        // user learns why (a refusal or the database's own text).
        qCWarning(lcRecruitment).noquote() << "Deleting a vacancy failed:" << result.Text();
        AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
        return;
    }
    // What is left in the window belongs to a deleted record, so it must not count as changes to
    // be saved.
    m_bModified = false;
    // The applicant windows of this vacancy and its own window are closed before the general
    // update, which is meant for the windows that remain.
    CloseVacancyApplicants(ref);
    CloseWindow();
    UpdateAllRecruitmentWindows();
}

// ---- CVXVacancyListPage ----------------------------------------------------------

bool CVXVacancyListPage::OnSetActive()
{
    if (!CVXBaseVacancyPage::OnSetActive())
        return false;
    // Filled each time the page is shown, so it picks up what changed while another tab was in
    // front.
    FillList();
    return true;
}

// ---- CVXVacancyBasicPage ---------------------------------------------------------

CVXVacancyBasicPage::CVXVacancyBasicPage(QWidget* parent) : CVXBaseVacancyPage(u"Main"_s, parent)
{
    VacancyRegisterStrings();
    std::vector<CControlSpec> controls;
    controls.emplace_back(0, ControlKind::Group, u"Vacancy:"_s);
    for (const RecordField<CVXVacancy>& f : VacancyMainFields()) {
        const CFieldRule r = f.Rule();
        // Fields before the location fall under "Vacancy:", those from it onwards under
        // "Details:".
        if (r.id == IDC_LOCATION)
            controls.emplace_back(0, ControlKind::Group, u"Details:"_s);
        controls.emplace_back(-1, ControlKind::Static, r.caption);
        CControlSpec spec = r.Control();
        // The post needs a list with a refill callback, so its control is made here instead of by
        // its rule. The callback passes the post shown at that moment, where OnInitDialog passes
        // the one in the record.
        if (r.id == IDC_POST) {
            spec.factory = [](QWidget* p) {
                auto* combo = new CLookupCombo(p);
                combo->SetSorted(true);
                combo->SetRefill([](CLookupCombo& list, const QString& shown) {
                    VXFillCodeList(&list, kVacancyPostsSql, VXBlank::None, shown);
                });
                return combo;
            };
        }
        if (r.id == IDC_REFERENCE) {
            // References are kept in capitals.
            spec.kind = ControlKind::Custom;
            spec.factory = VXUpperCaseEdit(10);
        }
        controls.push_back(spec);
        // Only fields with a picker id, here the dates, get a "..." button straight after their
        // box.
        if (r.pickerId)
            controls.emplace_back(r.pickerId, ControlKind::Button, u"..."_s);
    }
    AddControls(controls);
}

bool CVXVacancyBasicPage::OnInitDialog()
{
    CWaitCursor wait;
    CVXBaseVacancyPage::OnInitDialog();
    // Needs SetVacancy to have been called; the view's constructor does so for its pages before it
    // builds the sheet.
    const CVXVacancy& v = *m_pVacancy;
    VXFillCodeList(Item<QComboBox>(IDC_POST), kVacancyPostsSql, VXBlank::None, v.Post);
    VXFillCodeList(Item<QComboBox>(IDC_LOCATION), u"SELECT [LocCode] AS [keyfield] FROM [v-loc] WHERE [InUse] = TRUE"_s,
                   VXBlank::AfterFirst, v.Location);
    VXFillCodeList(Item<QComboBox>(IDC_DEPARTMENT), u"SELECT [DeptCode] AS [keyfield] FROM [v-dept] WHERE [InUse] = TRUE"_s,
                   VXBlank::AfterFirst, v.Department);
    VXFillCodeList(Item<QComboBox>(IDC_SALARY_BAND),
                   u"SELECT [SalaryBand] AS [keyfield] FROM [v-salaryband] WHERE [InUse] = TRUE"_s, VXBlank::AfterFirst,
                   v.SalaryBand);
    if (auto* status = Item<CLookupCombo>(IDC_STATUS)) {
        status->clear();
        status->FillFromArray({u"OPEN"_s, u"SUSPENDED"_s, u"CLOSED"_s}, -1, false);
    }
    const bool isNew = m_pDocument && m_pDocument->m_bNew && !m_pDocument->m_bSavedOnce;
    // The reference identifies the stored record and its window, so it can be typed only until the
    // first save.
    if (auto* ref = Item<QLineEdit>(IDC_REFERENCE))
        ref->setReadOnly(!isNew);
    // A stored vacancy's post is shown, not changed.
    EnableItem(IDC_POST, isNew);
    const bool closed = VacancyIsClosed(v.Status);
    EnableItem(IDC_CLOSED_DATE, closed);
    EnableItem(IDC_CLOSED_DATE_PICK, closed);
    // Comes after the fills, so that the codes are in their lists when the exchange selects them.
    UpdateData(false);
    return true;
}

// Moves the table's fields between the controls and the view's copy, with rules of its own for the
// closed date, the post and the reference.
void CVXVacancyBasicPage::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pVacancy)
        return;
    CVXVacancy& v = *m_pVacancy;
    const bool isNew = m_pDocument && m_pDocument->m_bNew && !m_pDocument->m_bSavedOnce;
    const RecordFields<CVXVacancy>& fields = VacancyMainFields();
    for (const RecordField<CVXVacancy>& f : fields) {
        const CFieldRule rule = f.Rule();
        // Each member is taken as a QString, so a field of another type in the table would need
        // its own handling here.
        QString& value = v.*std::get<QString CVXVacancy::*>(f.member);
        if (rule.id == IDC_CLOSED_DATE) {
            // A date, and required, only while the vacancy is closed; the text of another
            // status is dropped when the vacancy is written.
            const bool closed = VacancyIsClosed(v.Status);
            // Loading shows the date whatever the status. Saving reads it only for a closed
            // vacancy; with OPEN or SUSPENDED the box is passed over and the member keeps its
            // value.
            if (closed || !pDX->m_bSaveAndValidate)
                DDX_Date(pDX, rule.id, value, closed ? u"Date vacancy closed must be entered."_s : kInvalidDateMessage, closed,
                         true);
            continue;
        }
        // The box is disabled for a stored vacancy, so its text is not read back and the record's
        // post stands.
        if (rule.id == IDC_POST && pDX->m_bSaveAndValidate && !isNew)
            continue;
        ExchangeField(pDX, rule, value);
        if (rule.id == IDC_REFERENCE)
            DDV_NoCharacters(pDX, rule.id, value, IDS_VACANCY_REF_CHARACTERS);
        // On saving, this is reached only for a new vacancy, since the test above has passed over
        // a stored one.
        if (rule.id == IDC_POST && pDX->m_bSaveAndValidate)
            DDV_Required(pDX, rule.id, u"Post must be entered."_s);
    }
}

bool CVXVacancyBasicPage::OnSetActive()
{
    if (!CVXBaseVacancyPage::OnSetActive())
        return false;
    SetLive();
    return true;
}

bool CVXVacancyBasicPage::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        const std::pair<int, int> pickers[] = {{IDC_CLOSING_DATE_PICK, IDC_CLOSING_DATE},
                                               {IDC_TARGET_DATE_PICK, IDC_TARGET_DATE},
                                               {IDC_CREATION_DATE_PICK, IDC_CREATION_DATE},
                                               {IDC_CLOSED_DATE_PICK, IDC_CLOSED_DATE}};
        for (const auto& [pick, edit] : pickers) {
            if (id == pick) {
                VXRecordPickDate(this, edit, this);
                return true;
            }
        }
    }
    // Handled before the general change test below, because a refused status must not mark the
    // vacancy as changed; OnStatusChange sets the flag itself once the change is allowed.
    if (id == IDC_STATUS && code == CBN_SELCHANGE) {
        OnStatusChange();
        return true;
    }
    if (code == EN_CHANGE || code == CBN_SELCHANGE)
        SetModified();
    return CVXBaseVacancyPage::OnCommand(id, code);
}

// Asks the data layer whether the status may change, then either puts the old one back in the list
// or takes the new one into the record at once.
void CVXVacancyBasicPage::OnStatusChange()
{
    auto* list = Item<QComboBox>(IDC_STATUS);
    if (!list || !m_pVacancy)
        return;
    // The record still holds the old status, as no exchange has run since the choice was made.
    const QString oldStatus = m_pVacancy->Status;
    const QString newStatus = list->currentText();
    if (list->currentIndex() < 0 || newStatus == oldStatus)
        return;
    QString reason;
    bool allowed = false;
    {
        CWaitCursor wait;
        allowed = m_db.CanChangeStatus(*m_pVacancy, newStatus, reason);
    }
    if (!allowed) {
        AfxMessageBox(kVacancyStatusRefused.arg(oldStatus, newStatus, reason), MB_OK);
        // Blocks the list's signals while the old status is put back, so that this does not arrive
        // as another choice by the user.
        const QSignalBlocker blocker(list);
        list->setCurrentIndex(list->findText(oldStatus));
        return;
    }
    // Stored now instead of at the next exchange, because UpdateTitle reads the status from this
    // record.
    m_pVacancy->Status = newStatus;
    if (m_pDocument) {
        m_pDocument->SetModifiedFlag();
        if (CVXVacancyView* view = m_pDocument->GetView())
            view->UpdateTitle();
    }
    const bool closed = VacancyIsClosed(newStatus);
    if (closed) {
        auto* edit = Item<CMaskEdit>(IDC_CLOSED_DATE);
        // Only an empty box gets today's date. A vacancy set to CLOSED, back to OPEN and to CLOSED
        // again keeps the date still in its box.
        if (edit && edit->GetData().trimmed().isEmpty())
            edit->SetData(CVXDatabase::Today().toString(u"dd/MM/yyyy"_s));
    }
    EnableItem(IDC_CLOSED_DATE, closed);
    EnableItem(IDC_CLOSED_DATE_PICK, closed);
}

// ---- CVXVacancyNotesPage ---------------------------------------------------------

CVXVacancyNotesPage::CVXVacancyNotesPage(QWidget* parent) : CVXBaseVacancyPage(u"Notes"_s, parent)
{
    AddControls({{-1, ControlKind::Static, u"&Notes:"_s}, {IDC_NOTES, ControlKind::MultiEdit, QString()}});
}

void CVXVacancyNotesPage::DoDataExchange(CDataExchange* pDX)
{
    // The text goes straight into the view's shared copy and reaches the document with the next
    // commit.
    if (m_pVacancy)
        DDX_Text(pDX, IDC_NOTES, m_pVacancy->Notes);
}

bool CVXVacancyNotesPage::OnSetActive()
{
    if (!CVXBaseVacancyPage::OnSetActive())
        return false;
    SetLive();
    return true;
}

bool CVXVacancyNotesPage::OnCommand(int id, int code)
{
    if (id == IDC_NOTES && code == EN_CHANGE)
        SetModified();
    return CVXBaseVacancyPage::OnCommand(id, code);
}

// ---- CVXVacancyView ----------------------------------------------------------------

CVXVacancyView::CVXVacancyView(CVXVacancyDoc* document, QWidget* parent)
    : CVXRecordView(document, ID_DELETE_VACANCY, parent),
      m_basicPage(*new CVXVacancyBasicPage(this)),
      m_advertsPage(*new CVXVacancyAdvertsPage(this)),
      m_costsPage(*new CVXVacancyCostsPage(this)),
      m_notesPage(*new CVXVacancyNotesPage(this)),
      m_applicantsPage(*new CVXVacancyApplicantsPage(this)),
      m_actionsPage(*new CVXVacancyActionsPage(this)),
      m_mailMergePage(*new CVXVacancyMailMergePage(this)),
      m_pDocument(document)
{
    // This page comes from a registered factory; when there is none, AllPages leaves the tab out.
    if (const auto& documents = RecruitmentPageFactories().vacancyDocuments)
        m_pDocumentsPage = documents(this);
    m_vacancy = document->m_vacancy;
    for (CVXBaseVacancyPage* page : AllPages()) {
        // Pages keep the address of the view's copy, so a later assignment to m_vacancy, as in
        // Reload, reaches them without another call.
        page->SetVacancy(&m_vacancy);
        page->SetDocument(document);
    }
    // A new vacancy is entered on Main alone, as a wizard; a stored one shows every tab.
    QList<CPropertyPage*> pages;
    for (CVXBaseVacancyPage* page : AllPages())
        pages << page;
    // The first list holds the pages to start with, the second every page, also for a new vacancy.
    BuildSheet(document->m_bNew ? QList<CPropertyPage*>{&m_basicPage} : pages, pages, document->m_bNew);
    UpdateTitle();
}

// The constructor uses this list both to hand out the record and to build the sheet, so a page
// added here gets both.
std::vector<CVXBaseVacancyPage*> CVXVacancyView::AllPages()
{
    // A stored vacancy's tabs, in the order they show.
    std::vector<CVXBaseVacancyPage*> pages = {&m_basicPage,      &m_advertsPage, &m_costsPage,    &m_notesPage,
                                              &m_applicantsPage, &m_actionsPage, &m_mailMergePage};
    if (m_pDocumentsPage)
        pages.push_back(m_pDocumentsPage);
    return pages;
}

// Only the page in front is refreshed; the list pages fill themselves again when they are next
// shown.
void CVXVacancyView::OnRecruitmentUpdate()
{
    if (CPropertyPage* page = m_pSheet->GetActivePage())
        if (auto* vacancyPage = qobject_cast<CVXBaseVacancyPage*>(page))
            vacancyPage->OnRecruitmentRefresh();
}

CVXBaseVacancyPage* CVXVacancyView::GetPage(int index) const
{
    // An index outside the sheet gives null. The unchecked cast relies on the sheet holding only
    // pages that derive from CVXBaseVacancyPage.
    return index >= 0 && index < m_pSheet->GetPageCount() ? static_cast<CVXBaseVacancyPage*>(m_pSheet->GetPage(index)) : nullptr;
}

// The reverse of CommitPages: the document's record replaces the view's copy, and edits not yet
// committed are lost.
void CVXVacancyView::Reload()
{
    m_vacancy = m_pDocument->m_vacancy;
    ShowRecordOnPages();
    UpdateTitle();
}

bool CVXVacancyView::CommitPages()
{
    // When the active page fails its checks the document's record stays as it was.
    if (!CommitActivePage())
        return false;
    m_pDocument->m_vacancy = m_vacancy;
    return true;
}

void CVXVacancyView::UpdateTitle()
{
    // Built from the view's copy, so a status changed but not saved already shows, as in "Vacancy
    // Maintenance - V100 - CLERK [OPEN]". The three texts go in with one arg call, so a "%1"
    // inside a post is not taken for a placeholder.
    const QString title = m_pDocument->m_bNew && !m_pDocument->m_bSavedOnce
        ? u"New Vacancy"_s
        : u"Vacancy Maintenance - %1 - %2 [%3]"_s.arg(m_vacancy.VacancyRef, m_vacancy.Post, m_vacancy.Status);
    ShowTitle(title);
}

#include "moc_VacancyWindow.cpp"
