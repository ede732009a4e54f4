#pragma once

#include "ApplicantWindow.h"
#include "ProposedAction.h"

#include "platform/ui/Dialog.h"

#include <functional>

class CListCtrlEX;
class CLookupCombo;
class CVXApplicantActionFilter;

// The editor of one proposed action before it is written: "ADD" chooses the action (and
// whether its follow-ons apply), "UPDATE" changes the rest of a proposal.
class CVXProposedActionSheet : public CDialog {
public:
    enum : int {
        IDC_ACTION = 155,
        IDC_ACTION_DATE = 1701,
        IDC_DATE_PICK = 1702,
        IDC_LIMIT = 1705,
        IDC_OWNER = 1703,
        IDC_NARRATIVE = 1704,
        IDC_PRODUCE = 1706,
        IDC_TEMPLATE = 1707,
        IDC_NO_FOLLOW_ONS = 1708,
    };
    explicit CVXProposedActionSheet(const QString& caption, QWidget* parent = nullptr);

    void SetAction(const CVXProposedAction& proposal) { m_action = proposal; }
    CVXProposedAction GetAction() const { return m_action; }
    void SetMode(const QString& mode) { m_strMode = mode; }
    bool ApplyFollowOns() const { return !m_bNoFollowOns; }
    void OnSelectAction();
    QString LimitText() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void UpdateControls();
    void ShowValues();
    CVXProposedAction m_action;
    QString m_strMode = QStringLiteral("ADD");
    bool m_bNoFollowOns = false;
};

// "Respond to Action": the response, a closing narrative and the follow-on actions the
// response will create, which the user may change. Writes nothing itself.
class CVXActionResponseDlg : public CDialog {
public:
    enum : int {
        IDC_APPLICANTS_LABEL = 1754,
        IDC_APPLICANTS = 1661,
        IDC_ACTION = 155,
        IDC_RESPONSE = 1562,
        IDC_NARRATIVE = 1697,
        IDC_LIST = 1698,
        IDC_ADD = 1001,
        IDC_UPDATE = 1064,
        IDC_DELETE = 1002,
        IDC_HELP = 9,
    };
    explicit CVXActionResponseDlg(QWidget* parent = nullptr);

    QString m_strResponse;
    QString m_strNarrative;
    QString m_strActionName;
    QString m_strApplicantsText;
    bool m_bPlural = false;
    CVXProposedActionList m_followOns;

    void OnSelectResponse();
    void FillFollowOns();
    void OnAddFollowOn();
    void OnUpdateFollowOn();
    void OnDeleteFollowOn();
    CListCtrlEX* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void AddListRow(int row, const CVXProposedAction& proposal, bool add);
    int FindFollowOn(long proposalID) const;
    // The index in m_followOns of the selected line's follow-on, and the line; -1 after
    // "Please select a line." when none is selected, or when the line's follow-on is gone.
    int SelectedFollowOn(int& row) const;
    CListCtrlEX* m_pList = nullptr;
};

// A page of a stored applicant that lists rows of its own (its actions, its letters): the
// list is read again whenever the page is shown or stored rows change elsewhere; the page
// edits nothing of the applicant's row.
class CVXApplicantListPage : public CVXBaseApplicantPage {
public:
    using CVXBaseApplicantPage::CVXBaseApplicantPage;

    bool OnSetActive() override;
    void OnRefresh() override { FillList(); }
    virtual void FillList() = 0;
    CListCtrlEX* List() const { return m_pList; }

protected:
    void ExchangePage(CDataExchange*, bool) override { }

    CListCtrlEX* m_pList = nullptr;
};

// "Actions": every action of a stored applicant, with Respond, Add, Narrative and Convert.
class CVXApplicantActionsPage : public CVXApplicantListPage {
public:
    enum : int {
        IDC_INCLUDE_CLOSED = 1706,
        IDC_LIST = 1707,
        IDC_CONVERT = 1719,
        IDC_RESPOND = 1656,
        IDC_NARRATIVE = 1716,
        IDC_ADD = 1658,
    };
    explicit CVXApplicantActionsPage(QWidget* parent = nullptr);

    void FillList() override;
    void OnRespond();
    void OnAddAction();
    void OnNarrative();
    void OnConvert();
    void OnColumnClick(int column);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void SelectLastRow();
    bool m_bDefaultOrder = true;
    bool m_bAscending = true;
    int m_nSortCode = 0;
    static int s_lastColumn;
};

// "Mail Merge": the applicant's letters (actions with a letter template); the selected
// letter is produced in the mail-merge wizard or taken out of the queue.
class CVXApplicantMailMergePage : public CVXApplicantListPage {
public:
    enum : int { IDC_LIST = 1730, IDC_INCLUDE_PRODUCED, IDC_PRODUCE, IDC_DELETE };
    explicit CVXApplicantMailMergePage(QWidget* parent = nullptr);

    void FillList() override;
    void OnDeleteLetter();
    // "&Produce..." and a double click: the selected letter goes to a mail-merge wizard.
    void OnProduce();
    void OnColumnClick(int column);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    // The selected letter's action id; false, after "Please select a line.", when none is.
    bool GetSelectedId(long& actionID);

    bool m_bFirstSort = true;
    bool m_bAscending = true;
    int m_nSortCode = 0;
    static int s_lastColumn;
};

// Asks for the reason when the applicant is to be rejected (`rejects`); false when the user
// cancels it, and then nothing is to be written.
bool VXAskRejectionReason(QWidget* parent, bool rejects, QString& reason);

// Writes the response confirmed in `dialog` to the actions `ids`, after the rejection reason
// when a follow-on rejects the applicant; a failed write is shown. False when the user
// cancelled the reason (nothing written).
bool VXWriteResponse(QWidget* parent, CVXDatabase& db, const QList<long>& ids, const CVXActionResponseDlg& dialog);

// Fills a mail-merge page's list with the letters (actions with a template) that `filter`
// selects, the produced ones too when `includeProduced`: by action date, produced and date
// produced while `firstSort`, else by `sortCode`. The applicant column is shown only when
// `withApplicant`; the first letter is selected. The list stays empty when they cannot be read.
void VXFillLetterList(CListCtrlEX* list, const CVXApplicantActionFilter& filter, bool includeProduced, bool firstSort,
                      int sortCode, bool ascending, bool withApplicant);

// Fills `list` with the actions `filter` selects, a line each written by `show`, whose data is
// the action's id. False, the list left empty, when they cannot be read.
bool VXFillActionList(CListCtrlEX* list, const CVXApplicantActionFilter& filter,
                      const std::function<void(int row, const CVXApplicantAction& action)>& show);

// The action of a list's selected line (the line's data is its id), read again, and the
// line; false after "Please select a line." when none is selected, or when the action is gone.
bool VXSelectedAction(CListCtrlEX* list, CVXApplicantAction& action, int& row);

inline const QString kSelectLinesMessage = QStringLiteral("Please select one or more lines.");
// The action ids of a letter list's selected rows, top to bottom; false, after
// kSelectLinesMessage, when none is selected.
bool VXSelectedLetterIds(CListCtrlEX* list, QList<long>& actionIDs);
// Asks whether to delete the letters and removes them, showing why when that is refused (a
// letter or its action removed meanwhile: then none is removed); false when the user declines.
bool VXDeleteLetters(const QList<long>& actionIDs);

inline const QString kCannotRespond = QStringLiteral("You cannot respond to this action - it has already been responded to.");
