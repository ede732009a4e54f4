-- Lookup tables: departments, locations, posts, the qualification levels and
-- subjects that employees' qualification records name, the plain code tables,
-- the training code lists, budget years and personnel diary actions.

-- Departments; "<<ALL>>" and "<<BLANK>>" are never codes.
CREATE TABLE [v-dept] (
    [DeptCode] TEXT(255) NOT NULL,
    [DeptDesc] TEXT(255),
    [InUse] BOOL,
    PRIMARY KEY ([DeptCode])
);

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

-- The plain code tables: nothing but the codes the employee pages choose from.
-- [vHolYearProfiles] never holds the three fixed profiles "Any Date", "Birthday"
-- and "Start Date".
CREATE TABLE [v-title] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-religion] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-status] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-relation] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-period] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-NotesCat] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-nationality] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-leavereas] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-hometype] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-ethnic] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-employtype] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-disact] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-absreas] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-benefit] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [v-Grades] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);
CREATE TABLE [vHolYearProfiles] (
    [keyfield] TEXT(255) NOT NULL,
    PRIMARY KEY ([keyfield])
);

-- The training code lists: the code first, then whether it is offered for new
-- entries. A code switched off stays valid in the rows that hold it.
CREATE TABLE [ValidAnalysisCode1] (
    [AnalysisCode1] TEXT(20) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([AnalysisCode1])
);
CREATE TABLE [ValidAnalysisCode2] (
    [AnalysisCode2] TEXT(20) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([AnalysisCode2])
);
CREATE TABLE [ValidBudgetHolder] (
    [BudgetHolder] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([BudgetHolder])
);
CREATE TABLE [ValidBudgetType] (
    [BudgetType] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([BudgetType])
);
CREATE TABLE [ValidCostType] (
    [CostType] TEXT(20) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([CostType])
);
CREATE TABLE [ValidCourseAction] (
    [CourseAction] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([CourseAction])
);
CREATE TABLE [ValidDelegateAction] (
    [DelegateAction] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([DelegateAction])
);

-- Budget years: a named span from [StartDate] to [EndDate], the end of its last
-- period. Two years never overlap.
CREATE TABLE [ValidBudgetYear] (
    [BudgetYear] TEXT(255) NOT NULL,
    [Periods] LONG,
    [StartDate] DATE,
    [EndDate] DATE,
    PRIMARY KEY ([BudgetYear])
);

-- The periods of a budget year, 1 to [Periods] in date order. Only the end of each
-- is kept: period 1 starts on the year's start, each later one the day after the
-- period before it ends.
CREATE TABLE [ValidBudgetYearPeriod] (
    [BudgetYear] TEXT(255) NOT NULL,
    [Period] LONG NOT NULL,
    [EndDate] DATE,
    PRIMARY KEY ([BudgetYear], [Period])
);

-- The user's own personnel diary actions; the system actions (appraisals,
-- grievances, ...) are never rows here.
CREATE TABLE [validPersonnelAction] (
    [Action] TEXT(50) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([Action])
);
