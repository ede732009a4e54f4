#pragma once

#include "documents/StorageDoc.h"
#include "framework/BaseSet.h"
#include "platform/db/Result.h"
#include "platform/ui/Dialog.h"
#include "recruitment/ApplicantWindow.h"
#include "recruitment/VacancyWindow.h"

#include <QByteArray>
#include <QVariantList>

#include <memory>
#include <optional>

class CListCtrlEX;

// A row of [ApplicantOLEDocument] or [VacancyOLEDocument]: a document kept with an applicant
// or a vacancy, the file's own bytes with its name and type (or, for a link, where the file
// is). The owner and [Description] identify the row; [Document] is bound only when asked,
// so that a list reads no bytes.
class CVXOleDocSet : public CBaseSet {
public:
    CVXOleDocSet(QString table, bool withApplicant, bool withDocument, CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return m_table; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_VacancyRef;
    long m_ApplicantID = 0;
    QString m_Description;
    QString m_Notes;
    QString m_Location;   // the linked file, or the name of the stored file
    bool m_Type = false;  // true: linked, false: stored
    QString m_ClassType;  // the document's type name
    QString m_DocCat;     // bound, never written here
    bool m_InUse = false; // open through a Documents tab
    QByteArray m_Document;

private:
    QString m_table;
    bool m_bWithApplicant;
    bool m_bWithDocument;
};

class CVXApplicantOleDocSet : public CVXOleDocSet {
public:
    explicit CVXApplicantOleDocSet(CDatabase* connection = nullptr, bool withDocument = false)
        : CVXOleDocSet(QStringLiteral("[ApplicantOLEDocument]"), true, withDocument, connection)
    {
    }
    static bool IsInUse(long applicantID, const QString& description);
};

class CVXVacancyOleDocSet : public CVXOleDocSet {
public:
    explicit CVXVacancyOleDocSet(CDatabase* connection = nullptr, bool withDocument = false)
        : CVXOleDocSet(QStringLiteral("[VacancyOLEDocument]"), false, withDocument, connection)
    {
    }
    static bool IsInUse(const QString& vacancyRef, const QString& description);
};

// The documents of one owner (an applicant or a vacancy) in their table: the columns that
// name the owner, their values, and what a new row of the owner carries besides.
struct CVXDocumentOwner {
    QString table;
    bool withApplicant = false;
    QStringList ownerColumns;
    QVariantList owner;
    QStringList newRowColumns;
    QVariantList newRowValues;

    // The owner's documents; and the one document of the description.
    QString OwnerCondition() const;
    QString DocumentCondition() const { return OwnerCondition() + QStringLiteral(" AND [Description] = ?"); }
    QVariantList DocumentKey(const QString& description) const { return QVariantList(owner) << description; }
    QStringList KeyColumns() const { return QStringList(ownerColumns) << QStringLiteral("[Description]"); }
};

// What a new document row holds: written whole, or not at all.
struct CVXNewDocument {
    QString description;
    QString notes;
    QString location;
    bool linked = false;
    QString classType;
    std::optional<QByteArray> bytes;
    bool inUse = false;
};

// The document rows of an owner, each identified by its description: a description is never
// empty and never used twice by one owner, so that every operation finds exactly one row.
namespace VXDocumentRows {
// Adds the row in one transaction that first checks that the owner still exists (refused as
// RowChanged when it does not) and has no document of the description; a failure leaves
// nothing written and carries the reason.
CResult Insert(const CVXDocumentOwner& owner, const CVXNewDocument& document);
// Gives the document its new description and notes, with the same check when the
// description changes; the type, location and stored bytes stay.
CResult ChangeProperties(const CVXDocumentOwner& owner, const QString& description, const QString& newDescription,
                         const QString& notes);
CResult Delete(const CVXDocumentOwner& owner, const QString& description);
} // namespace VXDocumentRows

// "Document Properties": the description and notes of a document, and whether it is linked
// (shown, never changed, once it exists).
class CVXDocPropertiesDlg : public CDialog {
public:
    enum : int { IDC_DESCRIPTION = 1200, IDC_LINKED = 1233, IDC_EMBEDDED = 1234, IDC_NOTES = 1084 };
    explicit CVXDocPropertiesDlg(QWidget* parent = nullptr);

    QString m_strDescription;
    bool m_bLinked = false;
    QString m_strNotes;
    QString m_strMode = QStringLiteral("ADD");

    bool IsModified() const { return m_bModified; }
    void OnFieldChanged() { m_bModified = true; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    bool m_bModified = false;
};

// The Documents tab's work, the same for an applicant and a vacancy: the list of the owner's
// documents and the one document the tab holds open (written back and released when the tab
// closes it: before any other command on the tab, and when the window closes).
class CVXDocumentsPageCore {
public:
    enum : int { IDC_DOC_LIST = 1746, IDC_INSERT = 1395, IDC_PROPERTIES = 1003, IDC_ACTIVATE = 1005, IDC_DOC_DELETE = 1002 };

    CVXDocumentsPageCore(CPropertyPage& page, QString table, bool withApplicant);
    ~CVXDocumentsPageCore();
    CVXDocumentsPageCore(const CVXDocumentsPageCore&) = delete;
    CVXDocumentsPageCore& operator=(const CVXDocumentsPageCore&) = delete;

    // The controls of the tab, for the page's table.
    std::vector<CControlSpec> Controls();
    void SetOwner(const QVariantList& owner, const QStringList& newRowColumns, const QVariantList& newRowValues);
    const CVXDocumentOwner& Owner() const { return m_owner; }

    void FillList();
    void AddDocumentRow(int row, const QString& description, const QString& classType, const QString& location,
                        const QString& mode);
    bool GetSelectedDocument(QString& description, int& index);
    void UpdateButtons();
    void CloseOpenDocument();
    bool OnCommand(int id, int code);

    void OnInsert();
    void OnActivate();
    void OnDelete();
    void OnProperties();

    CListCtrlEX* List() const { return m_pList; }
    CStorageDoc* OpenDocument() const { return m_pDoc.get(); }
    const QString& OpenDescription() const { return m_openDescription; }

private:
    bool IsInUse(const QString& description) const;
    // Opens the row of the description with its bytes and holds it open.
    bool OpenRow(const QString& description);

    CPropertyPage& m_page;
    CVXDocumentOwner m_owner;
    CListCtrlEX* m_pList = nullptr;
    std::unique_ptr<CVXOleDocSet> m_pSet;
    std::unique_ptr<CStorageDoc> m_pDoc;
    CInUseLock m_lock;
    QString m_openDescription;
};

// "Documents" of the applicant window.
class CVXApplicantDocumentsPage : public CVXBaseApplicantPage {
public:
    explicit CVXApplicantDocumentsPage(QWidget* parent = nullptr);
    ~CVXApplicantDocumentsPage() override;
    CVXDocumentsPageCore& Core() { return m_core; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void ExchangePage(CDataExchange*, bool) override { }

private:
    CVXDocumentsPageCore m_core;
};

// "Documents" of the vacancy window.
class CVXVacancyDocumentsPage : public CVXBaseVacancyPage {
public:
    explicit CVXVacancyDocumentsPage(QWidget* parent = nullptr);
    ~CVXVacancyDocumentsPage() override;
    CVXDocumentsPageCore& Core() { return m_core; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    CVXDocumentsPageCore m_core;
};

inline const QString kVXDocumentNotAdded = QStringLiteral("An error occured. Document not added.");
inline const QString kVXDocumentInUseEdit = QStringLiteral(
    "It appears that this document is currently being edited by another user.\nWe recommend that you do not try to edit it until "
    "they have finished.\n\nAttempt to edit the document anyway?");
inline const QString kVXDocumentInUseDelete = QStringLiteral(
    "It appears that this document is currently being edited by another user.\nWe recommend that you do not try to delete it "
    "until they have finished.\n\nAttempt to delete the document anyway?");
inline const QString kVXDocumentInUseProperties = QStringLiteral(
    "It appears that this document is currently being edited by another user.\nWe recommend that you do not try to change its "
    "properties until they have finished.\n\nAttempt to change the properties anyway?");
// A document is found by its description, so it must have one, and one of its own.
inline const QString kVXDocumentDescriptionRequired = QStringLiteral("A description must be entered.");
inline const QString kVXDocumentDescriptionExists = QStringLiteral("A document with this description already exists.");
