#pragma once

#include "VXSets.h"

#include "framework/BaseWindows.h"
#include "framework/RecordList.h"

#include <QVector>

#include <utility>

class CLookupCombo;
class CListCtrlEX;
class CVXActionResponseMaintPage;

// The action table: the actions users record against applicants, each with its type,
// immediate follow-on, letter, response time and responses.

// "Action": the definition's name, type, immediate follow-on and letter.
class CVXActionMaintPage : public CMaintPage {
public:
    enum : int {
        IDD = 420,
        IDC_ACTION = 1601,
        IDC_IN_USE = 1202,
        IDC_TYPE_RR = 1602,
        IDC_TYPE_NRR = 1603,
        IDC_TYPE_RA = 1604,
        IDC_TYPE_AA = 1605,
        IDC_TRIGGER = 1606,
        IDC_FOLLOW_ON = 1607,
        IDC_OWNER = 1608,
        IDC_DOCUMENT = 1609,
        IDC_TEMPLATE = 1610
    };
    explicit CVXActionMaintPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;
    void LockKeyFields() override;
    // Whether the type chosen is "requires a response".
    bool IsResponseRequired() const;
    // Whether the action as last taken from the controls is in use and requires a response
    // while no response is defined and in use.
    bool LacksResponses() const;

    CVXActionResponseMaintPage* m_pResponsePage = nullptr;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    int SelectedType() const;
    void SelectType(int type);
    void OnTypeClicked(int type);
    void UpdateStates();
    void FillLists();
    void KeepStoredValues();

    CVXAction m_action;
    int m_nPreviousType = 0;
    bool m_bLoaded = false;
    CLookupCombo* m_pFollowOn = nullptr;
    CLookupCombo* m_pOwner = nullptr;
    CLookupCombo* m_pTemplate = nullptr;
};

// "Responses": the response times and the responses an action requiring one may receive.
// Changes to the responses are kept until the sheet's OK writes them, in order, inside
// the sheet's transaction.
class CVXActionResponseMaintPage : public CMaintPage {
public:
    enum : int {
        IDD = 421,
        IDC_CHANGE_TIME = 1620,
        IDC_DEFAULT_TIME = 1621,
        IDC_MAXIMUM_TIME = 1622,
        IDC_RESPONSE_LIST = 1623,
        IDC_ADD_RESPONSE = 1624,
        IDC_UPDATE_RESPONSE = 1625,
        IDC_DELETE_RESPONSE = 1626,
        IDC_TIME_GROUP = 1627,
        IDC_RESPONSE_GROUP = 1628
    };
    explicit CVXActionResponseMaintPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;

    int GetResponseCount() const { return int(m_responses.size()); }
    int GetInUseCount() const;
    void ClearResponses();
    void UpdateStates();
    // The failure of the last write of the responses (empty: none), shown by the sheet once
    // the write's transaction has ended; taking it clears it.
    QString TakeWriteError() { return std::exchange(m_writeError, QString()); }

    CVXActionMaintPage* m_pActionPage = nullptr;

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    void FillList();
    void OnAddResponse();
    void OnUpdateResponse();
    void OnDeleteResponse();

    enum class Change { Add, Update, Delete };
    QString m_strAction;
    bool m_bChangeTime = true;
    long m_nDefaultTime = 0;
    long m_nMaximumTime = 0;
    QVector<CVXActionDetail> m_responses;
    QVector<QPair<Change, CVXActionDetail>> m_pending;
    QString m_writeError;
    CListCtrlEX* m_pList = nullptr;
};

// "Response Maintenance": one response and its follow-on action.
class CResponseMaintDlg : public CDialog {
public:
    enum : int { IDD = 422, IDC_RESPONSE = 1630, IDC_IN_USE = 1202, IDC_TRIGGER = 1631, IDC_FOLLOW_ON = 1632, IDC_OWNER = 1633 };
    explicit CResponseMaintDlg(QWidget* parent = nullptr);

    CVXActionDetail m_detail;
    bool m_bUpdate = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;

private:
    void UpdateStates();
    CLookupCombo* m_pFollowOn = nullptr;
    CLookupCombo* m_pOwner = nullptr;
};

class CVXActionMaintSheet : public CMaintSheet {
public:
    CVXActionMaintSheet();
    static bool DoAdd(CRecordset* set);
    static bool DoUpdate(CRecordset* set);

    CVXActionMaintPage m_ActionPage;
    CVXActionResponseMaintPage m_ResponsePage;

protected:
    // Checks the responses before the write and shows a failure of the write after its
    // transaction has ended: no message shows while other users' saves wait on it.
    void OnOK() override;
};

// "Action Narrative": the creation and closing narratives of one recorded action; the
// closing narrative only once the action is closed.
class CVXActionNarrativeDlg : public CDialog {
public:
    enum : int { IDD = 423, IDC_ACTION = 1640, IDC_CREATION = 1641, IDC_CLOSING = 1642 };
    explicit CVXActionNarrativeDlg(QWidget* parent = nullptr);

    void SetAction(const CVXApplicantAction& action) { m_action = action; }
    CVXApplicantAction GetAction() const { return m_action; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CVXApplicantAction m_action;
};

// The narratives of `action` changed in the Action Narrative dialog and written; a write
// refused is shown.
void VXEditNarratives(QWidget* parent, const CVXApplicantAction& action);

inline const QString kActionMaintenanceTitle = QStringLiteral("Action Maintenance");
inline const QString kActionListInUseMessage = QStringLiteral("This Action is in use. Cannot delete.");

const RecordListSpec<CVXActionSet>& VXActionListSpec();

// "Action Maintenance": an action an applicant action records stays; deleting one takes its
// responses with it and clears every follow-on that names it.
class CVXActionList : public TRecordList<CVXActionSet> {
public:
    explicit CVXActionList(QWidget* parent = nullptr) : TRecordList(VXActionListSpec(), parent) { }
};
