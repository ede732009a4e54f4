#pragma once

#include "DynCtrlData.h"
#include "framework/BaseSet.h"

#include <optional>

// The layout table [UserDef]: one "D" row per host holds its descriptors back to back;
// a "T" row holds the title of the user tab page.
class CDynUserDef : public CBaseSet {
public:
    explicit CDynUserDef(CDatabase* database = nullptr);

    QString GetDefaultSQL() override { return QStringLiteral("[UserDef]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QByteArray m_Field;
    long m_DialogID = 0;
    QString m_Type;
    QString m_Title;

    // The condition that opens a host's row of a type ("D" or "T"); the dialog id is bound.
    static QString RowText(unsigned dialogId, QChar type, CDynUserDef& set);
};

// The stored layout of a host: its descriptors in stored order, or nothing when the host
// has no "D" row or the row could not be read (the failure has been shown).
std::optional<std::vector<CDynCtrlData>> ReadLayout(unsigned dialogId);

// Replaces a host's "D" row with the descriptors given (no row at all when there are none),
// in one transaction. A failure is shown with the driver's text and changes nothing: false.
bool WriteLayout(unsigned dialogId, const std::vector<CDynCtrlData>& descriptors);
