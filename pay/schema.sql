-- Pay tables: the pay history of each employee.
-- A row without an end date (NULL or the empty date 1899-12-30) is still running.

-- Every pay an employee has had: amount and period from a start date to an
-- end date, with the salary grade that set it when the pay is grade-based.
CREATE TABLE [e-payhist] (
    [empid] LONG,
    [datefrom] DATE,
    [dateto] DATE,
    [notes] MEMO,
    [changereason] MEMO,
    [pay] DOUBLE,
    [GradeCode] TEXT(255),
    [period] TEXT(255),
    -- User-defined fields of the pay history dialog, exchanged through its
    -- run-time set and offered to the payroll export.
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
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_e-payhist_empid] ON [e-payhist] ([empid]);
CREATE INDEX [ix_e-payhist_GradeCode] ON [e-payhist] ([GradeCode]);

-- Payroll export profiles: a name and the payment frequency (a [v-period] code)
-- whose pay the export writes.
CREATE TABLE [v-ProfileHeader] (
    [Name] TEXT(50) NOT NULL,
    [Frequency] TEXT(50),
    PRIMARY KEY ([Name])
);

CREATE INDEX [ix_v-ProfileHeader_Frequency] ON [v-ProfileHeader] ([Frequency]);

-- The fields of a payroll export profile: for each line category ("N" new, "U" updated,
-- "L" leaver, "D" deleted) the columns a line holds ("[table].[column]"), in [Order].
CREATE TABLE [v-ProfileLines] (
    [Name] TEXT(50) NOT NULL,
    [Category] TEXT(1) NOT NULL,
    [Field] TEXT(255) NOT NULL,
    [Order] LONG NOT NULL,
    PRIMARY KEY ([Name], [Category], [Order])
);

-- Salary grades: a grade's salary for one pay period (a [v-period] code).
CREATE TABLE [v-salarygrade] (
    [GradeCode] TEXT(255) NOT NULL,
    [Description] TEXT(255),
    [InUse] BOOL,
    [SalaryAmount] DOUBLE,
    [PayPeriod] TEXT(255),
    PRIMARY KEY ([GradeCode])
);

-- Salary bands: named pay ranges that a job ([e-jobs].[SalaryBand]) or a vacancy
-- names; pay is checked against the lower and upper limits.
CREATE TABLE [v-salaryband] (
    [salaryband] TEXT(255) NOT NULL,
    [description] TEXT(255),
    [lowersalarylimit] DOUBLE,
    [uppersalarylimit] DOUBLE,
    [inuse] BOOL,
    [payperiod] TEXT(255),
    PRIMARY KEY ([salaryband])
);

-- Shift patterns that a job ([e-jobs].[Shift]) names.
CREATE TABLE [v-shift] (
    [ShiftCode] TEXT(255) NOT NULL,
    [Description] TEXT(255),
    [InUse] BOOL,
    PRIMARY KEY ([ShiftCode])
);

-- The payroll export's copy of each employee it has sent, laid out as [Employee]:
-- the values last exported. A row without a live employee is one deleted since the
-- last export; its id and payroll number stay taken until the export has sent it.
-- Its columns are [Employee]'s, written out when the schema files are read, so that a
-- column added to [Employee] is one the copy has too (the upgrade step names it on both).
CREATE TABLE [PIEmployee] (LIKE [Employee]);

CREATE INDEX [ix_PIEmployee_PayrollID] ON [PIEmployee] ([PayrollID]);

-- The payroll export's copy of each exported employee's [Employee2] values.
CREATE TABLE [PIEmployee2] (
    [empid] LONG NOT NULL,
    [SurgeryAddress3] TEXT(255),
    [SurgeryPostcode] TEXT(255),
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
    PRIMARY KEY ([empid])
);

-- The payroll export's copy of the pay row it last sent for each employee.
CREATE TABLE [PIE-PayHist] (
    [empid] LONG NOT NULL,
    [datefrom] DATE,
    [dateto] DATE,
    [notes] MEMO,
    [changereason] MEMO,
    [pay] DOUBLE,
    [GradeCode] TEXT(255),
    [period] TEXT(255),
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
    PRIMARY KEY ([empid])
);

-- The payroll export's copy of the job row it last sent for each employee.
CREATE TABLE [PIE-Jobs] (
    [empid] LONG NOT NULL,
    [datefrom] DATE,
    [dateto] DATE,
    [position] TEXT(255),
    [Shift] TEXT(255),
    [HoursPerWeek] DOUBLE,
    [SalaryBand] TEXT(255),
    [changereason] MEMO,
    [notes] MEMO,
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
    PRIMARY KEY ([empid])
);
