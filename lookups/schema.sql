-- Lookup tables: locations, posts, and the qualification levels and
-- subjects that employees' qualification records name.

-- Locations; "<<ALL>>" and "<<BLANK>>" are never codes.
CREATE TABLE [v-loc] (
    [LocCode] TEXT(255) NOT NULL,
    [LocDesc] TEXT(255),
    [InUse] BOOL,
    PRIMARY KEY ([LocCode])
);

-- Posts: [number] positions, each shared by up to [shares] holders;
-- [reportsto] names another post (a single blank for none).
CREATE TABLE [v-position] (
    [keyfield] TEXT(255) NOT NULL,
    [reportsto] TEXT(255),
    [number] INT,
    [shares] INT,
    [inuse] BOOL,
    PRIMARY KEY ([keyfield])
);

-- Qualification levels; the description comes before the code.
CREATE TABLE [v-qualificationlevel] (
    [Description] TEXT(50),
    [QualCode] TEXT(50) NOT NULL,
    PRIMARY KEY ([QualCode])
);

-- Qualification subjects; the description comes before the code.
CREATE TABLE [v-qualsubjects] (
    [Description] TEXT(50),
    [SubjectCode] TEXT(50) NOT NULL,
    PRIMARY KEY ([SubjectCode])
);

-- The installation's settings: one row, created by the program's first load with
-- [PayrollInUse] set. The other columns start at these defaults, the program's own
-- values before the row is read.
CREATE TABLE [SystemParameters] (
    [PayrollInUse] BOOL DEFAULT FALSE,
    [JXAnalysisCode1Mandatory] BOOL DEFAULT FALSE,
    [JXAnalysisCode2Mandatory] BOOL DEFAULT FALSE,
    [VXAnalysisCode1Mandatory] BOOL DEFAULT FALSE,
    [VXAnalysisCode2Mandatory] BOOL DEFAULT FALSE,
    [AbsencesUpdated] DATE,
    [AbsenceHolidayWarning] INT DEFAULT 0,
    [AbsenceCourseWarning] INT DEFAULT 0,
    [Diary_QX_Appraisal] BOOL DEFAULT TRUE,
    [Diary_QX_Grievance] BOOL DEFAULT TRUE,
    [Diary_QX_Disciplinary] BOOL DEFAULT TRUE,
    [Diary_QX_Car_Return] BOOL DEFAULT TRUE,
    [Diary_QX_Benefit_End] BOOL DEFAULT TRUE,
    [Diary_QX_Notes] BOOL DEFAULT TRUE
);

-- The company's address and contact details: at most one row.
CREATE TABLE [CompanyDetails] (
    [Address1] TEXT(50),
    [Address2] TEXT(50),
    [Address3] TEXT(50),
    [Address4] TEXT(50),
    [Address5] TEXT(50),
    [Postcode] TEXT(10),
    [Telephone] TEXT(20),
    [Fax] TEXT(20),
    [EMail] TEXT(50),
    [WWW] TEXT(50)
);

-- The installation: at most one row, holding the company name that heads every
-- report and chart. It is set when the installation is set up; the company details
-- window only shows it.
CREATE TABLE [Installation] (
    [CompanyName] TEXT(255)
);
