#pragma once

#include "framework/BaseSet.h"

class QListWidget;

// The departments, [v-dept]; "<<ALL>>" and "<<BLANK>>" are never codes.
class CDeptSet : public CBaseSet {
public:
    explicit CDeptSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[v-dept]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The description of a department; empty when there is no such department (or the
    // table cannot be read).
    static QString LookupDept(QString code);

    QString m_DeptCode;
    QString m_DeptDesc;
    bool m_InUse = false;
};

// "<<BLANK>>" first, then every non-empty department code, in code order.
void FillDeptListBox(QListWidget* list);
