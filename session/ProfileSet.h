#pragma once

#include "framework/BaseSet.h"

#include <QAnyStringView>

#include <functional>
#include <vector>

// An access profile, [v-profile]: a code, a description and the flags that switch
// commands off and restrict or hide pages of the employee window. The application keeps
// one for the signed-on user; readers ask for a flag by its column name (see CSession).
class CProfileSet : public CBaseSet {
public:
    explicit CProfileSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-profile]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens this set on the profile of the user and takes the user's security level.
    // False when the user, or (for anyone but ADMIN) their profile row, cannot be read;
    // ADMIN without a profile is unrestricted and leaves the set closed.
    bool LoadForUser(QString initials);

    // A profile row has been loaded by the last LoadForUser.
    bool IsLoaded() const { return m_bLoaded; }
    // The last LoadForUser was ADMIN without a profile: no restriction at all.
    bool IsUnrestrictedAdmin() const { return m_bUnrestrictedAdmin; }

    // One flag column: its name without brackets and its kind. The columns are those the
    // schema declares for [v-profile] (app/schema.sql) after the profile's name and description.
    struct Column {
        const char* name;
        bool isInt; // a page column (0, 1 or 2); otherwise a command flag (BOOL)
    };
    // The flag columns in bound order; a flag's index below is its position here.
    static const std::vector<Column>& Columns();
    // A column by its name without brackets, or nullptr.
    static const Column* FindColumn(QAnyStringView name);
    // A column's position in Columns(); -1, reported as an unknown column, for a name that is
    // not one.
    static int ColumnIndex(QAnyStringView name);

    // A flag as this set holds it, loaded or not: a page column's number, 1 for a BOOL column
    // that is TRUE. A name that is not a column is reported and gives 1 (restricted).
    int Flag(QAnyStringView column) const;
    int Flag(int index) const;
    // Sets a flag: a page column takes the number, a BOOL column TRUE for any number but 0.
    // A name that is not a column is reported and changes nothing.
    void SetFlag(QAnyStringView column, int value);
    void SetFlag(int index, int value);

    // A flag's value for the user it was loaded for: Flag(), 0 for everything for ADMIN
    // without a profile. Fails closed: a profile that was not loaded gives 1 for every flag,
    // and so does a name that is not a column (reported).
    int FlagValue(QAnyStringView column) const;

    // A column name the code asks for that is not a flag column of [v-profile], or not of
    // the kind it is asked as, is a fault of the code: it fails closed, and is reported here
    // (by default a warning, and an assertion in a debug build). The test programs fail the
    // running test instead. Returns the handler it replaces.
    using UnknownColumnHandler = std::function<void(const QString& message)>;
    static UnknownColumnHandler SetUnknownColumnHandler(UnknownColumnHandler handler);
    static void ReportUnknownColumn(QAnyStringView name, const char* expected = "a profile column");

    QString m_Profile;
    QString m_ProfileDesc;

    // The user's security level (not bound): they see employees of this level and above.
    int m_nSecLevel = 0;

private:
    // A flag column's value, by its position in Columns(): `number` is bound for a page
    // column, `set` for a BOOL column. Sized once, so the bound addresses stay put.
    struct FlagSlot {
        int number = 0;
        bool set = false;
    };
    std::vector<FlagSlot> m_flags;
    bool m_bLoaded = false;
    bool m_bUnrestrictedAdmin = false;
};

// Shown when a command runs that the signed-on user's profile switches off.
inline const QString kNoAccessMessage = QStringLiteral("You do not have access to this option.");
