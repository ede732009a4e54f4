#pragma once

#include "framework/BaseWindows.h"
#include "framework/RecordFields.h"
#include "framework/RecordList.h"

#include <QVector>

// An advertising provider, the outlet a vacancy advert names.
class CVXProvider {
public:
    virtual ~CVXProvider() = default;
    QString Provider, Contact, Telephone, Fax, Email;
    QString Address1, Address2, Address3, Address4, Address5, Postcode;
    bool InUse = true;
};

// [validVXProvider]; the name is the key.
class CVXProviderSet : public CBaseSet {
public:
    explicit CVXProviderSet(CDatabase* connection = nullptr) : CBaseSet(connection) { }
    QString GetDefaultSQL() override { return QStringLiteral("[validVXProvider]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    void SetFromObject(const CVXProvider& provider);
    CVXProvider GetObject() const;

    QString m_Provider;
    bool m_InUse = true;
    QString m_Telephone;
    QString m_Fax;
    QString m_Email;
    QString m_Address1;
    QString m_Address2;
    QString m_Address3;
    QString m_Address4;
    QString m_Address5;
    QString m_Postcode;
    QString m_Contact;
};

// The provider operations of the data layer; every name reaches SQL bound.
namespace VXProviders {
// Adds the provider; an existing name raises the database error to the caller.
bool InsertProvider(const CVXProvider& provider);
// False when no row has the provider's name (or the set cannot be opened).
bool UpdateProvider(const CVXProvider& provider);
bool DeleteProvider(const QString& name);
bool LoadProvider(const QString& name, CVXProvider& provider);
// Every provider in name order.
bool LoadProviders(QVector<CVXProvider>& providers);
// Whether no vacancy advert names the provider; false when that cannot be read.
bool IsProviderUnused(const QString& name);
} // namespace VXProviders

// "Main": the provider's name, contact, telephone, fax, e-mail and In Use.
class CVXProviderMainMaintPage : public CMaintPage {
public:
    enum : int {
        IDD = 430,
        IDC_PROVIDER = 1650,
        IDC_CONTACT = 1651,
        IDC_TELEPHONE = 1652,
        IDC_FAX = 1653,
        IDC_EMAIL = 1654,
        IDC_IN_USE = 1202
    };
    explicit CVXProviderMainMaintPage(QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    TRecordFields<CVXProviderSet> m_fields;
};

// "Address": five address lines and the postcode, typed in capitals.
class CVXProviderAddressMaintPage : public CMaintPage {
public:
    enum : int { IDD = 431, IDC_ADDRESS1 = 1660, IDC_POSTCODE = 1665 };
    explicit CVXProviderAddressMaintPage(QWidget* parent = nullptr);

private:
    TRecordFields<CVXProviderSet> m_fields;
};

class CVXProviderMaintSheet : public CMaintSheet {
public:
    CVXProviderMaintSheet();
    static bool Run(CRecordset* set, ERecordMode mode);

    CVXProviderMainMaintPage m_MainPage;
    CVXProviderAddressMaintPage m_AddressPage;
};

inline const QString kProviderTitle = QStringLiteral("Maintain Advertising Provider");
inline const QString kProviderSheetCaption = QStringLiteral("Advertising Provider Maintenance");
inline const QString kProviderInUseMessage = QStringLiteral("This Advertising Provider is in use. Cannot delete.");

const RecordFields<CVXProviderSet>& VXProviderMainFields();
const RecordFields<CVXProviderSet>& VXProviderAddressFields();
const RecordListSpec<CVXProviderSet>& VXProviderListSpec();

// "Maintain Advertising Provider": a provider a vacancy advert names stays.
class CVXProviderList : public TRecordList<CVXProviderSet> {
public:
    explicit CVXProviderList(QWidget* parent = nullptr) : TRecordList(VXProviderListSpec(), parent) { }
};
