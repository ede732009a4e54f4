#pragma once

#include "framework/BaseSet.h"

#include <QByteArray>

// [StdDocs]: the personnel standard documents, each a template's own bytes with its unique
// name, its document group and the in-use flag.
class CRSStdDocs : public CBaseSet {
public:
    explicit CRSStdDocs(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[StdDocs]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Whether the named document is open somewhere (false when there is no such row).
    static bool IsInUse(const QString& description);

    QByteArray m_Document;
    QString m_Description;
    QString m_Group;
    bool m_InUse = false;
};

// The names and groups of [StdDocs], for lists that need no document bytes.
class CStdDocListSet : public CBaseSet {
public:
    explicit CStdDocListSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[StdDocs]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_Description;
    QString m_Group;
};

// [VXStdDoc]: the recruitment standard documents, without groups.
class CVXStdDocSet : public CBaseSet {
public:
    explicit CVXStdDocSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[VXStdDoc]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    static bool IsInUse(const QString& description);

    QString m_Description;
    QByteArray m_Document;
    bool m_InUse = false;
};

// [v-doccat]: the document groups and whether each is offered for new standard documents.
class CDocSet : public CBaseSet {
public:
    explicit CDocSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-doccat]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_DocCat;
    bool m_InUse = false;
};
// The document selection dialog and the name dialog read the groups through the same set.
using CDocGroupSet = CDocSet;
