/*
 * Gives list windows, record dialogs, list pages and maintenance sheets their shared behaviour. A
 * button click reaches OnCommand and goes through DispatchListCommand to the window's own handler,
 * which can use the CRecordListOps helpers; these work on the record first and then bring the list
 * row into line. Saving in a dialog or a sheet builds a CRecordWrite and passes it to WriteRecord:
 * its check moves the controls' values into the window, and its fill moves them on into the record
 * set. In update mode the fields are loaded first and the keys locked afterwards.
 */
#include "BaseWindows.h"

#include "framework/AppDatabase.h"
#include "framework/AppHooks.h"
#include "framework/DateText.h"
#include "framework/DesignerEvents.h"
#include "framework/InUseDelete.h"
#include "framework/ListCtrlEX.h"
#include "framework/ListPlace.h"
#include "framework/RecordFields.h"
#include "framework/RecordWrite.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SaveExchange.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// The comma expression registers the texts during static initialisation and yields true.
// LoadString later turns a record type id into one of them, as the action type of a diary request.
const bool g_strings = (RegisterStrings({
                            {IDS_RECORD_DISCIPLINARY, QStringLiteral("Disciplinary")},
                            {IDS_RECORD_NOTES, QStringLiteral("Notes")},
                            {IDS_RECORD_BENEFIT, QStringLiteral("Benefit")},
                        }),
                        true);

} // namespace

// Visits every descendant, not just direct children. Text fields become read-only, so their text
// can still be selected and copied, while buttons, combos and spin boxes are disabled. That
// includes a Close button, which the caller has to enable again, as CBaseDialog::SetReadOnly does.
void MakeControlsReadOnly(QWidget* container)
{
    for (QWidget* w : container->findChildren<QWidget*>()) {
        // Disabling a group box or tab widget would disable everything inside it, and the user
        // could no longer change tabs.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QTabWidget*>(w))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A combo's own edit goes with its combo.
            if (!qobject_cast<QComboBox*>(w->parentWidget()))
                e->setReadOnly(true);
        } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
            e->setReadOnly(true);
        } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                   || w->objectName().startsWith(QLatin1StringView("ctl_"))) {
            w->setEnabled(false);
        }
    }
}

// The short form for a write that has only a fill: no check, guard, additional writes or holds.
bool WriteRecord(CBaseSet* set, ERecordMode mode, const std::function<bool()>& fill)
{
    CRecordWrite write;
    write.fill = fill;
    return WriteRecord(set, mode, write);
}

// ---- CRecordListOps ------------------------------------------------------------

bool CRecordListOps::DispatchListCommand(int id, int code)
{
    // False means the command was not taken, and the caller goes on with its own handling;
    // CBaseList::OnCommand tries Close next.
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_ADD:
        OnAdd();
        return true;
    case IDC_UPDATE:
        OnUpdate();
        return true;
    case IDC_DELETE:
        OnDelete();
        return true;
    case IDC_DESIGNER:
        OnDesigner();
        return true;
    default:
        return false;
    }
}

void CRecordListOps::AddListRow(int, CRecordset*, ERecordMode)
{
}

// With this default there is never a selection, so EditRecord and the delete helpers return at
// once. An override must give the row's index and leave the set on that row's record.
bool CRecordListOps::GetSelectedRecord(CRecordset*, int*)
{
    return false;
}

bool CRecordListOps::FillListFromSet(const QString& sql, CRecordset* set, CListCtrlEX* list)
{
    CWaitCursor wait;
    // Emptied before the open, so a failed open leaves no old rows on show.
    list->DeleteAllItems();
    if (!CBaseSet::OpenSet(sql, set, CRecordset::dynaset, CRecordset::none))
        return false;
    {
        // The rows shown in one go: the view neither lays itself out nor fits its last column
        // again for every cell written.
        CListCtrlEX::Fill fill(list);
        // Rows are numbered from 0 in the order of the set: three records give rows 0, 1 and 2.
        // The Add mode tells AddListRow that the row is new.
        for (int row = 0; !set->IsEOF(); ++row, set->MoveNext())
            AddListRow(row, set, ERecordMode::Add);
    }
    set->Close();
    SetButtonStates(list);
    return true;
}

void CRecordListOps::AddRecordSQL(CRecordset* set, CListCtrlEX* list, const RecordEditor& edit, const QString& sql)
{
    CWaitCursor wait;
    // The set is there to take the new row: none of the rows the SQL selects is read.
    CBaseSet::OpenSet(sql, set, CRecordset::dynaset, CRecordset::appendOnly);
    // Nothing is added to the list unless the editor returns true, so a cancelled entry leaves the
    // list as it was. The new row's index is the old count: with 5 rows present it is 5, which
    // SelectItem can use only once AddListRow has inserted it.
    if (set->IsOpen() && edit(set)) {
        const int row = list->GetItemCount();
        AddListRow(row, set, ERecordMode::Add);
        list->SelectItem(row);
        SetButtonStates(list);
    }
    set->Close();
}

void CRecordListOps::AddRecord(CRecordset* set, CListCtrlEX* list, const RecordEditor& edit)
{
    AddRecordSQL(set, list, edit, QString());
}

void CRecordListOps::EditRecord(CRecordset* set, CListCtrlEX* list, const RecordEditor& edit)
{
    if (!EditAllowed())
        return;
    int row = -1;
    if (!GetSelectedRecord(set, &row))
        return;
    edit(set);
    // The list row is rewritten from the set's values, so this must come before the set is closed.
    AddListRow(row, set, ERecordMode::Update);
    set->Close();
    list->SelectItem(row);
    SetButtonStates(list);
}

// The selected record is fetched before the question is asked, and without one there is no
// question. A guard that is not empty sends the delete through DeleteGuarded; otherwise SafeDelete
// runs it and shows any failure itself.
void CRecordListOps::DeleteRecord(CRecordset* set, CListCtrlEX* list, const QString& prompt, const CRecordGuard& guard)
{
    int row = -1;
    if (!GetSelectedRecord(set, &row))
        return;
    if (AfxMessageBox(prompt, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        auto* base = dynamic_cast<CBaseSet*>(set);
        bool deleted = false;
        if (base && !guard.IsEmpty()) {
            if (!base->m_pDatabase)
                base->m_pDatabase = CAppDatabase::Get(false);
            // Delete is used here and not SafeDelete, so that a failure leaves the lambda as an
            // exception instead of showing a message box inside the guarded delete.
            const CResult result = DeleteGuarded(*base->m_pDatabase, guard, [base] { base->Delete(); });
            if (!result)
                ShowDeleteRefusal(result);
            deleted = result.IsOk();
        } else {
            deleted = base && base->SafeDelete();
        }
        if (deleted) {
            list->DeleteItem(row);
            // The selection moves to the row above: deleting row 3 selects row 2, and deleting row
            // 0 gives -1, which becomes 0 below. If nothing was deleted, the same row is selected
            // again.
            --row;
            SetButtonStates(list);
        }
    }
    list->SelectItem(row < 0 ? 0 : row);
}

// ---- CBaseList -----------------------------------------------------------------

namespace {

// Escape in a list window that no control of it took (an open drop-down, an edit in progress)
// presses the window's Close, as in a dialog.
class CEscapeCloses : public QObject {
public:
    explicit CEscapeCloses(CBaseList* list) : QObject(list), m_list(list) { list->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the list window alone, so it sees Escape only when the key event
        // comes up from a control that did not accept it.
        if (watched != m_list || event->type() != QEvent::KeyPress
            || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return false;
        event->accept();
        m_list->Click(IDCANCEL);
        return true;
    }

private:
    CBaseList* m_list;
};

} // namespace

CBaseList::CBaseList(QWidget* parent) : CFormView(parent)
{
    // Owned by the list window as its Qt parent and destroyed with it, so no pointer is kept.
    new CEscapeCloses(this);
}

CListCtrlEX* CBaseList::AddListControls(int listId, bool addAndDelete)
{
    CListCtrlEX* list = nullptr;
    std::vector<CControlSpec> controls{
        {listId,
         ControlKind::Custom,
         QString(),
         {},
         [&list](QWidget* parent) {
             // Runs inside AddControls and sets the local captured by reference. The connect below
             // therefore has to come after that call, when the pointer is no longer null.
             list = new CListCtrlEX(parent);
             return list;
         }},
    };
    if (addAndDelete)
        controls.push_back({IDC_ADD, ControlKind::Button, QStringLiteral("&Add...")});
    controls.push_back({IDC_UPDATE, ControlKind::Button, QStringLiteral("U&pdate...")});
    if (addAndDelete)
        controls.push_back({IDC_DELETE, ControlKind::Button, QStringLiteral("D&elete")});
    controls.push_back({IDCANCEL, ControlKind::Button, QStringLiteral("C&lose")});
    AddControls(controls);
    // Commands the list itself raises take the same path as a click on the matching button.
    connect(list, &CListCtrlEX::commandRequested, this, [this](int id) { OnCommand(id, BN_CLICKED); });
    return list;
}

bool CBaseList::OnCommand(int id, int code)
{
    if (DispatchListCommand(id, code))
        return true;
    if (id == IDCANCEL && code == BN_CLICKED) {
        CloseParentFrame(this);
        return true;
    }
    return false;
}

void CloseParentFrame(QWidget* view)
{
    QWidget* frame = view->parentWidget() ? view->parentWidget() : view;
    // The close is queued, so it happens after the current click or key handler has returned and
    // not while the view's own code is still running. A view without a parent closes itself.
    QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

void CBaseList::UpdateButtons(CListCtrlEX* list)
{
    const bool rows = list->GetItemCount() > 0;
    EnableItem(IDC_DELETE, rows);
    EnableItem(IDC_UPDATE, rows);
}

void CBaseList::OnInitialUpdate()
{
    CWaitCursor wait;
    // Filling comes before the base class's initial update, so the rows are already there when
    // that runs.
    FillList();
    CFormView::OnInitialUpdate();
}

// ---- CBaseDialog ---------------------------------------------------------------

CBaseDialog::CBaseDialog(QWidget* parent) : CDialog(parent)
{
}

// With bSave the values go from the dialog to the set, without it from the set to the dialog. A
// dialog that has no field table gets false, which in OnOK makes the fill fail.
bool CBaseDialog::TransferRecord(bool bSave)
{
    return m_pFields && TransferFields(*this, *m_pFields, m_pSet, m_mode, bSave);
}

void CBaseDialog::LockKeyFields()
{
    if (!m_pFields)
        return;
    m_pFields->LockKeys(*this);
    // A locked key should not hold the focus, so it goes to the first control after the keys, if
    // there is one.
    if (QWidget* next = GetDlgItem(m_pFields->FirstAfterKeys()))
        next->setFocus();
}

void CBaseDialog::DoDataExchange(CDataExchange* pDX)
{
    if (m_pFields)
        m_pFields->Exchange(pDX);
}

// The default accepts no date and names no control, so OnDiary stops at its message. A dialog that
// offers diary actions has to override this.
bool CBaseDialog::CheckDiaryDate(int* pCtrlId)
{
    *pCtrlId = 0;
    return false;
}

bool CBaseDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitControls();
    if (m_mode == ERecordMode::Update) {
        TransferRecord(false);
        LockKeyFields();
        // False tells the dialog that the focus has already been set, here by LockKeyFields; true
        // leaves it to the default.
        return false;
    }
    return true;
}

void CBaseDialog::OnOK()
{
    if (!m_pSet)
        return;
    CRecordWrite write;
    // UpdateData runs the field exchange with the pass object alive around it, and a false result
    // stops the save.
    write.check = [this] {
        const CSaveCheckPass pass(*this);
        return UpdateData(true);
    };
    write.fill = [this] {
        // The exchange ran before the transaction; the values are the dialog's already.
        const CHeldSaveExchange exchanged(*this);
        return TransferRecord(true);
    };
    // Only some dialogs also derive from CRecordSaveParts. For the others the cast gives null, and
    // guard, also and hold stay unset.
    if (auto* parts = dynamic_cast<CRecordSaveParts*>(this)) {
        write.guard = [parts] { return parts->SaveGuard(); };
        write.also = [parts](CDatabase& db) { return parts->WriteAlso(db); };
        write.hold = [parts](CDatabase& db) { return parts->HoldNamedRows(db); };
    }
    // A save that fails leaves the dialog open with the user's entries. AfterSave runs only once
    // the record is written, and before the dialog ends.
    if (!WriteRecord(m_pSet, m_mode, write))
        return;
    AfterSave();
    EndDialog(IDOK);
}

void CBaseDialog::SetReadOnly()
{
    MakeControlsReadOnly(this);
    // MakeControlsReadOnly has disabled this button with the others, and the user still needs it
    // to leave.
    EnableItem(IDCANCEL, true);
}

void CBaseDialog::OnDiary()
{
    int ctrl = 0;
    if (!CheckDiaryDate(&ctrl)) {
        AfxMessageBox(QStringLiteral("Invalid Date."), MB_OK);
        if (QWidget* w = GetDlgItem(ctrl))
            w->setFocus();
        return;
    }
    CDiaryActionRequest request;
    request.recordTypeId = m_nDiaryTypeID;
    request.empId = ActiveEmployeeId();
    request.actionType = LoadString(m_nDiaryTypeID);
    request.actionDate = GetDiaryActionDate();
    request.lookupDate = GetDiaryLookupDate();
    request.noteId = GetDiaryNoteID();
    // A negative note id stops the request, as does an application that has not installed the
    // hook.
    if (request.noteId < 0 || !AppHooks().addDiaryAction)
        return;
    // Once an action refers to the record, its key must not change.
    if (const long actionId = AppHooks().addDiaryAction(request); actionId != 0) {
        // An id of 0 means no action was added, and then the keys stay open.
        m_raisedDiaryActions << actionId;
        LockKeyFields();
    }
}

// ---- CBasePage -----------------------------------------------------------------

CBasePage::CBasePage(const QString& caption, QWidget* parent) : CPropertyPage(caption, parent), m_strCaption(caption)
{
}

void CBasePage::SetRecordList(CListCtrlEX* list)
{
    m_pRecordList = list;
    connect(list, &CListCtrlEX::commandRequested, this, [this](int id) { OnCommand(id, BN_CLICKED); });
}

void CBasePage::SetRecordList(CListPlace* place)
{
    m_pRecordListPlace = place;
    // The list may not exist yet. The callback passes it to the other overload once it is built,
    // which stores it and connects its commands.
    place->WhenBuilt([this](CListCtrlEX& list) { SetRecordList(&list); });
}

CListCtrlEX* CBasePage::RecordList() const
{
    // List() is called for its effect: building the list runs the WhenBuilt callback, and that
    // sets m_pRecordList before it is returned below.
    if (!m_pRecordList && m_pRecordListPlace)
        m_pRecordListPlace->List();
    return m_pRecordList;
}

bool CBasePage::OnCommand(int id, int code)
{
    // A read-only list page only shows its rows, whatever state its buttons are in.
    if (IsListPage() && m_bReadOnly && code == BN_CLICKED && (id == IDC_ADD || id == IDC_DELETE))
        return true;
    // Only a list page has the three buttons; a data page's controls may reuse their ids.
    if (IsListPage() && DispatchListCommand(id, code))
        return true;
    return CPropertyPage::OnCommand(id, code);
}

// The designer button and the three record buttons replace each other, so exactly one of the two
// groups is visible and enabled.
void CBasePage::ShowDesignerButton(bool bDesigner)
{
    for (int id : {IDC_DELETE, IDC_UPDATE, IDC_ADD}) {
        ShowItem(id, !bDesigner);
        EnableItem(id, !bDesigner);
    }
    ShowItem(IDC_DESIGNER, bDesigner);
    EnableItem(IDC_DESIGNER, bDesigner);
}

// Starts from ShowDesignerButton, which outside designer mode enables all three buttons; the
// branches then take away what does not apply. A writable page with no rows thus keeps Add and
// loses Delete and Update, while a read-only page with rows keeps only Update, relabelled as View.
void CBasePage::UpdateListButtons(CListCtrlEX* list)
{
    const bool designer = IsDesignerActive();
    ShowDesignerButton(designer);
    if (designer)
        return;
    if (list->GetItemCount() == 0) {
        if (m_bReadOnly)
            EnableItem(IDC_ADD, false);
        EnableItem(IDC_DELETE, false);
        EnableItem(IDC_UPDATE, false);
    } else if (m_bReadOnly) {
        EnableItem(IDC_ADD, false);
        EnableItem(IDC_DELETE, false);
        EnableItem(IDC_UPDATE, true);
        SetDlgItemText(IDC_UPDATE, QStringLiteral("V&iew..."));
    } else {
        EnableItem(IDC_DELETE, true);
        EnableItem(IDC_UPDATE, true);
    }
}

bool CBasePage::EditAllowed() const
{
    return !IsDesignerActive();
}

void CBasePage::DeleteRecordWithActions(CRecordset* set, CListCtrlEX* list, const QString& prompt, unsigned recordTypeId)
{
    int row = -1;
    if (!GetSelectedRecord(set, &row))
        return;
    if (AfxMessageBox(prompt, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    const bool notes = recordTypeId == IDS_RECORD_NOTES;
    // A note's id is read from the first column before the delete, while the set is still on the
    // record. Other record types are matched by date and pass 0.
    const long noteId = notes ? static_cast<long>(set->GetBoundValue(0).toLongLong()) : 0;
    auto* base = dynamic_cast<CBaseSet*>(set);
    if (!base || !base->SafeDelete())
        return;
    CDiaryActionRequest linked;
    linked.recordTypeId = recordTypeId;
    linked.empId = ActiveEmployeeId();
    linked.actionType = LoadString(recordTypeId);
    linked.noteId = noteId;
    QString displayDate;
    if (!notes) {
        // The date is in column 1 of a benefit list and in column 0 of the others, and it must be
        // read before the row is removed below. DisplayDateToDb converts its argument in place, so
        // a copy is converted and the displayed form kept for deleteDiaryActions.
        displayDate = list->GetItemText(row, recordTypeId == IDS_RECORD_BENEFIT ? 1 : 0);
        QString dbDate = displayDate;
        DisplayDateToDb(dbDate);
        linked.lookupDate = dbDate;
    }
    list->DeleteItem(row);
    --row;
    UpdateListButtons(list);
    // Without the counting hook the count is 0 and the user is not asked. The record is already
    // gone at this point, so answering No keeps only the linked actions.
    const int actions = AppHooks().countDiaryActions ? AppHooks().countDiaryActions(linked) : 0;
    if (actions > 0
        && AfxMessageBox(QStringLiteral("Do you wish to delete the actions associated with this record?"),
                         MB_YESNO | MB_ICONEXCLAMATION)
            == IDYES
        && AppHooks().deleteDiaryActions) {
        AppHooks().deleteDiaryActions(linked.empId, displayDate, recordTypeId, noteId);
    }
    list->SelectItem(row < 0 ? 0 : row);
}

QString CBasePage::FormatCurrency(double value)
{
    return QLocale().toCurrencyString(value);
}

bool CBasePage::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet()) {
        const int count = sheet->GetPageCount();
        const int index = sheet->GetActiveIndex();
        // The value depends on the page's position: of three pages the first gives 2, the second 3
        // and the last 5, while a sheet with a single page gives 4. The single page is tested
        // first because it is also the first and the last.
        const qintptr where = count == 1 ? 4 : index == 0 ? 2 : index == count - 1 ? 5 : 3;
        PostUserMessage(sheet, WM_PAGE_ACTIVATED, 0, where);
    }
    return CPropertyPage::OnSetActive();
}

// False keeps the sheet from closing itself; closing is left to the application's hook.
// OnWizardFinish hands over saving in the same way.
bool CBasePage::OnQueryCancel()
{
    if (AppHooks().requestEmployeeClose)
        AppHooks().requestEmployeeClose();
    return false;
}

bool CBasePage::OnWizardFinish()
{
    if (AppHooks().saveEmployee)
        AppHooks().saveEmployee();
    return false;
}

// The flag is ignored: the buttons follow IsDesignerActive, which must already give the new state
// when the event arrives. An open design window is closed on any change of mode.
void CBasePage::OnDesignerMode(bool)
{
    if (!m_bDesignerAware)
        return;
    if (m_pDesignDlg) {
        m_pDesignDlg->close();
        m_pDesignDlg = nullptr;
    }
    // A list page's buttons come back as its rows and its read-only state allow.
    if (CListCtrlEX* list = RecordList())
        UpdateListButtons(list);
    else
        ShowDesignerButton(IsDesignerActive());
}

void CBasePage::OnShowGrid()
{
    if (m_pDesignDlg) {
        CShowGridEvent event(m_bShowGrid);
        QCoreApplication::sendEvent(m_pDesignDlg, &event);
    }
}

void CBasePage::customEvent(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case kDesignerModeEventType:
        OnDesignerMode(static_cast<CDesignerModeEvent*>(event)->m_bActive);
        break;
    case kShowGridEventType:
        // Stored even when no design window is open; OnShowGrid passes it on only to one that is.
        m_bShowGrid = static_cast<CShowGridEvent*>(event)->m_bShow;
        OnShowGrid();
        break;
    default:
        CPropertyPage::customEvent(event);
    }
}

// ---- Maintenance sheets --------------------------------------------------------

CMaintSheet::CMaintSheet(const QString& caption, QWidget* parent, int firstPage) : CPropertySheet(caption, parent, firstPage)
{
}

// Works in separate passes: every page is initialised before any is loaded, and every page is
// loaded before any keys are locked. A new record needs only the first pass.
bool CMaintSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = qobject_cast<CMaintPage*>(GetPage(i)))
            page->InitPage();
    if (m_mode != ERecordMode::Update)
        return true;
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = qobject_cast<CMaintPage*>(GetPage(i)))
            page->TransferRecord(false, m_pSet);
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = qobject_cast<CMaintPage*>(GetPage(i)))
            page->LockKeyFields();
    return false;
}

void CMaintSheet::OnOK()
{
    if (!m_pSet)
        return;
    // The page in front is checked first, as leaving it would.
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    // A page the user never opened has nothing to give.
    const auto opened = [this] {
        std::vector<CMaintPage*> pages;
        for (int i = 0; i < GetPageCount(); ++i)
            if (auto* page = qobject_cast<CMaintPage*>(GetPage(i)); page && page->IsCreated())
                pages.push_back(page);
        return pages;
    };
    CRecordWrite write;
    // Pages are checked in order and the first failure ends the save, so a later page is not
    // checked until the earlier ones pass.
    write.check = [&] {
        for (CMaintPage* page : opened()) {
            const CSaveCheckPass pass(*page);
            if (!page->UpdateData(true))
                return false;
        }
        return true;
    };
    write.fill = [&] {
        for (CMaintPage* page : opened()) {
            const CHeldSaveExchange exchanged(*page);
            if (!page->TransferRecord(true, m_pSet))
                return false;
        }
        return true;
    };
    if (auto* parts = dynamic_cast<CRecordSaveParts*>(this)) {
        write.guard = [parts] { return parts->SaveGuard(); };
        write.also = [parts](CDatabase& db) { return parts->WriteAlso(db); };
        write.hold = [parts](CDatabase& db) { return parts->HoldNamedRows(db); };
    }
    const bool saved = WriteRecord(m_pSet, m_mode, write);
    if (!saved)
        return;
    // Unlike the check and the fill, this reaches every maintenance page, including those never
    // opened.
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = qobject_cast<CMaintPage*>(GetPage(i)))
            page->AfterSave();
    EndDialog(IDOK);
}

CMaintPage::CMaintPage(const QString& caption, QWidget* parent) : CPropertyPage(caption, parent)
{
}

bool CMaintPage::TransferRecord(bool bSave, CRecordset* set)
{
    const auto* sheet = qobject_cast<const CMaintSheet*>(GetSheet());
    // A page outside a CMaintSheet has no mode to read and is treated as adding.
    return m_pFields && TransferFields(*this, *m_pFields, set, sheet ? sheet->m_mode : ERecordMode::Add, bSave);
}

void CMaintPage::LockKeyFields()
{
    if (m_pFields)
        m_pFields->LockKeys(*this);
}

void CMaintPage::DoDataExchange(CDataExchange* pDX)
{
    if (m_pFields)
        m_pFields->Exchange(pDX);
}

bool CReadOnlyAwareMaintSheet::OnInitDialog()
{
    if (IsReadOnly())
        EnableItem(IDOK, false);
    return CMaintSheet::OnInitDialog();
}

CReadOnlyAwareMaintSheet* CReadOnlyAwareMaintPage::GetSheet() const
{
    // Null when the page sits in another kind of sheet, so the result has to be tested before use.
    return qobject_cast<CReadOnlyAwareMaintSheet*>(CPropertyPage::GetSheet());
}

bool CReadOnlyAwareMaintPage::OnInitDialog()
{
    const bool result = CMaintPage::OnInitDialog();
    // Done after the base class has initialised the page, so that its setup does not run on top of
    // the read-only state.
    if (CReadOnlyAwareMaintSheet* sheet = GetSheet(); sheet && sheet->IsReadOnly())
        MakeReadOnly();
    return result;
}

void CPropertySheetEX::keyPressEvent(QKeyEvent* event)
{
    // Help asked inside an embedded sheet is the view's help.
    if (IsEmbedded() && event->key() == Qt::Key_F1 && parentWidget()) {
        // The parent gets its own copy of the key event, and the return keeps the sheet from also
        // acting on F1.
        QKeyEvent copy(event->type(), event->key(), event->modifiers());
        QCoreApplication::sendEvent(parentWidget(), &copy);
        return;
    }
    CPropertySheet::keyPressEvent(event);
}

#include "moc_BaseWindows.cpp"
