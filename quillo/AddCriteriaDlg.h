#pragma once

#include "platform/ui/Dialog.h"
#include "quillo/DictEntry.h"

#include <array>

namespace quillo {

// One condition of the Add Criteria dialog: how it joins the one before, its operator and
// its value as the query takes it.
struct CCriteriaRow {
    QString join;
    QString op;
    QString value;
};

// A typed value as a criterion takes it: a text between single quotes (quotes inside
// doubled), a date between "#", a number as it is; a value already so enclosed unchanged.
QString CriteriaValue(const QString& typed, int type);

// The criteria text of the rows up to the first without a value, on `entry`'s column.
QString CriteriaFromRows(const std::vector<CCriteriaRow>& rows, const CDictEntry& entry);

// The choices a criteria cell offers after a run: one for each distinct value of the column
// (`values`, in order of first appearance, the first 5000 of them), then "Other...".
QStringList CriteriaChoices(const QStringList& values, const CDictEntry& entry);
inline constexpr qsizetype kMostCriteriaChoices = 5000;

inline const QString kOtherCriteria = QStringLiteral("Other...");

// "Add Criteria": up to four conditions on one column, a table of four rows under the
// headings "Join", "Operator" and "Query String".
class CAddCriteriaDlg : public CDialog {
public:
    enum : int { kRows = 4 };
    static constexpr std::array<int, kRows> kJoinIds{0, 1013, 1016, 1019};
    static constexpr std::array<int, kRows> kOperatorIds{1012, 1014, 1017, 1020};
    static constexpr std::array<int, kRows> kValueIds{1022, 1015, 1018, 1021};

    CAddCriteriaDlg(int type, QWidget* parent = nullptr);

    std::vector<CCriteriaRow> m_rows; // filled by OK

protected:
    void OnOK() override;

private:
    void LayOutRows();

    int m_nType;
};

} // namespace quillo
