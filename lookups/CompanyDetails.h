#pragma once

#include "framework/BaseSet.h"

// The company's name: one setting of the whole installation, kept in the one row of
// [Installation] beside the company details and printed at the top of every report,
// chart and export. It is set when the installation is set up, never through the
// company details window, which only shows it.
class CCompanyDetails {
public:
    // The name, as last read; "" when none is set. Does not fail. The first call on the
    // UI thread reads it from the first shared connection when nothing has read it yet.
    static QString GetCompanyName();
    // Reads the name again (at start-up, or when the database changes); on `db`, or the
    // first shared connection when none is given. Shows nothing; false when it could not
    // be read, the name kept as it was.
    static bool LoadCompanyName(CDatabase* db = nullptr);
    // Stores the name for the whole installation, in one transaction on the first shared
    // connection, and keeps it for GetCompanyName. False when the database refused (the
    // driver's text has been shown).
    static bool SetCompanyName(const QString& name);
};

// The one row of [CompanyDetails]: the company's address and contact details.
class CCompanyDetailsSet : public CBaseSet {
public:
    explicit CCompanyDetailsSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[CompanyDetails]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    QString m_Address1;
    QString m_Address2;
    QString m_Address3;
    QString m_Address4;
    QString m_Address5;
    QString m_Postcode;
    QString m_Telephone;
    QString m_Fax;
    QString m_EMail;
    QString m_WWW;

    // The company name when the set was made; no column, never written.
    QString m_strCompanyName;
};

// The longest entry each field of the company details takes.
inline constexpr int kCompanyAddressLength = 50;
inline constexpr int kCompanyPostcodeLength = 10;
inline constexpr int kCompanyPhoneLength = 20;
inline constexpr int kCompanyEMailLength = 50;
inline constexpr int kCompanyWWWLength = 50;

// A postcode as it is kept: in capitals.
QString PostcodeText(const QString& typed);
