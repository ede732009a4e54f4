#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordFields.h"
#include "framework/RecordList.h"

#include <QStringList>

// Training-needs profiles, [ValidTNAProfile]: a named set of standard training needs; the
// name is the key.
class CTNAProfileSet : public CBaseSet {
public:
    explicit CTNAProfileSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[ValidTNAProfile]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_TNAProfile;
    bool m_InUse = false;
};

// The needs of a profile, bound by position: opened on a statement that selects the
// profile and the need, so that the second field holds the need's name.
class CTNAProfileStandardCourseSet : public CBaseSet {
public:
    explicit CTNAProfileStandardCourseSet(CDatabase* connection = nullptr);
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_TNAProfile;
    QString m_CourseCode;
};

// The needs of a profile as stored, in order of name; false (the failure shown) when they
// cannot be read.
bool LoadTNAProfileNeeds(const QString& profile, QStringList* needs);

// Writes the needs added to and removed from a profile, inside the caller's transaction on
// `db`: a need already linked is not linked again. A failure throws CDBException.
void WriteTNAProfileNeeds(CDatabase& db, const QString& profile, const QStringList& added, const QStringList& removed);

// "Main": the profile's name, In Use, and its needs, added and removed in memory and
// written with the profile's row.
class CTNAProfilePage : public CMaintPage {
public:
    enum : int { IDD = 339, IDC_PROFILE = 1205, IDC_IN_USE = 1202, IDC_NEED_LIST = 1472, IDC_REMOVE = 4, IDC_ADD_NEW = 1471 };
    explicit CTNAProfilePage(QWidget* parent = nullptr);
    bool TransferRecord(bool bSave, CRecordset* set) override;

    void OnAddNew();
    void OnRemove();
    const QStringList& Added() const { return m_added; }
    const QStringList& Removed() const { return m_removed; }

protected:
    bool OnCommand(int id, int code) override;

private:
    TRecordFields<CTNAProfileSet> m_fields;
    QStringList m_added;
    QStringList m_removed;
};

class CTNAProfileMaintSheet : public CMaintSheet {
public:
    CTNAProfileMaintSheet();
    static bool RunAdd(CRecordset* set);
    static bool RunUpdate(CRecordset* set);

    CTNAProfilePage m_MainPage;
};

inline const QString kTNAProfileTitle = QStringLiteral("TNA Profile Maintenance");
inline const QString kTNAProfileInUseMessage = QStringLiteral("This profile is in use. Cannot delete.");

const RecordFields<CTNAProfileSet>& TNAProfileFields();
const RecordListSpec<CTNAProfileSet>& TNAProfileListSpec();

// "TNA Profile Maintenance": a profile that an employee has, or that still lists needs, stays.
class CTNAProfileList : public TRecordList<CTNAProfileSet> {
public:
    explicit CTNAProfileList(QWidget* parent = nullptr) : TRecordList(TNAProfileListSpec(), parent) { }
};
