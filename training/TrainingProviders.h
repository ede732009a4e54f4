#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordFields.h"
#include "framework/RecordList.h"

// The training providers, [ValidTrainingProvider]; the name is the key.
class CTrainingProviderSet : public CBaseSet {
public:
    explicit CTrainingProviderSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[ValidTrainingProvider]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_Provider;
    QString m_Contact;
    QString m_Address1;
    QString m_Address2;
    QString m_Address3;
    QString m_Address4;
    QString m_Address5;
    QString m_PostCode;
    QString m_Telephone;
    QString m_Fax;
    QString m_EMail;
    bool m_InUse = false;
};

// "Main": the provider's name, contact, telephone, fax, e-mail and In Use.
class CTrainingProviderMainPage : public CMaintPage {
public:
    enum : int {
        IDD = 363,
        IDC_PROVIDER = 1430,
        IDC_CONTACT = 1431,
        IDC_TELEPHONE = 1456,
        IDC_FAX = 1457,
        IDC_EMAIL = 1458,
        IDC_IN_USE = 1202
    };
    explicit CTrainingProviderMainPage(QWidget* parent = nullptr);

private:
    TRecordFields<CTrainingProviderSet> m_fields;
};

// "Address": five address lines and the postcode, typed in capitals.
class CTrainingProviderAddressPage : public CMaintPage {
public:
    enum : int { IDD = 386, IDC_ADDRESS1 = 1450, IDC_ADDRESS5 = 1454, IDC_POSTCODE = 1455 };
    explicit CTrainingProviderAddressPage(QWidget* parent = nullptr);

private:
    TRecordFields<CTrainingProviderSet> m_fields;
};

class CTrainingProviderMaintSheet : public CMaintSheet {
public:
    CTrainingProviderMaintSheet();
    static bool RunAdd(CRecordset* set);
    static bool RunUpdate(CRecordset* set);

    CTrainingProviderMainPage m_MainPage;
    CTrainingProviderAddressPage m_AddressPage;
};

inline const QString kTrainingProviderTitle = QStringLiteral("Training Provider Maintenance");
inline const QString kTrainingProviderInUseMessage = QStringLiteral("This Training Provider is in use. Cannot delete.");

// The two pages' fields; the set binds the columns of both.
const RecordFields<CTrainingProviderSet>& TrainingProviderMainFields();
const RecordFields<CTrainingProviderSet>& TrainingProviderAddressFields();
const RecordListSpec<CTrainingProviderSet>& TrainingProviderListSpec();

// "Training Provider Maintenance": a provider that a diaried or standard course names stays.
class CTrainingProviderList : public TRecordList<CTrainingProviderSet> {
public:
    explicit CTrainingProviderList(QWidget* parent = nullptr) : TRecordList(TrainingProviderListSpec(), parent) { }
};
