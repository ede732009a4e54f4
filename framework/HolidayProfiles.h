#pragma once

#include <QString>

// The names of the holiday profiles whose years are each employee's own (string-table
// texts), shared by the holiday windows, the holiday allocation and the reports.
enum : unsigned { IDS_HOLPROFILE_BIRTHDAY = 183, IDS_HOLPROFILE_ANY_DATE = 184, IDS_HOLPROFILE_START_DATE = 185 };
void RegisterHolidayProfileStrings();

// True for "Any Date", "Start Date" and "Birthday", exactly as written.
bool IsSpecialHolidayProfile(const QString& profile);
