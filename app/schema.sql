-- Application shell tables: the database version stamp, users and their
-- access profiles, department/location access and restricted note categories.

-- The version of the database layout; start-up refuses a database whose
-- version text differs from the program's.
CREATE TABLE [version] (
    [Version] TEXT(255)
);

INSERT INTO [version] ([Version]) VALUES ('7.0');

-- Users who may sign on; the initials are the user ID. [Password] holds the
-- password's salted Argon2id hash (libsodium's string form, about 100
-- characters, salt and cost included), never the password itself.
CREATE TABLE [Users] (
    [Initials] TEXT(255) NOT NULL,
    [UserName] TEXT(255),
    [Password] TEXT(255),
    [Profile] TEXT(255),
    [SecLevel] INT,
    PRIMARY KEY ([Initials])
);

CREATE INDEX [ix_Users_Profile] ON [Users] ([Profile]);

-- ADMIN without a profile is unrestricted. No password is built in: the
-- person who starts the new database first gives ADMIN its password.
INSERT INTO [Users] ([Initials], [UserName], [Password], [Profile], [SecLevel]) VALUES ('ADMIN', 'ADMIN', NULL, '', 0);

-- Access profiles. Page columns (INT) hold 0 full access, 1 not shown,
-- 2 read-only; flag columns (BOOL) disable a command while TRUE.
CREATE TABLE [v-profile] (
    [Profile] TEXT(255) NOT NULL,
    [ProfileDesc] TEXT(255),
    [Total] INT,
    [Salary] BOOL,
    [Main] INT,
    [Address] INT,
    [NOK] INT,
    [Medical] INT,
    [Work] INT,
    [Job] INT,
    [SalaryHistory] INT,
    [Picture] INT,
    [Grievance] INT,
    [Note] INT,
    [Training] INT,
    [Qualifications] INT,
    [Leaver] INT,
    [Holiday] INT,
    [Document] INT,
    [Bank] INT,
    [BlankPage1] INT,
    [Benefit] INT,
    [Benefit2] INT,
    [Appraisal] INT,
    [Absence] INT,
    [Car] INT,
    [Disciplinary] INT,
    [NewEmployee] BOOL,
    [DeleteEmployee] BOOL,
    [Password] BOOL,
    [User] BOOL,
    [Table] BOOL,
    [HolidayCard] BOOL,
    [Diary_Personnel] BOOL,
    [Diary_Access] BOOL,
    [PhoneList] BOOL,
    [Emergency] BOOL,
    [BenefitList] BOOL,
    [PayList] BOOL,
    [CarList] BOOL,
    [LeaverList] BOOL,
    [LOSList] BOOL,
    [TrainingList] BOOL,
    [NoteList] BOOL,
    [AbsenceList] BOOL,
    [ProfileMaint] BOOL,
    [ReportWriter] BOOL,
    [UserReports] BOOL,
    [HolYearPlanner] BOOL,
    [AttendanceRecord] BOOL,
    [ScreenDesigner] BOOL,
    [EmploymentDetailsReport] BOOL,
    [ManagementReport] BOOL,
    [AttendanceReport] BOOL,
    [EmployeeDetailsReport] BOOL,
    [GlobalPayChange] BOOL,
    [PayrollInterface] BOOL,
    [OrgPlusExport] BOOL,
    [BlankPage2] BOOL,
    [BlankPage3] BOOL,
    [BlankPage4] BOOL,
    [GenderMixReport] BOOL,
    [EthnicReport] BOOL,
    [DisabledReport] BOOL,
    [AbsenceSummaryReport] BOOL,
    [AbsenceSummaryByReasonReport] BOOL,
    [AgeProfileReport] BOOL,
    [StaffTurnoverReport] BOOL,
    [GrievReport] BOOL,
    [DiscipReport] BOOL,
    [GrievSummaryReport] BOOL,
    [DiscipSummaryReport] BOOL,
    [LeaverAnalysisSummaryReport] BOOL,
    [SkillsMatchingReport] BOOL,
    [QualificationsReport] BOOL,
    [JobHistoryReport] BOOL,
    [PhoneListByDeptLoc] BOOL,
    [HolidayCardReport] BOOL,
    [HolidayListByEmployee] BOOL,
    [HolidayListByDate] BOOL,
    [KestroAnswers] BOOL,
    [GenderMixChart] BOOL,
    [GenderMixDLChart] BOOL,
    [EthnicChart] BOOL,
    [EthnicDLChart] BOOL,
    [EthnicMixChart] BOOL,
    [DisabledChart] BOOL,
    [DisabledDLChart] BOOL,
    [AgeChart] BOOL,
    [Post] BOOL,
    [PostSummary] BOOL,
    [PersonnelMailMerge] BOOL,
    [TrainingNeeds] INT,
    [TrainingProfiles] INT,
    [TrainingTABS] INT,
    [OtherKestroTrainingScreens] BOOL,
    [TrainingDetailsReport] BOOL,
    [TrainingNeedsReport] BOOL,
    [StandardCoursesReport] BOOL,
    [CourseBookingReport] BOOL,
    [TrainingBudgetReport] BOOL,
    [CostAnalysisSummaryReport] BOOL,
    [CostDetailReport] BOOL,
    [CourseDelegatesReport] BOOL,
    [StandardTrainingNeedsReport] BOOL,
    [OpenEndedAbsencesReport] BOOL,
    [OpenEndedAbsencesConflict] BOOL,
    PRIMARY KEY ([Profile])
);

-- Department/location combinations each user may see; "<<ALL>>" stands for
-- any code and "<<BLANK>>" for an empty one.
CREATE TABLE [v-deptlocover] (
    [Initials] TEXT(255),
    [DeptCode] TEXT(255),
    [LocCode] TEXT(255)
);

CREATE INDEX [ix_v-deptlocover_Initials] ON [v-deptlocover] ([Initials]);
CREATE INDEX [ix_v-deptlocover_DeptCode] ON [v-deptlocover] ([DeptCode]);
CREATE INDEX [ix_v-deptlocover_LocCode] ON [v-deptlocover] ([LocCode]);

INSERT INTO [v-deptlocover] ([Initials], [DeptCode], [LocCode]) VALUES ('ADMIN', '<<ALL>>', '<<ALL>>');

-- Notes categories whose notes the users of a profile may not read.
CREATE TABLE [v-notesprofile] (
    [Profile] TEXT(255),
    [NotesCat] TEXT(255)
);

CREATE INDEX [ix_v-notesprofile_Profile] ON [v-notesprofile] ([Profile]);

-- One-time tokens with which Kestro Personnel starts Kestro Answers for its
-- signed-on user. Kestro Answers takes a token once, before [Expires] (UTC,
-- "yyyy-mm-dd hh:mm:ss"), and signs that user on.
CREATE TABLE [QuilloLaunch] (
    [Token] TEXT(255) NOT NULL,
    [Initials] TEXT(255),
    [Expires] DATE,
    PRIMARY KEY ([Token])
);

-- The highest number each new-key allocator has given (see framework/IdKeys.h),
-- named "[table].[column]". A number is given once in the database's life: a
-- delete of the highest row never lowers it, so a deleted row's number never
-- comes back to a new row.
CREATE TABLE [IdMark] (
    [KeyName] TEXT(255) NOT NULL,
    [Highest] LONG NOT NULL,
    PRIMARY KEY ([KeyName])
);

-- Every number a key has given, under its name in [IdMark]: the database notes
-- each as a row takes it, whatever writes the row, and never removes one, so a
-- number a deleted row held is refused to every later row (see NoteNumbersGiven
-- in schema/Schema.h).
CREATE TABLE [IdGiven] (
    [KeyName] TEXT(255) NOT NULL,
    [Number] LONG NOT NULL,
    PRIMARY KEY ([KeyName], [Number])
);
