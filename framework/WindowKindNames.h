#pragma once

// The view class names of every window kind: one constant each (WindowKind::EmpView is
// "CEmpView"), for what names the kinds of many areas (the command table, the registry's
// checks). The kinds are declared once, area by area, in framework/WindowKinds/AREA.inc; a
// file that names the kinds of one or two areas includes their framework/WindowKinds/AREA.h
// instead, so that a kind added elsewhere does not rebuild it.
#include "framework/WindowKinds/app.h"
#include "framework/WindowKinds/attendance.h"
#include "framework/WindowKinds/diary.h"
#include "framework/WindowKinds/documents.h"
#include "framework/WindowKinds/employee.h"
#include "framework/WindowKinds/holidays.h"
#include "framework/WindowKinds/lookups.h"
#include "framework/WindowKinds/pay.h"
#include "framework/WindowKinds/recruitment.h"
#include "framework/WindowKinds/reports.h"
#include "framework/WindowKinds/training.h"
#include "framework/WindowKinds/updates.h"
