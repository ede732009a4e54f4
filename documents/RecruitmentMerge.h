#pragma once

#include "documents/StorageDoc.h"

#include "framework/OrvaneDoc.h"
#include "platform/ui/PropertySheet.h"
#include "recruitment/ApplicantActionFilter.h"
#include "recruitment/ApplicantWindow.h"
#include "recruitment/VXRecords.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class CListCtrlEX;
class CVXStdDocSet;
class CVXMailMergeOperationView;

inline const QString kMailMergeFailedMessage = QStringLiteral("Failed to create mail merge documents.");
inline const QString kMailMergeUnsavedQuestion =
    QStringLiteral("You have unsaved data.\nIf you do not save it first, the mail merge may not produce the results you "
                   "intended.\n\nDo you want to save the data now?");

// The document of a mail-merge wizard: the letters of one recruitment standard letter, the
// choices of the pages and what the last production made (its data file, the merged
// document, the set on the template's row). Letters change state only when the window
// closes after Finish, and only the letters that were written and merged are marked as
// produced.
class CVXMailMergeOperationDoc : public CDocument {
    Q_OBJECT
public:
    CVXMailMergeOperationDoc();
    ~CVXMailMergeOperationDoc() override;

    QString Template;
    int ItemCount = 0;
    bool PrintDirectly = false;
    QString MergeFile;
    // The file a merged document no application opened was kept in (empty when none).
    QString KeptAs;
    bool MarkProduced = true;
    bool Finished = false;
    QList<CVXMergeItem> Items;

    void Reset();
    void AddItem(const CVXMergeItem& item);
    // The views show the document's values again.
    void UpdateAllViews();
    // Writes the data file and merges it with the template. False when nothing could be
    // made (the caller shows why).
    bool Produce();
    // Produced: the letters written and merged by the last production become produced today;
    // not produced: every letter of the wizard is to be produced again.
    void MarkItems(bool produced);
    // Frees the merged document, the template's set and the data file.
    void Cleanup();
    // The letters the last production wrote and merged, by index into Items.
    const QSet<int>& MergedItems() const { return m_merged; }

    // Offers to save the open recruitment windows with changes first (stored records only);
    // Cancel, or a save that fails, keeps the wizard from opening.
    bool OnNewDocument() override;
    // Closing: cleans up and, after Finish, marks the letters and refreshes the recruitment windows.
    bool CanCloseFrame(CMDIChildWnd* frame) override;

    // The data file of the letters; false when it cannot be written.
    bool WriteDataFile(const QString& fileName, bool withData);
    // The sample file the recruitment standard letters are edited against.
    static QString GetMergeFileName();
    static bool WriteMergeFileHeader(const QString& fileName);

private:
    std::unique_ptr<CStorageDoc> m_pDocument;
    std::unique_ptr<CVXStdDocSet> m_pSet;
    int m_nWritten = 0;
    QSet<int> m_merged;
    bool m_bClosed = false;
};

// The wizard's pages.
class CVXMailMergeOperationInitialSettingsPage : public CPropertyPage {
public:
    enum : int { IDC_TEMPLATE = 1001, IDC_COUNT = 1002, IDC_PRINT = 1003, IDC_REVIEW = 1004 };
    explicit CVXMailMergeOperationInitialSettingsPage(CVXMailMergeOperationDoc* document, QWidget* parent = nullptr);
    void ShowDocument();
    bool OnSetActive() override;
    bool OnWizardNext() override;
    bool OnQueryCancel() override;

private:
    CVXMailMergeOperationDoc* m_pDoc;
};

class CVXMailMergeOperationProductionPage : public CPropertyPage {
public:
    explicit CVXMailMergeOperationProductionPage(CVXMailMergeOperationDoc* document, QWidget* parent = nullptr);
    bool OnSetActive() override;
    // What the page's timer does once it fires: produce, then Confirmation or back to the start.
    void OnTimer();

private:
    CVXMailMergeOperationDoc* m_pDoc;
};

class CVXMailMergeOperationConfirmationPage : public CPropertyPage {
public:
    enum : int { IDC_YES = 1005, IDC_NO = 1006 };
    explicit CVXMailMergeOperationConfirmationPage(CVXMailMergeOperationDoc* document, QWidget* parent = nullptr);
    bool OnSetActive() override;
    bool OnWizardBack() override;
    bool OnWizardFinish() override;
    bool OnQueryCancel() override;

    bool m_bMarkProduced = true;

private:
    CVXMailMergeOperationDoc* m_pDoc;
};

// The wizard window: the three pages in an embedded wizard sheet.
class CVXMailMergeOperationView : public QWidget {
    Q_OBJECT
public:
    CVXMailMergeOperationView(CVXMailMergeOperationDoc* document, QWidget* parent = nullptr);

    CVXMailMergeOperationDoc* GetDocument() const { return m_pDocument; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // The document's values shown again and the title renewed.
    void OnUpdate();

private:
    CVXMailMergeOperationDoc* m_pDocument;
    CPropertySheet* m_pSheet = nullptr;
    CVXMailMergeOperationInitialSettingsPage* m_pInitial = nullptr;
};

// The letter queue: the letters waiting to be produced, as the mail merge queue form chose
// them; the user produces, deletes or follows them to their applicant or vacancy.
class CVXMailMergeQueueView : public CFormView, public CRecruitmentRefresh {
    Q_OBJECT
public:
    enum : int {
        IDC_LIST = 1170,
        IDC_PRODUCE = 1719,
        IDC_DELETE = 1002,
        IDC_APPLICANT = 1724,
        IDC_VACANCY = 1065,
        IDC_CLOSE = 1003
    };

    // The column clicked last and the direction, shared by every queue window.
    static int s_lastColumn;
    static bool s_ascending;
    static void ResetClassValues();

    explicit CVXMailMergeQueueView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnRecruitmentUpdate() override { FillList(); }

    void FillList();
    // The action ids of the selected rows, top to bottom; false after a message when none.
    bool GetSelectedActions(QList<long>& actionIDs);
    void OnProduce();
    void OnDelete();
    void OnApplicant();
    void OnVacancy();
    void OnColumnClick(int column);

    CListCtrlEX* List() const { return m_pList; }
    const CVXApplicantActionFilter& Filter() const { return m_filter; }

protected:
    bool OnCommand(int id, int code) override;

private:
    bool FirstSelectedAction(CVXApplicantAction& action);

    CListCtrlEX* m_pList = nullptr;
    CVXApplicantActionFilter m_filter;
};

// Opens a wizard on the letters (all of one template); the documents area installs it as
// the recruitment windows' way to produce letters.
void OpenMailMergeWizard(const QList<CVXMergeItem>& items);
