#pragma once

#include "framework/BaseSet.h"

// The notes categories each profile may not read, [v-notesprofile].
class CNotesProfile : public CBaseSet {
public:
    explicit CNotesProfile(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-notesprofile]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // True when users of the profile may not read notes of the category (and when that
    // cannot be read). An empty profile code (ADMIN without a profile) restricts nothing.
    static bool IsCategoryRestricted(QString profile, QString category);

    QString m_Profile;
    QString m_NotesCat;
};
