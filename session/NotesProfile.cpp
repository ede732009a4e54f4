/*
 * Answers whether a profile is barred from a notes category by looking for their row in
 * [v-notesprofile].
 */
#include "NotesProfile.h"

CNotesProfile::CNotesProfile(CDatabase* connection) : CBaseSet(connection)
{
}

void CNotesProfile::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Text(pFX, "[Profile]", m_Profile);
    RFX_Text(pFX, "[NotesCat]", m_NotesCat);
}

bool CNotesProfile::IsCategoryRestricted(QString profile, QString category)
{
    if (profile.isEmpty())
        return false;
    CNotesProfile set;
    // The values fill the two question marks in this order, so profile must come first.
    set.m_params = {profile, category};
    if (!OpenSet(QStringLiteral("[v-notesprofile] where [v-notesprofile].profile = ? and [v-notesprofile].notescat = ?"), &set,
                 CRecordset::dynaset, CRecordset::readOnly))
        return true;
    return !set.IsEOF();
}
