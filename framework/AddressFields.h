#pragma once

#include "framework/RecordFields.h"
#include "platform/ui/Validators.h"

#include <QLineEdit>

#include <array>

// The fields of an address page: five lines of 35 characters, "&Address:" before the first,
// their controls numbered from `firstLineId`, then the postcode of 10 characters, typed in
// capitals. With `bindColumns` the set binds them as [Address1] to [Address5] and
// `postcodeColumn`; without, the set binds them itself.
template <class Set>
RecordFields<Set> AddressFields(const std::array<QString Set::*, 5>& lines, QString Set::*postcode, int firstLineId,
                                int postcodeId, const QString& postcodeCaption, const QString& postcodeColumn = QString())
{
    const bool bindColumns = !postcodeColumn.isEmpty();
    RecordFields<Set> fields;
    for (int n = 1; n <= 5; ++n)
        fields.push_back({.column = bindColumns ? QStringLiteral("[Address%1]").arg(n) : QString(),
                          .member = lines[static_cast<size_t>(n - 1)],
                          .id = firstLineId + n - 1,
                          .caption = n == 1 ? QStringLiteral("&Address:") : QString(),
                          .length = 35});
    fields.push_back({.column = postcodeColumn,
                      .member = postcode,
                      .id = postcodeId,
                      .caption = postcodeCaption,
                      .length = 10,
                      .factory = [](QWidget* parent) {
                          auto* edit = new QLineEdit(parent);
                          MakeUpperCase(edit);
                          return edit;
                      }});
    return fields;
}
