#pragma once

#include "pay/PayChangeRun.h"

#include "framework/ChildFrame.h"
#include "framework/OrvaneDoc.h"
#include "reportengine/PreviewRunView.h"

class CLookupCombo;

// The two global pay change windows: criteria forms whose "Report O&nly" writes the audit
// report of what would change and whose "U&pdate", after a confirmation, changes the pay
// and writes the same report under another title. The report opens in print preview.
//
//   command  title                          view class
//   32841    "Global Pay Update - Salary"   CPayChange       (form 272)
//   32908    "Global Pay Update - Grades"   CPayChangeGrade  (form 349)

enum : int { ID_PAY_CHANGE_SALARY = 32841, ID_PAY_CHANGE_GRADE = 32908 };

inline const QString kPayChangeQuestion = QStringLiteral("Are you sure you wish to continue and make permanent changes?");
inline const QString kAuditTitle = QStringLiteral("#T#Global Pay Change Audit\n");
inline const QString kTrialTitle = QStringLiteral("#T#Global Pay Change Report (No Changes Made)\n");
inline const QString kPayChangeSalaryHidden =
    QStringLiteral("Your access profile hides salary amounts, and a global pay change reads and writes salary history, so it "
                   "cannot be run. Nothing has been changed.");

inline const QString kPayChangeSalaryHistoryHidden =
    QStringLiteral("Your access profile hides the Salary History page, and a global pay change reads and writes salary "
                   "history, so it cannot be run. Nothing has been changed.");

inline const QString kPayChangeJobHistoryHidden =
    QStringLiteral("Your access profile hides the Job History page, and a global pay change chooses employees by their "
                   "current job and checks the new pay against the job's salary band, so it cannot be run. Nothing has been "
                   "changed.");

// Whether the signed-on user may run a global pay change: the right itself, and neither the
// salaries nor the Salary History page hidden (a pay change reads and writes salary history),
// nor the Job History page (it lists employees by their jobs and refuses a new pay outside a
// job's band: each line's outcome would tell the hidden job). When not, says why.
bool MayRunPayChange();

// What the two windows share: the change-kind radios and amounts, the effective date, the
// two buttons, the update flag, and the writing of the audit lines.
class CPayChangeBase : public CPreviewRunView {
public:
    enum : int {
        IDC_ABSOLUTE_RADIO = 1270,
        IDC_AMOUNT_RADIO = 1396,
        IDC_PERCENTAGE_RADIO = 1397,
        IDC_ABSOLUTE = 1201,
        IDC_AMOUNT = 1202,
        IDC_PERCENTAGE = 1208,
        IDC_EFFECTIVE_DATE = 1087,
        IDC_CALENDAR = 1213,
        IDC_REPORT_ONLY = 1269,
        IDC_UPDATE_PAY = 1064,
    };

    CPayChangeBase(unsigned templateId, QWidget* parent);

    // The two buttons.
    void OnReportOnly();
    void OnUpdate();
    void OnCalendar();
    // The change-kind radio buttons: the chosen kind's edit editable, the others read-only.
    void OnAbsoluteChange();
    void OnAmountChange();
    void OnPercentageChange();

    // The report is only started by the two buttons.
    bool OnCmdMsg(int nID) override;
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override;

    // The last run: what it planned and whether it changed the database.
    const CPayChangePlan& LastPlan() const { return m_plan; }

    QString m_strEffectiveDate; // yyyy-mm-dd
    int m_nChangeKind = 0;
    double m_dAbsolute = 0.0;
    double m_dAmount = 0.0;
    double m_dPercentage = 0.0;
    bool m_bUpdate = false;

protected:
    // The form's shared controls, in the order the form shows them.
    std::vector<CControlSpec> ChangeControls();
    void ArrangeChangeControls();
    void ShowChangeKind();
    // The salary form disables the percentage edit when it is not chosen; the grade form
    // makes it read-only.
    virtual bool PercentageDisabledWhenOff() const = 0;
    bool OnCommand(int id, int code) override;
    bool WriteRun(CDC* pDC, CPrintInfo* pInfo) override;

    // The run's criteria lines (after the two title lines, each ending in "\n") and their
    // count of "#E#" lines; the plan; the writes.
    virtual QString CriteriaLines(int* criteriaCount) const = 0;
    virtual CPayChangePlan Plan(CDatabase& db) const = 0;
    virtual CPayChangeWrite Write(const CPayChangePlan& plan) const = 0;
    // The employee id cell of a line: the grade report right-aligns it.
    virtual QString IdCell(long empId) const = 0;
    // "Increase" or "Decrease" over the change column.
    virtual bool ShowsDecrease(const CPayChangePlan& plan) const = 0;
    virtual void AfterUpdate() { }
    // The amounts of the chosen kind, checked (saving): a change to `oldPay` is no change;
    // with an old pay list (`oldPayId`), an absolute change needs one pay chosen.
    void ExchangeChangeAmounts(CDataExchange* pDX, double oldPay, int oldPayId);
    void LoadChangeAmounts(CDataExchange* pDX);
    // The change echo line: "#E#Absolute Change to: ..." and its twins, without "\n".
    QString ChangeEcho(EPayChangeKind kind) const;

private:
    bool MayRun() const;
    bool WriteReport(CDC* pDC, CPrintInfo* pInfo);

    CPayChangePlan m_plan;
};

class CPayChange : public CPayChangeBase {
public:
    enum : int { IDD = 272, IDC_DEPT = 1199, IDC_LOC = 1203, IDC_POST = 1117, IDC_OLD_PAY = 1266 };
    explicit CPayChange(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    CPayChangeCriteria Criteria() const;

    QString m_strDept;
    QString m_strLoc;
    QString m_strPost;
    double m_dOldPay = -1.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool PercentageDisabledWhenOff() const override { return true; }
    QString CriteriaLines(int* criteriaCount) const override;
    CPayChangePlan Plan(CDatabase& db) const override;
    CPayChangeWrite Write(const CPayChangePlan& plan) const override;
    QString IdCell(long empId) const override { return QString::number(empId); }
    bool ShowsDecrease(const CPayChangePlan& plan) const override;
};

class CPayChangeGrade : public CPayChangeBase {
public:
    enum : int {
        IDD = 349,
        IDC_GRADE = 1493,
        IDC_GRADE_PAY = 1535,
        IDC_GRADE_PERIOD = 1536,
        IDC_APPLY = 1532,
        IDC_CHANGE = 1533
    };
    explicit CPayChangeGrade(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnApplyGradePay();
    void OnChangeGradePay();
    void OnSelChangeGrade();
    CGradeChangeCriteria Criteria() const;

    QString m_strGrade;
    double m_dGradePay = 0.0;
    QString m_strGradePeriod;
    int m_nGradeMode = 1; // 0 apply the grade's pay, 1 change the grade's pay

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    bool PercentageDisabledWhenOff() const override { return false; }
    QString CriteriaLines(int* criteriaCount) const override;
    CPayChangePlan Plan(CDatabase& db) const override;
    CPayChangeWrite Write(const CPayChangePlan& plan) const override;
    QString IdCell(long empId) const override { return u'~' + QString::number(empId); }
    bool ShowsDecrease(const CPayChangePlan& plan) const override;
    void AfterUpdate() override;
};

// "Old Pay" as the list shows it: "<<ALL>>" gives -1.0, an empty text keeps `current`,
// any other text is read without its "," from its first digit on.
double ParseOldPayChoice(const QString& text, double current);
