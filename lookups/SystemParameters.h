#pragma once

#include "framework/BaseSet.h"

// The one row of [SystemParameters], the installation's settings.
class CSystemParametersSet : public CBaseSet {
public:
    explicit CSystemParametersSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[SystemParameters]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    bool m_PayrollInUse = false;
    bool m_JXAnalysisCode1Mandatory = false;
    bool m_JXAnalysisCode2Mandatory = false;
    bool m_VXAnalysisCode1Mandatory = false;
    bool m_VXAnalysisCode2Mandatory = false;
    QString m_AbsencesUpdated; // held as "yyyy-mm-dd hh:mm:ss"; empty is NULL
    int m_AbsenceHolidayWarning = 0;
    int m_AbsenceCourseWarning = 0;
    bool m_Diary_QX_Appraisal = false;
    bool m_Diary_QX_Grievance = false;
    bool m_Diary_QX_Disciplinary = false;
    bool m_Diary_QX_Car_Return = false;
    bool m_Diary_QX_Benefit_End = false;
    bool m_Diary_QX_Notes = false;
};

// The days of warning before an open-ended absence runs into a holiday or a course.
inline constexpr int kMinWarningDays = 0;
inline constexpr int kMaxWarningDays = 366;
bool IsValidWarningDays(int days);

// The program's one copy of the system parameters row, read by every subsystem through
// GetSystemParameters. It lives on the UI thread and has no lock: code on other threads
// writes the database (WriteAbsencesUpdated) and lets the UI thread reload the object.
class CSystemParameters {
public:
    bool m_PayrollInUse = false;
    bool m_JXAnalysisCode1Mandatory = false;
    bool m_JXAnalysisCode2Mandatory = false;
    bool m_VXAnalysisCode1Mandatory = false;
    bool m_VXAnalysisCode2Mandatory = false;
    int m_AbsenceHolidayWarning = 0;
    int m_AbsenceCourseWarning = 0;
    QString m_AbsencesUpdated; // "yyyy-mm-dd", empty until the first update
    bool m_Diary_QX_Appraisal = true;
    bool m_Diary_QX_Grievance = true;
    bool m_Diary_QX_Disciplinary = true;
    bool m_Diary_QX_Car_Return = true;
    bool m_Diary_QX_Benefit_End = true;
    bool m_Diary_QX_Notes = true;

    // Reads the row (on the first shared connection) into the object. An empty table
    // first gets its one row, with [PayrollInUse] set and the database's defaults
    // elsewhere. False when the table cannot be read (the failure has been shown).
    bool Load();
    // Writes the whole object into the row, adding it when the table is empty. False when
    // the table cannot be opened (shown); a database failure of the write itself is
    // thrown as CDBException to the caller.
    bool Save();

    void CopyFrom(const CSystemParametersSet& set);
    void CopyTo(CSystemParametersSet& set) const;

    // Sets [AbsencesUpdated] alone, with one UPDATE on `db`, the calling thread's own
    // connection. The open-ended absence update uses this from its worker thread, so
    // that it never writes back the other columns a user may have changed meanwhile.
    // `date` is "yyyy-mm-dd", or empty for none. Shows nothing (it may run off the UI
    // thread): false, with the reason in *error, when the date is no date, there is no
    // row, or the database refuses.
    static bool WriteAbsencesUpdated(CDatabase& db, const QString& date, QString* error = nullptr);
};

// The program's system parameters object.
CSystemParameters& GetSystemParameters();
