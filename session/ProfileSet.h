#pragma once

#include "framework/BaseSet.h"

#include <vector>

// The flag columns of [v-profile] in their bound order: I for a page column (int: 0 full
// access, 1 not shown, 2 read-only), B for a command flag (BOOL: TRUE disables the command).
#define KESTRO_PROFILE_COLUMNS(I, B)                                                                                 \
    I(Total) B(Salary) I(Main) I(Address) I(NOK) I(Medical) I(Work) I(Job) I(SalaryHistory) I(Picture) I(Grievance)     \
    I(Note) I(Training) I(Qualifications) I(Leaver) I(Holiday) I(Document) I(Bank) I(BlankPage1) I(Benefit)            \
    I(Benefit2) I(Appraisal) I(Absence) I(Car) I(Disciplinary) B(NewEmployee) B(DeleteEmployee) B(Password) B(User)    \
    B(Table) B(HolidayCard) B(Diary_Personnel) B(Diary_Access) B(PhoneList) B(Emergency) B(BenefitList) B(PayList)      \
    B(CarList) B(LeaverList) B(LOSList) B(TrainingList) B(NoteList) B(AbsenceList) B(ProfileMaint) B(ReportWriter)      \
    B(UserReports) B(HolYearPlanner) B(AttendanceRecord) B(ScreenDesigner) B(EmploymentDetailsReport)                   \
    B(ManagementReport) B(AttendanceReport) B(EmployeeDetailsReport) B(GlobalPayChange) B(PayrollInterface)            \
    B(OrgPlusExport) B(BlankPage2) B(BlankPage3) B(BlankPage4) B(GenderMixReport) B(EthnicReport) B(DisabledReport)   \
    B(AbsenceSummaryReport) B(AbsenceSummaryByReasonReport) B(AgeProfileReport) B(StaffTurnoverReport)                 \
    B(GrievReport) B(DiscipReport) B(GrievSummaryReport) B(DiscipSummaryReport) B(LeaverAnalysisSummaryReport)          \
    B(SkillsMatchingReport) B(QualificationsReport) B(JobHistoryReport) B(PhoneListByDeptLoc) B(HolidayCardReport)     \
    B(HolidayListByEmployee) B(HolidayListByDate) B(KestroAnswers) B(GenderMixChart) B(GenderMixDLChart)                \
    B(EthnicChart) B(EthnicDLChart) B(EthnicMixChart) B(DisabledChart) B(DisabledDLChart) B(AgeChart) B(Post)          \
    B(PostSummary) B(PersonnelMailMerge) I(TrainingNeeds) I(TrainingProfiles) I(TrainingTABS)                           \
    B(OtherKestroTrainingScreens) B(TrainingDetailsReport) B(TrainingNeedsReport) B(StandardCoursesReport)              \
    B(CourseBookingReport) B(TrainingBudgetReport) B(CostAnalysisSummaryReport) B(CostDetailReport)                    \
    B(CourseDelegatesReport) B(StandardTrainingNeedsReport) B(OpenEndedAbsencesReport) B(OpenEndedAbsencesConflict)

// An access profile, [v-profile]: a code, a description and the flags that switch
// commands off and restrict or hide pages of the employee window. The application keeps
// one for the signed-on user; readers test its members directly.
class CProfileSet : public CBaseSet {
public:
    explicit CProfileSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-profile]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens this set on the profile of the user and takes the user's security level.
    // False when the user, or (for anyone but ADMIN) their profile row, cannot be read;
    // ADMIN without a profile is unrestricted and leaves the set closed.
    bool LoadForUser(QString initials);

    // A profile row has been loaded by the last LoadForUser.
    bool IsLoaded() const { return m_bLoaded; }
    // The last LoadForUser was ADMIN without a profile: no restriction at all.
    bool IsUnrestrictedAdmin() const { return m_bUnrestrictedAdmin; }

    // One flag column: its name and the member it binds.
    struct Column {
        const char* name;
        bool isInt;
        int CProfileSet::*intMember;
        bool CProfileSet::*boolMember;
    };
    // The 105 flag columns in bound order.
    static const std::vector<Column>& Columns();
    // A column by its name without brackets, or nullptr.
    static const Column* FindColumn(const char* name);
    // A flag's value by its column name: 1 for a BOOL column that is TRUE, the stored number
    // of a page column, 0 when it does not restrict. Fails closed: a profile that was not
    // loaded (and is not ADMIN's absence of one) gives 1 for every flag.
    int FlagValue(const QString& column) const;

    QString m_Profile;
    QString m_ProfileDesc;
#define KESTRO_PROFILE_INT(name) int m_##name = 0;
#define KESTRO_PROFILE_BOOL(name) bool m_##name = false;
    KESTRO_PROFILE_COLUMNS(KESTRO_PROFILE_INT, KESTRO_PROFILE_BOOL)
#undef KESTRO_PROFILE_INT
#undef KESTRO_PROFILE_BOOL

    // The user's security level (not bound): they see employees of this level and above.
    int m_nSecLevel = 0;

private:
    bool m_bLoaded = false;
    bool m_bUnrestrictedAdmin = false;
};

// Shown when a command runs that the signed-on user's profile switches off.
inline const QString kNoAccessMessage = QStringLiteral("You do not have access to this option.");
