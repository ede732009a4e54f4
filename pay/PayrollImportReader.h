#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class CDatabase;
enum class ChosenFileRead;

// Reading the lines of a payroll import file: the line's identifier and payroll number,
// then the 63 values of an N, U or L line, each checked by its rule. GUI-free; the
// import window and its appliers use it.

// Why a line was not applied (0: applied). Their texts are PayrollImportCodeText's.
enum PayrollImportCode : int {
    kImportApplied = 0,
    kImportNoIdentifier = 1,
    kImportInvalidPayrollNumber = 2,
    kImportInvalidFormat = 3,
    kImportPayrollNumberExists = 4,
    kImportNoEmployee = 5,
    kImportNotInPayroll = 6,
    kImportNotDeleted = 7,
    kImportShortLine = 8,
    kImportNoSalary = 9,
    kImportNoJob = 10,
    kImportNotLeaver = 11,
    kImportWrongQualifier = 12,
    kImportNotAllowed = 13,  // the user's access profile does not allow what the line does
    kImportWriteRefused = 14 // the database refused the line's write; the audit gives its text
};
QString PayrollImportCodeText(int code);

// The fields of a line after its payroll number.
inline constexpr int kPayrollImportFieldCount = 63;

// The head of one line of the file (its line end already removed).
struct PayrollImportLine {
    int code = kImportApplied; // a failure found in the head, else 0
    char identifier = 0;       // 'N', 'U', 'L' or 'D'
    QString payrollNumber;
    QString rest; // the fields after the payroll number, each ending with a comma
};
PayrollImportLine ParsePayrollImportLine(const QString& line, const QString& qualifier);

// Cuts the next field from the front of `rest`; false when no comma is left. With a
// qualifier, a field that begins with it runs to its closing qualifier, commas and line
// breaks included, and a doubled qualifier inside stands for one; a field that does not
// begin with it is the plain text up to the next comma.
bool ReadPayrollImportField(QString& value, QString& rest, const QString& qualifier);
// The same, telling a field whose closing qualifier is not in `rest` (Open) from a rest
// without a comma.
enum class PayrollFieldRead { Read, NoComma, Open };
PayrollFieldRead ReadPayrollImportFieldPart(QString& value, QString& rest, const QString& qualifier);
// Whether a qualified field of the record (its line end removed) is still open at its end, so
// that the field goes on over the next line of the file, for a record that grows a line at a
// time: `scan` keeps where the scan stands, so each character is looked at once however many
// lines the record takes in. Start with a new scan for each record.
struct PayrollRecordScan {
    int field = -1;      // -1 before the head; 0 the payroll number; then the field's number
    int lastField = 0;   // the last field a record of its identifier reads
    qsizetype at = 0;    // where the scan goes on
    bool inside = false; // within a qualified field
    bool closed = false; // the record ends with its line
};
bool ScanPayrollImportRecord(const QString& record, const QString& qualifier, PayrollRecordScan& scan);

// The values of one N, U or L line, field 1 at index 0: texts as read, dates rewritten
// "yyyy-mm-dd" (empty when empty), field 14 "Y" or "N".
struct PayrollImportRecord {
    std::array<QString, kPayrollImportFieldCount> values;
    const QString& Field(int number) const { return values.at(number - 1); }
    bool Left() const { return Field(14) == QLatin1String("Y"); }
    // A number field's value (0 when empty); read fields hold whole numbers only.
    double Number(int number) const;
};

// Reads and checks the 63 fields; false at the first field that is missing or breaks its
// rule (the line then fails with kImportInvalidFormat), and `why` names the field where the
// rule is one the file alone breaks: a number field that is not wholly a number, a text that
// holds a NUL character or is longer than its column. Codes are looked up in `db`, the value
// always bound.
bool ReadPayrollImportFields(QString rest, const QString& qualifier, CDatabase& db, PayrollImportRecord& record,
                             QString* why = nullptr);
// The same with the code look-up given: whether the statement (one bound value) finds `value`.
using PayrollCodeLookup = std::function<bool(const QString& sql, const QString& value)>;
bool ReadPayrollImportFields(QString rest, const QString& qualifier, const PayrollCodeLookup& codeExists,
                             PayrollImportRecord& record, QString* why = nullptr);

// One record of the import file: its text (line ends removed; a qualified field that runs
// over several lines keeps its line breaks), the numbers of its first and last lines, and why it cannot
// be read (a line that is not UTF-8 text), else empty.
struct PayrollImportRecordText {
    QString text;
    int line = 0;
    int lastLine = 0; // the number of its last line
    QString error;
    // A qualified field that the rest of the file never closes: the file cannot be read.
    bool neverClosed = false;
};

// Reads the import file one record at a time, never the whole file at once. CR, LF and CR LF
// each end a line.
class CPayrollImportFile {
public:
    // The largest file read: far more than the lines of a million employees.
    static constexpr qint64 kMaxImportFileBytes = qint64(1) << 30;

    CPayrollImportFile(const QString& path, QString qualifier);
    // Opens the file through the gate: only a regular file of at most kMaxImportFileBytes,
    // never a file of the open database, and a pipe or device never holds the window up.
    ChosenFileRead Open();
    // The next record; false at the end of the file.
    bool Next(PayrollImportRecordText& record);
    qint64 BytesRead() const { return m_read; }
    qint64 Size() const { return m_size; }

private:
    static constexpr qint64 kReadBlock = 64 * 1024;
    bool ReadPhysicalLine(QString& text, QString& error);
    bool AtEnd();
    QByteArray ReadBlock();

    QFile m_file;
    QByteArray m_buffer; // read from the file, from m_at on not yet taken
    qsizetype m_at = 0;
    QString m_qualifier;
    qint64 m_read = 0;
    qint64 m_size = 0;  // as the file was opened
    qint64 m_taken = 0; // read from the file into the buffer
    int m_lineNumber = 0;
};

// How many starters the file may add: its records that read as an N line, each counted once
// however many lines it takes. Reads `file` (opened) to its end.
int CountPayrollImportStarters(CPayrollImportFile& file, const QString& qualifier);

// What a run must take before it writes, read from the whole file (opened) in one pass: how
// many starters it may add (as CountPayrollImportStarters), the payroll numbers of its
// records that read as a U, L or D line, each once (CPayrollImportRun::HoldEmployees), and
// whether any writes the employees' fields.
struct PayrollImportFileScan {
    int starters = 0;
    QStringList heldNumbers;
    bool writesFields = false; // an N, U or L record: it writes every column of the import
};
PayrollImportFileScan ScanPayrollImportFile(CPayrollImportFile& file, const QString& qualifier);

// A date of the file: dd/mm/yyyy, whatever the machine's locale; "yyyy-mm-dd", or empty
// when it is none.
QString PayrollImportDate(const QString& text);
// The number a value begins with, and whether there is one.
double PayrollLeadingNumber(const QString& text, bool* ok = nullptr);
// Whether a value is wholly a plain decimal number ("12500.00", "-3", ".5"): no blanks, no
// thousands separators, no exponent, nothing after it.
bool IsPayrollImportNumber(const QString& text);
