-- Holiday tables: each employee's holiday years and the holidays taken in them.

-- One row per employee, holiday profile and year ([YearNo] names the year within
-- its profile). [StartDate] and [EndDate] are filled only for the profiles whose
-- years follow each employee's own dates; they are NULL otherwise.
CREATE TABLE [e-holyear] (
    [empid] LONG NOT NULL,
    [YearNo] TEXT(255) NOT NULL,
    [Entitlement] DOUBLE,
    [PrevYear] DOUBLE,
    [Profile] TEXT(255) NOT NULL,
    [Open] BOOL,
    [Notes] MEMO,
    [StartDate] DATE,
    [EndDate] DATE,
    PRIMARY KEY ([empid], [Profile], [YearNo]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

-- Holidays taken, identified by the employee, profile, year and first day.
-- [Taken] may be fractional or negative. A holiday belongs to its employee's holiday year:
-- none is stored in a year that is not, and a year keeps its holidays.
CREATE TABLE [e-hols] (
    [empid] LONG NOT NULL,
    [Profile] TEXT(255) NOT NULL,
    [YearNo] TEXT(255) NOT NULL,
    [StartDate] DATE NOT NULL,
    [EndDate] DATE,
    [Taken] DOUBLE,
    [Nar] MEMO,
    PRIMARY KEY ([empid], [Profile], [YearNo], [StartDate]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED,
    FOREIGN KEY ([empid], [Profile], [YearNo]) REFERENCES [e-holyear] ([empid], [Profile], [YearNo]) DEFERRABLE INITIALLY DEFERRED
);

-- The holiday years of the ordinary holiday profiles (codes of [vHolYearProfiles]),
-- shared by every employee on the profile. The three fixed profiles have no rows here.
CREATE TABLE [v-holyear] (
    [Profile] TEXT(255) NOT NULL,
    [YearNo] TEXT(255) NOT NULL,
    [StartDate] DATE,
    [EndDate] DATE,
    PRIMARY KEY ([Profile], [YearNo])
);
