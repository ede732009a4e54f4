#pragma once

#include <QString>

class QIODevice;

// One field of the field dictionary ("newdict.txt"): which column a user may query, the
// table window it belongs to, what it is called on screen and how its values read. A plain
// value, copied whole wherever it goes; an entry whose group key is empty is a free slot.
class CDictEntry {
public:
    // What CDictEntry::ReadLine found.
    enum EReadResult : int { FieldLine = 1, Skipped = 2, EndOfDictionary = 3 };
    // The most characters one read takes, the line end included.
    static constexpr int kReadLength = 150;

    CDictEntry() = default;

    // Reads the next line of the dictionary. A field line replaces all ten fields and gives
    // FieldLine; a comment, a line whose first character has code 30, and a field line whose
    // table or column is no bracketed name give Skipped and leave the entry as it was; an
    // empty line, a line that begins with a byte of 128 or more, and the end of the file
    // give EndOfDictionary.
    int ReadLine(QIODevice& file);

    // Whether the slot is free: no group key.
    bool IsFree() const { return m_strGroupKey.isEmpty(); }
    // The same field of the database: group key, table and column, compared exactly.
    bool IsSameField(const CDictEntry& other) const
    {
        return m_strGroupKey == other.m_strGroupKey && m_strTable == other.m_strTable && m_strColumn == other.m_strColumn;
    }
    bool operator==(const CDictEntry&) const = default;

    int m_nType = 0;  // 0 number, 1 text, 2 date
    int m_nKind = 0;  // 0 offered to the user; 1 ("P") and 2 ("F") set aside
    int m_nOrder = 0; // place in the table window's list; 0 ends the list
    QString m_strTrueText;
    QString m_strFalseText;
    QString m_strGroupKey;
    QString m_strGroupCaption;
    QString m_strTable;
    QString m_strColumn;
    QString m_strCaption;
};

// The table and column of a dictionary line reach the SQL the query tool builds, so only a
// bracketed name of letters, digits, blanks, "_" and "-" is taken.
bool IsDictionaryName(const QString& name);

// The leading decimal integer of a text, as C's atoi reads it: leading blanks and a sign
// accepted, reading stops at the first non-digit; no digits give 0.
int DictionaryNumber(const QString& text);
