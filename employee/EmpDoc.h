#pragma once

#include "app/OrvaneDoc.h"
#include "designer/DynODBC.h"
#include "employee/EmpOleSet.h"
#include "employee/EmpSet.h"

#include <QString>

// The document of an employee window: the employee's rows and what the window's pages
// share. The pages read and write the record through it (LoadFromRecord/SaveToRecord).
class CEmpDoc : public CDocument {
    Q_OBJECT
public:
    CEmpDoc();
    ~CEmpDoc() override;

    CEmpSet m_set;            // the employee's [Employee] row
    CEmpOleSet m_docSet;      // the [EmployeeDocuments] row whose document is loaded
    long m_nEmpID = 0;        // 0 while a new employee is entered
    QString m_strMode;        // "NEW", or the mode the opening command gave ("OPEN")
    bool m_bChanged = false;  // set by the pages when the user alters a value
    bool m_bItemStorageOpen = false;
    CDynODBC m_userFields1;   // user fields of [Employee]
    CDynODBC m_userFields2;   // user fields of [Employee2]
    CEmpSet2 m_set2;          // the employee's [Employee2] row

    bool IsNew() const { return m_strMode == QLatin1StringView("NEW"); }
    void SetModifiedFlag(bool changed = true) { m_bChanged = changed; }
    bool IsModified() const { return m_bChanged; }
};

// The employee window that has the focus, and its document (nullptr when none).
CEmpDoc* GetActiveEmpDoc();
