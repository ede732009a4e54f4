-- Diary tables.

-- The personnel action diary: actions due for users, optionally linked to an employee
-- ([EmpID] 0: none). A new [ActionID] is the highest plus one. [Status] is FALSE while
-- the action is open. A system action raised by an employee record keeps that record's
-- date in [LookupDate], or the note's id in [NoteID] for a note.
CREATE TABLE [Action_Diary_Personnel] (
    [ActionID] LONG NOT NULL,
    [UserID] TEXT(255),
    [ActionDate] DATE,
    [ActionTime] TEXT(255),
    [EmpID] LONG,
    [LookupDate] DATE,
    [ActionType] TEXT(255),
    [NoteID] LONG,
    [Status] BOOL,
    [Narrative] MEMO,
    PRIMARY KEY ([ActionID])
);

CREATE INDEX [ix_Action_Diary_Personnel_UserID] ON [Action_Diary_Personnel] ([UserID]);
CREATE INDEX [ix_Action_Diary_Personnel_EmpID] ON [Action_Diary_Personnel] ([EmpID]);
CREATE INDEX [ix_Action_Diary_Personnel_ActionDate] ON [Action_Diary_Personnel] ([ActionDate]);

-- Diary access between users: [UserID] may choose the diary of [Diary]. A user's rows
-- are always rewritten together.
CREATE TABLE [Action_Diary_Access] (
    [UserID] TEXT(255),
    [Diary] TEXT(255)
);

CREATE INDEX [ix_Action_Diary_Access_UserID] ON [Action_Diary_Access] ([UserID]);
