/*
 * Registers the three profile names in the string table and compares a profile with them.
 */
#include "HolidayProfiles.h"

#include "platform/ui/StringTable.h"

void RegisterHolidayProfileStrings()
{
    RegisterStrings({{IDS_HOLPROFILE_BIRTHDAY, QStringLiteral("Birthday")},
                     {IDS_HOLPROFILE_ANY_DATE, QStringLiteral("Any Date")},
                     {IDS_HOLPROFILE_START_DATE, QStringLiteral("Start Date")}});
}

bool IsSpecialHolidayProfile(const QString& profile)
{
    // Registering first lets the lookups below find their texts even when no caller has done it.
    RegisterHolidayProfileStrings();
    return profile == LoadString(IDS_HOLPROFILE_ANY_DATE) || profile == LoadString(IDS_HOLPROFILE_START_DATE)
        || profile == LoadString(IDS_HOLPROFILE_BIRTHDAY);
}
