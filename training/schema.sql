-- Training budget tables: the split of each training budget over the
-- periods of its budget year.

-- One row per period of a budget (holder, type and year); periods are
-- numbered from 1 and the amounts add up to the budget's total.
CREATE TABLE [Period_TrainingBudget] (
    [BudgetHolder] TEXT(255),
    [BudgetType] TEXT(255),
    [BudgetYear] TEXT(255),
    [Period] LONG,
    [Amount] DOUBLE
);

CREATE INDEX [ix_Period_TrainingBudget_Budget] ON [Period_TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear]);

-- Training history: courses an employee has attended. The table has no key: a row is
-- told apart by [empid], [CourseDate] and [CourseCode] (a code of [v-courses]).
CREATE TABLE [e-training] (
    [empid] LONG,
    [CourseDate] DATE,
    [CourseCode] TEXT(255),
    [DurationDays] DOUBLE,
    [Type] BOOL,
    [Cost] DOUBLE,
    [Expenses] DOUBLE,
    [Notes] MEMO
);

CREATE INDEX [ix_e-training_empid] ON [e-training] ([empid]);
CREATE INDEX [ix_e-training_CourseCode] ON [e-training] ([CourseCode]);

-- Delegate places: one per employee booked on a course. [Status] is "Scheduled",
-- "Completed" or "Cancelled".
CREATE TABLE [DelegatePlace] (
    [DiariedCourseID] LONG NOT NULL,
    [EmployeeID] LONG NOT NULL,
    [Status] TEXT(255),
    [Notes] MEMO,
    PRIMARY KEY ([DiariedCourseID], [EmployeeID])
);

CREATE INDEX [ix_DelegatePlace_EmployeeID] ON [DelegatePlace] ([EmployeeID]);

-- The actions of a delegate place; a new [DelegateActionID] is the highest plus one.
CREATE TABLE [DelegatePlace_DelegateAction] (
    [DelegateActionID] LONG NOT NULL,
    [DiariedCourseID] LONG,
    [EmployeeID] LONG,
    [Closed] BOOL,
    [ActionDate] DATE,
    [DateClosed] DATE,
    [DelegateAction] TEXT(255),
    [Notes] MEMO,
    PRIMARY KEY ([DelegateActionID])
);

CREATE INDEX [ix_DelegatePlace_DelegateAction_Place] ON [DelegatePlace_DelegateAction] ([DiariedCourseID], [EmployeeID]);
CREATE INDEX [ix_DelegatePlace_DelegateAction_EmployeeID] ON [DelegatePlace_DelegateAction] ([EmployeeID]);

-- The costs of a delegate place, charged to a budget holder and type.
CREATE TABLE [DelegatePlace_Cost] (
    [DelegateCostID] LONG NOT NULL,
    [DiariedCourseID] LONG,
    [EmployeeID] LONG,
    [CostType] TEXT(255),
    [Description] TEXT(255),
    [Date] DATE,
    [Cost] DOUBLE,
    [BudgetHolder] TEXT(255),
    [BudgetType] TEXT(255),
    [AnalysisCode1] TEXT(255),
    [AnalysisCode2] TEXT(255),
    [Notes] MEMO,
    PRIMARY KEY ([DelegateCostID])
);

CREATE INDEX [ix_DelegatePlace_Cost_Place] ON [DelegatePlace_Cost] ([DiariedCourseID], [EmployeeID]);
CREATE INDEX [ix_DelegatePlace_Cost_EmployeeID] ON [DelegatePlace_Cost] ([EmployeeID]);
CREATE INDEX [ix_DelegatePlace_Cost_Budget] ON [DelegatePlace_Cost] ([BudgetHolder], [BudgetType]);

-- The training-needs profiles given to each employee.
CREATE TABLE [Employee_TNAProfile] (
    [EmployeeID] LONG NOT NULL,
    [TNAProfile] TEXT(255) NOT NULL,
    PRIMARY KEY ([EmployeeID], [TNAProfile])
);

-- Each employee's training needs, identified by the employee and the need. [Status]
-- is "Outstanding" or "Completed"; an empty [CourseCode] means no course.
CREATE TABLE [Employee_TrainingNeed] (
    [EmployeeID] LONG NOT NULL,
    [TrainingNeed] TEXT(255) NOT NULL,
    [CourseCode] TEXT(255),
    [TargetDate] DATE,
    [Status] TEXT(255),
    [Narrative] MEMO,
    PRIMARY KEY ([EmployeeID], [TrainingNeed])
);

CREATE INDEX [ix_Employee_TrainingNeed_CourseCode] ON [Employee_TrainingNeed] ([CourseCode]);
