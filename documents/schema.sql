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

-- Document groups ("Document Type"); [InUse] groups are offered for new standard documents.
CREATE TABLE [v-doccat] (
    [DocCat] TEXT(255) NOT NULL,
    [InUse] BOOL DEFAULT FALSE,
    PRIMARY KEY ([DocCat])
);

-- Personnel standard documents: letter and form templates, the file's own bytes in
-- [Document]. [InUse] is TRUE while somebody has the template open.
CREATE TABLE [StdDocs] (
    [Document] BINARY,
    [Description] TEXT(255) NOT NULL,
    [Group] TEXT(255),
    [InUse] BOOL DEFAULT FALSE,
    PRIMARY KEY ([Description])
);

CREATE INDEX [ix_StdDocs_Group] ON [StdDocs] ([Group]);

-- Recruitment standard documents: the letters of the recruitment mail merge.
CREATE TABLE [VXStdDoc] (
    [Description] TEXT(255) NOT NULL,
    [Document] BINARY,
    [InUse] BOOL DEFAULT FALSE,
    PRIMARY KEY ([Description])
);
