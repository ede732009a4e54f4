#pragma once

#include "employee/HistoryRecordDlg.h"
#include "framework/DatedPeriods.h"

#include <QSet>
#include <QString>

#include <vector>

// What the job and pay history dialogs share: a From and a To date (an empty To is a row
// still in force) with their pickers, a change reason and notes, the fixed-term end that
// presets and locks To, the leaver check, the dated-period rules (no overlap, no later row
// behind an open one) checked before the save and again inside its transaction, where the
// previous open row is closed on the day before, and whether the profile hides salary amounts.
class CPeriodRecordDlg : public CHistoryRecordDlg {
public:
    enum : int {
        IDC_FROM = 1102,
        IDC_TO = 1103,
        IDC_PAY = 1106,
        IDC_PERIOD = 1105,
        IDC_REASON = 1108,
        IDC_NOTES = 1084,
        IDC_FROM_BUTTON = 1213,
        IDC_TO_BUTTON = 1214,
    };

    // The refusals of the period rules, which name the member's own kind of row.
    struct PeriodMessages {
        QString overlap;
        QString laterOpen;
    };

    // `table` holds one row per period of the employee ([empid]), from [datefrom] to [dateto].
    CPeriodRecordDlg(const CDlgTemplate& dlgTemplate, QString profileColumn, const QString& table, PeriodMessages messages,
                     QWidget* parent = nullptr);

    // From and To with their pickers on the first two rows, the fields' captions `gap` units
    // to their left.
    static void AddPeriodDates(CEmpPageTemplate& t, int gap);
    // Change Reason and Notes from row `y` on, and Save and Cancel below them, in a dialog
    // `width` wide.
    static void AddReasonAndNotes(CEmpPageTemplate& t, int width, int gap, int y);

    void LockKeyFields() override;

    QString m_strFrom;
    QString m_strTo;
    QString m_strChangeReason;
    QString m_strNotes;

protected:
    // A hidden salary stays hidden in the user-defined fields too.
    QStringList HiddenColumns() const override;

    // Presets To with a fixed-term employee's contract end (new rows) and locks it. A user
    // who may not see the end (the Work page hidden) is not shown it: a new row takes it on
    // save (ExchangeTo).
    void ApplyFixedTerm();
    // The fields every period row has (its dates, change reason and notes) read from the
    // row, and written back into it with the employee.
    template <class Set>
    void ReadPeriodRow(const Set& row)
    {
        m_strFrom = row.m_datefrom;
        m_strTo = row.m_dateto;
        m_strNotes = row.m_notes;
        m_strChangeReason = row.m_changereason;
    }
    template <class Set>
    void WritePeriodRow(Set& row) const
    {
        row.m_datefrom = m_strFrom;
        row.m_dateto = m_strTo;
        row.m_notes = m_strNotes;
        row.m_changereason = m_strChangeReason;
        row.m_empid = m_empId;
    }
    // The To date's exchange.
    void ExchangeTo(CDataExchange* pDX);
    // The default From of a new row: the date commenced for the employee's first row (when
    // the user may see it), otherwise today.
    QString DefaultFrom(bool firstRow) const;
    // The leaver check and the period rules, in that order, on the dates just exchanged.
    void CheckPeriodRules(CDataExchange* pDX);
    // The period rules again, on the rows stored when the row is written.
    CRecordGuard SaveGuard() const override;
    // Inside the save's transaction, before a new row is written: ends the previous open row
    // on the day before. False when it could not (having said why).
    bool ClosePreviousRow();
    // Shows "********" in place of the amount in `id`, read-only.
    void HideAmount(int id);
    // The signed-on user's profile hides salary amounts.
    bool SalaryHidden() const { return m_bSalaryHidden; }
    // Whether the user may see the value of control `id` that the dialog shows from the
    // employee's other history (EmpShownFields): not when the profile hides the page that
    // lists it or, for an amount, the salaries. What he may not see is never read into the
    // dialog, and its control is withheld from the Screen Designer.
    bool MaySee(int id) const;
    template <class T>
    T Seen(int id, const T& value) const
    {
        return MaySee(id) ? value : T{};
    }
    bool IsWithheldFromDesign(int id) const override;

private:
    // The refusal of the period rules on the rows `db` holds, empty when they are kept.
    QString PeriodRefusal(CDatabase& db) const;

    DatedPeriodTable m_periods;
    PeriodMessages m_messages;
    bool m_bSalaryHidden = false;
    std::vector<int> m_hiddenShown;
    QSet<QString> m_hiddenEmployee; // the employee's columns the profile hides
    QString m_strUnshownTo;         // the contract end a new row takes, not shown
};

inline const QString kInvalidSalaryAmountMessage = QStringLiteral("Invalid salary amount.");
