#pragma once

#include "VXDatabase.h"
#include "VXRecordDoc.h"
#include "VXRecordView.h"
#include "VXRecords.h"
#include "WizardPage.h"

#include "framework/BaseWindows.h"
#include "framework/OrvaneDoc.h"
#include "framework/RecordFields.h"
#include "framework/ViewCommands.h"
#include "platform/ui/Dialog.h"

#include <QPointer>

#include <functional>

class CMDIChildWnd;
class CPropertySheet;
class CVXApplicantView;
class CListCtrlEX;
class QPushButton;

// The applicant window's key: "APP" and the id.
QString ApplicantKey(long applicantID);
// Brings the window of the applicant to the front, or opens one on it. False when none opens.
bool OpenApplicant(long applicantID);

// Every open recruitment window that shows stored rows reads them again (after a save,
// a delete, a response or a new action). `sender` is left out.
void UpdateAllRecruitmentWindows(QWidget* sender = nullptr);
// Closes, without questions, every applicant window of the vacancy (after the vacancy and
// its applicants were deleted: nothing they hold can be written any more).
void CloseVacancyApplicants(const QString& vacancyRef);
// The recruitment window (one that refreshes) a page sits in: the sender a page's change
// passes to UpdateAllRecruitmentWindows. Null when it sits in none.
QWidget* RecruitmentWindowOf(QWidget* page);
// The selected line of a recruitment list: its id (the line's item data) and index. Says
// "Please select a line." and gives false when no line is selected.
bool RecruitmentSelectedRow(CListCtrlEX* list, long& id, int& row);

// What the applicant window needs of the employee window, which lives above it: a blank
// new employee, and a new employee filled from a stored applicant. The employee area
// installs both at start-up; until then the conversion opens nothing.
struct CApplicantWindowHooks {
    std::function<void()> newEmployee;
    std::function<void(long applicantID)> newEmployeeFromApplicant;
};
CApplicantWindowHooks& ApplicantWindowHooks();
// Reads a stored applicant and its vacancy for the employee window's prefill; `apply` is
// called once, with null pointers when the applicant is missing.
void ReadApplicantForEmployee(long applicantID, const std::function<void(const CVXApplicant*, const CVXVacancy*)>& apply);

// The document of an applicant window: the applicant's row as last read or written, the
// first action of a new applicant and the flags of its life.
class CVXApplicantDoc : public CVXRecordDoc {
    Q_OBJECT
public:
    CVXApplicantDoc();

    CVXApplicant m_applicant;
    CVXFirstAction m_firstAction;

    // The vacancy the next new applicant takes (set by a vacancy window or by "Add another
    // applicant"); the next new applicant clears it.
    static void SetSelectionText(const QString& vacancyRef);
    static QString SelectionText();
    // The first action the next new applicant proposes: that of the last window saved.
    static QString RememberedFirstAction();
    static void ResetClassValues();

    CVXApplicantView* GetView() const;

    bool OnNewDocument() override;
    // The path is "APP" and the id; anything else opens nothing.
    bool OnOpenDocument(const QString& pathName) override;

    bool OnSaveDocument() override;
    void OnFileSave() override;
    void OnDeleteApplicant();
    void DeleteRecord() override { OnDeleteApplicant(); }
    bool CanDelete() const override { return !IsUnsaved(); }

    bool WriteApplicant();

protected:
    QString SaveChangesQuestion() const override;
    QString CancelQuestion() const override;
    // The window's own set of the applicant is closed with it.
    void ReleaseRecord() override;

private:
    CVXDatabase m_db;
    static QString s_presetVacancy;
    static QString s_rememberedFirstAction;
};

// The base of the applicant window's pages: the window's working record, the edits that
// count as changes once the page is live, and the wizard's validation that Back suspends.
class CVXBaseApplicantPage : public CVXWizardPage<CVXApplicantDoc> {
    Q_OBJECT
public:
    using CVXWizardPage::CVXWizardPage;

    void SetApplicant(CVXApplicant* applicant) { m_pApplicant = applicant; }
    bool IsValidating() const { return m_bValidating; }
    void SuspendValidation() { m_bValidating = false; }
    // A stored applicant (not the new-applicant wizard).
    bool IsStored() const { return m_pDocument && !m_pDocument->IsUnsaved(); }

    bool OnSetActive() override;
    bool OnWizardBack() override;
    // Stored rows changed elsewhere: pages that show them read them again.
    virtual void OnRefresh() { }

protected:
    // Runs the page's exchange; the required checks run only while validating.
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void ExchangePage(CDataExchange* pDX, bool validating) = 0;
    bool OnCommand(int id, int code) override;

    CVXApplicant* m_pApplicant = nullptr;
    bool m_bValidating = true;
};

// A page made of declared fields of the applicant's row.
class CVXApplicantFieldsPage : public CVXBaseApplicantPage {
public:
    // `groups`: the caption of each group of fields, by the id of the group's first field.
    CVXApplicantFieldsPage(const QString& caption, const RecordFields<CVXApplicant>& fields, QWidget* parent,
                           const std::vector<std::pair<int, QString>>& groups = {});

protected:
    bool OnInitDialog() override;
    void ExchangePage(CDataExchange* pDX, bool validating) override;
    // The lists' statements by control, filled when the window is created.
    void SetListSql(int id, const QString& sql) { m_listSql.push_back({id, sql}); }
    void FillLists();
    const RecordFields<CVXApplicant>& m_fields;
    std::vector<std::pair<int, QString>> m_listSql;
};

// "Main": names, title, sex, vacancy, source and enquiry date.
class CVXApplicantBasicPage : public CVXBaseApplicantPage {
public:
    enum : int {
        IDC_APPLICANT_REF = 1800,
        IDC_SURNAME,
        IDC_FORENAME,
        IDC_OTHER_NAMES,
        IDC_KNOWN_AS,
        IDC_TITLE,
        IDC_MALE,
        IDC_FEMALE,
        IDC_VACANCY_LIST,
        IDC_VACANCY_TEXT,
        IDC_VACANCY_OPEN,
        IDC_POST,
        IDC_SOURCE,
        IDC_ENQUIRY_DATE,
        IDC_ENQUIRY_PICK,
        IDC_VACANCY_LABEL,
        IDC_VACANCY_TEXT_LABEL,
    };
    explicit CVXApplicantBasicPage(QWidget* parent = nullptr);
    bool OnSetActive() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void ExchangePage(CDataExchange* pDX, bool validating) override;

private:
    void OnForenameChange();
    void OnTitleChange();
    void OnVacancyChange();
    QString m_rememberedForename;
};

// "Address": the applicant's address and how to reach them.
class CVXApplicantAddressPage : public CVXApplicantFieldsPage {
public:
    explicit CVXApplicantAddressPage(QWidget* parent = nullptr);
};

// "Personal": date of birth and age, marital status, nationality; ethnic origin and
// disability only for users whose profile shows personal details.
class CVXApplicantPersonalPage : public CVXApplicantFieldsPage {
public:
    enum : int {
        IDC_DATE_OF_BIRTH = 1830,
        IDC_DOB_PICK,
        IDC_AGE,
        IDC_MARITAL,
        IDC_NATIONALITY,
        IDC_ETHNIC,
        IDC_DISABLED,
        IDC_ETHNIC_LABEL,
    };
    explicit CVXApplicantPersonalPage(QWidget* parent = nullptr);
    // 0 shown and changeable, 1 hidden, 2 shown read-only: the signed-on user's profile.
    static int SensitiveAccess();
    static QString AgeText(const QString& dateOfBirthText);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void ExchangePage(CDataExchange* pDX, bool validating) override;

private:
    void ShowAge();
};

// "Notes": free text and the rejection reason, which only a rejected applicant has.
class CVXApplicantNotesPage : public CVXBaseApplicantPage {
public:
    enum : int { IDC_NOTES = 1850, IDC_REJECTION_REASON };
    explicit CVXApplicantNotesPage(QWidget* parent = nullptr);
    bool OnSetActive() override;
    void OnRefresh() override;

protected:
    bool OnInitDialog() override;
    void ExchangePage(CDataExchange* pDX, bool validating) override;

private:
    void ShowRejection();
    bool m_bStoredRejected = false;
};

class CVXApplicantEvents1And2Page : public CVXApplicantFieldsPage {
public:
    explicit CVXApplicantEvents1And2Page(QWidget* parent = nullptr);
};
class CVXApplicantEvents3And4Page : public CVXApplicantFieldsPage {
public:
    explicit CVXApplicantEvents3And4Page(QWidget* parent = nullptr);
};
class CVXApplicantReference1Page : public CVXApplicantFieldsPage {
public:
    explicit CVXApplicantReference1Page(QWidget* parent = nullptr);
};
class CVXApplicantReference2Page : public CVXApplicantFieldsPage {
public:
    explicit CVXApplicantReference2Page(QWidget* parent = nullptr);
};

// "First Action": the last step of the new-applicant wizard, the action created with the
// applicant.
class CVXApplicantFirstActionPage : public CVXBaseApplicantPage {
public:
    enum : int {
        IDC_ACTION = 1870,
        IDC_OWNER,
        IDC_CLOSING_DATE,
        IDC_SPECIFIC_DATE,
        IDC_ACTION_DATE,
        IDC_DATE_PICK,
        IDC_NARRATIVE,
    };
    explicit CVXApplicantFirstActionPage(QWidget* parent = nullptr);
    void SetFirstAction(CVXFirstAction* firstAction) { m_pFirstAction = firstAction; }
    bool OnSetActive() override;
    void OnDateChoice();
    void OnActionChange();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void ExchangePage(CDataExchange* pDX, bool validating) override;

private:
    CVXFirstAction m_ownFirstAction;
    CVXFirstAction* m_pFirstAction = &m_ownFirstAction;
};

class CVXApplicantActionsPage;
class CVXApplicantMailMergePage;
class CVXApplicantCostsPage;

// The applicant window: the pages in a sheet over the working record. A new applicant is
// a four-page wizard (Main, Address, Personal, First Action); a stored one has its tabs.
class CVXApplicantView : public CVXRecordView {
    Q_OBJECT
public:
    CVXApplicantView(CVXApplicantDoc* document, QWidget* parent = nullptr);

    CVXApplicantDoc* GetDocument() const { return m_pDocument; }
    CVXApplicant& WorkingRecord() { return m_applicant; }
    CVXFirstAction& WorkingFirstAction() { return m_firstAction; }

    void Reload();
    bool CommitPages();
    // The title; `stored` reads the status of the stored row.
    void UpdateTitle(bool stored = false);
    void OnConvertToEmployee();
    void SetConvertFallsBack(bool fallsBack) { m_bConvertFallsBack = fallsBack; }
    void OnRecruitmentUpdate() override;

    // Convert to Employee besides the record's commands.
    bool OnCmdMsg(int nID) override;

    CVXApplicantBasicPage& m_basicPage;
    CVXApplicantAddressPage& m_addressPage;
    CVXApplicantPersonalPage& m_personalPage;
    CVXApplicantNotesPage& m_notesPage;
    CVXApplicantEvents1And2Page& m_events12Page;
    CVXApplicantEvents3And4Page& m_events34Page;
    CVXApplicantReference1Page& m_reference1Page;
    CVXApplicantReference2Page& m_reference2Page;
    CVXApplicantActionsPage& m_actionsPage;
    CVXApplicantMailMergePage& m_mailMergePage;
    CVXApplicantFirstActionPage& m_firstActionPage;
    // The applicant's costs; the Documents tab when the documents area provides it.
    CVXApplicantCostsPage& m_costsPage;
    CVXBaseApplicantPage* m_pDocumentsPage = nullptr;

private:
    void BuildSheet();
    QList<CVXBaseApplicantPage*> AllPages() const;

    QPointer<CVXApplicantDoc> m_pDocument;
    CVXApplicant m_applicant;
    CVXFirstAction m_firstAction;
    bool m_bConvertFallsBack = true;
};

// "New Applicant": what to do after an applicant has been added.
class CVXNewApplicantDlg : public CDialog {
public:
    enum : int { IDC_MESSAGE = 1890, IDC_EXTRA, IDC_ANOTHER, IDC_STOP };
    enum EChoice { ExtraDetails = 0, AnotherApplicant = 1, Stop = 2 };
    explicit CVXNewApplicantDlg(const QString& message, QWidget* parent = nullptr);
    int m_nChoice = AnotherApplicant;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The texts the window shows.
inline const QString kApplicantOpenFailed = QStringLiteral("Failed to open applicant reference %1");
inline const QString kApplicantSaveFailed = QStringLiteral("Failed to save applicant reference %1\n\n%2");
inline const QString kApplicantAdded = QStringLiteral("Applicant %1 (%2) successfully added.");
inline const QString kApplicantCancelNew = QStringLiteral("Cancel entry of new applicant?");
inline const QString kApplicantCancelChanges = QStringLiteral("Cancel changes to applicant %1 (%2)?");
inline const QString kApplicantSaveChanges = QStringLiteral("Save changes to applicant %1 (%2)?");
inline const QString kApplicantDeleteQuestion =
    QStringLiteral("Are you sure you want to permanently delete applicant %1 (%2 %3)?");
inline const QString kApplicantConvertQuestion = QStringLiteral("Do you wish to convert the current applicant to an employee?");
inline const QString kApplicantAlreadyConverted = QStringLiteral("This applicant has already been converted to employee %1.");
inline const QString kApplicantConvertSaveFailed =
    QStringLiteral("An error occurred whilst saving changes to this applicant.  The conversion has been aborted.");
