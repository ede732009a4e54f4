-- Document tables.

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
