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
-- A budget has each of its periods once: two saves at once cannot both write them.
CREATE UNIQUE INDEX [ix_Period_TrainingBudget_Period] ON [Period_TrainingBudget] ([BudgetHolder], [BudgetType], [BudgetYear], [Period]);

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
    [Notes] MEMO,
    FOREIGN KEY ([empid]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_e-training_empid] ON [e-training] ([empid]);
CREATE INDEX [ix_e-training_CourseCode] ON [e-training] ([CourseCode]);

-- The course codes of the training history, with their descriptions.
CREATE TABLE [v-courses] (
    [keyfield] TEXT(255) NOT NULL,
    [description] TEXT(255),
    PRIMARY KEY ([keyfield])
);

-- Diaried courses: one scheduled run of a standard course, or an ad hoc course or
-- conference. [Status] is "Scheduled", "Completed" or "Cancelled"; [Type] is "Standard",
-- "Ad Hoc" or "Conference". A new [DiariedCourseID] is the highest plus one.
CREATE TABLE [DiariedCourse] (
    [DiariedCourseID] LONG NOT NULL,
    [CourseCode] TEXT(255),
    [Description] TEXT(255),
    [StartDate] DATE,
    [EndDate] DATE,
    [Duration] DOUBLE,
    [Internal] BOOL,
    [Provider] TEXT(255),
    [TrainerName] TEXT(255),
    [MaximumPlaces] INT,
    [MinimumPlaces] INT,
    [Location] MEMO,
    [Status] TEXT(255),
    [Notes] MEMO,
    [Type] TEXT(255),
    PRIMARY KEY ([DiariedCourseID])
);

CREATE INDEX [ix_DiariedCourse_CourseCode] ON [DiariedCourse] ([CourseCode]);
CREATE INDEX [ix_DiariedCourse_StartDate] ON [DiariedCourse] ([StartDate]);
CREATE INDEX [ix_DiariedCourse_Provider] ON [DiariedCourse] ([Provider]);

-- Delegate places: one per employee booked on a course. [Status] is "Scheduled",
-- "Completed" or "Cancelled".
CREATE TABLE [DelegatePlace] (
    [DiariedCourseID] LONG NOT NULL,
    [EmployeeID] LONG NOT NULL,
    [Status] TEXT(255),
    [Notes] MEMO,
    PRIMARY KEY ([DiariedCourseID], [EmployeeID]),
    FOREIGN KEY ([DiariedCourseID]) REFERENCES [DiariedCourse] ([DiariedCourseID]) DEFERRABLE INITIALLY DEFERRED,
    FOREIGN KEY ([EmployeeID]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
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
    PRIMARY KEY ([DelegateActionID]),
    FOREIGN KEY ([DiariedCourseID], [EmployeeID]) REFERENCES [DelegatePlace] ([DiariedCourseID], [EmployeeID]) DEFERRABLE INITIALLY DEFERRED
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
    PRIMARY KEY ([DelegateCostID]),
    FOREIGN KEY ([DiariedCourseID], [EmployeeID]) REFERENCES [DelegatePlace] ([DiariedCourseID], [EmployeeID]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_DelegatePlace_Cost_Place] ON [DelegatePlace_Cost] ([DiariedCourseID], [EmployeeID]);
CREATE INDEX [ix_DelegatePlace_Cost_EmployeeID] ON [DelegatePlace_Cost] ([EmployeeID]);
CREATE INDEX [ix_DelegatePlace_Cost_Budget] ON [DelegatePlace_Cost] ([BudgetHolder], [BudgetType]);

-- Training-needs profiles: a named set of standard training needs, offered to
-- employees while in use.
CREATE TABLE [ValidTNAProfile] (
    [TNAProfile] TEXT(255) NOT NULL,
    [InUse] BOOL,
    PRIMARY KEY ([TNAProfile])
);

-- The training-needs profiles given to each employee.
CREATE TABLE [Employee_TNAProfile] (
    [EmployeeID] LONG NOT NULL,
    [TNAProfile] TEXT(255) NOT NULL,
    PRIMARY KEY ([EmployeeID], [TNAProfile]),
    FOREIGN KEY ([EmployeeID]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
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
    PRIMARY KEY ([EmployeeID], [TrainingNeed]),
    FOREIGN KEY ([EmployeeID]) REFERENCES [Employee] ([empid]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_Employee_TrainingNeed_CourseCode] ON [Employee_TrainingNeed] ([CourseCode]);

-- Training budgets: one total for each budget holder, budget type and budget year.
CREATE TABLE [TrainingBudget] (
    [BudgetHolder] TEXT(255) NOT NULL,
    [BudgetType] TEXT(255) NOT NULL,
    [BudgetYear] TEXT(255) NOT NULL,
    [TrainingBudget] DOUBLE,
    PRIMARY KEY ([BudgetYear], [BudgetHolder], [BudgetType])
);

CREATE INDEX [ix_TrainingBudget_BudgetHolder] ON [TrainingBudget] ([BudgetHolder]);
CREATE INDEX [ix_TrainingBudget_BudgetType] ON [TrainingBudget] ([BudgetType]);

-- The course-level costs of a diaried course, charged to a budget holder and type;
-- the first key of an empty table is 0.
CREATE TABLE [DiariedCourse_Cost] (
    [CourseCostID] LONG NOT NULL,
    [DiariedCourseID] LONG,
    [CostType] TEXT(255),
    [Description] TEXT(255),
    [Date] DATE,
    [Cost] DOUBLE,
    [BudgetHolder] TEXT(255),
    [BudgetType] TEXT(255),
    [AnalysisCode1] TEXT(255),
    [AnalysisCode2] TEXT(255),
    [Notes] MEMO,
    PRIMARY KEY ([CourseCostID]),
    FOREIGN KEY ([DiariedCourseID]) REFERENCES [DiariedCourse] ([DiariedCourseID]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_DiariedCourse_Cost_DiariedCourseID] ON [DiariedCourse_Cost] ([DiariedCourseID]);
CREATE INDEX [ix_DiariedCourse_Cost_Budget] ON [DiariedCourse_Cost] ([BudgetHolder], [BudgetType]);

-- The course-level diary actions of a diaried course; [DateClosed] is NULL while the
-- action is open. The first key of an empty table is 0.
CREATE TABLE [DiariedCourse_CourseAction] (
    [DiariedCourseActionID] LONG NOT NULL,
    [DiariedCourseID] LONG,
    [Closed] BOOL,
    [ActionDate] DATE,
    [DateClosed] DATE,
    [CourseAction] TEXT(255),
    [Notes] MEMO,
    PRIMARY KEY ([DiariedCourseActionID]),
    FOREIGN KEY ([DiariedCourseID]) REFERENCES [DiariedCourse] ([DiariedCourseID]) DEFERRABLE INITIALLY DEFERRED
);

CREATE INDEX [ix_DiariedCourse_CourseAction_DiariedCourseID] ON [DiariedCourse_CourseAction] ([DiariedCourseID]);
CREATE INDEX [ix_DiariedCourse_CourseAction_CourseAction] ON [DiariedCourse_CourseAction] ([CourseAction]);

-- The catalogue of standard courses that courses are diaried from.
CREATE TABLE [ValidStandardCourse] (
    [CourseCode] TEXT(255) NOT NULL,
    [Description] TEXT(255),
    [Internal] BOOL,
    [Provider] TEXT(255),
    [TrainerName] TEXT(255),
    [Duration] DOUBLE,
    [InUse] BOOL,
    PRIMARY KEY ([CourseCode])
);

CREATE INDEX [ix_ValidStandardCourse_Provider] ON [ValidStandardCourse] ([Provider]);

-- The course-level actions diaried with every run of a standard course, [Days] days
-- from its start (negative: before it).
CREATE TABLE [StandardCourse_CourseAction] (
    [StandardCourseActionID] LONG NOT NULL,
    [CourseCode] TEXT(255),
    [CourseAction] TEXT(255),
    [Days] LONG,
    [EventType] TEXT(255),
    PRIMARY KEY ([StandardCourseActionID])
);

CREATE INDEX [ix_StandardCourse_CourseAction_CourseCode] ON [StandardCourse_CourseAction] ([CourseCode]);

-- The delegate-level actions diaried with every booking on a standard course.
CREATE TABLE [StandardCourse_DelegateAction] (
    [StandardDelegateActionID] LONG NOT NULL,
    [CourseCode] TEXT(255),
    [DelegateAction] TEXT(255),
    [Days] LONG,
    [EventType] TEXT(255),
    PRIMARY KEY ([StandardDelegateActionID])
);

CREATE INDEX [ix_StandardCourse_DelegateAction_CourseCode] ON [StandardCourse_DelegateAction] ([CourseCode]);

-- Training providers, offered for new courses while in use.
CREATE TABLE [ValidTrainingProvider] (
    [Provider] TEXT(255) NOT NULL,
    [Contact] TEXT(255),
    [Address1] TEXT(255),
    [Address2] TEXT(255),
    [Address3] TEXT(255),
    [Address4] TEXT(255),
    [Address5] TEXT(255),
    [PostCode] TEXT(255),
    [Telephone] TEXT(255),
    [Fax] TEXT(255),
    [EMail] TEXT(255),
    [InUse] BOOL,
    PRIMARY KEY ([Provider])
);

-- Standard training needs; an empty [CourseCode] means no course fulfils the need.
CREATE TABLE [ValidStandardTrainingNeed] (
    [TrainingNeed] TEXT(255) NOT NULL,
    [CourseCode] TEXT(255),
    [InUse] BOOL,
    PRIMARY KEY ([TrainingNeed])
);

-- The standard needs of each training-needs profile.
CREATE TABLE [TNAProfile_StandardTrainingNeed] (
    [TNAProfile] TEXT(255) NOT NULL,
    [TrainingNeed] TEXT(255) NOT NULL,
    PRIMARY KEY ([TNAProfile], [TrainingNeed])
);

CREATE INDEX [ix_TNAProfile_StandardTrainingNeed_TrainingNeed] ON [TNAProfile_StandardTrainingNeed] ([TrainingNeed]);
