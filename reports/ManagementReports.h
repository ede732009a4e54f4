#pragma once

#include "reportengine/ReportView.h"

// The turnover and post reports: each a criteria form on the report kit and a writer of its
// own counts or rows. Every count and every holder's name is limited, in SQL, to the
// employees the signed-on user may see.
//
//   command  view class        form  title
//   32863    CRepTurnover      295   "Staff Turnover Report"
//   32909    CRepPost          351   "Post Details Report"
//   32910    CRepPostSummary   352   "Post Details Summary Report"

class CRepTurnover : public CReportView {
    KESTRO_REPORT_VIEW(CRepTurnover, 295)

protected:
    QString WhyRefused() const override;
};

// The posts' check box of both post reports.
inline constexpr int IDC_INCLUDE_INACTIVE_POSTS = 1553;

class CRepPost : public CReportView {
    KESTRO_REPORT_VIEW(CRepPost, 351)
    enum : int { IDC_SHOW_HISTORY = 1552 };
    // The history box: the start date is used, and checked, only with history.
    void OnShowHistory();

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

class CRepPostSummary : public CReportView {
    KESTRO_REPORT_VIEW(CRepPostSummary, 352)
};

// ---- The management report ------------------------------------------------------------------
//
//   command  view class       form  title
//   32838    CRepManagement   264   "Management Report"
//
// One document about the staff of a department and location over a date range: the period
// lists (starters, leavers, movements, training), the staff in post on the last day
// (employment type, gender, ethnic, disabled, age, length of service), the period counts
// and pay (turnover, absence, average pay, grievances, disciplinary incidents) and the
// posts. The user prints every section or the ones ticked. Every count and list is of the
// employees the signed-on user may see; a section the profile hides is left out, and pay
// amounts the profile hides print as "********".
class CRepManagement : public CReportView {
    KESTRO_REPORT_VIEW(CRepManagement, 264)

public:
    enum : int {
        IDC_SHOW_ALL = 1262,
        IDC_SHOW_ONLY = 1263,
        IDC_SELECT_ALL = 9,
        IDC_CLEAR_ALL = 10,
        IDC_STARTERS = 1376,
        IDC_MOVEMENTS = 1377,
        IDC_TRAINING = 1270,
        IDC_EMPLOYMENT_TYPE = 1380,
        IDC_GENDER = 1381,
        IDC_ETHNIC = 1382,
        IDC_DISABLED = 1383,
        IDC_TURNOVER = 1384,
        IDC_ABSENCE = 1385,
        IDC_SALARY = 1386,
        IDC_AGE = 1387,
        IDC_SERVICE = 1388,
        IDC_GRIEVANCES = 1267,
        IDC_DISCIPLINARY = 1266,
        IDC_POST = 1268,
    };

    void OnShowAllDetails();
    void OnShowOnly();
    void OnSelectAll();
    void OnClearAll();
    // Whether the signed-on user's profile lets the post section be printed.
    static bool PostSectionAllowed();
    // The weekdays from `start` to `end`, both included.
    static int WorkingDays(const QDate& start, const QDate& end);
    // The average length of service as years and months ("5.4": five years, four months),
    // from the average employment date to the end date; days are not counted.
    static QString ServiceYearsMonths(const QDate& averageEmployed, const QDate& end);

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;
    QString WhyRefused() const override;

private:
    // The writer's state for the sections of one run.
    struct Run {
        QString start; // the range's bounds, "yyyy-mm-dd"
        QString end;
        QDate endDate;
        qint64 headCount = 0; // in post on the last day, of the department and location
        bool first = true;    // no section has written its heading yet
    };
    // The chosen department and location and the user's access, after the caller's own
    // conditions.
    void AddSelection(CReportSql& sql) const;
    // The employees in post on the last day of the range, of the department and location.
    CReportSql InPost() const;
    // Opens a section: a page test for its title and heading plus `room`, the separator when
    // it is not the first, its title and its column heading (repeated after a page break).
    void OpenSection(CReportTable& table, const QString& title, const QString& heading, int room);
    // A label-and-value line ("#Z#"), cells given with their "~" marks.
    void LabelLine(CReportTable& table, const QStringList& cells);

    void WriteStartersAndLeavers(CReportTable& table);
    void WriteInternalMovements(CReportTable& table);
    void WriteTrainingCourses(CReportTable& table);
    void WriteEmploymentTypeSummary(CReportTable& table);
    void WriteGenderMix(CReportTable& table);
    void WriteEthnicRepresentation(CReportTable& table);
    void WriteDisabledRepresentation(CReportTable& table);
    void WriteStaffTurnover(CReportTable& table);
    void WriteAbsenteeismSummary(CReportTable& table);
    void WriteAverageSalary(CReportTable& table);
    void WriteAgeProfile(CReportTable& table);
    void WriteAverageLengthOfService(CReportTable& table);
    void WriteGrievances(CReportTable& table);
    void WriteDisciplinaryIncidents(CReportTable& table);
    void WritePostSummary(CReportTable& table);

    Run m_run;
};
