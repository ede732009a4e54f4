#pragma once

#include "ApplicantWindow.h"
#include "VXDatabase.h"
#include "VXRecordDoc.h"
#include "VXRecordView.h"
#include "VXRecords.h"

#include "framework/BaseWindows.h"
#include "framework/OrvaneDoc.h"
#include "framework/RecordFields.h"
#include "framework/ViewCommands.h"

#include <QPointer>

#include <vector>

class CListCtrlEX;
class CMDIChildWnd;
class CPropertySheet;
class CVXVacancyView;

// The width a list needs to show every column of its header text whole.
int VacancyListWidth(const QString& header);

// The vacancy window's key: "VAC " and the reference.
QString VacancyKey(const QString& vacancyRef);
// Brings the window of the vacancy to the front, or opens one on it. False when none opens.
bool OpenVacancy(const QString& vacancyRef);

// The document of a vacancy window: the vacancy's row as last read or written, and the
// three flags of its life (made by New Vacancy, the wizard's last page shown, written once).
class CVXVacancyDoc : public CVXRecordDoc {
    Q_OBJECT
public:
    CVXVacancyDoc();

    CVXVacancy m_vacancy;

    CVXVacancyView* GetView() const;

    bool OnNewDocument() override;
    // The path is "VAC " and the reference; a reference no row has opens nothing.
    bool OnOpenDocument(const QString& pathName) override;

    bool OnSaveDocument() override;
    // Save (Ctrl+S and Finish), Delete Vacancy.
    void OnFileSave() override;
    void OnDeleteVacancy();
    void DeleteRecord() override { OnDeleteVacancy(); }
    bool CanDelete() const override { return !m_bNew; }

    bool WriteVacancy();

protected:
    QString SaveChangesQuestion() const override;
    QString CancelQuestion() const override;

private:
    QString m_storedStatus; // the status as last read or written: the delete re-checks it
    CVXDatabase m_db;
};

class CVXVacancyBasicPage;
class CVXVacancyNotesPage;
class CVXVacancyAdvertsPage;
class CVXVacancyCostsPage;
class CVXVacancyApplicantsPage;
class CVXVacancyActionsPage;
class CVXVacancyMailMergePage;

// The base of the vacancy window's pages: the window's working record, and the edits that
// count as changes once the page has been shown.
class CVXBaseVacancyPage : public CVXWizardPage<CVXVacancyDoc> {
    Q_OBJECT
public:
    using CVXWizardPage::CVXWizardPage;

    void SetVacancy(CVXVacancy* vacancy) { m_pVacancy = vacancy; }
    // Rows another window changed: list pages read their lists again (WM_USER+105).
    virtual void OnRecruitmentRefresh() { }

protected:
    CVXVacancy* m_pVacancy = nullptr;
};

// A page of a stored vacancy that lists rows of its own (its applicants, their open actions,
// their letters): the list is read again whenever the page is shown or stored rows change
// elsewhere; the page edits nothing of the vacancy's row.
class CVXVacancyListPage : public CVXBaseVacancyPage {
public:
    using CVXBaseVacancyPage::CVXBaseVacancyPage;

    bool OnSetActive() override;
    void OnRecruitmentRefresh() override { FillList(); }
    virtual void FillList() = 0;
    CListCtrlEX* List() const { return m_pList; }

protected:
    CListCtrlEX* m_pList = nullptr;
};

// "Main": reference, post, status, dates, location, department and salary.
class CVXVacancyBasicPage : public CVXBaseVacancyPage {
public:
    enum : int {
        IDD = 440,
        IDC_REFERENCE = 1700,
        IDC_POST = 1701,
        IDC_STATUS = 1702,
        IDC_CLOSING_DATE = 1703,
        IDC_CLOSING_DATE_PICK = 1704,
        IDC_TARGET_DATE = 1705,
        IDC_TARGET_DATE_PICK = 1706,
        IDC_CREATION_DATE = 1707,
        IDC_CREATION_DATE_PICK = 1708,
        IDC_CLOSED_DATE = 1709,
        IDC_CLOSED_DATE_PICK = 1710,
        IDC_LOCATION = 1711,
        IDC_DEPARTMENT = 1712,
        IDC_SALARY_BAND = 1713,
        IDC_SPECIFIC_SALARY = 1714,
    };
    explicit CVXVacancyBasicPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    // A status chosen in the list: allowed by the status rule, or the old one chosen again.
    void OnStatusChange();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CVXDatabase m_db;
};

// "Notes": the vacancy's free text.
class CVXVacancyNotesPage : public CVXBaseVacancyPage {
public:
    enum : int { IDD = 441, IDC_NOTES = 1720 };
    explicit CVXVacancyNotesPage(QWidget* parent = nullptr);

    bool OnSetActive() override;

protected:
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The vacancy window: the pages in a sheet over the working record. A new vacancy is a
// one-page wizard (Main, Finish, Cancel); a stored one has its pages as tabs.
class CVXVacancyView : public CVXRecordView {
    Q_OBJECT
public:
    CVXVacancyView(CVXVacancyDoc* document, QWidget* parent = nullptr);

    CVXVacancyDoc* GetDocument() const { return m_pDocument; }
    CVXBaseVacancyPage* GetPage(int index) const;
    CVXVacancy& WorkingRecord() { return m_vacancy; }

    // The document's row into the working record and the pages.
    void Reload();
    // The active page's values into the working record, then into the document's row.
    bool CommitPages();
    void UpdateTitle();

    // Another recruitment window changed stored rows: the active page reads its own again.
    void OnRecruitmentUpdate() override;

    // The pages belong to the view (and, once shown, to its sheet) as Qt children.
    CVXVacancyBasicPage& m_basicPage;
    CVXVacancyAdvertsPage& m_advertsPage;
    CVXVacancyCostsPage& m_costsPage;
    CVXVacancyNotesPage& m_notesPage;
    CVXVacancyApplicantsPage& m_applicantsPage;
    // The open actions and the letters of the vacancy's applicants.
    CVXVacancyActionsPage& m_actionsPage;
    CVXVacancyMailMergePage& m_mailMergePage;
    // The Documents tab when the documents area provides it.
    CVXBaseVacancyPage* m_pDocumentsPage = nullptr;

private:
    std::vector<CVXBaseVacancyPage*> AllPages();

    QPointer<CVXVacancyDoc> m_pDocument;
    CVXVacancy m_vacancy;
};

// The texts the window shows.
inline const QString kVacancyOpenFailed = QStringLiteral("Failed to open vacancy reference %1");
inline const QString kVacancySaveFailed = QStringLiteral("Failed to save vacancy reference %1\n\n%2");
inline const QString kVacancyAdded =
    QStringLiteral("Vacancy %1 (%2) successfully added.\n\nWould you like to add further details to this vacancy?");
inline const QString kVacancyCancelNew = QStringLiteral("Cancel entry of new vacancy?");
inline const QString kVacancyCancelChanges = QStringLiteral("Cancel changes to vacancy %1 (%2)?");
inline const QString kVacancySaveChanges = QStringLiteral("Save changes to vacancy %1 (%2)?");
inline const QString kVacancyDeleteNotClosed = QStringLiteral(
    "Cannot delete vacancy. You can only delete a vacancy when it has no pending applicants and when it has been closed.");
inline const QString kVacancyDeleteQuestion = QStringLiteral(
    "Are you sure you want to permanently delete vacancy %1 (%2)?\n\nRemember that deleting the vacancy will also delete "
    "the details of all applicants for the vacancy. If you delete a vacancy and all its applicants you cannot get them back.");
inline const QString kVacancyStatusRefused = QStringLiteral("Cannot change status from %1 to %2.\n\n%3");
