#pragma once

#include "employee/EmpPageBase.h"

// The "Benefits" page of the employee window: pension scheme, health insurance, bonus,
// profit related pay, company car and free texts. The pension join date, the insurance
// details and the car's details are kept only while their box is ticked. Its fields are
// declared with the employee's columns (EmployeeFields.cpp).
class CBenefitsPage : public CEmpPageBase {
public:
    enum : int {
        IDD = 146,
        IDC_BENEFITS_GROUP = 1305,
        IDC_PENSION_SCHEME = 1024,
        IDC_PENSION_ELIGIBLE = 1012,
        IDC_PENSION_ELIGIBLE_BUTTON = 1213,
        IDC_PENSION_JOINED = 1022,
        IDC_PENSION_JOINED_BUTTON = 1214,
        IDC_HEALTH_INSURANCE = 1023,
        IDC_PHI_DETAILS = 1058,
        IDC_BONUS = 1027,
        IDC_PROFIT_RELATED_PAY = 1028,
        IDC_CAR_GROUP = 1306,
        IDC_COMPANY_CAR = 1025,
        IDC_REGISTRATION = 1015,
        IDC_MAKE_MODEL = 1016,
        IDC_PERSONAL_PETROL = 1026,
        IDC_COMMISSION = 1017,
        IDC_OTHER_BENEFITS = 1018,
    };

    explicit CBenefitsPage(QWidget* parent = nullptr);

    void SaveToRecord() override;

    void OnPensionScheme();
    void OnHealthInsurance();
    void OnCompanyCar();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
    void MarkFieldChanged() override { MarkEmployeeChangedAfterInit(); }

private:
    void ShowPensionControls(bool pension);
    void ShowInsuranceControls(bool insurance);
    void ShowCarControls(bool car);
};

inline const QString kPensionJoinMessage = QStringLiteral("Pension join date must be after pension eligible date.");
