-- Employee record tables: the employee's own rows, stored documents and the
-- job, notes and qualification histories.
--
-- A table whose rows belong to an employee names him by a FOREIGN KEY: the database
-- refuses a row of an employee it does not hold, whatever code writes it. The keys are
-- checked when the transaction commits, so a save or a delete may write its rows in any
-- order.

-- One row per employee with the personal, work, benefit, bank and next-of-kin
-- details. Working-day columns hold "Yes", "No", "1/2 Day", "1/4 Day" or "3/4 Day".
CREATE TABLE [Employee] (
    [empid] LONG NOT NULL,
    [Surname] TEXT(255),
    [Firstname] TEXT(255),
    [Middle Names] TEXT(255),
    [title] TEXT(255),
    [dob] DATE,
    [status] TEXT(255),
    [sex] BOOL,
    [NIno] TEXT(255),
    [Nochild] INT,
    [disabled] BOOL,
    [regdisno] TEXT(255),
    [nationality] TEXT(255),
    [ethnic] TEXT(255),
    [religion] TEXT(255),
    [drivlic] BOOL,
    [licno] TEXT(255),
    [carown] BOOL,
    [Carregno] TEXT(255),
    [homeadd1] TEXT(255),
    [homeadd2] TEXT(255),
    [homeadd3] TEXT(255),
    [homeadd4] TEXT(255),
    [homeadd5] TEXT(255),
    [homepost] TEXT(255),
    [homephone] TEXT(255),
    [homeemail] TEXT(255),
    [hometype] TEXT(255),
    [dateemploy] DATE,
    [left] BOOL,
    [dateleft] DATE,
    [leavereas] TEXT(255),
    [leavenotes] MEMO,
    [reemploy] BOOL,
    [employtype] TEXT(255),
    [holdays] DOUBLE,
    [howrecruit] TEXT(255),
    [recruit cost] DOUBLE,
    [intextno] TEXT(255),
    [coemail] TEXT(255),
    [pensche] BOOL,
    [pendateelig] DATE,
    [pendatejoin] DATE,
    [phi] BOOL,
    [phidetails] TEXT(255),
    [cocar] BOOL,
    [cocarreg] TEXT(255),
    [cocarmake] TEXT(255),
    [perspetrol] BOOL,
    [paidbonus] BOOL,
    [prp] BOOL,
    [portphone] BOOL,
    [portno] TEXT(255),
    [commissiondets] TEXT(255),
    [otherbens] TEXT(255),
    [bankname] TEXT(255),
    [bankadd1] TEXT(255),
    [bankadd2] TEXT(255),
    [bankadd3] TEXT(255),
    [bankadd4] TEXT(255),
    [bankpost] TEXT(255),
    [banksort] TEXT(255),
    [bankacc] TEXT(255),
    [nok1name] TEXT(255),
    [nok1rel] TEXT(255),
    [nok1address1] TEXT(255),
    [nok1address2] TEXT(255),
    [nok1address3] TEXT(255),
    [nok1address4] TEXT(255),
    [nok1post] TEXT(255),
    [nok1homeph] TEXT(255),
    [nok1workph] TEXT(255),
    [nok2name] TEXT(255),
    [nok2rel] TEXT(255),
    [nok2address1] TEXT(255),
    [nok2address2] TEXT(255),
    [nok2address3] TEXT(255),
    [nok2address4] TEXT(255),
    [nok2post] TEXT(255),
    [nok2homeph] TEXT(255),
    [nok2workph] TEXT(255),
    [picFileName] TEXT(255),
    [LocCode] TEXT(255),
    [DeptCode] TEXT(255),
    [SecLevel] INT,
    [ReportsTo] INT,
    [FixedTermEndDate] DATE,
    [WDSunday] TEXT(255),
    [WDMonday] TEXT(255),
    [WDTuesday] TEXT(255),
    [WDWednesday] TEXT(255),
    [WDThursday] TEXT(255),
    [WDFriday] TEXT(255),
    [WDSaturday] TEXT(255),
    [KnownAs] TEXT(255),
    [BankAccountName] TEXT(255),
    [DoctorsName] TEXT(255),
    [SurgeryAddress1] TEXT(255),
    [SurgeryAddress2] TEXT(255),
    [SurgeryTelephone] TEXT(255),
    [UserDefChar1] TEXT(255),
    [UserDefChar2] TEXT(255),
    [UserDefChar3] TEXT(255),
    [UserDefChar4] TEXT(255),
    [UserDefChar5] TEXT(255),
    [UserDefChar6] TEXT(255),
    [UserDefChar7] TEXT(255),
    [UserDefChar8] TEXT(255),
    [UserDefChar9] TEXT(255),
    [UserDefChar10] TEXT(255),
    [UserDefNumber1] DOUBLE,
    [UserDefNumber2] DOUBLE,
    [UserDefNumber3] DOUBLE,
    [UserDefNumber4] DOUBLE,
    [UserDefNumber5] DOUBLE,
    [SurgeryTelephone2] TEXT(255),
    [PayrollID] TEXT(255),
    [IncludeInPayroll] BOOL,
    [HolProfile] TEXT(255),
    -- Used only by the run-time-bound user-field set and the payroll
    -- export; the employee record set does not bind them.
    [PayrollNo] TEXT(255),
    [PayrollSystem] TEXT(255),
    [Password] TEXT(255),
    [PasswordExpiryDate] DATE,
    [PasswordExpiryAttempts] INT,
    [Initials] TEXT(255),
    PRIMARY KEY ([empid])
);

CREATE INDEX [ix_Employee_Surname] ON [Employee] ([Surname]);
CREATE INDEX [ix_Employee_DeptCode] ON [Employee] ([DeptCode]);
CREATE INDEX [ix_Employee_LocCode] ON [Employee] ([LocCode]);
CREATE INDEX [ix_Employee_ReportsTo] ON [Employee] ([ReportsTo]);
-- The payroll import finds each line's employee by his payroll number.
CREATE INDEX [ix_Employee_PayrollID] ON [Employee] ([PayrollID]);

-- The second row of each employee, added together with the [Employee] row:
-- surgery address, medical notes and the second half of the user-defined fields.
CREATE TABLE [Employee2] (
    [empid] LONG NOT NULL,
    [SurgeryAddress3] TEXT(255),
    [SurgeryPostcode] TEXT(255),
    [MedicalNotes] MEMO,
    [UserDefChar11] TEXT(255),
    [UserDefChar12] TEXT(255),
    [UserDefChar13] TEXT(255),
    [UserDefChar14] TEXT(255),
    [UserDefChar15] TEXT(255),
    [UserDefChar16] TEXT(255),
    [UserDefChar17] TEXT(255),
    [UserDefChar18] TEXT(255),
    [UserDefChar19] TEXT(255),
    [UserDefChar20] TEXT(255),
    [UserDefNumber6] DOUBLE,
    [UserDefNumber7] DOUBLE,
    [UserDefNumber8] DOUBLE,
    [UserDefNumber9] DOUBLE,
    [UserDefNumber10] DOUBLE,
    PRIMARY KEY ([empid]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

-- OLE documents stored for an employee; the name is unique for the employee.
CREATE TABLE [EmployeeDocuments] (
    [empid] LONG NOT NULL,
    [Description] TEXT(255) NOT NULL,
    [Documents] BINARY,
    [Notes] MEMO,
    [Location] TEXT(255),
    [Type] BOOL,
    [ClassType] TEXT(255),
    [DocCat] TEXT(255),
    [InUse] BOOL,
    PRIMARY KEY ([empid], [Description]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_EmployeeDocuments_DocCat] ON [EmployeeDocuments] ([DocCat]);

-- Job history: one row per post held. An empty end date means the job is
-- still running; an employee's jobs never start on the same day.
CREATE TABLE [e-jobs] (
    [empid] LONG NOT NULL,
    [datefrom] DATE NOT NULL,
    [dateto] DATE,
    [position] TEXT(255),
    [Shift] TEXT(255),
    [HoursPerWeek] DOUBLE,
    [SalaryBand] TEXT(255),
    [changereason] MEMO,
    [notes] MEMO,
    [pay] DOUBLE,
    [period] TEXT(255),
    -- User-defined fields of the job dialog, exchanged through its run-time
    -- set and offered to the payroll export.
    [UserDefChar1] TEXT(255),
    [UserDefChar2] TEXT(255),
    [UserDefChar3] TEXT(255),
    [UserDefChar4] TEXT(255),
    [UserDefChar5] TEXT(255),
    [UserDefChar6] TEXT(255),
    [UserDefChar7] TEXT(255),
    [UserDefChar8] TEXT(255),
    [UserDefChar9] TEXT(255),
    [UserDefChar10] TEXT(255),
    [UserDefNumber1] DOUBLE,
    [UserDefNumber2] DOUBLE,
    [UserDefNumber3] DOUBLE,
    [UserDefNumber4] DOUBLE,
    [UserDefNumber5] DOUBLE,
    PRIMARY KEY ([empid], [datefrom]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_e-jobs_position] ON [e-jobs] ([position]);

-- Notes about employees; the note id is given as the highest id plus one.
CREATE TABLE [e-Notes] (
    [NoteID] LONG NOT NULL,
    [empid] LONG,
    [ndate] DATE,
    [NCat] TEXT(255),
    [Details] MEMO,
    PRIMARY KEY ([NoteID]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_e-Notes_empid] ON [e-Notes] ([empid]);
CREATE INDEX [ix_e-Notes_NCat] ON [e-Notes] ([NCat]);

-- Qualifications passed by employees. Rows are found by employee,
-- qualification and subject, but a repeated combination is not refused.
CREATE TABLE [e-qualifications] (
    [EmpID] LONG,
    [QualCode] TEXT(255),
    [SubjectCode] TEXT(255),
    [DatePassed] DATE,
    [Grade] MEMO,
    [Establishment] MEMO,
    [Notes] MEMO,
    FOREIGN KEY ([EmpID]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_e-qualifications_EmpID] ON [e-qualifications] ([EmpID]);
CREATE INDEX [ix_e-qualifications_QualCode] ON [e-qualifications] ([QualCode]);
CREATE INDEX [ix_e-qualifications_SubjectCode] ON [e-qualifications] ([SubjectCode]);

-- Absences: one row per absence, identified by the employee and its first day.
-- An open-ended absence has been counted up to [dateto].
CREATE TABLE [e-absence] (
    [empid] LONG NOT NULL,
    [datefrom] DATE NOT NULL,
    [dateto] DATE,
    [noofdays] DOUBLE,
    [absreason] TEXT(255),
    [comments] MEMO,
    [OpenEnded] BOOL,
    PRIMARY KEY ([empid], [datefrom]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_e-absence_absreason] ON [e-absence] ([absreason]);

-- Appraisals: one row per review, identified by the employee and the review date.
CREATE TABLE [e-appraisal] (
    [empid] LONG NOT NULL,
    [rdate] DATE NOT NULL,
    [doneby] TEXT(255),
    [notes] MEMO,
    [nextrdate] DATE,
    [actionplan] MEMO,
    [closed] BOOL,
    PRIMARY KEY ([empid], [rdate]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

-- Benefits: one row per benefit period, identified by the employee, the benefit
-- code of [v-benefit] and the start date.
CREATE TABLE [e-benefit] (
    [empid] LONG NOT NULL,
    [BenCode] TEXT(255) NOT NULL,
    [StartDate] DATE NOT NULL,
    [EndDate] DATE,
    [notes] MEMO,
    [Number] INT,
    [AnnualValue] DOUBLE,
    PRIMARY KEY ([empid], [BenCode], [StartDate]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_e-benefit_BenCode] ON [e-benefit] ([BenCode]);

-- Company cars: one row per car issued, identified by the employee and the issue date.
CREATE TABLE [e-carhistory] (
    [empid] LONG NOT NULL,
    [DateIssued] DATE NOT NULL,
    [Make] TEXT(255),
    [Model] TEXT(255),
    [RegNo] TEXT(255),
    [Details] MEMO,
    [DateReturned] DATE,
    [ReturnNotes] MEMO,
    [Closed] BOOL,
    PRIMARY KEY ([empid], [DateIssued]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

-- Disciplinary cases, identified by the employee and the action date; [ActType]
-- is a code of [v-disact].
CREATE TABLE [e-discipline] (
    [empid] LONG NOT NULL,
    [ActDate] DATE NOT NULL,
    [ProblemDesc] MEMO,
    [ActType] TEXT(255),
    [ActionTaken] MEMO,
    [AppealDate] DATE,
    [AppealNotes] MEMO,
    [followupnotes] MEMO,
    [closed] BOOL,
    PRIMARY KEY ([empid], [ActDate]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_e-discipline_ActType] ON [e-discipline] ([ActType]);

-- Grievances, identified by the employee and the grievance date.
CREATE TABLE [e-griev] (
    [empid] LONG NOT NULL,
    [grdate] DATE NOT NULL,
    [details] MEMO,
    [ToBeActionedBy] TEXT(255),
    [ActionByDate] DATE,
    [ActionDescription] MEMO,
    [followupnotes] MEMO,
    [closed] BOOL,
    PRIMARY KEY ([empid], [grdate]),
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);
