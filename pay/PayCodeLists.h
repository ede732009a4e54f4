#pragma once

#include "lookups/CompanyLists.h"
#include "pay/PayCodeSets.h"

class CLookupCombo;

// The lists of salary bands, salary grades and shifts, with their record dialogs. The
// three are one family on the shared code list: the same form, buttons and flow.
//
//   command  title                       view class         record dialog
//   32898    "Salary Band Maintenance"   CSalaryBandList    CSalaryBandMaintPage (336)
//   32899    "Salary Grade Maintenance"  CSalaryGradeList   CSalaryGradeMaintPage (337)
//   32895    "Shift Maintenance"         CShiftList         CShiftMaintPage (325)

const RecordListSpec<CSalaryBandSet>& SalaryBandListSpec();
const RecordListSpec<CSalaryGradeSet>& SalaryGradeListSpec();
const RecordListSpec<CShiftSet>& ShiftListSpec();

inline const QString kBandLimitsMessage = QStringLiteral("The lower salary band must not be greater than the upper salary band");
inline const QString kBandInvalidatesMessage = QStringLiteral("The new salary band will invalidate an existing employee record");
inline const QString kGradeSalaryChangedMessage =
    QStringLiteral("The salary associated with this grade has changed.  You must run the Global Pay Change to update any "
                   "employee using this grade.");

// Whether new limits of a band would leave a job that names it with a pay outside them:
// for each job of the band, the pay in force for the job's period (0 when there is
// none) must lie within lower..upper.
bool BandLimitsInvalidateEmployee(const QString& band, double lower, double upper);

// The band and grade dialogs share the "&Save" / "&Cancel" buttons and the code rules.
class CSalaryBandMaintPage : public CBaseDialog {
public:
    enum : int { IDD = 336, IDC_BAND = 1481, IDC_DESCRIPTION = 1200, IDC_LOWER = 1483, IDC_UPPER = 1484, IDC_IN_USE_BOX = 1202 };
    explicit CSalaryBandMaintPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;

    QString m_strBand;
    QString m_strDesc;
    double m_dLower = 0;
    double m_dUpper = 0;
    bool m_bInUse = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CSalaryGradeMaintPage : public CBaseDialog {
public:
    enum : int {
        IDD = 337,
        IDC_GRADE = 1490,
        IDC_DESCRIPTION = 1200,
        IDC_SALARY = 1491,
        IDC_PAY_PERIOD = 1105,
        IDC_IN_USE_BOX = 1202
    };
    explicit CSalaryGradeMaintPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;
    void InitControls() override { LoadData(); }
    // The pay periods of [v-period], the first one chosen.
    void LoadData();

    QString m_strGrade;
    QString m_strDesc;
    double m_dSalary = 0;
    QString m_strPayPeriod;
    bool m_bInUse = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CLookupCombo* m_pPeriod = nullptr;
    double m_dLoadedSalary = 0;
};

class CShiftMaintPage : public CBaseDialog {
public:
    enum : int { IDD = 325, IDC_DESCRIPTION = 1200, IDC_IN_USE_BOX = 1202 };
    explicit CShiftMaintPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave) override;
    void LockKeyFields() override;

    QString m_strShift;
    bool m_bInUse = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CSalaryBandList : public TRecordList<CSalaryBandSet> {
public:
    explicit CSalaryBandList(QWidget* parent = nullptr) : TRecordList(SalaryBandListSpec(), parent) { }
};

class CSalaryGradeList : public TRecordList<CSalaryGradeSet> {
public:
    explicit CSalaryGradeList(QWidget* parent = nullptr) : TRecordList(SalaryGradeListSpec(), parent) { }
};

class CShiftList : public TRecordList<CShiftSet> {
public:
    explicit CShiftList(QWidget* parent = nullptr) : TRecordList(ShiftListSpec(), parent) { }
};
