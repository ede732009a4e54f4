#pragma once

// The view class names of every area's window kinds, for what names the kinds of many areas
// (the checks that walk every kind). A file that names the kinds of one or two areas includes
// their AREA/<Area>WindowKinds.h instead, so that a kind added elsewhere does not rebuild it.
#include "app/AppWindowKinds.h"
#include "attendance/AttendanceWindowKinds.h"
#include "diary/DiaryWindowKinds.h"
#include "documents/DocumentsWindowKinds.h"
#include "employee/EmployeeWindowKinds.h"
#include "holidays/HolidaysWindowKinds.h"
#include "lookups/LookupsWindowKinds.h"
#include "pay/PayWindowKinds.h"
#include "recruitment/RecruitmentWindowKinds.h"
#include "reports/ReportsWindowKinds.h"
#include "training/TrainingWindowKinds.h"
#include "updates/UpdatesWindowKinds.h"
