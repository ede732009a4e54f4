#pragma once

#include "framework/BaseSet.h"
#include "framework/CommonTexts.h"

#include <QVariantList>
#include <vector>

// The two words that stand for codes in the access rows: any code, and the empty code.

// The condition that lets no employee through: what a user whose access cannot be read gets.
inline const QString kNoEmployeesFilter = QStringLiteral("1 = 0");

// One access row of a user: a department and a location, each a code, <<ALL>> or <<BLANK>>.
struct CAccessRow {
    QString dept;
    QString loc;
    friend bool operator==(const CAccessRow&, const CAccessRow&) = default;
};

// The department/location combinations each user may see, [v-deptlocover].
class CDeptLoc : public CBaseSet {
public:
    explicit CDeptLoc(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-deptlocover]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens `set` on the rows of one user, in the order they were written (the order the
    // user dialog lists them and the filter reads them). False after showing a failure.
    static bool OpenForUser(CDeptLoc* set, const QString& initials, unsigned openType, unsigned options);
    // The rows of one user; false (and no rows) when they cannot be read.
    static bool ReadRows(const QString& initials, std::vector<CAccessRow>* rows);
    // Adds one row through the shared update.
    static bool AddRow(const QString& initials, const QString& dept, const QString& loc);
    // Deletes every row of the user.
    static bool DeleteForUser(QString initials);

    // Whether none of an open set of one user's rows, from its current row on, covers an
    // employee with these codes (true for a set that is not open).
    static bool MatchRows(CDeptLoc* rows, const QString& empDeptCode, const QString& empLocCode);

    QString m_Initials;
    QString m_DeptCode;
    QString m_LocCode;
};

// ---- GUI-free rules ----------------------------------------------------------------------

// The condition for one department/location choice, with "?" for each code; empty for
// <<ALL>> / <<ALL>>. Report and chart views use it for their own criteria too.
void BuildDeptLocFilter(const QString* pDept, const QString* pLoc, QString* pFilter, QVariantList* pParams);

// The employee filter of a user of `secLevel` with these rows (see CSession::AccessFilter).
void BuildAccessFilterFromRows(int secLevel, const std::vector<CAccessRow>& rows, QString* pFilter, QVariantList* pParams);

// Whether one row lets the user see an employee with these codes (an employee without a
// code holds the empty text).
bool AccessRowCovers(const CAccessRow& row, const QString& empDeptCode, const QString& empLocCode);
// Whether any of the rows does.
bool AccessRowsCover(const std::vector<CAccessRow>& rows, const QString& empDeptCode, const QString& empLocCode);

// The message refusing a new access row, or empty when it may be added.
QString CheckNewAccessRow(const std::vector<CAccessRow>& existing, const QString& dept, const QString& loc);

// The same condition with its values written in as SQL literals (texts through the one
// escaping function), for SQL that must be kept as text.
QString InlineSqlValues(const QString& sql, const QVariantList& params);

inline const QString kAccessExistsMessage = QStringLiteral("Department/Location access record already exists.");
inline const QString kAllAccessExistsMessage = QStringLiteral("Department/Location for <<ALL>> access already exists.");
inline const QString kDeleteBeforeAllMessage =
    QStringLiteral("Department/Location access already exists, to add <<ALL>> access delete the existing records first.");
