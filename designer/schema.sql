-- Screen designer tables: the stored layouts of user-defined controls and
-- the titles of user tab pages.

-- One "D" row per host window holds its control descriptors back to back
-- (768 bytes each); a "T" row holds the title of the user tab page.
CREATE TABLE [UserDef] (
    [Field] BINARY,
    [DialogID] LONG,
    [Type] TEXT(255),
    [Title] TEXT(255)
);

CREATE INDEX [ix_UserDef_DialogID] ON [UserDef] ([DialogID]);
-- The table's key: a host has one row of each type, so two designers saving a window's
-- first layout at once cannot both store it.
CREATE UNIQUE INDEX [ix_UserDef_Host] ON [UserDef] ([DialogID], [Type]);
