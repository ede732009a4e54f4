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
    [UserDefNumber5] DOUBLE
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

-- Salary grades: a grade's salary for one pay period (a [v-period] code).
CREATE TABLE [v-salarygrade] (
    [GradeCode] TEXT(255) NOT NULL,
    [Description] TEXT(255),
    [InUse] BOOL,
    [SalaryAmount] DOUBLE,
    [PayPeriod] TEXT(255),
    PRIMARY KEY ([GradeCode])
);
