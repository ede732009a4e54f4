-- Attendance tables.

-- Each user's look of the Employee Attendance Record's year calendar, keyed by the
-- user's initials. A user without a row sees the defaults below.
CREATE TABLE [EARProperties] (
    [UserID] TEXT(255) NOT NULL,
    [StartOfWeek] INT,
    [StartMonth] INT,
    [Orientation] INT,
    [DividerStyle] INT,
    [Font3D] INT,
    [CaptionAlignment] INT,
    [StartYearAlignment] INT,
    [EndYearAlignment] INT,
    [DateStarted] BOOL,
    [DateLeft] BOOL,
    [Century] BOOL,
    [SelectedDate] BOOL,
    [TodaysDate] BOOL,
    [ColourHolidays] LONG,
    [ColourAbsences] LONG,
    [ColourCourses] LONG,
    [ColourStartLeft] LONG,
    PRIMARY KEY ([UserID])
);
