/*
 * Runs the window that lists, adds, edits, copies and deletes standard documents, for two tables
 * that differ only in what their StdDocsKind says. At most one document is open per window;
 * m_lock, m_pSet, m_pDocument and m_pDoc together hold it. Opening goes lock, row, storage
 * document, and CloseDocument undoes this in reverse. Each command closes the open document before
 * it works on the table, so that the window never meets its own in-use mark. New names come from
 * CStdDocNameDlg, which checks them against the same table.
 */
#include "StandardDocsView.h"

#include "RecruitmentMerge.h"

#include "employee/EmpMergeFile.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "lookups/LookupRules.h"
#include "platform/db/Database.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// One row of either table of standard documents.
class CStdDocRowSet : public CBaseSet {
public:
    // Only a reference to the kind is kept, so the kind must outlive the set; the two kinds below
    // are statics and do.
    explicit CStdDocRowSet(const StdDocsKind& kind) : m_kind(kind) { }
    QString GetDefaultSQL() override { return m_kind.table; }
    // The [Group] column is exchanged only for a kind with groups, so a value put in m_Group for
    // the other kind never reaches the database.
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_LongBinary(pFX, "[Document]", m_Document);
        RFX_Text(pFX, "[Description]", m_Description);
        if (m_kind.groups)
            RFX_Text(pFX, "[Group]", m_Group);
        RFX_Bool(pFX, "[InUse]", m_InUse);
    }

    const StdDocsKind& m_kind;
    QByteArray m_Document;
    QString m_Description;
    QString m_Group;
    bool m_InUse = false;
};

// The caller puts the name for the ? into m_params before opening the set.
QString RowSql(const StdDocsKind& kind)
{
    return kind.table + QStringLiteral(" where [Description] = ?");
}

// The table name is put in as text because SQL cannot bind an identifier; the name typed by the
// user is bound as a parameter.
bool StdDocExists(const StdDocsKind& kind, const QString& name)
{
    const QVariant found = CAppDatabase::Get(false)->ScalarQuery(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE [Description] = ?").arg(kind.table), {name});
    return found.toLongLong() > 0;
}

} // namespace

// Built on the first call and kept until the program ends, which lets the sets, dialogs and views
// hold plain references to it.
const StdDocsKind& PersonnelStdDocs()
{
    static const StdDocsKind kind = [] {
        StdDocsKind k;
        k.table = QStringLiteral("[StdDocs]");
        k.title = kStandardDocumentsTitle;
        k.helpId = 315;
        k.columns = QStringLiteral("Document                 ,Group,");
        k.nameDialogTitle = QStringLiteral("Standard Document");
        k.nameRequired = kDocumentNameRequired;
        k.nameExists = kDocumentNameExists;
        k.serverMissing = kServerNotFoundMessage;
        return k;
    }();
    return kind;
}

// Differs from the personnel kind in behaviour as well as in texts: no groups, one selected row at
// a time, a question instead of a refusal when a document is in use, and the new row selected
// after Add or Copy.
const StdDocsKind& RecruitmentStdDocs()
{
    static const StdDocsKind kind = [] {
        StdDocsKind k;
        k.table = QStringLiteral("[VXStdDoc]");
        k.groups = false;
        k.title = QStringLiteral("Recruitment Standard Documents");
        k.helpId = 468;
        k.columns = QStringLiteral("Document,");
        k.multiSelect = false;
        k.askWhenInUse = true;
        k.selectNew = true;
        k.nameDialogTitle = QStringLiteral("Standard Recruitment Document");
        k.nameRequired = kDocumentNameRequired + u'.';
        k.nameExists = kDocumentNameExists + u'.';
        k.serverMissing = QStringLiteral("Failed to create item. Server application not found.");
        return k;
    }();
    return kind;
}

// ---- CStdDocNameDlg ----

CStdDocNameDlg::CStdDocNameDlg(const StdDocsKind& kind, QWidget* parent) : CDialog(parent), m_kind(kind)
{
    setWindowTitle(kind.nameDialogTitle);
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Name:")},
        {IDC_NAME, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
    });
    // Without groups the combo box is never made, which is why OnInitDialog tests for it and
    // DoDataExchange leaves it out.
    if (kind.groups)
        AddControls({
            {-1, ControlKind::Static, QStringLiteral("Document &Type:")},
            {IDC_GROUP, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        });
    AddControls({
        {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
}

// To be called instead of DoModal, since it loads the groups that OnInitDialog puts in the combo
// box. False means cancelled, groups that could not be read, or no group in use; in the last case
// the user has been told.
bool CStdDocNameDlg::Run()
{
    m_groups.clear();
    if (!m_kind.groups)
        return DoModal() == IDOK;
    CDocGroupSet groups;
    if (!CBaseSet::OpenSet(QStringLiteral("[v-doccat] WHERE [v-doccat].InUse = TRUE ORDER BY [v-doccat].DocCat"), &groups,
                           CRecordset::forwardOnly, CRecordset::readOnly))
        return false;
    for (; !groups.IsEOF(); groups.MoveNext())
        m_groups << groups.m_DocCat;
    if (m_groups.isEmpty()) {
        AfxMessageBox(kNoDocumentGroupMessage, MB_OK);
        return false;
    }
    return DoModal() == IDOK;
}

bool CStdDocNameDlg::OnInitDialog()
{
    // Filled before the base class call, so that the list already has its entries when m_strGroup
    // is shown in it.
    if (auto* combo = Item<QComboBox>(IDC_GROUP)) {
        combo->clear();
        combo->addItems(m_groups);
        combo->setCurrentIndex(0);
    }
    CDialog::OnInitDialog();
    // An empty m_strGroup matches no entry, so the first group is chosen again after the base
    // class call.
    if (auto* combo = Item<QComboBox>(IDC_GROUP); combo && m_strGroup.isEmpty())
        combo->setCurrentIndex(0);
    return true;
}

void CStdDocNameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    if (m_kind.groups)
        DDX_CBString(pDX, IDC_GROUP, m_strGroup);
}

// The checks run in order and the first failure wins; the database is asked only about a name that
// is filled in and has valid characters. After a failure the dialog stays open with the focus in
// the name.
void CStdDocNameDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    QString failure;
    if (m_strName.isEmpty())
        failure = m_kind.nameRequired;
    else if (HasInvalidCodeCharacter(m_strName))
        failure = kInvalidCharacterMessage;
    else if (StdDocExists(m_kind, m_strName))
        failure = m_kind.nameExists;
    if (!failure.isEmpty()) {
        AfxMessageBox(failure, MB_OK);
        if (QWidget* edit = GetDlgItem(IDC_NAME))
            edit->setFocus();
        return;
    }
    EndDialog(IDOK);
}

// ---- CStandardDocsView ----

CStandardDocsView::CStandardDocsView(const StdDocsKind& kind, QWidget* parent)
    : CFormView(parent), m_kind(kind), m_lock(kind.table, {QStringLiteral("[Description]")})
{
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDC_ADD, ControlKind::Button, QStringLiteral("&Add")},
        {IDC_EDIT, ControlKind::Button, QStringLiteral("&Edit")},
        {IDC_COPY, ControlKind::Button, QStringLiteral("&Copy")},
        {IDC_DELETE, ControlKind::Button, QStringLiteral("&Delete")},
        {IDC_CLOSE, ControlKind::Button, QStringLiteral("C&lose")},
    });
    // The list can be set up only here, after AddControls has run the lambda that creates it.
    m_pList->SetMultiSelect(kind.multiSelect);
    m_pList->SetColumns(kind.columns);
    setWindowTitle(kind.title);
}

// A document still open when the window goes away is kept and unlocked as with any other close.
CStandardDocsView::~CStandardDocsView()
{
    CloseDocument();
}

void CStandardDocsView::OnInitialUpdate()
{
    CWaitCursor wait;
    // The field names, so that merge fields can be chosen while a template is edited.
    if (m_kind.groups)
        CEmpMergeFile::WriteMergeFile(1, true);
    else
        CVXMailMergeOperationDoc::WriteMergeFileHeader(CVXMailMergeOperationDoc::GetMergeFileName());
    setWindowTitle(m_kind.title);
    CFormView::OnInitialUpdate();
    FillList();
    m_pList->SelectItem(0);
    UpdateButtons();
}

void CStandardDocsView::FillList()
{
    m_pList->DeleteAllItems();
    // The column order must match value(0) and value(1) below.
    const QString columns = m_kind.groups ? QStringLiteral("[Description], [Group]") : QStringLiteral("[Description]");
    try {
        // The list was emptied first, so a query that fails leaves it empty after the message.
        CDatabase* db = CAppDatabase::Get(false);
        QSqlQuery rows = db->Prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY [Description]").arg(columns, m_kind.table));
        db->Exec(rows);
        for (int row = 0; rows.next(); ++row) {
            m_pList->SetItemString(row, 0, rows.value(0).toString(), ListCellType::String);
            if (m_kind.groups)
                m_pList->SetItemString(row, 1, rows.value(1).toString(), ListCellType::String);
        }
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
    }
}

// Adds a row for a record already stored, without reading the table again. With three rows the new
// one gets index 3; recruitment selects 3, while personnel goes back to the passed row, or to row
// 0 when that is -1.
void CStandardDocsView::AppendRow(const QString& name, const QString& group, int selected)
{
    const int row = m_pList->GetItemCount();
    m_pList->SetItemString(row, 0, name, ListCellType::String);
    if (m_kind.groups)
        m_pList->SetItemString(row, 1, group, ListCellType::String);
    // Personnel: the selection stays on the row selected before; recruitment: the new row.
    m_pList->SelectItem(m_kind.selectNew ? row : selected < 0 ? 0 : selected);
    UpdateButtons();
}

void CStandardDocsView::UpdateButtons()
{
    // Depends on the number of rows and not on the selection, so SelectedName still has to check
    // that a row is selected.
    const bool any = m_pList->GetItemCount() > 0;
    for (int id : {IDC_EDIT, IDC_DELETE, IDC_COPY})
        EnableItem(id, any);
}

// Shows the message itself when nothing is selected, so callers simply return on an empty name.
// With several rows selected only the first counts.
QString CStandardDocsView::SelectedName()
{
    if (m_pList->GetFirstSelected() < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        return QString();
    }
    return m_pList->GetItemText(m_pList->GetFirstSelected(), 0);
}

// The question carries no word of who holds the mark, so this view's own lock would count too;
// callers run CloseDocument first.
bool CStandardDocsView::IsInUse(const QString& name) const
{
    return CInUseLock::IsInUse(m_kind.table, {QStringLiteral("[Description]")}, {name});
}

// Personnel shows the refusal and stops. Recruitment ignores that text and asks, with the verb put
// into the question; the second button, No, is the default, so pressing Enter does not go on.
bool CStandardDocsView::GoOnWhenInUse(const QString& refusal, const char* verb) const
{
    if (!m_kind.askWhenInUse) {
        AfxMessageBox(refusal, MB_OK);
        return false;
    }
    return AfxMessageBox(kInUseQuestion.arg(QLatin1StringView(verb)), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The set becomes a member only once the row has been found, so a failure leaves the members as
// they were. Call CloseDocument first, because an open document would lose the set it works on.
bool CStandardDocsView::OpenRow(const QString& name)
{
    auto set = std::make_unique<CStdDocRowSet>(m_kind);
    set->m_params = {name};
    if (!CBaseSet::OpenSet(RowSql(m_kind), set.get(), CRecordset::dynaset, CRecordset::none) || set->IsEOF())
        return false;
    // Points into the set on the heap; moving the unique_ptr below does not move the set, so the
    // address stays valid until m_pSet is reset.
    m_pDocument = &set->m_Document;
    m_pSet = std::move(set);
    return true;
}

// The order matters: the document is closed while its set is still open, and the lock is released
// last, so nobody else can take the row before it is finished with. Does nothing harmful to call
// with no document open, as both pointers are tested.
void CStandardDocsView::CloseDocument()
{
    if (m_pDoc) {
        m_pDoc->CloseAndKeep();
        m_pDoc.reset();
    }
    if (m_pSet) {
        m_pSet->Close();
        m_pSet.reset();
    }
    m_pDocument = nullptr;
    m_lock.Release();
}

void CStandardDocsView::OnAdd()
{
    CloseDocument();
    CStdDocNameDlg names(m_kind, this);
    if (!names.Run())
        return;
    CWaitCursor wait;
    const int selected = m_pList->GetFirstSelected();
    // The new row is added locked: nobody else opens it before its first close.
    CStdDocRowSet add(m_kind);
    // The condition matches no row: the set is opened only to add to it.
    if (!CBaseSet::OpenSet(m_kind.table + QStringLiteral(" WHERE 1 = 0"), &add, CRecordset::dynaset, CRecordset::none))
        return;
    add.AddNew();
    // The document column starts as NULL; the content comes later, when CreateNewItem works on the
    // reopened row.
    add.SetFieldNull(&add.m_Document);
    add.m_Description = names.m_strName;
    add.m_Group = names.m_strGroup;
    add.m_InUse = true;
    if (!add.SafeUpdate())
        return;
    add.Close();
    // The row was stored with its in-use mark already set, so Take would find it occupied. Adopt
    // makes m_lock the owner of that mark, to be cleared at the next CloseDocument.
    m_lock.Adopt({names.m_strName});
    if (!OpenRow(names.m_strName)) {
        m_lock.Release();
        return;
    }
    // Only a Failed result brings the message; any other result short of Created is undone
    // silently.
    const auto result = CStorageDoc::CreateNewItem(m_pDoc, m_pSet.get(), m_pDocument, names.m_strName, this);
    if (result != CStorageDoc::CreateResult::Created) {
        if (result == CStorageDoc::CreateResult::Failed)
            AfxMessageBox(m_kind.serverMissing, MB_OK);
        // Nothing was made: the table is left as it was before Add.
        if (m_pDoc)
            m_pDoc->Discard();
        m_pDoc.reset();
        // Removes the row stored above, after the document working on it has been discarded.
        m_pSet->SafeDelete();
        m_pSet->Close();
        m_pSet.reset();
        m_pDocument = nullptr;
        // The row is gone and there is no mark left to clear, so the lock just forgets the name
        // instead of releasing it.
        m_lock.Adopt({});
        return;
    }
    // The new document stays open and locked on return; the next command or closing the window
    // ends that.
    AppendRow(names.m_strName, names.m_strGroup, selected);
}

// Closing first lets the user edit the same document again without meeting this window's own mark.
// When Take fails on a document in use, personnel refuses, while recruitment may go on after Yes,
// then without holding the lock.
void CStandardDocsView::OnEdit()
{
    CloseDocument();
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    const int selected = m_pList->GetFirstSelected();
    // Taken in one step: of two users opening it at once, only one gets it.
    if (!m_lock.Take({name}) && (!IsInUse(name) || !GoOnWhenInUse(kDocumentInUseOpen, "edit")))
        return;
    CWaitCursor wait;
    if (!OpenRow(name)) {
        m_lock.Release();
        return;
    }
    CStorageDoc::OpenItem(m_pDoc, m_pSet.get(), m_pDocument, name);
    // Personnel sets the selection back to the first row that was selected; recruitment leaves it
    // alone.
    if (!m_kind.askWhenInUse)
        m_pList->SelectItem(selected);
}

void CStandardDocsView::OnDelete()
{
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    const int row = m_pList->GetFirstSelected();
    CloseDocument();
    // Asked after CloseDocument, so a mark found now does not come from this window.
    const bool inUse = IsInUse(name);
    if (inUse && !GoOnWhenInUse(kDocumentInUseDelete, "delete"))
        return;
    if (AfxMessageBox(kDeleteRecordQuestion, MB_YESNO) != IDYES)
        return;
    try {
        // A document somebody opened meanwhile is not deleted under them, unless the user
        // was asked and chose to.
        const QString free = inUse ? QString() : QStringLiteral(" AND ([InUse] = FALSE OR [InUse] IS NULL)");
        const int deleted = CAppDatabase::Get(false)->ExecuteSQL(
            QStringLiteral("DELETE FROM %1 WHERE [Description] = ?%2").arg(m_kind.table, free), {name});
        // Zero rows are deleted when, for example, somebody opened the document while the question
        // was on the screen; the row then stays in the list.
        if (deleted != 1) {
            AfxMessageBox(kDocumentInUseDelete, MB_OK);
            return;
        }
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
        return;
    }
    m_pList->DeleteItem(row);
    // The row above gets the selection: after deleting row 3 it is row 2, after deleting row 0 the
    // new row 0.
    m_pList->SelectItem(row > 0 ? row - 1 : 0);
    UpdateButtons();
}

// The open document is closed before the source is read, so that a copy of it includes what was
// just edited. The source row is only read and is not locked during the copy.
void CStandardDocsView::OnCopy()
{
    const QString name = SelectedName();
    CloseDocument();
    if (name.isEmpty())
        return;
    if (IsInUse(name) && !GoOnWhenInUse(kDocumentInUseCopy, "copy"))
        return;
    CStdDocNameDlg names(m_kind, this);
    if (!names.Run())
        return;
    CWaitCursor wait;
    const int selected = m_pList->GetFirstSelected();
    CStdDocRowSet source(m_kind);
    source.m_params = {name};
    if (!CBaseSet::OpenSet(RowSql(m_kind), &source, CRecordset::forwardOnly, CRecordset::readOnly) || source.IsEOF())
        return;
    CStdDocRowSet copy(m_kind);
    if (!CBaseSet::OpenSet(m_kind.table + QStringLiteral(" WHERE 1 = 0"), &copy, CRecordset::dynaset, CRecordset::none))
        return;
    copy.AddNew();
    // A byte-for-byte copy; a source without a document gives a row without one.
    copy.m_Document = source.m_Document;
    // The second argument decides: an empty source document is stored as NULL, any other content
    // as it is.
    copy.SetFieldNull(&copy.m_Document, source.m_Document.isEmpty());
    copy.m_Description = names.m_strName;
    copy.m_Group = names.m_strGroup;
    // Unlike Add, the copy is not opened afterwards, so it is stored unmarked and can be used at
    // once.
    copy.m_InUse = false;
    if (!copy.SafeUpdate())
        return;
    AppendRow(names.m_strName, names.m_strGroup, selected);
}

bool CStandardDocsView::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ADD:
            OnAdd();
            return true;
        case IDC_EDIT:
            OnEdit();
            return true;
        case IDC_COPY:
            OnCopy();
            return true;
        case IDC_DELETE:
            OnDelete();
            return true;
        case IDC_CLOSE:
            // The document is closed while the window still exists, before the frame is told to
            // close.
            CloseDocument();
            CloseParentFrame(this);
            return true;
        default:
            break;
        }
    }
    return CFormView::OnCommand(id, code);
}
