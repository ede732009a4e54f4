#pragma once

#include "employee/EmpPageBase.h"
#include "employee/EmpPageData.h"
#include "employee/EmpView.h"
#include "framework/CommonTexts.h"

// The "Leaver" page of the employee window: whether and when the employee left, why,
// whether they may be re-employed, and notes. Saving a leaver also ends their open job and
// pay rows, deals with an open-ended absence and warns about open diary actions. Its fields
// are declared with the employee's columns (EmployeeFields.cpp).
class CLeaverPage : public CEmpPageBase, public CEmpPageFields {
public:
    enum : int {
        IDD = 157,
        IDC_LEAVER_GROUP = 1314,
        IDC_LEFT = 1081,
        IDC_DATE_LEFT = 1082,
        IDC_DATE_LEFT_BUTTON = 1213,
        IDC_REASON = 1085,
        IDC_REEMPLOY = 1083,
        IDC_NOTES = 1084,
    };

    explicit CLeaverPage(QWidget* parent = nullptr);

    // A leaver's questions (end the open job and pay? end or delete the open-ended absence?)
    // and the notice of open diary actions, before the save's transaction.
    bool AskBeforeSave() override;
    // Writes the employee's leaving, and what the user answered, inside the save's transaction.
    void SaveToRecord() override;
    std::optional<QVariant> EnteredValue(const QString& field) const override;

    void OnLeft();
    void OnDateLeftButton();

private:
    // What the user answered before the save, for the date left it was asked about.
    struct LeaverAnswers {
        QString dateLeft;
        OpenHistory closeHistory;                 // the open job and pay rows to end: of the tabs the profile shows
        std::optional<QString> deleteAbsenceFrom; // the open-ended absence to delete, by its start
        bool endAbsence = false;
    };
    void AskCloseOpenJobAndPay();
    void AskOpenEndedAbsence(const QString& dateLeft);
    void WarnOpenDiaryActions();
    LeaverAnswers m_answers;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void MarkFieldChanged() override { MarkEmployeeChangedAfterInit(); }

private:
    void EnableLeavingControls(bool left);
};

inline const QString kDeleteLateAbsenceQuestion =
    QStringLiteral("The employee has an open ended absence starting after they left. Do you wish to delete it?");
inline const QString kEndAbsenceQuestion =
    QStringLiteral("Do you wish to set the end date of the employee's open ended absence to their leaving date?");
inline const QString kOpenDiaryActionsMessage =
    QStringLiteral("This employee has open actions against them in the Kestro Personnel Action Diary.");
