#pragma once

#include "EmpTrainingNeeds.h"

#include "framework/BaseWindows.h"
#include "framework/RecordGuard.h"
#include "framework/RecordWrite.h"

#include <memory>

class CComboPair;

inline const QString kTrainingNeedRequiredMessage = QStringLiteral("Training need must be entered.");
inline const QString kNeedCourseCodeRequiredMessage = QStringLiteral("Course code must be entered.");
inline const QString kAdHocNeedIsStandardMessage =
    QStringLiteral("This training need already exists in the standard training needs table.");
inline const QString kNeedCourseCompletedQuestion =
    QStringLiteral("This employee has already completed a place on the course that fulfils this need.  Would you like to "
                   "change the status of this need to completed?");

class CEmployeeTrainingNeedMaintSheet;

// "Main": the need, standard or ad hoc, and the course that fulfils it. A standard need takes
// its course from the catalogue; an ad hoc need names none, a standard course or an ad hoc or
// conference course.
class CEmpTrainingNeedPage : public CReadOnlyAwareMaintPage {
public:
    enum : int {
        IDD = 383,
        IDC_STANDARD_NEED = 1493,
        IDC_NEED_LIST = 1474,
        IDC_AD_HOC_NEED = 1494,
        IDC_AD_HOC_TEXT = 1496,
        IDC_NONE = 1433,
        IDC_STANDARD_COURSE = 1432,
        IDC_NON_STANDARD_COURSE = 1434,
        IDC_COURSE_CODE = 1473,
        IDC_DESCRIPTION = 1497,
    };
    explicit CEmpTrainingNeedPage(QWidget* parent = nullptr);
    ~CEmpTrainingNeedPage() override;

    bool TransferRecord(bool bSave, CRecordset* set) override;
    void LockKeyFields() override;
    // Reads and checks the entries and, for a new need whose course the employee has
    // completed, asks whether it is completed; false keeps the sheet open.
    bool CheckEntries();

    QString m_strNeed;
    QString m_strCourseCode;
    QString m_strDescription;
    int m_nNeedKind = 0;   // 0 standard, 1 ad hoc
    int m_nCourseType = 0; // 0 none, 1 standard course, 2 non-standard course
    QString m_strOpenedCode;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CEmployeeTrainingNeedMaintSheet* Sheet() const;
    bool SheetReadOnly() const;
    void ChooseStandardNeed();
    void ChooseAdHocNeed();
    // Empties and disables the course lists (none), or enables and fills them.
    void SetCourseType(int type);
    // The course of the need selected in the list, from the catalogue.
    void TakeStandardNeedCourse();
    void SelectCode(const QString& code);

    std::unique_ptr<CComboPair> m_pair;
    bool m_bRecordLoaded = false;
    bool m_bMarkCompleted = false; // the user said the new need is completed
};

// "Details": the target date, the status and the notes.
class CEmpTrainingNeedDatesPage : public CReadOnlyAwareMaintPage {
public:
    enum : int { IDD = 384, IDC_TARGET_DATE = 1495, IDC_DATE_PICK = 1213, IDC_STATUS = 1041, IDC_NOTES = 1084 };
    explicit CEmpTrainingNeedDatesPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;
    // The status as the list shows it now.
    QString ShownStatus() const;
    void SelectStatus(const QString& status);

    QString m_strTargetDate;
    QString m_strStatus = kNeedOutstanding;
    QString m_strNotes;

protected:
    bool OnCommand(int id, int code) override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// "Enter Details": adds, changes or shows one training need of an employee. Read-only when
// the user's profile gives the Training Needs page as read-only.
class CEmployeeTrainingNeedMaintSheet : public CReadOnlyAwareMaintSheet, public CRecordSaveParts {
    Q_OBJECT
public:
    explicit CEmployeeTrainingNeedMaintSheet(long empId);
    bool IsReadOnly() override;
    // The need belongs to its employee: his row is locked, and must still be there, when it is saved.
    CRecordGuard SaveGuard() const override { return EmployeeGuard(m_nEmpID); }

    static bool RunAdd(CRecordset* set, long empId);
    static bool RunUpdate(CRecordset* set, long empId);

    long m_nEmpID = 0;
    CEmpTrainingNeedPage m_MainPage;
    CEmpTrainingNeedDatesPage m_DatesPage;

protected:
    void OnOK() override;
};
