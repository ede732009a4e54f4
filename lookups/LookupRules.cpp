/*
 * Checks typed codes and values and supplies the texts that some of the checks compare with. The
 * refusal functions return a message, empty when the text is accepted, while the yes/no tests
 * leave the wording to their caller. The fixed holiday profiles and diary actions are recognised
 * by their registered strings, so registration has to come before those tests.
 */
#include "LookupRules.h"

#include "framework/DateText.h"
#include "lookups/TabSets.h"
#include "platform/ui/StringTable.h"

void RegisterLookupStrings()
{
    RegisterStrings({
        {IDS_DELETE_RECORD_QUESTION, QStringLiteral("Are you sure you wish to delete this record?")},
        {IDS_PROFILE_BIRTHDAY, QStringLiteral("Birthday")},
        {IDS_PROFILE_ANY_DATE, QStringLiteral("Any Date")},
        {IDS_PROFILE_START_DATE, QStringLiteral("Start Date")},
        {IDS_ACTION_MAINTENANCE, QStringLiteral("Action Maintenance")},
        {IDS_ACTION_APPRAISAL, QStringLiteral("Appraisal")},
        {IDS_ACTION_GRIEVANCE, QStringLiteral("Grievance")},
        {IDS_ACTION_DISCIPLINARY, QStringLiteral("Disciplinary")},
        {IDS_ACTION_NOTES, QStringLiteral("Notes")},
        {IDS_ACTION_BENEFIT, QStringLiteral("Benefit")},
        {IDS_ACTION_COMPANY_CAR, QStringLiteral("Company Car")},
    });
}

namespace {

// Initialising this constant runs the registration during static initialisation; the comma
// operator discards the void call and leaves true as the value.
const bool g_lookupStrings = (RegisterLookupStrings(), true);

// Skips the space character only: "  A" gives "A" and "   " gives an empty text, but a tab counts
// as content.
QString WithoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

bool EqualsAnyString(const QString& text, std::initializer_list<unsigned> ids)
{
    for (unsigned id : ids)
        if (text.compare(LoadString(id), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool HasInvalidCodeCharacter(const QString& text)
{
    for (const char* c = kInvalidTextChars; *c; ++c)
        if (text.contains(QLatin1Char(*c)))
            return true;
    return false;
}

// The whole code must match, so "<<all>>" is reserved and "<<ALL>>1" is not.
bool IsReservedDeptLocCode(const QString& code)
{
    const QString upper = code.toUpper();
    return upper == QLatin1StringView("<<ALL>>") || upper == QLatin1StringView("<<BLANK>>");
}

// The first failing test decides the message, so a value of spaces only is reported as missing.
QString TabValueRefusal(const QString& value)
{
    if (WithoutLeadingBlanks(value).isEmpty())
        return QStringLiteral("Value must be entered.");
    if (HasInvalidCodeCharacter(value))
        return kInvalidCharacterMessage;
    const QString upper = value.toUpper();
    if (upper == QLatin1StringView("<<RESTRICTED>>"))
        return QStringLiteral("Invalid value, you cannot enter <<RESTRICTED>>.");
    if (upper == QLatin1StringView("<<ALL>>"))
        return QStringLiteral("Invalid value, you cannot enter <<ALL>>.");
    return QString();
}

QString HolYearDescriptionRefusal(const QString& description)
{
    if (WithoutLeadingBlanks(description).isEmpty())
        return QStringLiteral("Description must be entered.");
    if (HasInvalidCodeCharacter(description))
        return kInvalidCharacterMessage;
    return QString();
}

bool IsDefaultHolidayProfile(const QString& value)
{
    return EqualsAnyString(value, {IDS_PROFILE_ANY_DATE, IDS_PROFILE_BIRTHDAY, IDS_PROFILE_START_DATE});
}

bool IsSystemDiaryAction(const QString& name)
{
    // An empty name is answered before any string is loaded, so it can never match one.
    if (name.isEmpty())
        return false;
    return EqualsAnyString(name,
                           {IDS_ACTION_APPRAISAL, IDS_ACTION_GRIEVANCE, IDS_ACTION_DISCIPLINARY, IDS_ACTION_NOTES,
                            IDS_ACTION_BENEFIT, IDS_ACTION_COMPANY_CAR});
}

// Borrows CTabSet2 for a two-column query: the first name is read from m_keyfield and the surname
// from m_description. On failure *name keeps what it held.
bool EmployeeDisplayName(long empId, QString* name)
{
    CTabSet2 set;
    set.m_params = {static_cast<qlonglong>(empId)};
    if (!CBaseSet::OpenSet(QStringLiteral("SELECT [Firstname], [Surname] FROM [Employee] WHERE [Employee].[empid] = ?"), &set,
                           CRecordset::forwardOnly, CRecordset::readOnly)
        || set.IsEOF())
        return false;
    *name = set.m_keyfield + u' ' + set.m_description;
    return true;
}
