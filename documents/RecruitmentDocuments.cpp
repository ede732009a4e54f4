/*
 * Stores, lists, opens and removes the documents attached to one applicant or one vacancy. Both
 * tab pages hand their controls and commands to a shared core, which is told its table at
 * construction and its owner when the page is initialised. The core reads rows through a record
 * set whose columns vary with the table, and makes inserts, property changes and deletes through
 * row functions that each run in one transaction. At most one document is open at a time: its
 * editor, its record set and its in-use lock are held together, and are given up together before
 * the next operation starts.
 */
#include "RecruitmentDocuments.h"

#include "documents/InsertObjectDlg.h"
#include "documents/MergeEngine.h"
#include "documents/StandardDocsView.h"

#include "employee/EmpItemStorage.h"
#include "employee/EmpWindowRules.h"
#include "framework/AppDatabase.h"
#include "framework/CommonTexts.h"
#include "framework/ListCtrlEX.h"
#include "framework/RecordFieldExchange.h"
#include "platform/db/DbException.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "recruitment/RecruitmentLogging.h"
#include "recruitment/VXDatabase.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The column order is the one AddDocumentRow writes: 0 the description, 1 the class type, 2 the
// location. Both pages set these columns before they call FillList, and Controls uses the same
// text to work out the list's least width.
const QString kRecruitmentDocumentColumns = u"##Description,#150#Type,Link Location,"_s;

// Runs `write` in one transaction on the first shared connection; any failure rolls it back
// and comes back with the driver's text.
template <class Write>
CResult RecruitmentDocumentsWrite(const char* what, Write&& write)
{
    CDatabase* db = CAppDatabase::Get(false);
    if (!db || !db->IsOpen())
        return CResult::Failure(u"The database is not open."_s);
    // Declared outside the try block so that the catch below can still roll it back.
    CTransaction transaction(*db);
    try {
        transaction.Started().ThrowIfFailed();
        // A refusal returned by `write` is turned into an exception here, so a failed check rolls
        // back in the same way as a failed statement and never reaches the commit.
        write(*db).ThrowIfFailed();
        transaction.Commit().ThrowIfFailed();
    } catch (const CDBException& e) {
        transaction.Rollback();
        qCWarning(lcRecruitment).noquote() << what << "failed:" << e.m_strError;
        return CResult::From(e);
    }
    return CResult();
}

// Whether the owner has a document of the description (the comparison ignores case, as
// every text comparison does).
bool RecruitmentDocumentExists(CDatabase& db, const CVXDocumentOwner& owner, const QString& description)
{
    return db.ScalarQuery(u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(owner.table, owner.DocumentCondition()),
                          owner.DocumentKey(description))
               .toLongLong()
        > 0;
}

// Checks that a new description can be used, and is called inside the writing transaction. Blank
// text is refused before the database is asked: three spaces count as blank. Trimming serves the
// test only, so the description is stored as it was typed. A taken description comes back as
// DuplicateKey, which OnInsert and OnProperties look for when they choose how to report the
// failure.
CResult RecruitmentDocumentDescriptionFree(CDatabase& db, const CVXDocumentOwner& owner, const QString& description)
{
    if (description.trimmed().isEmpty())
        return CResult::Failure(kVXDocumentDescriptionRequired);
    if (RecruitmentDocumentExists(db, owner, description))
        return CResult::Failure(kVXDocumentDescriptionExists, CResult::Kind::DuplicateKey);
    return CResult();
}

} // namespace

// ---- The record sets -------------------------------------------------------------

CVXOleDocSet::CVXOleDocSet(QString table, bool withApplicant, bool withDocument, CDatabase* connection)
    : CBaseSet(connection), m_table(std::move(table)), m_bWithApplicant(withApplicant), m_bWithDocument(withDocument)
{
}

// The columns bound here must fit the table and the purpose of the set. [ApplicantID] is bound
// only for a table that has it. [Document] is bound only on request, so that filling the list or
// showing properties does not fetch the content of the documents; OpenRow is the caller here that
// asks for it.
void CVXOleDocSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[VacancyRef]", m_VacancyRef);
    if (m_bWithApplicant)
        RFX_Long(pFX, "[ApplicantID]", m_ApplicantID);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Text(pFX, "[Notes]", m_Notes);
    RFX_Text(pFX, "[Location]", m_Location);
    RFX_Bool(pFX, "[Type]", m_Type);
    RFX_Text(pFX, "[ClassType]", m_ClassType);
    RFX_Text(pFX, "[DocCat]", m_DocCat);
    RFX_Bool(pFX, "[InUse]", m_InUse);
    if (m_bWithDocument)
        RFX_LongBinary(pFX, "[Document]", m_Document);
}

// The key columns and the values are matched by position, so both lists must keep the same order.
bool CVXApplicantOleDocSet::IsInUse(long applicantID, const QString& description)
{
    return CInUseLock::IsInUse(u"[ApplicantOLEDocument]"_s, {u"[ApplicantID]"_s, u"[Description]"_s},
                               {qlonglong(applicantID), description});
}

bool CVXVacancyOleDocSet::IsInUse(const QString& vacancyRef, const QString& description)
{
    return CInUseLock::IsInUse(u"[VacancyOLEDocument]"_s, {u"[VacancyRef]"_s, u"[Description]"_s}, {vacancyRef, description});
}

// Builds the condition from the owner's columns, one placeholder for each, joined with AND. The
// single column [ApplicantID] gives "[ApplicantID] = ?". The values are passed separately, from
// `owner`, and must follow the order of ownerColumns.
QString CVXDocumentOwner::OwnerCondition() const
{
    QStringList parts;
    for (const QString& column : ownerColumns)
        parts << column + u" = ?"_s;
    return parts.join(u" AND "_s);
}

// ---- The rows ----------------------------------------------------------------------

CResult VXDocumentRows::Insert(const CVXDocumentOwner& owner, const CVXNewDocument& document)
{
    // The checks and the INSERT share one transaction. The owner is looked for first, so a deleted
    // applicant or vacancy is reported as such, whatever description was entered.
    return RecruitmentDocumentsWrite("Adding a recruitment document", [&](CDatabase& db) {
        // A window left open on an applicant or vacancy another user deleted adds no document
        // for it.
        if (db.ScalarQuery(u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(owner.withApplicant ? u"[Applicant]"_s : u"[Vacancy]"_s,
                                                                     owner.OwnerCondition()),
                           owner.owner)
                .toLongLong()
            == 0)
            return CResult::Failure(owner.withApplicant ? kApplicantGoneMessage.arg(owner.owner.value(0).toLongLong())
                                                        : kVacancyGoneMessage.arg(owner.owner.value(0).toString()),
                                    CResult::Kind::RowChanged);
        if (CResult free = RecruitmentDocumentDescriptionFree(db, owner, document.description); !free)
            return free;
        // The owner's own columns come first, then the seven that belong to the document. Names
        // and values are appended in the same order because they are matched by position; a column
        // added to one list needs its value at the same place in the other.
        QStringList columns = owner.newRowColumns;
        QVariantList values = owner.newRowValues;
        columns << u"[Description]"_s << u"[Notes]"_s << u"[Location]"_s << u"[Type]"_s << u"[ClassType]"_s << u"[InUse]"_s
                << u"[Document]"_s;
        // A linked document has no bytes and an embedded file may be empty; both store NULL in
        // [Document]. The null value carries the byte array type, so the driver is still told what
        // kind of parameter it binds.
        values << document.description << document.notes << document.location << document.linked << document.classType
               << document.inUse
               << (document.bytes && !document.bytes->isEmpty() ? QVariant(*document.bytes)
                                                                : QVariant(QMetaType::fromType<QByteArray>()));
        QStringList marks;
        // One placeholder for each column: an applicant's document has two owner columns and seven
        // more, so nine marks; a vacancy's has one and seven, so eight.
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << u"?"_s;
        db.ExecuteSQL(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(owner.table, columns.join(u", "_s), marks.join(u", "_s)), values);
        return CResult();
    });
}

// The row is found by its old description while the new one is written, so both are needed. "cv"
// to "CV" skips the search for a duplicate, which would otherwise find the document itself and
// refuse the change.
CResult VXDocumentRows::ChangeProperties(const CVXDocumentOwner& owner, const QString& description, const QString& newDescription,
                                         const QString& notes)
{
    return RecruitmentDocumentsWrite("Changing a recruitment document", [&](CDatabase& db) {
        // A new spelling of the same description is the document's own, not another's.
        if (newDescription.compare(description, Qt::CaseInsensitive) != 0)
            if (CResult free = RecruitmentDocumentDescriptionFree(db, owner, newDescription); !free)
                return free;
        // Still needed after the check above, which is skipped when the two descriptions are
        // equal: a blank description left unchanged is refused here.
        if (newDescription.trimmed().isEmpty())
            return CResult::Failure(kVXDocumentDescriptionRequired);
        // Values follow the order of the placeholders: the two new texts for SET, then the key for
        // WHERE.
        QVariantList values{newDescription, notes};
        values << owner.DocumentKey(description);
        // Any count other than one fails and so rolls the update back. Zero means that the
        // document was deleted or renamed after the list was filled.
        if (db.ExecuteSQL(u"UPDATE %1 SET [Description] = ?, [Notes] = ? WHERE %2"_s.arg(owner.table, owner.DocumentCondition()),
                          values)
            != 1)
            return CResult::Failure(kDocumentNotFoundMessage);
        return CResult();
    });
}

// The number of deleted rows is not looked at, so a document that is already gone counts as
// deleted, and the caller can take its line off the list.
CResult VXDocumentRows::Delete(const CVXDocumentOwner& owner, const QString& description)
{
    return RecruitmentDocumentsWrite("Deleting a recruitment document", [&](CDatabase& db) {
        db.ExecuteSQL(u"DELETE FROM %1 WHERE %2"_s.arg(owner.table, owner.DocumentCondition()), owner.DocumentKey(description));
        return CResult();
    });
}

// ---- Document Properties ------------------------------------------------------------

CVXDocPropertiesDlg::CVXDocPropertiesDlg(QWidget* parent)
    : CDialog(u"Document Properties"_s,
              {
                  {-1, ControlKind::Static, u"&Description:"_s},
                  {IDC_DESCRIPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
                  {IDC_LINKED, ControlKind::Radio, u"&Linked"_s, ControlOptions{.group = true}},
                  {IDC_EMBEDDED, ControlKind::Radio, u"&Embedded"_s},
                  {-1, ControlKind::Static, u"&Notes:"_s},
                  {IDC_NOTES, ControlKind::MultiEdit, QString(), ControlOptions{.maxLength = 255}},
                  {IDOK, ControlKind::DefButton, u"OK"_s},
                  {IDCANCEL, ControlKind::Button, u"Cancel"_s},
              },
              parent)
{
}

bool CVXDocPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool adding = m_strMode == u"ADD"_s;
    // Whether a document is linked or embedded is settled in the insert dialog, before this one
    // opens. The buttons are therefore hidden while adding, and otherwise shown disabled, for
    // information only.
    for (int id : {IDC_LINKED, IDC_EMBEDDED}) {
        ShowItem(id, !adding);
        EnableItem(id, false);
    }
    UpdateData(false);
    return true;
}

// Runs in both directions: UpdateData(false) in OnInitDialog loads the controls from the members,
// and saving reads them back and validates them.
void CVXDocPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, 50);
    if (pDX->m_bSaveAndValidate && m_strDescription.trimmed().isEmpty()) {
        // Every operation finds a document by its description.
        pDX->PrepareCtrl(IDC_DESCRIPTION);
        AfxMessageBox(kVXDocumentDescriptionRequired, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // Set on loading only and never read back, so m_bLinked keeps the value the caller gave it.
    if (!pDX->m_bSaveAndValidate)
        CheckDlgButton(m_bLinked ? IDC_LINKED : IDC_EMBEDDED, 1);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
    DDV_MaxChars(pDX, m_strNotes, 255);
}

bool CVXDocPropertiesDlg::OnCommand(int id, int code)
{
    // A change to either text is passed on as a modification; OnProperties writes nothing when the
    // dialog reports none.
    if ((id == IDC_DESCRIPTION || id == IDC_NOTES) && code == EN_CHANGE) {
        OnFieldChanged();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// ---- The Documents tab ---------------------------------------------------------------

CVXDocumentsPageCore::CVXDocumentsPageCore(CPropertyPage& page, QString table, bool withApplicant)
    : m_page(page),
      m_lock(table,
             withApplicant ? QStringList{u"[ApplicantID]"_s, u"[Description]"_s}
                           : QStringList{u"[VacancyRef]"_s, u"[Description]"_s})
{
    // The table name is moved only now, because m_lock was built from it in the initialiser list
    // above. The lock's key columns are the owner's column followed by the description, and the
    // keys given to it must keep that order.
    m_owner.table = std::move(table);
    m_owner.withApplicant = withApplicant;
    m_owner.ownerColumns = {withApplicant ? u"[ApplicantID]"_s : u"[VacancyRef]"_s};
}

CVXDocumentsPageCore::~CVXDocumentsPageCore()
{
    CloseOpenDocument();
}

std::vector<CControlSpec> CVXDocumentsPageCore::Controls()
{
    return {
        {IDC_DOC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             m_pList = new CListCtrlEX(p);
             m_pList->setMinimumWidth(VacancyListWidth(kRecruitmentDocumentColumns) + 150);
             // Commands raised by the list itself take the same path as button clicks. The page is
             // the context object of the connection, so the connection ends with the page.
             QObject::connect(m_pList, &CListCtrlEX::commandRequested, &m_page, [this](int id) { OnCommand(id, BN_CLICKED); });
             return m_pList;
         }},
        {IDC_INSERT, ControlKind::Button, u"&Insert"_s},
        {IDC_PROPERTIES, ControlKind::Button, u"&Properties"_s},
        {IDC_ACTIVATE, ControlKind::Button, u"&Activate"_s},
        {IDC_DOC_DELETE, ControlKind::Button, u"D&elete"_s},
    };
}

// Must be called before FillList for the list to show anything. `owner` identifies the applicant
// or vacancy, while the new-row lists are what Insert writes. They differ for an applicant: the
// key is the ID alone, but a new row also records the vacancy.
void CVXDocumentsPageCore::SetOwner(const QVariantList& owner, const QStringList& newRowColumns, const QVariantList& newRowValues)
{
    m_owner.owner = owner;
    m_owner.newRowColumns = newRowColumns;
    m_owner.newRowValues = newRowValues;
}

void CVXDocumentsPageCore::FillList()
{
    CWaitCursor wait;
    // Cleared before the query, so an unset owner or a failed open leaves an empty list rather
    // than the lines of an earlier owner.
    m_pList->DeleteAllItems();
    CVXOleDocSet set(m_owner.table, m_owner.withApplicant, false);
    set.m_strFilter = m_owner.OwnerCondition();
    set.m_params = m_owner.owner;
    set.m_strSort = u"[Description]"_s;
    if (!m_owner.owner.isEmpty() && CBaseSet::OpenSet(QString(), &set, CRecordset::forwardOnly, CRecordset::readOnly)) {
        CListCtrlEX::Fill fill(m_pList);
        for (int row = 0; !set.IsEOF(); set.MoveNext(), ++row)
            AddDocumentRow(row, set.m_Description, set.m_ClassType, set.m_Location, u"ADD"_s);
        set.Close();
    }
    m_pList->SelectItem(0);
    UpdateButtons();
}

// Writes one line of the list. The description is written first, and its column argument tells the
// list whether the line is new or already there; the other two cells are written alike in both
// modes.
void CVXDocumentsPageCore::AddDocumentRow(int row, const QString& description, const QString& classType, const QString& location,
                                          const QString& mode)
{
    m_pList->SetItemString(row, mode == u"UPDATE"_s ? CListCtrlEX::kFirstColumnOfExistingRow : 0, description,
                           ListCellType::String);
    m_pList->SetItemString(row, 1, classType, ListCellType::String);
    m_pList->SetItemString(row, 2, location, ListCellType::String);
}

// Gives the selected line's description, which together with the owner is the key of the stored
// document. Without a selection the user is told so, and the caller must stop.
bool CVXDocumentsPageCore::GetSelectedDocument(QString& description, int& index)
{
    index = m_pList->GetSelectedItem();
    if (index < 0) {
        AfxMessageBox(kPleaseSelectLine, MB_OK);
        description.clear();
        return false;
    }
    description = m_pList->GetItemText(index, 0);
    return true;
}

void CVXDocumentsPageCore::UpdateButtons()
{
    m_page.EnableItem(IDC_INSERT, true);
    // With no lines there is nothing to act on, so only Insert stays enabled.
    const bool rows = m_pList->GetItemCount() > 0;
    for (int id : {IDC_PROPERTIES, IDC_ACTIVATE, IDC_DOC_DELETE})
        m_page.EnableItem(id, rows);
}

// The order matters. The document goes first because it works on the m_Document field of m_pSet,
// which must still exist while the content is written back. The lock is released last, so the row
// stays marked in use until that is done. With nothing open, both blocks are skipped, so it may be
// called at any time.
void CVXDocumentsPageCore::CloseOpenDocument()
{
    // Whatever the user's program holds at this moment is written back, then the copy goes.
    if (m_pDoc) {
        m_pDoc->CloseAndKeep();
        m_pDoc.reset();
    }
    if (m_pSet) {
        if (m_pSet->IsOpen())
            m_pSet->Close();
        m_pSet.reset();
    }
    m_lock.Release();
    m_openDescription.clear();
}

// The flag does not tell whose use it is, so callers first close the tab's own document; what is
// found afterwards is not this tab's open copy.
bool CVXDocumentsPageCore::IsInUse(const QString& description) const
{
    return CInUseLock::IsInUse(m_owner.table, m_owner.KeyColumns(), m_owner.DocumentKey(description));
}

// Opens the one row with its content and keeps the set in m_pSet, since an open document goes on
// using it. The set is opened for changes, not read-only, so that the content can be written back.
// If the row is gone, CloseOpenDocument also gives back a lock the caller has already taken.
bool CVXDocumentsPageCore::OpenRow(const QString& description)
{
    m_pSet = std::make_unique<CVXOleDocSet>(m_owner.table, m_owner.withApplicant, true);
    m_pSet->m_strFilter = m_owner.DocumentCondition();
    m_pSet->m_params = m_owner.DocumentKey(description);
    if (!CBaseSet::OpenSet(QString(), m_pSet.get(), CRecordset::dynaset, CRecordset::none) || m_pSet->IsEOF()) {
        CloseOpenDocument();
        return false;
    }
    m_openDescription = description;
    return true;
}

void CVXDocumentsPageCore::OnInsert()
{
    // Closed before the dialogs appear, so the document that was open stays closed even if the
    // user cancels.
    CloseOpenDocument();
    CInsertObjectDlg insert(true, &m_page);
    insert.PreselectFromFile();
    if (insert.DoModal() != IDOK)
        return;
    CVXDocPropertiesDlg properties(&m_page);
    properties.m_strMode = u"ADD"_s;
    if (properties.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    const CStorageDoc::InsertChoice choice = insert.Choice();
    // Everything the row holds is had before it is written: it is written whole or not at all.
    CVXNewDocument document;
    document.description = properties.m_strDescription;
    document.notes = properties.m_strNotes;
    // The location is a name or a path, depending on the choice. A new Word document described as
    // "Offer" gets "Offer.docx". For the file "/docs/cv.docx", a link keeps the whole path,
    // because the file is opened from there, and an embedded copy keeps just "cv.docx".
    if (choice.createNew) {
        document.bytes = NewBlankDocument(choice.kind);
        document.location = document.description + DocumentKindExtension(choice.kind);
    } else {
        document.linked = choice.link;
        document.location = document.linked ? choice.file : QFileInfo(choice.file).fileName();
        if (!document.linked)
            document.bytes = ReadDocumentFile(choice.file);
    }
    // The type is derived from the location, so the location has to be set first.
    document.classType = StoredDocumentTypeOf(document.location).typeName;
    // A new document opens for the user to write it, and is in use from the moment it exists.
    document.inUse = choice.createNew;
    // A link needs no bytes. An embedded document without them could not be read and is not added;
    // an empty file does have bytes, of length zero, and passes.
    if (!document.linked && !document.bytes) {
        AfxMessageBox(kVXDocumentNotAdded, MB_OK);
        return;
    }
    const CResult added = VXDocumentRows::Insert(m_owner, document);
    if (!added) {
        // Refusals the user can act on (a taken or blank description, an owner that is gone) are
        // shown in their own words. Other failures get the general message, while the driver's
        // text goes to the log.
        AfxMessageBox(added.IsDuplicateKey() || added.GetKind() == CResult::Kind::RowChanged
                              || added.Text() == kVXDocumentDescriptionRequired
                          ? added.Text()
                          : kVXDocumentNotAdded,
                      MB_OK);
        return;
    }
    const int row = m_pList->GetItemCount();
    AddDocumentRow(row, document.description, document.classType, document.location, u"ADD"_s);
    m_pList->SelectItem(row);
    UpdateButtons();
    if (!choice.createNew)
        return;
    // The row was inserted with [InUse] already set, so the lock is adopted rather than taken:
    // taking it would find the document in use. From here CloseOpenDocument releases it as it does
    // any other lock.
    m_lock.Adopt(m_owner.DocumentKey(document.description));
    if (OpenRow(document.description))
        CStorageDoc::OpenItem(m_pDoc, m_pSet.get(), &m_pSet->m_Document, document.location);
}

void CVXDocumentsPageCore::OnActivate()
{
    QString description;
    int index = -1;
    if (!GetSelectedDocument(description, index))
        return;
    // Releases this tab's own lock first. Otherwise, activating the document that is already open
    // here would warn the user about their own use of it.
    CloseOpenDocument();
    const QVariantList key = m_owner.DocumentKey(description);
    // Taken in one step, so that of two users opening it at once only one takes it; the
    // other is warned and may still go on.
    if (!m_lock.Take(key)) {
        if (AfxMessageBox(kVXDocumentInUseEdit, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
        // The user chose to go on, so the mark is taken over and is released when this document
        // closes.
        m_lock.Adopt(key);
    }
    CWaitCursor wait;
    if (!OpenRow(description))
        return;
    if (m_pSet->m_Type) {
        // A link: the file itself opens; nothing of it is kept in the row.
        const QString path = m_pSet->m_Location;
        CloseOpenDocument();
        OpenLinkedDocumentFile(path);
        return;
    }
    // A row without a location is opened under its description instead.
    const QString name = m_pSet->m_Location.isEmpty() ? description : m_pSet->m_Location;
    CStorageDoc::OpenItem(m_pDoc, m_pSet.get(), &m_pSet->m_Document, name);
}

void CVXDocumentsPageCore::OnDelete()
{
    QString description;
    int index = -1;
    if (!GetSelectedDocument(description, index))
        return;
    CloseOpenDocument();
    // Asked before the general question, and with No as the default button, since another user may
    // be working on the document.
    if (IsInUse(description) && AfxMessageBox(kVXDocumentInUseDelete, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (AfxMessageBox(kDeleteRecordQuestion, MB_YESNO) != IDYES)
        return;
    CWaitCursor wait;
    if (const CResult deleted = VXDocumentRows::Delete(m_owner, description); !deleted) {
        AfxMessageBox(deleted.Text(), MB_ICONSTOP);
        return;
    }
    m_pList->DeleteItem(index);
    const int count = m_pList->GetItemCount();
    // The line that moved up into the gap is selected, or the new last line. Of five lines,
    // deleting index 1 selects index 1 again; deleting index 4 leaves four lines and selects index
    // 3.
    if (count > 0)
        m_pList->SelectItem(index < count ? index : count - 1);
    UpdateButtons();
}

void CVXDocumentsPageCore::OnProperties()
{
    QString description;
    int index = -1;
    if (!GetSelectedDocument(description, index))
        return;
    CloseOpenDocument();
    CVXOleDocSet set(m_owner.table, m_owner.withApplicant, false);
    set.m_strFilter = m_owner.DocumentCondition();
    set.m_params = m_owner.DocumentKey(description);
    if (!CBaseSet::OpenSet(QString(), &set, CRecordset::snapshot, CRecordset::readOnly) || set.IsEOF())
        return;
    CVXDocPropertiesDlg properties(&m_page);
    properties.m_strMode = u"UPDATE"_s;
    properties.m_strDescription = set.m_Description;
    properties.m_strNotes = set.m_Notes;
    properties.m_bLinked = set.m_Type;
    // Kept because the set is closed before the dialog opens, and the line has to be written again
    // afterwards. Changing the properties alters neither of the two.
    const QString classType = set.m_ClassType;
    const QString location = set.m_Location;
    set.Close();
    if (properties.DoModal() != IDOK || !properties.IsModified())
        return;
    // Asked after the dialog rather than before it, so that the answer reflects the moment of
    // writing and not the time the user spent typing. The old description is used, as the row
    // still carries it.
    if (IsInUse(description) && AfxMessageBox(kVXDocumentInUseProperties, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    CWaitCursor wait;
    const CResult changed =
        VXDocumentRows::ChangeProperties(m_owner, description, properties.m_strDescription, properties.m_strNotes);
    if (!changed) {
        AfxMessageBox(changed.Text(), changed.IsDuplicateKey() ? MB_OK : MB_ICONSTOP);
        return;
    }
    AddDocumentRow(index, properties.m_strDescription, classType, location, u"UPDATE"_s);
    m_pList->SelectItem(index);
}

// Returns true for the commands handled here; on false the page passes the command to its base
// class. IDC_UPDATE has no button among Controls and does the same as Activate.
bool CVXDocumentsPageCore::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_INSERT:
        OnInsert();
        return true;
    case IDC_PROPERTIES:
        OnProperties();
        return true;
    case IDC_ACTIVATE:
    case IDC_UPDATE:
        OnActivate();
        return true;
    case IDC_DOC_DELETE:
        OnDelete();
        return true;
    default:
        return false;
    }
}

// ---- The two pages ---------------------------------------------------------------------

CVXApplicantDocumentsPage::CVXApplicantDocumentsPage(QWidget* parent)
    : CVXBaseApplicantPage(u"Documents"_s, parent), m_core(*this, u"[ApplicantOLEDocument]"_s, true)
{
    AddControls(m_core.Controls());
}

CVXApplicantDocumentsPage::~CVXApplicantDocumentsPage()
{
    // Closed while the page still exists, since the core holds a reference to it. The core's own
    // destructor calls this again and then finds no document or set left to close.
    m_core.CloseOpenDocument();
}

bool CVXApplicantDocumentsPage::OnInitDialog()
{
    CVXBaseApplicantPage::OnInitDialog();
    m_core.List()->SetColumns(kRecruitmentDocumentColumns);
    // Without an applicant the owner stays empty, and FillList then runs no query and shows an
    // empty list.
    if (m_pApplicant)
        m_core.SetOwner({qlonglong(m_pApplicant->ApplicantID)}, {u"[VacancyRef]"_s, u"[ApplicantID]"_s},
                        {m_pApplicant->VacancyRef, qlonglong(m_pApplicant->ApplicantID)});
    m_core.FillList();
    return true;
}

bool CVXApplicantDocumentsPage::OnCommand(int id, int code)
{
    return m_core.OnCommand(id, code) || CVXBaseApplicantPage::OnCommand(id, code);
}

CVXVacancyDocumentsPage::CVXVacancyDocumentsPage(QWidget* parent)
    : CVXBaseVacancyPage(u"Documents"_s, parent), m_core(*this, u"[VacancyOLEDocument]"_s, false)
{
    AddControls(m_core.Controls());
}

CVXVacancyDocumentsPage::~CVXVacancyDocumentsPage()
{
    m_core.CloseOpenDocument();
}

bool CVXVacancyDocumentsPage::OnInitDialog()
{
    CVXBaseVacancyPage::OnInitDialog();
    m_core.List()->SetColumns(kRecruitmentDocumentColumns);
    // A vacancy is its own key, so the reference serves both to find its documents and as the one
    // owner column of a new row.
    if (m_pVacancy)
        m_core.SetOwner({m_pVacancy->VacancyRef}, {u"[VacancyRef]"_s}, {m_pVacancy->VacancyRef});
    m_core.FillList();
    return true;
}

bool CVXVacancyDocumentsPage::OnCommand(int id, int code)
{
    // The core is asked first; what it does not handle goes to the base page.
    return m_core.OnCommand(id, code) || CVXBaseVacancyPage::OnCommand(id, code);
}
