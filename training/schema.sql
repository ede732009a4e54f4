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
