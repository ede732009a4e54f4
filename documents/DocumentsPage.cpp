/*
 * Shows the active employee's documents and opens, adds, describes and deletes them. Copies of
 * standard documents are opened by the page itself: m_lock holds the row, m_pSet reads it and
 * m_pDoc edits it, and CloseOpenDocument ends the three together. Other stored or linked documents
 * go through the item storage of the employee window's CEmpDoc. Actions that touch a document
 * first close what is open on either path, so that the row they read is up to date. Buttons and
 * the list's own commands both arrive through OnCommand.
 */
#include "DocumentsPage.h"

#include "documents/DocOptionsDlg.h"
#include "documents/DocumentSets.h"
#include "documents/InsertObjectDlg.h"
#include "documents/SelectDocumentDlg.h"
#include "documents/StandardDocsView.h"

#include "employee/EmpDoc.h"
#include "employee/EmpItemStorage.h"
#include "employee/EmpMergeFile.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "framework/AppHooks.h"
#include "framework/ListCtrlEX.h"
#include "framework/ListPlace.h"
#include "framework/OutsidePrograms.h"
#include "framework/RecordGuard.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The parameters are the employee id and then the description, the same order as the lock's key
// columns; OpenHeldRow relies on this when it passes the lock's key straight in.
const QString kRowSql =
    QStringLiteral("[EmployeeDocuments] where [EmployeeDocuments].empid = ? and [EmployeeDocuments].description = ?");
const QString kProductName = QStringLiteral("Kestro Personnel");

// The names and kinds of the employee's documents, without their bytes.
class CEmpDocListSet : public CBaseSet {
public:
    QString GetDefaultSQL() override { return QStringLiteral("[EmployeeDocuments]"); }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        RFX_Text(pFX, "[Description]", m_Description);
        RFX_Text(pFX, "[ClassType]", m_ClassType);
        RFX_Text(pFX, "[Location]", m_Location);
    }
    QString m_Description;
    QString m_ClassType;
    QString m_Location;
};

} // namespace

CDocumentsPage::CDocumentsPage(QWidget* parent)
    : CBasePage(QStringLiteral("Documents"), parent),
      m_lock(QStringLiteral("[EmployeeDocuments]"), {QStringLiteral("[empid]"), QStringLiteral("[Description]")})
{
    AddControls({
        {IDC_DOC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             auto* place = new CListPlace(p, QStringLiteral("Description       ,Type                ,Link Location,"));
             m_pListPlace = place;
             return place;
         }},
        {IDC_STD_DOC, ControlKind::Button, QStringLiteral("&Std Doc")},
        {IDC_INSERT, ControlKind::Button, QStringLiteral("&Insert")},
        {IDC_RUN_EXPLORER, ControlKind::Button, QStringLiteral("Run E&xplorer")},
        {IDC_PROPERTIES, ControlKind::Button, QStringLiteral("&Properties")},
        {IDC_ACTIVATE, ControlKind::Button, QStringLiteral("&Activate")},
        {IDC_DOC_DELETE, ControlKind::Button, QStringLiteral("D&elete")},
        {IDC_DOC_DESIGNER, ControlKind::Button, QStringLiteral("&Designer"), ControlOptions{.hidden = true}},
    });
    // The list control may not exist yet, so its signal is connected once it has been built. Its
    // commands are passed on as button clicks and so share the buttons' handling.
    m_pListPlace->WhenBuilt([this](CListCtrlEX& list) {
        connect(&list, &CListCtrlEX::commandRequested, this, [this](int id) { OnCommand(id, BN_CLICKED); });
    });
}

CListCtrlEX* CDocumentsPage::List() const
{
    return m_pListPlace->List();
}

CDocumentsPage::~CDocumentsPage()
{
    // An open document is kept and its row let go even when the page is destroyed without another
    // action.
    CloseOpenDocument();
}

bool CDocumentsPage::ReadOnly() const
{
    // Only the value 2 makes the page read-only.
    return Session().ProfileFlag(QStringLiteral("Document")) == 2;
}

bool CDocumentsPage::OnInitDialog()
{
    CBasePage::OnInitDialog();
    EnableItem(IDC_RUN_EXPLORER, true);
    EnableItem(IDC_INSERT, true);
    if (ReadOnly())
        for (int id : {IDC_STD_DOC, IDC_INSERT, IDC_RUN_EXPLORER, IDC_PROPERTIES, IDC_ACTIVATE, IDC_DOC_DELETE})
            EnableItem(id, false);
    return true;
}

bool CDocumentsPage::Refill()
{
    // Emptied before the query, so a failed open leaves an empty list and not the rows of the
    // employee shown before.
    List()->DeleteAllItems();
    CEmpDocListSet set;
    set.m_params = {static_cast<qlonglong>(ActiveEmployeeId())};
    if (!CBaseSet::OpenSet(QStringLiteral("[EmployeeDocuments] where [EmployeeDocuments].empid = ? order by "
                                          "[EmployeeDocuments].Description"),
                           &set, CRecordset::forwardOnly, CRecordset::readOnly))
        return false;
    for (int row = 0; !set.IsEOF(); set.MoveNext(), ++row) {
        List()->SetItemString(row, 0, set.m_Description, ListCellType::String);
        List()->SetItemString(row, 1, set.m_ClassType, ListCellType::String);
        List()->SetItemString(row, 2, set.m_Location, ListCellType::String);
    }
    UpdateListButtons(List());
    return true;
}

bool CDocumentsPage::OnSetActive()
{
    // Returning false refuses the activation, so the page is not shown with a list that could not
    // be read.
    if (!Refill())
        return false;
    List()->SelectItem(0);
    CloseOpenDocument();
    return CBasePage::OnSetActive();
}

void CDocumentsPage::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto* documents = static_cast<CEmpOleSet*>(set);
    if (mode == ERecordMode::Update) {
        List()->DeleteItem(row);
    }
    // In an update the old line has just been removed, so the new values take its place at the
    // same index.
    List()->SetItemString(row, 0, documents->m_Description, ListCellType::String);
    List()->SetItemString(row, 1, documents->m_ClassType, ListCellType::String);
    List()->SetItemString(row, 2, documents->m_Location, ListCellType::String);
    UpdateListButtons(List());
}

bool CDocumentsPage::GetSelectedRecord(CRecordset* set, int* pRow)
{
    *pRow = List()->GetSelectedIndex();
    if (*pRow < 0) {
        AfxMessageBox(kDocumentsSelectLine, MB_OK);
        return false;
    }
    if (set->IsOpen())
        set->Close();
    // The list keeps only text, so the row is found again by the active employee and the
    // description in the first column.
    set->m_params = {static_cast<qlonglong>(ActiveEmployeeId()), List()->GetSelectedText(0)};
    // A document deleted by another user since the list was filled opens as an empty set and gives
    // false without a message.
    return CBaseSet::OpenSet(kRowSql, set, CRecordset::dynaset, CRecordset::none) && !set->IsEOF();
}

void CDocumentsPage::UpdateListButtons(CListCtrlEX* list)
{
    const int buttons[] = {IDC_DOC_DELETE, IDC_ACTIVATE, IDC_PROPERTIES, IDC_RUN_EXPLORER, IDC_INSERT, IDC_STD_DOC};
    // In designer mode the buttons are hidden as well as disabled, and neither the profile nor the
    // row count matters.
    if (IsDesignerActive()) {
        for (int id : buttons) {
            ShowItem(id, false);
            EnableItem(id, false);
        }
        ShowItem(IDC_DOC_DESIGNER, false);
        EnableItem(IDC_DOC_DESIGNER, false);
        return;
    }
    for (int id : buttons) {
        ShowItem(id, true);
        EnableItem(id, true);
    }
    ShowItem(IDC_DOC_DESIGNER, false);
    EnableItem(IDC_DOC_DESIGNER, false);
    // A read-only user still sees the buttons, but none of them can be pressed.
    if (ReadOnly()) {
        for (int id : buttons)
            EnableItem(id, false);
        return;
    }
    // A missing list counts as an empty one. Delete, Activate and Properties need a line to work
    // on; Insert, Std Doc and Run Explorer stay available without one.
    const bool rows = list && list->GetItemCount() > 0;
    for (int id : {IDC_DOC_DELETE, IDC_ACTIVATE, IDC_PROPERTIES})
        EnableItem(id, rows);
}

void CDocumentsPage::OnDesignerMode(bool)
{
    // The argument is not needed, since UpdateListButtons asks for the current mode itself.
    UpdateListButtons(List());
}

// The row the lock holds, opened for the document's editor; false (the lock let go) when it
// cannot be read or is gone.
bool CDocumentsPage::OpenHeldRow()
{
    // Kept as a member because the open document is given pointers to this set and to its bytes;
    // both must last until CloseOpenDocument.
    m_pSet = std::make_unique<CEmpOleSet>();
    m_pSet->m_params = m_lock.Key();
    if (CBaseSet::OpenSet(kRowSql, m_pSet.get(), CRecordset::dynaset, CRecordset::none) && !m_pSet->IsEOF())
        return true;
    // Without this the row would stay held for a document that never opened.
    CloseOpenDocument();
    return false;
}

void CDocumentsPage::CloseOpenDocument()
{
    // The order matters: the document goes first, while the set it was given is still open, then
    // the set, and the lock last, so that nobody else can take the row before its content has been
    // kept.
    if (m_pDoc) {
        m_pDoc->CloseAndKeep();
        m_pDoc.reset();
    }
    if (m_pSet) {
        m_pSet->Close();
        m_pSet.reset();
    }
    // Reached also when no document was opened, as after a failed read in OpenHeldRow, so the
    // release does not depend on the two blocks above.
    m_lock.Release();
}

bool CDocumentsPage::PositionDocSet()
{
    // Moves the employee window's own document set to the selected row, which must happen before
    // OpenStoredDocument is called.
    CEmpDoc* doc = GetActiveEmpDoc();
    if (!doc)
        return false;
    int row = -1;
    return GetSelectedRecord(&doc->m_docSet, &row);
}

void CDocumentsPage::OnActivate()
{
    CWaitCursor wait;
    // Done before the row is read, so that this page's own hold is let go before the in-use flag
    // is looked at. Otherwise activating the document already open here could be refused.
    CloseOpenDocument();
    if (ReadOnly())
        return;
    CEmpDoc* doc = GetActiveEmpDoc();
    if (doc)
        doc->CloseItemStorage();
    // A short-lived set, used only to learn the name, class and flag; it is closed again before
    // the row is locked or opened for editing.
    CEmpOleSet row;
    int index = -1;
    if (!GetSelectedRecord(&row, &index))
        return;
    const QString description = row.m_Description;
    const bool standard = row.m_ClassType == kStandardDocumentClass;
    const bool inUse = row.m_InUse;
    row.Close();
    // The flag is only as fresh as the read above. For a standard document the lock taken further
    // down settles who gets it.
    if (inUse) {
        AfxMessageBox(kDocumentInUseOpen, MB_OK);
        return;
    }
    if (!standard) {
        // A stored or linked document: opened from the window's own working copy, read back
        // at the next close of the item storage.
        if (doc && PositionDocSet())
            doc->OpenStoredDocument();
        return;
    }
    // Taken in one step: of two users opening it at once, only one gets it.
    if (!m_lock.Take({static_cast<qlonglong>(ActiveEmployeeId()), description})) {
        AfxMessageBox(kDocumentInUseOpen, MB_OK);
        return;
    }
    if (!OpenHeldRow())
        return;
    CStorageDoc::OpenItem(m_pDoc, m_pSet.get(), &m_pSet->m_Documents, description);
    // Puts the selection back on the line that was activated.
    List()->SelectItem(index);
}

void CDocumentsPage::OnProperties()
{
    // Closing the storage reads an open document back, so it comes before the row is fetched for
    // the dialog.
    if (CEmpDoc* doc = GetActiveEmpDoc())
        doc->CloseItemStorage();
    CloseOpenDocument();
    CEmpOleSet set;
    int row = -1;
    if (!GetSelectedRecord(&set, &row))
        return;
    if (set.m_InUse) {
        AfxMessageBox(kDocumentInUseOpen, MB_OK);
        return;
    }
    if (EditDocOptions(set, this)) {
        // The set now carries the saved values. The line must show them, because its description
        // is what the next lookup uses as key.
        AddListRow(row, &set, ERecordMode::Update);
        List()->SelectItem(row);
    }
}

void CDocumentsPage::OnDelete()
{
    CloseOpenDocument();
    if (CEmpDoc* doc = GetActiveEmpDoc())
        doc->CloseItemStorage();
    CEmpOleSet set;
    int row = -1;
    if (!GetSelectedRecord(&set, &row))
        return;
    if (set.m_InUse) {
        AfxMessageBox(kDocumentInUseOpen, MB_OK);
        return;
    }
    // The flag is true for a link, so the user is asked the question that fits what will be lost.
    QString prompt = set.m_Type ? kDeleteLinkQuestion : kDeleteEmbeddedQuestion;
    prompt.replace(QLatin1StringView("%s"), kProductName);
    // The set is handed over closed; only its flags and the wording of the question were needed
    // from the first read.
    set.Close();
    DeleteRecord(&set, List(), prompt);
    // When the last line has gone, Delete, Activate and Properties are switched off.
    UpdateListButtons(List());
}

void CDocumentsPage::OnRunExplorer()
{
    COutsidePrograms::OpenUrl(QUrl::fromLocalFile(QDir::homePath()));
}

void CDocumentsPage::OnInsert()
{
    CInsertObjectDlg insert(true, this);
    if (insert.DoModal() != IDOK)
        return;
    InsertFromChoice(insert.Choice());
}

void CDocumentsPage::InsertFromChoice(const CStorageDoc::InsertChoice& choice)
{
    CEmpDoc* doc = GetActiveEmpDoc();
    if (!doc)
        return;
    doc->CloseItemStorage();
    CEmpOleSet fresh;
    // No row matches, so the set starts empty and the options dialog adds the new document to it.
    if (!CBaseSet::OpenSet(QStringLiteral("[EmployeeDocuments] WHERE 1 = 0"), &fresh, CRecordset::dynaset, CRecordset::none))
        return;
    // Linking only for a link to a file; embedding otherwise.
    if (!AddDocOptions(fresh, choice.link, !choice.link, this) || fresh.IsEOF())
        return;
    // Set only after the dialog has closed, so the busy pointer does not show while the user is
    // typing.
    CWaitCursor wait;
    // Stays without a value for a link, which stores only the location. A new document gets blank
    // content and an embedded one the content of the chosen file.
    std::optional<QByteArray> bytes;
    QString location;
    if (choice.createNew) {
        bytes = NewBlankDocument(choice.kind);
        // The document's file name: what its working copy is called.
        location = fresh.m_Description + DocumentKindExtension(choice.kind);
    } else {
        location = choice.file;
        if (!choice.link)
            bytes = ReadDocumentFile(choice.file);
    }
    // The second half of the insert: the dialog has already added the row with its description and
    // kind, and this supplies the class, location and bytes. The class is worked out from the file
    // name in the location.
    if (!fresh.CompleteNewDocument(StoredDocumentTypeOf(location).typeName, location, bytes))
        return;
    AddListRow(0, &fresh, ERecordMode::Add);
    // PositionDocSet works from the selected line, so the new one must be selected before the
    // document can be opened.
    List()->SelectItem(0);
    // A new document opens for the user to write it; it is read back at the next close.
    if (choice.createNew && PositionDocSet())
        doc->OpenStoredDocument();
}

void CDocumentsPage::OnStdDoc()
{
    CloseOpenDocument();
    // Read once, so the selection dialog, the guard, the new row, the lock and the merge file all
    // concern the same employee.
    const long empId = ActiveEmployeeId();
    CSelectDocumentDlg select(empId, this);
    if (select.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    try {
        CRSStdDocs source;
        source.m_params = {select.m_strTemplate};
        // The template is read again by name after the dialog; if it has gone meanwhile, nothing
        // is added.
        if (!CBaseSet::OpenSet(QStringLiteral("[StdDocs] where [StdDocs].Description = ?"), &source, CRecordset::forwardOnly,
                               CRecordset::readOnly)
            || source.IsEOF())
            return;
        CEmpOleSet add;
        if (!CBaseSet::OpenSet(QStringLiteral("[EmployeeDocuments] WHERE 1 = 0"), &add, CRecordset::dynaset, CRecordset::none))
            return;
        // One transaction that locks the employee first: a document is not kept for an
        // employee another user deleted meanwhile.
        CTransaction transaction(*add.m_pDatabase);
        transaction.Started().ThrowIfFailed();
        // A refusal is thrown as a database error, so it leaves by the same way: the commit is
        // skipped and the text is shown in the handler below.
        if (const QString refusal = EmployeeGuard(empId).Apply(*add.m_pDatabase); !refusal.isEmpty())
            throw CDBException(refusal);
        add.AddNew();
        // A byte-for-byte copy of the template, open (in use) from the moment it exists.
        add.m_Documents = source.m_Document;
        // An empty template is stored as null, not as a value of length zero.
        add.SetFieldNull(&add.m_Documents, source.m_Document.isEmpty());
        add.m_empid = empId;
        add.m_ClassType = kStandardDocumentClass;
        add.m_Location.clear();
        add.m_Type = false;
        add.m_Description = select.m_strNewName;
        add.m_DocCat = source.m_Group;
        add.m_InUse = true;
        add.Update();
        // The lock and the list line come only after this succeeds, so neither can stand for a row
        // that was not stored.
        transaction.Commit().ThrowIfFailed();
        // Adopted, not taken: the row was written with its in-use flag already set, so trying to
        // take it would find it in use. The values follow the order of the lock's key columns.
        m_lock.Adopt({static_cast<qlonglong>(empId), select.m_strNewName});
        const int selected = List()->GetSelectedIndex();
        const int row = List()->GetItemCount();
        List()->SetItemString(row, 0, select.m_strNewName, ListCellType::String);
        List()->SetItemString(row, 1, kStandardDocumentClass, ListCellType::String);
        List()->SetItemString(row, 2, QString(), ListCellType::String);
        List()->SelectItem(selected < 0 ? 0 : selected);
        UpdateListButtons(List());
    } catch (const CDBException& e) {
        AfxMessageBox(e.m_strError, MB_OK);
        return;
    }
    // Reads the committed row back under the adopted lock, so the merge works on the employee's
    // copy and not on the template.
    if (!OpenHeldRow())
        return;
    // Written before the merge starts, so that the merge finds this employee's data.
    CEmpMergeFile::WriteMergeFile(empId, false);
    CStorageDoc::MailMerge(m_pDoc, m_pSet.get(), &m_pSet->m_Documents, select.m_strNewName);
}

bool CDocumentsPage::OnCommand(int id, int code)
{
    // Other notifications, and ids not handled here, fall through to the base page.
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ACTIVATE:
            OnActivate();
            return true;
        case IDC_PROPERTIES:
            OnProperties();
            return true;
        case IDC_DOC_DELETE:
            OnDelete();
            return true;
        case IDC_RUN_EXPLORER:
            OnRunExplorer();
            return true;
        case IDC_INSERT:
            OnInsert();
            return true;
        case IDC_STD_DOC:
            OnStdDoc();
            return true;
        default:
            break;
        }
    }
    return CBasePage::OnCommand(id, code);
}
