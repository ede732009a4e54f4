#pragma once

#include "framework/BaseSet.h"

#include <QByteArray>

#include <optional>

// The documents stored for an employee, [EmployeeDocuments]: the file's own bytes with
// its name and kind. A row is identified by [empid] and [Description].
class CEmpOleSet : public CBaseSet {
public:
    explicit CEmpOleSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[EmployeeDocuments]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Deletes every document of the employee inside the caller's transaction; a failure
    // carries the driver's text, so that the employee delete rolls back.
    static CResult DeleteForEmployee(CTransaction& transaction, long empId);
    // The [InUse] flag of the employee's document of that description (false when there is
    // none): a document open in an employee window is not opened a second time.
    // Throws CDBException when the documents cannot be read.
    static bool IsDocumentInUse(const QString& description, long empId);

    // Completes the row the document options have just added (the set stands on it): the
    // document's type name, where it came from and, unless it is linked, its bytes. A stored
    // document without bytes (its file could not be read) or a row that cannot be written is
    // refused with "Unable to link/embed this document." and the row is deleted again: false.
    bool CompleteNewDocument(const QString& classType, const QString& location, const std::optional<QByteArray>& bytes);

    long m_empid = 0;
    QString m_Description;
    QByteArray m_Documents;
    QString m_Notes;
    QString m_Location;   // link source or file name
    bool m_Type = false;  // true: linked, false: stored
    QString m_ClassType;  // the document's type name, or "Shortcut"
    QString m_DocCat;     // the document group code
    bool m_InUse = false; // open in an employee window
};
