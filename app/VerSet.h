#pragma once

#include "framework/BaseSet.h"

// The database's version row, [version].
class CVerSet : public CBaseSet {
public:
    explicit CVerSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[Version]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_Version;
};

// The version the database holds and the version this program needs. When [version]
// cannot be opened (the failure has been shown) both stay as they were and the result is false.
bool GetVersions(QString& databaseVersion, QString& programVersion);

// The version this program needs of its database.
inline const QString kProgramVersion = QStringLiteral("7.0");
