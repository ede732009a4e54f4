/*
 * Registers the view factories of the reports area and hands out its table of main-frame commands.
 * RegisterReportsArea pairs window kinds with view classes through TitledViewFactory and passes
 * the same context on to RegisterChartCommands. ReportsCommands stands apart from that: it returns
 * a view of rows that an include file supplies. A kind's constant holds the class name of its
 * view, so the two names on a line have to belong together.
 */
#include "ReportsRegistration.h"

#include "reports/AbsenceReports.h"
#include "reports/AgeProfileReport.h"
#include "reports/AttendanceReport.h"
#include "reports/CaseworkReports.h"
#include "reports/Charts.h"
#include "reports/EmployeeReports.h"
#include "reports/HolidayListReports.h"
#include "reports/ManagementReports.h"
#include "reports/OrgChartExports.h"
#include "reports/QualificationReports.h"
#include "reports/RepresentationReports.h"
#include "reports/StaffReports.h"

#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"
#include "reports/ReportsWindowKinds.h"

// Adding a report here takes three things: its header included above, its line in
// reports/ReportsWindowKinds.inc for the constant, and a call that pairs the two. The view class
// is a template argument, so a wrong pairing of two existing reports still compiles and opens the
// wrong view.
void RegisterReportsArea(CAreaContext& context)
{
    context.AddWindowKind(WindowKind::RepBen, TitledViewFactory<CRepBen>(context));
    context.AddWindowKind(WindowKind::RepCar, TitledViewFactory<CRepCar>(context));
    context.AddWindowKind(WindowKind::RepEmr, TitledViewFactory<CRepEmr>(context));
    context.AddWindowKind(WindowKind::RepLOS, TitledViewFactory<CRepLOS>(context));
    context.AddWindowKind(WindowKind::RepNotes, TitledViewFactory<CRepNotes>(context));
    context.AddWindowKind(WindowKind::RepLeaver, TitledViewFactory<CRepLeaver>(context));
    context.AddWindowKind(WindowKind::RepLeaverSummary, TitledViewFactory<CRepLeaverSummary>(context));
    context.AddWindowKind(WindowKind::RepPhone, TitledViewFactory<CRepPhone>(context));
    context.AddWindowKind(WindowKind::RepPhoneDeptLoc, TitledViewFactory<CRepPhoneDeptLoc>(context));
    RegisterChartCommands(context);
    context.AddWindowKind(WindowKind::RepEmployee, TitledViewFactory<CRepEmployee>(context));
    context.AddWindowKind(WindowKind::RepEmployment, TitledViewFactory<CRepEmployment>(context));
    context.AddWindowKind(WindowKind::RepJobs, TitledViewFactory<CRepJobs>(context));
    context.AddWindowKind(WindowKind::RepPay, TitledViewFactory<CRepPay>(context));
    context.AddWindowKind(WindowKind::RepAbs, TitledViewFactory<CRepAbs>(context));
    context.AddWindowKind(WindowKind::RepAbsenceSummary, TitledViewFactory<CRepAbsenceSummary>(context));
    context.AddWindowKind(WindowKind::RepAbsenceSummaryReason, TitledViewFactory<CRepAbsenceSummaryReason>(context));
    context.AddWindowKind(WindowKind::RepTurnover, TitledViewFactory<CRepTurnover>(context));
    context.AddWindowKind(WindowKind::RepOrgPlus, TitledViewFactory<CRepOrgPlus>(context));
    context.AddWindowKind(WindowKind::RepPostOrg, TitledViewFactory<CRepPostOrg>(context));
    context.AddWindowKind(WindowKind::RepPost, TitledViewFactory<CRepPost>(context));
    context.AddWindowKind(WindowKind::RepPostSummary, TitledViewFactory<CRepPostSummary>(context));
    context.AddWindowKind(WindowKind::RepGenderMix, TitledViewFactory<CRepGenderMix>(context));
    context.AddWindowKind(WindowKind::RepDisabled, TitledViewFactory<CRepDisabled>(context));
    context.AddWindowKind(WindowKind::RepEthnic, TitledViewFactory<CRepEthnic>(context));
    context.AddWindowKind(WindowKind::RepAge, TitledViewFactory<CRepAge>(context));
    context.AddWindowKind(WindowKind::RepDisciplinary, TitledViewFactory<CRepDisciplinary>(context));
    context.AddWindowKind(WindowKind::RepGrievance, TitledViewFactory<CRepGrievance>(context));
    context.AddWindowKind(WindowKind::RepDisciplinarySummary, TitledViewFactory<CRepDisciplinarySummary>(context));
    context.AddWindowKind(WindowKind::RepGrievanceSummary, TitledViewFactory<CRepGrievanceSummary>(context));
    // The management report.
    context.AddWindowKind(WindowKind::RepManagement, TitledViewFactory<CRepManagement>(context));
    // The open-ended absences, holiday list and attendance reports.
    context.AddWindowKind(WindowKind::RepOpenEndedAbsences, TitledViewFactory<CRepOpenEndedAbsences>(context));
    // Two kinds for the holiday list, each with a view class of its own, so neither view has to
    // find out which of the two lists was asked for.
    context.AddWindowKind(WindowKind::RepHolidayListDate, TitledViewFactory<CRepHolidayListDate>(context));
    context.AddWindowKind(WindowKind::RepHolidayListEmployee, TitledViewFactory<CRepHolidayListEmployee>(context));
    context.AddWindowKind(WindowKind::RepAttendance, TitledViewFactory<CRepAttendance>(context));
    // The qualifications and skills matching reports.
    context.AddWindowKind(WindowKind::RepQualifications, TitledViewFactory<CRepQualifications>(context));
    context.AddWindowKind(WindowKind::RepSkillsMatching, TitledViewFactory<CRepSkillsMatching>(context));
}

// The span owns nothing and points into the table below. Callers may keep it, since the table
// lives until the program ends.
std::span<const CCommandSpec> ReportsCommands()
{
    using namespace CommandRow;
    // The returned span relies on static: a plain local array would be gone after the return. The
    // include file supplies the array's initialisers, and the using directive above lets its rows
    // write the names of CommandRow without a prefix.
    static constexpr CCommandSpec commands[] = {
#include "reports/ReportsCommands.inc"
    };
    // The span takes its length from the array, so a row added to the include file needs no count
    // changed.
    return commands;
}
