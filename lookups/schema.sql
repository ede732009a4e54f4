-- Lookup tables: locations, posts, and the qualification levels and
-- subjects that employees' qualification records name.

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
