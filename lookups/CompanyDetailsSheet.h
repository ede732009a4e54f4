#pragma once

#include "platform/ui/Validators.h"

#include "framework/BaseWindows.h"

#include <QValidator>

// Keeps an edit's text in capitals as it is typed.

// Dialog 417: the company name (shown, never edited) and the contact details.
class CCompanyDetailsMainMaintPage : public CMaintPage {
public:
    enum : int {
        IDD = 417,
        IDC_COMPANY_NAME = 1416,
        IDC_TELEPHONE = 1421,
        IDC_FAX = 1422,
        IDC_EMAIL = 1423,
        IDC_WWW = 1425,
    };
    explicit CCompanyDetailsMainMaintPage(QWidget* parent = nullptr);

    void InitPage() override;
    bool TransferRecord(bool bSave, CRecordset* set) override;

    QString m_strCompanyName;
    QString m_strTelephone;
    QString m_strFax;
    QString m_strEMail;
    QString m_strWWW;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 418: the five address lines and the postcode.
class CCompanyDetailsAddressMaintPage : public CMaintPage {
public:
    enum : int {
        IDD = 418,
        IDC_ADDRESS1 = 1417,
        IDC_ADDRESS2 = 1414,
        IDC_ADDRESS3 = 1415,
        IDC_ADDRESS4 = 1418,
        IDC_ADDRESS5 = 1419,
        IDC_POSTCODE = 1420,
    };
    explicit CCompanyDetailsAddressMaintPage(QWidget* parent = nullptr);

    bool TransferRecord(bool bSave, CRecordset* set) override;

    QString m_strAddress[5];
    QString m_strPostcode;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// String 298: "Company Details Maintenance", with the Main and Address pages.
class CCompanyDetailsMaintSheet : public CMaintSheet {
public:
    enum : unsigned { IDS_CAPTION = 298 };
    explicit CCompanyDetailsMaintSheet(QWidget* parent = nullptr);

    CCompanyDetailsMainMaintPage m_MainPage;
    CCompanyDetailsAddressMaintPage m_AddressPage;
};

// The Tables menu's Company Details: edits the [CompanyDetails] row in the sheet (Add
// while the table is empty, Update otherwise). True when the sheet saved.
bool RunCompanyDetailsMaintenance(QWidget* parent = nullptr);
