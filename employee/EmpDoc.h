#pragma once

#include "designer/DynODBC.h"
#include "employee/EmpOleSet.h"
#include "framework/OrvaneDoc.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CDocumentWorkingCopy;
class CEmpSet;
class CEmpSet2;
class CEmpView;
class CMDIChildWnd;

// The document of an employee window: the employee's rows and what the window's pages
// share. The pages read and write the record through it (LoadFromRecord/SaveToRecord).
class CEmpDoc : public CDocument {
    Q_OBJECT
    // The two rows live apart from the document, so that what only names the document does
    // not depend on the employee's columns (employee/EmpSet.h).
    std::unique_ptr<CEmpSet> m_pSet;
    std::unique_ptr<CEmpSet2> m_pSet2;

public:
    CEmpDoc();
    ~CEmpDoc() override;

    CEmpSet& m_set;          // the employee's [Employee] row
    CEmpOleSet m_docSet;     // the [EmployeeDocuments] row whose document is loaded
    long m_nEmpID = 0;       // 0 while a new employee is entered
    QString m_strMode;       // "NEW", or the mode the opening command gave ("OPEN")
    bool m_bChanged = false; // set by the pages when the user alters a value
    bool m_bItemStorageOpen = false;
    CDynODBC m_userFields1; // user fields of [Employee]
    CDynODBC m_userFields2; // user fields of [Employee2]
    CEmpSet2& m_set2;       // the employee's [Employee2] row
    // The codes a new employee carries as stored from the applicant and the vacancy he is made
    // from, by column ("[title]"): written as stored, even where their lists no longer have
    // them, unless the user changes them.
    std::vector<std::pair<QString, QVariant>> m_carried;

    bool IsNew() const { return m_strMode == QLatin1StringView("NEW"); }
    void SetModifiedFlag(bool changed = true) { m_bChanged = changed; }
    bool IsModified() const { return m_bChanged; }

    // The view of the document's window (null while it has none).
    CEmpView* GetView() const;

    // ---- The window's life ----
    bool OnNewDocument() override { return true; }
    // Asked before the window closes: SaveModified.
    bool CanCloseFrame(CMDIChildWnd* frame) override;
    // Asked before the window closes and when the program ends: a new employee with changes
    // asks "Do you wish to cancel?", an existing one "Do you wish to save the changes?" (Yes
    // saves, Cancel and a failed save keep the window). The item storage is closed on the
    // way out.
    bool SaveModified() override;

    // ---- Values as entered ----
    // Each gives the value as currently entered on the page that edits it, when the
    // employee's view has built that page, else the stored column.
    QString GetDateCommenced() const;
    QString GetDateLeft() const;
    bool GetLeftFlag() const;
    QString GetDateOfBirth() const;
    double GetHolidayDays() const;
    bool IsFixedTerm() const;
    QString GetFixedTermEndDate() const;
    long GetReportsTo() const; // the manager's id, 0 for none
    QString GetTitle() const;  // trimmed at both ends, as are the two names
    QString GetSurname() const;
    QString GetFirstname() const;
    QString GetHomeAddress1() const;
    QString GetHomeAddress2() const;
    QString GetHomeAddress3() const;

    // ---- Other operations ----
    // Reloads the Training page's bookings when that page has been shown.
    void RefreshTrainingPage();
    // Whether some employee (leavers too when asked) names this one in [ReportsTo]. A
    // failure to read shows the driver's text and gives false.
    static bool HasReportingEmployees(long id, bool includeLeavers);
    // Deletes the employee with every row that belongs to them, in one transaction, after
    // asking about outstanding diary actions. True when the employee was deleted; a failure
    // is shown and leaves everything as it was.
    bool DeleteEmployee();

    // ---- The item storage of the document set's current row ----
    // Makes the private working copy of the current [EmployeeDocuments] row's stored
    // document (nothing for a linked one). False when the set has no current row or the copy
    // cannot be written.
    bool OpenItemStorage();
    // Reads the working copy back into the row when the user changed it, then removes the
    // copy and closes the document set.
    void CloseItemStorage();
    // Writes the working copy's bytes into the row when they differ from what is stored.
    // False, after showing why, when they cannot be read or written.
    bool OnSaveDocument();
    // Opens the current row's document with the desktop's handler: a stored document from its
    // working copy, a linked one where it lies. Only the document types of the allow-list are
    // opened, and never a program. False after showing why not.
    bool OpenStoredDocument();
    // The working copy's path while the item storage is open (empty for a linked document).
    QString WorkingCopyPath() const;

private:
    // The value a built page gives for a field (see CEmpPageFields), when it gives one.
    std::optional<QVariant> EnteredValue(int page, const QString& field) const;

    std::unique_ptr<CDocumentWorkingCopy> m_pWorkingCopy;
};

// The active employee window's document (nullptr when the active window is no employee
// window). While an employee window loads or saves, it is that window's.
CEmpDoc* GetActiveEmpDoc();

// The texts of closing an employee window.
inline const QString kCancelNewEmployeeQuestion = QStringLiteral("Do you wish to cancel?");
enum : unsigned { IDS_SAVE_CHANGES = 270 };
inline const QString kSaveChangesQuestion = QStringLiteral("Do you wish to save the changes?");
