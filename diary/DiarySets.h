#pragma once

#include "framework/BaseSet.h"

// [Action_Diary_Personnel]: one action of a user's personnel action diary.
class CDiaryActionPersonnelSet : public CBaseSet {
public:
    explicit CDiaryActionPersonnelSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[Action_Diary_Personnel]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    long m_ActionID = 0;
    QString m_UserID;
    QString m_ActionDate; // "yyyy-mm-dd hh:mm:ss"; empty is NULL
    QString m_ActionTime;
    long m_EmpID = 0;
    QString m_LookupDate;
    QString m_ActionType;
    long m_NoteID = 0;
    bool m_Status = false; // true: closed
    QString m_Narrative;
};

// [Action_Diary_Access]: the user [UserID] may choose the diary of [Diary].
class CDiaryAccessSet : public CBaseSet {
public:
    explicit CDiaryAccessSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[Action_Diary_Access]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_UserID;
    QString m_Diary;
};
