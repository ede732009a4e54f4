#pragma once

#include "framework/BaseSet.h"

// The employee's [Employee] row: every personal, work, benefit, bank and next-of-kin
// column, in the table's order. Nearly every area reads an employee through this set.
// Its columns are declared, with the page controls that show them, in EmployeeFields.cpp:
// the set binds them from there, in order.
class CEmpSet : public CBaseSet {
public:
    explicit CEmpSet(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[Employee]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The number of columns the set binds.
    static int BoundColumns();

protected:
    // Bound from the static declaration of the employee's fields: the same members every time.
    std::size_t FixedBindingSize() const override { return FixedBindingOf(this); }

public:
    long m_empid = 0;
    QString m_Surname;
    QString m_Firstname;
    QString m_Middle_Names;
    QString m_title;
    QString m_dob;
    QString m_status;
    bool m_sex = false; // true: male
    QString m_NIno;
    int m_Nochild = 0;
    bool m_disabled = false;
    QString m_regdisno;
    QString m_nationality;
    QString m_ethnic;
    QString m_religion;
    bool m_drivlic = false;
    QString m_licno;
    bool m_carown = false;
    QString m_Carregno;
    QString m_homeadd1;
    QString m_homeadd2;
    QString m_homeadd3;
    QString m_homeadd4;
    QString m_homeadd5;
    QString m_homepost;
    QString m_homephone;
    QString m_homeemail;
    QString m_hometype;
    QString m_dateemploy;
    bool m_left = false;
    QString m_dateleft;
    QString m_leavereas;
    QString m_leavenotes;
    bool m_reemploy = false;
    QString m_employtype;
    double m_holdays = 0;
    QString m_howrecruit;
    double m_recruit_cost = 0;
    QString m_intextno;
    QString m_coemail;
    bool m_pensche = false;
    QString m_pendateelig;
    QString m_pendatejoin;
    bool m_phi = false;
    QString m_phidetails;
    bool m_cocar = false;
    QString m_cocarreg;
    QString m_cocarmake;
    bool m_perspetrol = false;
    bool m_paidbonus = false;
    bool m_prp = false;
    bool m_portphone = false;
    QString m_portno;
    QString m_commissiondets;
    QString m_otherbens;
    QString m_bankname;
    QString m_bankadd1;
    QString m_bankadd2;
    QString m_bankadd3;
    QString m_bankadd4;
    QString m_bankpost;
    QString m_banksort;
    QString m_bankacc;
    QString m_nok1name;
    QString m_nok1rel;
    QString m_nok1address1;
    QString m_nok1address2;
    QString m_nok1address3;
    QString m_nok1address4;
    QString m_nok1post;
    QString m_nok1homeph;
    QString m_nok1workph;
    QString m_nok2name;
    QString m_nok2rel;
    QString m_nok2address1;
    QString m_nok2address2;
    QString m_nok2address3;
    QString m_nok2address4;
    QString m_nok2post;
    QString m_nok2homeph;
    QString m_nok2workph;
    QString m_picFileName;
    QString m_LocCode;
    QString m_DeptCode;
    int m_SecLevel = 0;
    int m_ReportsTo = 0; // the [empid] of the employee's manager
    QString m_FixedTermEndDate;
    // Working-day texts, Sunday first (see WorkingDays.h).
    QString m_WDSunday;
    QString m_WDMonday;
    QString m_WDTuesday;
    QString m_WDWednesday;
    QString m_WDThursday;
    QString m_WDFriday;
    QString m_WDSaturday;
    QString m_KnownAs;
    QString m_BankAccountName;
    QString m_DoctorsName;
    QString m_SurgeryAddress1;
    QString m_SurgeryAddress2;
    QString m_SurgeryTelephone;
    QString m_UserDefChar[10];   // [UserDefChar1] to [UserDefChar10]
    double m_UserDefNumber[5]{}; // [UserDefNumber1] to [UserDefNumber5]
    QString m_SurgeryTelephone2;
    QString m_PayrollID;
    bool m_IncludeInPayroll = false;
    QString m_HolProfile;
};

// The employee's [Employee2] row, added and deleted together with the [Employee] row:
// surgery address, medical notes and the second half of the user-defined columns.
class CEmpSet2 : public CBaseSet {
public:
    explicit CEmpSet2(CDatabase* connection = nullptr);
    QString GetDefaultSQL() override { return QStringLiteral("[Employee2]"); }
    void DoFieldExchange(CFieldExchange* pFX) override;

    static int BoundColumns();

protected:
    std::size_t FixedBindingSize() const override { return FixedBindingOf(this); }

public:
    long m_empid = 0;
    QString m_SurgeryAddress3;
    QString m_SurgeryPostcode;
    QString m_MedicalNotes;
    QString m_UserDefChar[10];   // [UserDefChar11] to [UserDefChar20]
    double m_UserDefNumber[5]{}; // [UserDefNumber6] to [UserDefNumber10]
};

// The select lists the employee window's run-time-bound user-field sets are opened on.
// Stored layouts refer to their columns by position, so their order must never change.
// Over [Employee]: 124 columns, [empid] to [HolProfile], ending "FROM [Employee]".
const QString& EmployeeUserFieldSelect();
// Over [Employee2]: 17 columns, [SurgeryAddress3] to [UserDefNumber10], ending "FROM [Employee2]".
const QString& Employee2UserFieldSelect();
// The columns of the two lists, in order, as bracketed names.
const QStringList& EmployeeUserFieldColumns();
const QStringList& Employee2UserFieldColumns();
