#pragma once

#include "quillo/DictEntry.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>

namespace quillo {

// What a user's access profile withholds from the query tool: the fields of the pages the
// employee window does not show them, the pay amounts, grades and bands when salaries are
// hidden, and the notes of the categories they may not read. The employee window decides the
// same things for its pages (HiddenEmployeeColumns); the query tool asks the same rules.
class CQueryRights {
public:
    // Withholds nothing: the rights of ADMIN without a profile.
    CQueryRights() = default;
    // The rights of a profile whose flags `profileFlag` gives by [v-profile] column name (0
    // full access, 1 hidden, 2 read-only; 1 for a BOOL flag that is set). `profileCode` names
    // the profile whose note categories are refused (empty: none).
    CQueryRights(const std::function<int(const QString& column)>& profileFlag, const QString& profileCode);
    // The signed-on user's; with nobody signed on, or a profile that cannot be read, every
    // field but the employee's id and names is withheld.
    static CQueryRights ForSignedOnUser();

    // Whether the field's values are withheld. Table and column are compared without their
    // brackets and regardless of case, as the database names them.
    bool Hides(const CDictEntry& entry) const;
    bool Hides(const QString& table, const QString& column) const;
    // The condition the rows of `table` (its name as the query writes it) must meet for this
    // user, with "?" for each value appended to `params`; empty when none.
    QString RowCondition(const QString& table, QVariantList* params) const;

private:
    bool m_bOpen = true;            // nothing withheld at all
    bool m_bAnyPageHidden = false;  // some page of the employee window is not shown
    bool m_bSalaryHidden = false;   // pay amounts, grades and bands are hidden
    QSet<QString> m_hiddenEmployee; // [Employee]/[Employee2] columns, lower case
    QSet<QString> m_hiddenPages;    // the profile columns of the hidden pages that list history tables
    QString m_strNotesProfile;      // the profile whose refused note categories apply
};

} // namespace quillo
