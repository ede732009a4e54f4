/*
 * Produces recruitment letters by mail merge through a three-page wizard, and shows the queue of
 * letters from which merges, deletions and jumps to the applicant or vacancy are started.
 * OpenMailMergeWizard fills one merge document with items, and the wizard pages share that
 * document: the first stores the print choice, the second runs Produce, the third records whether
 * to mark the letters. Nothing is marked while the pages run; the marking happens in
 * CanCloseFrame, which reads what Finish left in the document. Cleanup discards the results of a
 * production, so it has to come after the marking and before each new production.
 */
#include "RecruitmentMerge.h"

#include "DocumentSets.h"
#include "recruitment/RecruitmentLogging.h"

#include "documents/DocumentsWindowKinds.h"
#include "framework/BaseWindows.h"
#include "framework/ChildFrame.h"
#include "framework/ListCtrlEX.h"
#include "framework/ShellFrame.h"
#include "framework/WindowRegistry.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/ApplicantActions.h"
#include "recruitment/ApplicantActionsDiary.h"
#include "recruitment/VXDatabase.h"
#include "recruitment/VXMergeFile.h"
#include "recruitment/VacancyWindow.h"

#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Starts with the widget itself and climbs the parent chain, so it works from a page however deep
// the property sheet has nested it. Null means that the widget is not inside a wizard view.
CVXMailMergeOperationView* MailMergeViewOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* view = qobject_cast<CVXMailMergeOperationView*>(w))
            return view;
    return nullptr;
}

// Closes the frame around the wizard, which leads to the document's CanCloseFrame; a page outside
// a wizard view closes nothing.
void MailMergeCloseWindow(QWidget* page)
{
    if (CVXMailMergeOperationView* view = MailMergeViewOf(page))
        CloseParentFrame(view);
}

} // namespace

// ---- the document ----------------------------------------------------------------------------

CVXMailMergeOperationDoc::CVXMailMergeOperationDoc() = default;

// Covers a document destroyed without passing through CanCloseFrame. After a normal close Cleanup
// has already run and finds nothing left to release.
CVXMailMergeOperationDoc::~CVXMailMergeOperationDoc()
{
    Cleanup();
}

// Empties the list of letters but leaves the results of a production alone; those belong to
// Cleanup.
void CVXMailMergeOperationDoc::Reset()
{
    Template.clear();
    ItemCount = 0;
    Items.clear();
}

// The first item decides the template for the whole merge. With items of templates A, A and B,
// Template stays A and all three letters are produced from A, so the items of one merge should
// share a template.
void CVXMailMergeOperationDoc::AddItem(const CVXMergeItem& item)
{
    Items << item;
    if (++ItemCount == 1)
        Template = item.Template;
}

void CVXMailMergeOperationDoc::UpdateAllViews()
{
    for (CMDIChildWnd* frame : GetFrames())
        if (auto* view = qobject_cast<CVXMailMergeOperationView*>(frame->widget()))
            view->OnUpdate();
}

// Writes the records to a temporary data file, loads the template's bytes and merges the two. True
// means that at least one letter was merged and the result was opened; m_merged then holds the
// positions of the good letters for MarkItems. After a false return the temporary file and the
// record set may still exist, and they stay until the next Cleanup.
bool CVXMailMergeOperationDoc::Produce()
{
    if (Items.isEmpty())
        return false;
    Cleanup();
    try {
        MergeFile = VXMergeTemporaryPath();
        if (MergeFile.isEmpty())
            return false;
        if (!WriteDataFile(MergeFile, true))
            return false;
        // m_nWritten counts the records written before the first missing one, so it is also the
        // index of the item that stopped the run. With five items and m_nWritten at 3, the message
        // names item 3, the fourth letter, and items 0 to 2 go on to the merge.
        if (m_nWritten < Items.size()) {
            // The letters after a missing applicant or vacancy have no record: they are
            // neither merged nor marked, and the user is told which letter stopped the run.
            const CVXMergeItem& missing = Items.at(m_nWritten);
            AfxMessageBox(u"The letter for applicant %1 cannot be produced: the applicant or the vacancy no longer exists.\n\n"
                          "Only the letters before it are merged; the others stay in the queue."_s.arg(missing.ApplicantID),
                          MB_ICONEXCLAMATION);
            if (m_nWritten == 0)
                return false;
        }
        // The set is a member because the merge gets a pointer to its m_Document buffer. It stays
        // alive until Cleanup, after the merged document has gone.
        m_pSet = std::make_unique<CVXStdDocSet>();
        m_pSet->m_params = {Template};
        if (!CBaseSet::OpenSet(u"[VXStdDoc] WHERE [Description] = ?"_s, m_pSet.get(), CRecordset::forwardOnly,
                               CRecordset::readOnly)
            || m_pSet->IsEOF())
            return false;
        const CStorageDoc::MergeOutcome outcome =
            CStorageDoc::MergeWithDataFile(m_pDocument, m_pSet.get(), &m_pSet->m_Document, MergeFile, PrintDirectly, Template);
        // Only the letters in the merged document count as produced, and only once the user has
        // seen them: a document no application opened leaves every letter in the queue.
        KeptAs = outcome.keptAs;
        if (outcome.letters == 0 || !outcome.opened)
            return false;
        // Record numbers in the data file equal positions in Items, as the written records are the
        // first m_nWritten items. With three written and failedRecords holding 1, m_merged becomes
        // 0 and 2, and letter 1 is not marked as produced.
        for (int i = 0; i < m_nWritten; ++i)
            if (!outcome.failedRecords.contains(i))
                m_merged.insert(i);
    } catch (const CDBException& e) {
        qCWarning(lcRecruitment).noquote() << "A recruitment mail merge failed:" << e.m_strError;
        return false;
    }
    return true;
}

// Marking as produced takes just the letters in m_merged, so failed or unwritten ones stay in the
// queue. Marking as not produced takes every letter, merged or not. Items with a negative ActionID
// are passed over in both cases. Must run before Cleanup, which empties m_merged.
void CVXMailMergeOperationDoc::MarkItems(bool produced)
{
    QList<long> ids;
    for (int i = 0; i < Items.size(); ++i)
        if (Items.at(i).ActionID >= 0 && (!produced || m_merged.contains(i)))
            ids << Items.at(i).ActionID;
    if (ids.isEmpty())
        return;
    const CResult result = CVXDatabase::SetLettersState(ids, produced ? 1 : 0);
    if (!result)
        AfxMessageBox(result.Text(), MB_ICONEXCLAMATION);
}

// Releases in reverse order of creation: the merged document first, then the set and the data file
// it was made from. Each part is tested before it is released, so repeated calls do no harm. The
// path is cleared after the removal, so a later call cannot delete a file that has since taken the
// same name.
void CVXMailMergeOperationDoc::Cleanup()
{
    if (m_pDocument) {
        m_pDocument->Discard();
        m_pDocument.reset();
    }
    if (m_pSet) {
        if (m_pSet->IsOpen())
            m_pSet->Close();
        m_pSet.reset();
    }
    if (!MergeFile.isEmpty()) {
        QFile::remove(MergeFile);
        MergeFile.clear();
    }
    m_nWritten = 0;
    m_merged.clear();
    KeptAs.clear();
}

// Offers to save the modified applicant and vacancy windows before the wizard starts. No goes on
// without saving; Cancel, or a save that fails, returns false and refuses the new document. Saves
// done before a failing one are not undone.
bool CVXMailMergeOperationDoc::OnNewDocument()
{
    CShellFrame* shell = CShellFrame::Get();
    if (!shell || !shell->MdiArea())
        return true;
    // Applicant windows first, then vacancy windows; a new record still being entered is
    // not offered: it is not complete and takes no part in a merge.
    QList<std::function<bool()>> saves;
    // The changes are gathered first and saved later, so that one question covers all windows and
    // nothing is saved until it has been answered.
    const QList<QMdiSubWindow*> windows = shell->MdiArea()->subWindowList();
    for (QMdiSubWindow* window : windows)
        if (auto* view = qobject_cast<CVXApplicantView*>(window->widget()))
            if (CVXApplicantDoc* doc = view->GetDocument(); doc && doc->IsModified() && !doc->IsUnsaved())
                saves << [doc] {
                    // The modified flag is cleared only after a successful save, so a window whose
                    // save failed still counts as changed.
                    if (!doc->OnSaveDocument())
                        return false;
                    doc->SetModifiedFlag(false);
                    return true;
                };
    for (QMdiSubWindow* window : windows)
        if (auto* view = qobject_cast<CVXVacancyView*>(window->widget()))
            if (CVXVacancyDoc* doc = view->GetDocument(); doc && doc->IsModified() && !doc->m_bNew)
                saves << [doc] {
                    if (!doc->OnSaveDocument())
                        return false;
                    doc->SetModifiedFlag(false);
                    return true;
                };
    if (saves.isEmpty())
        return true;
    const int answer = AfxMessageBox(kMailMergeUnsavedQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        for (const auto& save : saves)
            if (!save())
                return false;
    return true;
}

// Never refuses the close. The work is done once, on the first call; without Finish, as after
// Cancel, no letter changes its state and the production is just discarded.
bool CVXMailMergeOperationDoc::CanCloseFrame(CMDIChildWnd* frame)
{
    Q_UNUSED(frame);
    if (m_bClosed)
        return true;
    // Set before the marking because MarkItems can show a message box, and a second close request
    // arriving meanwhile must not mark the letters again.
    m_bClosed = true;
    // The marking needs to know what the production merged: clean up after it.
    if (Finished) {
        CWaitCursor wait;
        MarkItems(MarkProduced);
    }
    Cleanup();
    // Comes after the marking, so that the other windows reload the new letter states.
    if (Finished)
        UpdateAllRecruitmentWindows();
    return true;
}

// Also sets m_nWritten, which Produce compares with the number of items to find out whether the
// run stopped early.
bool CVXMailMergeOperationDoc::WriteDataFile(const QString& fileName, bool withData)
{
    return WriteVXMergeDataFile(fileName, Items, withData, &m_nWritten);
}

// This is not the file Produce merges from: that one has a temporary path of its own and is
// removed by Cleanup.
QString CVXMailMergeOperationDoc::GetMergeFileName()
{
    return VXMergeFilePath();
}

// Uses a throwaway document without items and asks for no data. The name is passed as an argument
// and not kept in MergeFile, so the Cleanup in the document's destructor leaves the written file
// in place.
bool CVXMailMergeOperationDoc::WriteMergeFileHeader(const QString& fileName)
{
    CVXMailMergeOperationDoc doc;
    return doc.WriteDataFile(fileName, false);
}

// ---- the pages --------------------------------------------------------------------------------

CVXMailMergeOperationInitialSettingsPage::CVXMailMergeOperationInitialSettingsPage(CVXMailMergeOperationDoc* document,
                                                                                   QWidget* parent)
    : CPropertyPage(u"Initial Settings"_s, parent), m_pDoc(document)
{
    AddControls({
        {-1, ControlKind::Static, u"Standard Document:"_s},
        {IDC_TEMPLATE, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, u"Total applicants:"_s},
        {IDC_COUNT, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Group, u"Printing:"_s},
        {IDC_PRINT, ControlKind::Radio, u"&Print mail merged document directly"_s, ControlOptions{.group = true}},
        {IDC_REVIEW, ControlKind::Radio, u"R&eview mail merged document first"_s},
    });
}

// Both radio buttons are set from PrintDirectly, so a choice not yet stored by OnWizardNext is
// overwritten.
void CVXMailMergeOperationInitialSettingsPage::ShowDocument()
{
    SetDlgItemText(IDC_TEMPLATE, m_pDoc->Template);
    SetDlgItemText(IDC_COUNT, QString::number(m_pDoc->ItemCount));
    CheckDlgButton(IDC_PRINT, m_pDoc->PrintDirectly ? 1 : 0);
    CheckDlgButton(IDC_REVIEW, m_pDoc->PrintDirectly ? 0 : 1);
}

bool CVXMailMergeOperationInitialSettingsPage::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_NEXT);
    // What an earlier production made is discarded before a new one.
    m_pDoc->Cleanup();
    ShowDocument();
    return true;
}

// Stores the choice before the production page becomes active, since Produce hands PrintDirectly
// to the merge.
bool CVXMailMergeOperationInitialSettingsPage::OnWizardNext()
{
    m_pDoc->PrintDirectly = IsDlgButtonChecked(IDC_PRINT) == 1;
    return true;
}

bool CVXMailMergeOperationInitialSettingsPage::OnQueryCancel()
{
    MailMergeCloseWindow(this);
    return true;
}

CVXMailMergeOperationProductionPage::CVXMailMergeOperationProductionPage(CVXMailMergeOperationDoc* document, QWidget* parent)
    : CPropertyPage(u"Production"_s, parent), m_pDoc(document)
{
    AddControls({{-1, ControlKind::Static, u"Please wait while the mail merge is produced..."_s}});
}

// Activating this page is what starts a merge, so any way of reaching it produces the letters
// anew. The timer is bound to the page and does not fire once the page has been destroyed.
bool CVXMailMergeOperationProductionPage::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK);
    // The page shows its text before the merge holds the user interface.
    QTimer::singleShot(100, this, [this] { OnTimer(); });
    return true;
}

// Back may have been pressed during the delay, so nothing is produced unless this page is still
// the active one. On failure KeptAs must be read before the first page is activated, because that
// page's OnSetActive calls Cleanup, which clears it.
void CVXMailMergeOperationProductionPage::OnTimer()
{
    CPropertySheet* sheet = GetSheet();
    if (!sheet || sheet->GetActivePage() != this)
        return;
    bool produced = false;
    {
        // The inner block ends the wait cursor before a message box or the next page appears.
        CWaitCursor wait;
        produced = m_pDoc->Produce();
    }
    if (produced) {
        // Page numbers follow the order of the AddPage calls in the view: 0 is the settings, 1 the
        // production, 2 the confirmation.
        sheet->SetActivePage(2);
        return;
    }
    // A document kept unopened has been reported with its place already.
    if (m_pDoc->KeptAs.isEmpty())
        AfxMessageBox(kMailMergeFailedMessage, MB_ICONEXCLAMATION);
    sheet->SetActivePage(0);
}

CVXMailMergeOperationConfirmationPage::CVXMailMergeOperationConfirmationPage(CVXMailMergeOperationDoc* document, QWidget* parent)
    : CPropertyPage(u"Confirmation"_s, parent), m_pDoc(document)
{
    AddControls({
        {-1, ControlKind::Static, u"Finished!\n\nDo you want the mail merge items to be marked as produced?"_s},
        {IDC_YES, ControlKind::Radio, u"&Yes, mark the items as produced today"_s, ControlOptions{.group = true}},
        {IDC_NO, ControlKind::Radio, u"N&o, mark the items as not produced yet"_s},
    });
}

// The radio buttons are preset from m_bMarkProduced, which is stored on Finish, so a choice made
// before going Back is not kept. After direct printing the wizard's frame is activated; in review
// mode the focus is left where it is.
bool CVXMailMergeOperationConfirmationPage::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    CheckDlgButton(IDC_YES, m_bMarkProduced ? 1 : 0);
    CheckDlgButton(IDC_NO, m_bMarkProduced ? 0 : 1);
    if (m_pDoc->PrintDirectly)
        if (CVXMailMergeOperationView* view = MailMergeViewOf(this); view && view->parentWidget())
            view->parentWidget()->activateWindow();
    return true;
}

bool CVXMailMergeOperationConfirmationPage::OnWizardBack()
{
    // Back goes to the start, not to the production.
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetActivePage(0);
    // False keeps the sheet from making its own step back to the production page, which would
    // start another merge.
    return false;
}

// The answer and Finished must be in the document before the window closes, since CanCloseFrame
// reads them to decide on the marking.
bool CVXMailMergeOperationConfirmationPage::OnWizardFinish()
{
    m_bMarkProduced = IsDlgButtonChecked(IDC_YES) == 1;
    m_pDoc->MarkProduced = m_bMarkProduced;
    m_pDoc->Finished = true;
    MailMergeCloseWindow(this);
    return true;
}

// Finished stays unset, so closing discards the production and leaves the letter states as they
// were.
bool CVXMailMergeOperationConfirmationPage::OnQueryCancel()
{
    MailMergeCloseWindow(this);
    return true;
}

// ---- the wizard window ----------------------------------------------------------------------------

CVXMailMergeOperationView::CVXMailMergeOperationView(CVXMailMergeOperationDoc* document, QWidget* parent)
    : QWidget(parent), m_pDocument(document)
{
    auto* sheet = new CPropertySheet(QString(), this);
    m_pInitial = new CVXMailMergeOperationInitialSettingsPage(document, this);
    sheet->AddPage(m_pInitial);
    // The order of the pages matters: the pages jump to 0 and 2 by number.
    sheet->AddPage(new CVXMailMergeOperationProductionPage(document, this));
    sheet->AddPage(new CVXMailMergeOperationConfirmationPage(document, this));
    sheet->SetWizardMode();
    m_pSheet = sheet;
    sheet->EmbedIn(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(sheet, 1);
    sheet->show();
    setMinimumSize(column->minimumSize());
    resize(sizeHint());
    // Needs m_pSheet and m_pInitial, so it comes last. The document may still be without items
    // here; OpenMailMergeWizard updates the view again once they are added.
    OnUpdate();
}

// Refreshes the settings page only while it is showing, as its OnSetActive does the same on
// return. The title goes to the document, the view and the frame alike: a template named
// Invitation gives "Mail Merge - Invitation".
void CVXMailMergeOperationView::OnUpdate()
{
    if (m_pSheet->GetActivePage() == m_pInitial)
        m_pInitial->ShowDocument();
    const QString title = u"Mail Merge - %1"_s.arg(m_pDocument->Template);
    m_pDocument->SetTitle(title);
    setWindowTitle(title);
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(title);
}

// The window is opened before the items are added, so the view is first built around an empty
// document and the closing UpdateAllViews brings in the template and the count. Without a shell, a
// registered template or a document, the call ends silently.
void OpenMailMergeWizard(const QList<CVXMergeItem>& items)
{
    CShellFrame* shell = CShellFrame::Get();
    CDocTemplate* t = shell ? shell->Registry().FindTemplate(WindowKind::VXMailMergeOperationView) : nullptr;
    if (!t)
        return;
    auto* doc = qobject_cast<CVXMailMergeOperationDoc*>(t->OpenDocumentFile());
    if (!doc)
        return;
    doc->Reset();
    for (const CVXMergeItem& item : items)
        doc->AddItem(item);
    doc->UpdateAllViews();
}

// ---- the letter queue ----------------------------------------------------------------------------

int CVXMailMergeQueueView::s_lastColumn = -1;
// The sort state is static, so it is shared by all queue windows and outlives each of them. A last
// column of -1 matches no real column, so the first click sorts ascending.
bool CVXMailMergeQueueView::s_ascending = true;

void CVXMailMergeQueueView::ResetClassValues()
{
    s_lastColumn = -1;
    s_ascending = true;
    MailMergeQueueFilter().Reset();
}

CVXMailMergeQueueView::CVXMailMergeQueueView(QWidget* parent) : CFormView(parent), m_filter(MailMergeQueueFilter())
{
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // The list is created by this callback during AddControls, so m_pList may be used
             // only after that call, as the lines below do.
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_PRODUCE, ControlKind::Button, u"&Produce..."_s},
        {IDC_DELETE, ControlKind::Button, u"&Delete..."_s},
        {IDC_APPLICANT, ControlKind::Button, u"&Applicant"_s},
        {IDC_VACANCY, ControlKind::Button, u"Vaca&ncy"_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
    m_pList->SetMultiSelect(true);
    m_pList->setMinimumSize(600, 260);
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    // Queued, so that OnProduce, which can open message boxes and windows, runs after the list has
    // finished handling its own event.
    connect(
        m_pList, &CListCtrlEX::commandRequested, this, [this](int) { OnProduce(); }, Qt::QueuedConnection);
}

void CVXMailMergeQueueView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    const QString title = u"Recruitment Mail Merge Letters"_s;
    setWindowTitle(title);
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(title);
    // The column order is also fixed in the cells written by FillList and in the sort codes of
    // OnColumnClick; change all three together.
    m_pList->SetColumns(u"#200#Template,#70#Vacancy,#200#Applicant,#70#Owner,"_s);
    FillList();
}

// Reloads the letters with the current filter and sort order. The old rows are removed even when
// loading fails, so a failed load leaves an empty list instead of outdated letters.
void CVXMailMergeQueueView::FillList()
{
    CWaitCursor wait;
    CVXApplicantActionArray actions;
    const bool loaded = CVXDatabase::LoadApplicantActions(m_filter, actions);
    m_pList->DeleteAllItems();
    if (!loaded)
        return;
    CListCtrlEX::Fill fill(m_pList);
    for (int row = 0; row < actions.size(); ++row) {
        const CVXApplicantAction& a = actions[row];
        m_pList->SetItemString(row, 0, a.DocTemplate, ListCellType::String);
        m_pList->SetItemString(row, 1, a.VacancyRef, ListCellType::String);
        m_pList->SetItemString(row, 2, u"(%1) %2"_s.arg(a.ApplicantID).arg(a.ApplicantName), ListCellType::String);
        m_pList->SetItemString(row, 3, a.ActionOwner, ListCellType::String);
        // The row carries the action's ID because its position changes with every sort or refill;
        // FirstSelectedAction reads the ID back from here.
        m_pList->SetItemData(row, std::uint32_t(a.ID));
    }
    m_pList->clearSelection();
}

bool CVXMailMergeQueueView::GetSelectedActions(QList<long>& actionIDs)
{
    return VXSelectedLetterIds(m_pList, actionIDs);
}

void CVXMailMergeQueueView::OnProduce()
{
    QList<long> ids;
    if (GetSelectedActions(ids))
        ProduceLetters(ids);
}

// Without a usable selection or a completed deletion the list keeps its rows and selection, and no
// other window is refreshed.
void CVXMailMergeQueueView::OnDelete()
{
    QList<long> ids;
    if (!GetSelectedActions(ids) || !VXDeleteLetters(ids))
        return;
    FillList();
    UpdateAllRecruitmentWindows(this);
}

// Loads the action from the database by the row's ID instead of using the cell texts, so the
// caller gets the current applicant and vacancy. False means that no row was selected or that the
// load failed; action is then not to be used.
bool CVXMailMergeQueueView::FirstSelectedAction(CVXApplicantAction& action)
{
    const int row = m_pList->GetSelectedIndex();
    if (row < 0) {
        AfxMessageBox(u"Please select a line."_s, MB_OK);
        return false;
    }
    return CVXDatabase::LoadApplicantAction(long(m_pList->GetItemData(row)), action);
}

void CVXMailMergeQueueView::OnApplicant()
{
    CVXApplicantAction action;
    if (FirstSelectedAction(action))
        OpenApplicant(action.ApplicantID);
}

void CVXMailMergeQueueView::OnVacancy()
{
    CVXApplicantAction action;
    if (FirstSelectedAction(action))
        OpenVacancy(action.VacancyRef);
}

// Clicking the same column again reverses the order, and another column starts ascending. From the
// initial state, a click on column 1 sorts by code 4 ascending, a second click makes it
// descending, and a click on column 2 sorts by code 3 ascending. s_lastColumn is updated last
// because the direction is decided by comparing with the previous click.
void CVXMailMergeQueueView::OnColumnClick(int column)
{
    s_ascending = column == s_lastColumn ? !s_ascending : true;
    // Indexed by list column, so the range check below must match the number of entries.
    static const int codes[] = {6, 4, 3, 10};
    if (column >= 0 && column < 4) {
        m_filter.SortColumns = {codes[column]};
        m_filter.Ascending = s_ascending;
    }
    FillList();
    s_lastColumn = column;
}

bool CVXMailMergeQueueView::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_PRODUCE:
            OnProduce();
            return true;
        case IDC_DELETE:
            OnDelete();
            return true;
        case IDC_APPLICANT:
            OnApplicant();
            return true;
        case IDC_VACANCY:
            OnVacancy();
            return true;
        case IDC_CLOSE:
            CloseParentFrame(this);
            return true;
        default:
            break;
        }
    }
    // Whatever is not a click on one of these buttons is left to the base class.
    return CFormView::OnCommand(id, code);
}

#include "moc_RecruitmentMerge.cpp"
