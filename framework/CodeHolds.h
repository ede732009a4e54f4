#pragma once

#include "framework/InUseChecks.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <QSet>

#include <functional>
#include <utility>
#include <vector>

class CDatabase;

// The table and columns an in-use check finds a code in, read from its statement ("SELECT ...
// FROM [T] WHERE [T].[C] = ? OR [T].[D] = ?"); no columns when the statement is of another form.
struct CodeColumns {
    QString table;
    QStringList columns;
};
CodeColumns CodeColumnsOf(const CodeUseCheck& check);

// A column the uses name that may hold typed text as well as codes of the list (a non-standard
// course's code beside the standard courses', an ad hoc need beside the standard needs'). A value
// there is held while the list has it; one the list no longer has is refused only where it is
// named as a code: by the row's own field (`kindColumn` written with `codeKind`) or by the writer
// (CodeNaming::asCodes). A value the row says is typed is never refused.
struct TypedCodeColumn {
    QString table;  // "[DiariedCourse]"
    QString column; // "[CourseCode]"
    // The row's field that says what its value is, and the word that makes it a code of the list
    // ("[Type]", "Standard"): a row that writes another word there holds typed text, one that
    // does not write the field holds a code. Empty: the row never says; its value is typed
    // unless the writer names it as a code.
    QString kindColumn = {};
    QString codeKind = {};
};

// What a writer knows of the codes its row names that the columns cannot say.
struct CodeNaming {
    // Columns whose values the user chose from the list as its codes (a standard course picked
    // for an ad hoc need): refused once the list no longer has them, though the column may
    // hold typed text.
    QStringList asCodes = {};
    // Values the row carries as they were stored in another row (an applicant's title copied
    // into the employee made from him): each held while its list has it, and written as
    // stored when the list no longer does. A value the user changed is not among them.
    std::vector<std::pair<QString, QVariant>> asStored = {};
};

// A list of codes other rows name: its table, the column of its codes, and its in-use checks,
// each a statement that finds a code in the columns of one table. From the checks come both
// sides of a delete against a save: the delete runs them again in its own transaction
// (DeleteUnlessInUse), and every save that writes one of those columns holds the code it names
// until it commits (HoldNamedCodes), so the delete either waits for the save and then finds its
// record, or went first and the save is refused.
struct CodeListDeclaration {
    QString table;     // "[v-position]"
    QString keyColumn; // "[keyfield]"
    std::vector<CodeUseCheck> uses;
    // Said when a save names a code that is no longer there, "%1" the code; empty: kCodeGoneMessage.
    QString goneMessage;
    // The codes the list has without a row of its own (the diary's own actions); a save naming
    // one holds nothing. Empty: none.
    std::function<bool(const QString& code)> builtIn = {};
    // What the uses name, in small letters without brackets (DeclareCodeList fills it).
    std::vector<CodeColumns> named = {};
    // The columns of `named` that may hold typed text as well as codes. None: every value
    // there is a code of the list.
    std::vector<TypedCodeColumn> typed = {};
};

inline const QString kCodeGoneMessage =
    QStringLiteral("%1 is no longer available. It may have been deleted by you or another user.");

// A list declared by its window's statements: the table and key of the statement that finds one
// of its rows ("[v-dept] where [v-dept].deptcode = ?", with or without "SELECT * FROM "), or,
// without one, the table it is filled from and its [keyfield].
CodeListDeclaration CodeListFromStatements(const QString& positionSQL, const QString& fillSQL,
                                           const std::vector<CodeUseCheck>& uses, const QString& goneMessage = QString());

// Every code list the areas declared at their registration; a second declaration of a table
// replaces the first. The reference is the registry itself (a test keeps and restores it).
std::vector<CodeListDeclaration>& DeclaredCodeLists();
void DeclareCodeList(CodeListDeclaration list);

// Whether a row written to `table` may name a code of a declared list.
bool NamesDeclaredCodes(const QString& table);

// Inside the writing transaction on `db`, after the row is written: every code that `written`
// (columns of `table` with the values written to them) names of a declared list is held until
// the transaction ends (on PostgreSQL a key share of the code's row, which its delete waits
// for; SQLite's writer holds the whole file by now). An empty value or a marker such as
// "<<ALL>>" names no code. The refusal for the first code no longer there, empty when every
// one is; a value typed (TypedCodeColumn) or carried as stored (`naming`) is held while its
// list has it and never refused. Throws CDBException.
QString HoldNamedCodes(CDatabase& db, const QString& table, const std::vector<std::pair<QString, QVariant>>& written,
                       const CodeNaming& naming = {});

// Inside the writing transaction on `db`, after the rows that name it are written: the row of
// `table` whose `keyColumns` hold `keys` (a shared list's row that a save names: a code, a
// profile's holiday year) is held until the transaction ends, as HoldNamedCodes holds a code
// (on PostgreSQL a key share of the row, which its delete waits for). Whether the row is
// there. Names come from the program's own tables. Throws CDBException.
bool HoldListRow(CDatabase& db, const QString& table, const QStringList& keyColumns, const QVariantList& keys);

// The codes a writer of many rows in plain statements names (an import, a bulk change, a
// conversion), each held once for its transaction as HoldNamedCodes holds a record set's: the
// rows are told as they are written and their codes held after them, as the shared lists come
// last in the lock order. A writer that undoes a part of its transaction (a savepoint rolled
// back, which lets go of the locks taken in it) keeps only what it held before that part.
class CCodeHolds {
public:
    explicit CCodeHolds(CDatabase& db) : m_db(db) { }

    // A row written to `table`: the codes of a declared list its columns name are held by
    // the next Hold, each on its own (a value whose row says whether it is typed is taken as
    // a code).
    void Named(const QString& table, const std::vector<std::pair<QString, QVariant>>& written);
    // Holds every code told since the last Hold and not held yet; the refusal for the first
    // code no longer there, empty when every one is. Throws CDBException.
    QString Hold();
    // Hold, the refusal thrown as a write refused for another user's change.
    void HoldOrThrow();
    // The part of the transaction that held the codes since the last Keep is kept, or undone
    // (those codes are no longer held, and what was told and not held is dropped).
    void Keep();
    void Undone();

private:
    struct Told {
        QString table;
        QString column;
        QVariant value;
    };
    CDatabase& m_db;
    std::vector<Told> m_told;
    QSet<QString> m_held; // "table|column|value" held for the whole transaction
    QSet<QString> m_part; // held since the last Keep
};
