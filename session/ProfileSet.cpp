/*
 * Loads a user's access profile and answers what it restricts. The flag columns come from the
 * schema, and one index ties together a column's description, its slot in m_flags and its binding
 * in DoFieldExchange. LoadForUser reads the user's row first, then opens this set on the profile
 * named there, and leaves behind two state flags. FlagValue consults those before it trusts a
 * slot, whereas Flag reads the slot whatever the state.
 */
#include "ProfileSet.h"

#include "framework/AppDatabase.h"
#include "platform/db/StatementReader.h"
#include "platform/ui/MessageBox.h"
#include "schema/Schema.h"
#include "session/SessionLogging.h"
#include "session/UserSet.h"

#include <QByteArray>
#include <QHash>

#include <utility>

namespace {

CProfileSet::UnknownColumnHandler& InstalledHandler()
{
    static CProfileSet::UnknownColumnHandler handler;
    return handler;
}

} // namespace

CProfileSet::CProfileSet(CDatabase* connection) : CBaseSet(connection), m_flags(Columns().size())
{
}

const std::vector<CProfileSet::Column>& CProfileSet::Columns()
{
    // The flag columns are the ones the schema declares for [v-profile] after the profile's
    // name and description, in its order: a column added there is a flag here, with no list
    // of its own to keep. An INT column is a page's setting, a BOOL one a command's.
    static const std::vector<QByteArray> names = [] {
        // These byte arrays own the text that each Column::name points into, so the list has to be
        // static and must not change once the columns are built from it.
        std::vector<QByteArray> out;
        const SchemaTableDefinition* table = KestroSchemaDefinition().Table(QStringLiteral("v-profile"));
        Q_ASSERT(table);
        if (table)
            for (const SchemaColumnDefinition& column : table->columns.mid(2))
                out.push_back(column.name.toLatin1());
        return out;
    }();
    static const std::vector<Column> columns = [] {
        std::vector<Column> out;
        const SchemaTableDefinition* table = KestroSchemaDefinition().Table(QStringLiteral("v-profile"));
        // When the schema has no such table, names is empty and the loop never touches the null
        // pointer.
        for (size_t i = 0; i < names.size(); ++i) {
            // Adding 2 undoes the mid(2) above: names[0] is the table's column 2. Only the first
            // word of the definition counts, so "INT NOT NULL" gives INT.
            const QString type = table->columns.at(qsizetype(i) + 2).definition.section(u' ', 0, 0).toUpper();
            Q_ASSERT_X(type == u"INT" || type == u"BOOL", "CProfileSet", names[i].constData());
            out.push_back({names[i].constData(), type != u"BOOL"});
        }
        return out;
    }();
    return columns;
}

const CProfileSet::Column* CProfileSet::FindColumn(QAnyStringView name)
{
    static const QHash<QString, int> positions = [] {
        QHash<QString, int> out;
        // The size before the insert is the column's position, so the first name gets 0. Lookup is
        // by exact, case-sensitive name.
        for (const Column& c : Columns())
            out.insert(QString::fromLatin1(c.name), int(out.size()));
        return out;
    }();
    const auto it = positions.constFind(name.toString());
    return it == positions.cend() ? nullptr : &Columns()[size_t(*it)];
}

int CProfileSet::ColumnIndex(QAnyStringView name)
{
    const Column* c = FindColumn(name);
    if (!c) {
        ReportUnknownColumn(name);
        return -1;
    }
    // The subtraction is valid because FindColumn returns a pointer into this same vector.
    return int(c - Columns().data());
}

CProfileSet::UnknownColumnHandler CProfileSet::SetUnknownColumnHandler(UnknownColumnHandler handler)
{
    // Handing back the former handler lets a caller put it back afterwards.
    return std::exchange(InstalledHandler(), std::move(handler));
}

void CProfileSet::ReportUnknownColumn(QAnyStringView name, const char* expected)
{
    const QString message = QStringLiteral("\"%1\" is not %2 of [v-profile]").arg(name.toString(), QLatin1StringView(expected));
    if (const UnknownColumnHandler& handler = InstalledHandler()) {
        handler(message);
        return;
    }
    qWarning("%s", qPrintable(message));
    Q_ASSERT_X(false, "CProfileSet", qPrintable(message));
}

int CProfileSet::Flag(int index) const
{
    // This also catches the -1 that ColumnIndex gives for an unknown name, so the name overload
    // fails closed through here.
    if (index < 0 || size_t(index) >= m_flags.size())
        return 1;
    const FlagSlot& slot = m_flags[size_t(index)];
    return Columns()[size_t(index)].isInt ? slot.number : (slot.set ? 1 : 0);
}

int CProfileSet::Flag(QAnyStringView column) const
{
    return Flag(ColumnIndex(column));
}

void CProfileSet::SetFlag(int index, int value)
{
    if (index < 0 || size_t(index) >= m_flags.size())
        return;
    FlagSlot& slot = m_flags[size_t(index)];
    if (Columns()[size_t(index)].isInt)
        slot.number = value;
    else
        slot.set = value != 0;
}

void CProfileSet::SetFlag(QAnyStringView column, int value)
{
    SetFlag(ColumnIndex(column), value);
}

void CProfileSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Profile]", m_Profile);
    RFX_Text(pFX, "[ProfileDesc]", m_ProfileDesc);
    const std::vector<Column>& columns = Columns();
    // Each column is bound to the slot member of its own kind; the other member of that slot is
    // left unbound.
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString column = u'[' + QLatin1StringView(columns[i].name) + u']';
        if (columns[i].isInt)
            RFX_Int(pFX, column, m_flags[i].number);
        else
            RFX_Bool(pFX, column, m_flags[i].set);
    }
}

bool CProfileSet::LoadForUser(QString initials)
{
    // Both are cleared before anything can fail, so after an early return FlagValue answers 1
    // instead of repeating the previous user's rights.
    m_bLoaded = false;
    m_bUnrestrictedAdmin = false;
    if (initials.isEmpty())
        return false;
    QString profile;
    qint64 securityLevel = 0;
    try {
        // Through the connection's own client library, in one round trip to a server: every
        // sign-on waits for it.
        CStatementReader user(*CAppDatabase::Get(false),
                              QStringLiteral("SELECT [Profile], [SecLevel] FROM [Users] WHERE [Initials] = ?"), {initials},
                              ResultSize::Small);
        if (!user->Next())
            return false;
        user->Text(0, profile);
        // A NULL level leaves the 0 set above.
        if (!user->IsNull(1))
            securityLevel = user->Int64(1);
    } catch (const CDBException& e) {
        qCWarning(lcSession).noquote() << "The user's profile could not be read:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
        return false;
    }
    if (profile.isEmpty()) {
        // Without a profile code only the administrator gets in. No slot is filled in that case;
        // FlagValue answers 0 from m_bUnrestrictedAdmin alone.
        if (!IsAdminUser(initials))
            return false;
        m_nSecLevel = 0;
        m_bUnrestrictedAdmin = true;
        return true;
    }
    // The set may still be open on the profile of an earlier load, so it is closed before the
    // parameter changes and it is opened again.
    if (IsOpen())
        Close();
    m_params = {profile};
    if (!OpenSet(QStringLiteral("[v-profile] where [v-profile].profile = ?"), this, CRecordset::dynaset, CRecordset::readOnly))
        return false;
    // A profile code that names no profile restricts everything: the user is refused.
    if (IsEOF())
        return false;
    // Reached only once the profile row is found, so the level and m_bLoaded are set together.
    m_nSecLevel = int(securityLevel);
    m_bLoaded = true;
    return true;
}

int CProfileSet::FlagValue(QAnyStringView column) const
{
    // The name is resolved before the state is looked at, so a misspelt column is reported and
    // gives 1 even for an unrestricted administrator.
    const int index = ColumnIndex(column);
    if (index < 0)
        return 1;
    if (m_bUnrestrictedAdmin)
        return 0;
    if (!m_bLoaded)
        return 1;
    return Flag(index);
}
