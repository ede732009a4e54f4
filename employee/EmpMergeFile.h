#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

// The employee merge file "merge.txt": the data source the word-processor documents of one
// employee are merged from. Two lines: the column names of [Employee], "CurrentDate",
// "UserName" and the columns of [Employee2] after its key; then either one employee's
// values or, for editing templates, a numbered placeholder "Field_n" for each name.

// How a value is written.
enum class MergeForm {
    Text,      // in double quotes
    Number,    // "%d"
    Amount,    // "%0.2f"
    Date,      // dd/mm/yyyy, nothing for no date; not quoted
    YesNo,     // "Yes" or "No"; not quoted
    Sex,       // "Male" for TRUE, else "Female"; not quoted
    PlainText, // as stored, not quoted
    Empty,     // "" (a column the merge does not fill)
};

// One value in its form. Every value is one field, whatever it holds: a quote inside a
// quoted value is doubled, a line break stays inside the quotes (as CR LF), and a plain
// value that holds a comma, a quote or a line break is quoted after all.
QString MergeValue(MergeForm form, const QVariant& value);

// The form of a column of [Employee] (or of [Employee2] with `employee2`), by name in any
// case: Empty for the columns the merge leaves empty (those the employee's record sets do not
// read, among them the password columns).
MergeForm MergeFormOf(const QString& column, bool employee2);

// A column name as the program spells it (the database may report it in lower case);
// names the program does not know are kept as reported.
QString MergeColumnName(const QString& reported, bool employee2);

// The column names of a table in the order the database reports them, its row id left out.
QStringList MergeTableColumns(class CDatabase& db, const QString& table);

// The lines, each ended by CR LF. `employee2Columns` are the columns after the key.
QString MergeHeaderLine(const QStringList& employeeColumns, const QStringList& employee2Columns);
QString MergeTemplateLine(int count);
QString MergeDataLine(const QStringList& values);

inline const QString kMergeFileName = QStringLiteral("merge.txt");
inline const QString kCannotCreateMergeFile = QStringLiteral("Cannot create the merge file");

// Writes the merge file of one employee (or, in template form, of placeholders, when the
// employee id is not used). The file holds personal data: it lives in the signed-on user's
// private directory and replaces the previous one whole, and the columns the user's profile
// hides (HiddenEmployeeColumns) are written empty. False after the user has been
// told why; the previous file is then gone too, so a caller can never merge stale data.
class CEmpMergeFile {
public:
    static bool WriteMergeFile(long empId, bool templateForm);
    // Where the file is written.
    static QString Path();
    static QString Directory();
};
