#include "EmpSet.h"

#include <QStringList>

CEmpSet::CEmpSet(CDatabase* connection) : CBaseSet(connection)
{
    m_nFields = kBoundColumns;
}

void CEmpSet::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_Text(pFX, "[Surname]", m_Surname);
    RFX_Text(pFX, "[Firstname]", m_Firstname);
    RFX_Text(pFX, "[Middle Names]", m_Middle_Names);
    RFX_Text(pFX, "[title]", m_title);
    RFX_TextNullDate(pFX, "[dob]", m_dob);
    RFX_Text(pFX, "[status]", m_status);
    RFX_Bool(pFX, "[sex]", m_sex);
    RFX_Text(pFX, "[NIno]", m_NIno);
    RFX_Int(pFX, "[Nochild]", m_Nochild);
    RFX_Bool(pFX, "[disabled]", m_disabled);
    RFX_Text(pFX, "[regdisno]", m_regdisno);
    RFX_Text(pFX, "[nationality]", m_nationality);
    RFX_Text(pFX, "[ethnic]", m_ethnic);
    RFX_Text(pFX, "[religion]", m_religion);
    RFX_Bool(pFX, "[drivlic]", m_drivlic);
    RFX_Text(pFX, "[licno]", m_licno);
    RFX_Bool(pFX, "[carown]", m_carown);
    RFX_Text(pFX, "[Carregno]", m_Carregno);
    RFX_Text(pFX, "[homeadd1]", m_homeadd1);
    RFX_Text(pFX, "[homeadd2]", m_homeadd2);
    RFX_Text(pFX, "[homeadd3]", m_homeadd3);
    RFX_Text(pFX, "[homeadd4]", m_homeadd4);
    RFX_Text(pFX, "[homeadd5]", m_homeadd5);
    RFX_Text(pFX, "[homepost]", m_homepost);
    RFX_Text(pFX, "[homephone]", m_homephone);
    RFX_Text(pFX, "[homeemail]", m_homeemail);
    RFX_Text(pFX, "[hometype]", m_hometype);
    RFX_TextNullDate(pFX, "[dateemploy]", m_dateemploy);
    RFX_Bool(pFX, "[left]", m_left);
    RFX_TextNullDate(pFX, "[dateleft]", m_dateleft);
    RFX_Text(pFX, "[leavereas]", m_leavereas);
    RFX_LongText(pFX, "[leavenotes]", m_leavenotes);
    RFX_Bool(pFX, "[reemploy]", m_reemploy);
    RFX_Text(pFX, "[employtype]", m_employtype);
    RFX_Double(pFX, "[holdays]", m_holdays);
    RFX_Text(pFX, "[howrecruit]", m_howrecruit);
    RFX_Double(pFX, "[recruit cost]", m_recruit_cost);
    RFX_Text(pFX, "[intextno]", m_intextno);
    RFX_Text(pFX, "[coemail]", m_coemail);
    RFX_Bool(pFX, "[pensche]", m_pensche);
    RFX_TextNullDate(pFX, "[pendateelig]", m_pendateelig);
    RFX_TextNullDate(pFX, "[pendatejoin]", m_pendatejoin);
    RFX_Bool(pFX, "[phi]", m_phi);
    RFX_Text(pFX, "[phidetails]", m_phidetails);
    RFX_Bool(pFX, "[cocar]", m_cocar);
    RFX_Text(pFX, "[cocarreg]", m_cocarreg);
    RFX_Text(pFX, "[cocarmake]", m_cocarmake);
    RFX_Bool(pFX, "[perspetrol]", m_perspetrol);
    RFX_Bool(pFX, "[paidbonus]", m_paidbonus);
    RFX_Bool(pFX, "[prp]", m_prp);
    RFX_Bool(pFX, "[portphone]", m_portphone);
    RFX_Text(pFX, "[portno]", m_portno);
    RFX_Text(pFX, "[commissiondets]", m_commissiondets);
    RFX_Text(pFX, "[otherbens]", m_otherbens);
    RFX_Text(pFX, "[bankname]", m_bankname);
    RFX_Text(pFX, "[bankadd1]", m_bankadd1);
    RFX_Text(pFX, "[bankadd2]", m_bankadd2);
    RFX_Text(pFX, "[bankadd3]", m_bankadd3);
    RFX_Text(pFX, "[bankadd4]", m_bankadd4);
    RFX_Text(pFX, "[bankpost]", m_bankpost);
    RFX_Text(pFX, "[banksort]", m_banksort);
    RFX_Text(pFX, "[bankacc]", m_bankacc);
    RFX_Text(pFX, "[nok1name]", m_nok1name);
    RFX_Text(pFX, "[nok1rel]", m_nok1rel);
    RFX_Text(pFX, "[nok1address1]", m_nok1address1);
    RFX_Text(pFX, "[nok1address2]", m_nok1address2);
    RFX_Text(pFX, "[nok1address3]", m_nok1address3);
    RFX_Text(pFX, "[nok1address4]", m_nok1address4);
    RFX_Text(pFX, "[nok1post]", m_nok1post);
    RFX_Text(pFX, "[nok1homeph]", m_nok1homeph);
    RFX_Text(pFX, "[nok1workph]", m_nok1workph);
    RFX_Text(pFX, "[nok2name]", m_nok2name);
    RFX_Text(pFX, "[nok2rel]", m_nok2rel);
    RFX_Text(pFX, "[nok2address1]", m_nok2address1);
    RFX_Text(pFX, "[nok2address2]", m_nok2address2);
    RFX_Text(pFX, "[nok2address3]", m_nok2address3);
    RFX_Text(pFX, "[nok2address4]", m_nok2address4);
    RFX_Text(pFX, "[nok2post]", m_nok2post);
    RFX_Text(pFX, "[nok2homeph]", m_nok2homeph);
    RFX_Text(pFX, "[nok2workph]", m_nok2workph);
    RFX_Text(pFX, "[picFileName]", m_picFileName);
    RFX_Text(pFX, "[LocCode]", m_LocCode);
    RFX_Text(pFX, "[DeptCode]", m_DeptCode);
    RFX_Int(pFX, "[SecLevel]", m_SecLevel);
    RFX_Int(pFX, "[ReportsTo]", m_ReportsTo);
    RFX_TextNullDate(pFX, "[FixedTermEndDate]", m_FixedTermEndDate);
    RFX_Text(pFX, "[WDSunday]", m_WDSunday);
    RFX_Text(pFX, "[WDMonday]", m_WDMonday);
    RFX_Text(pFX, "[WDTuesday]", m_WDTuesday);
    RFX_Text(pFX, "[WDWednesday]", m_WDWednesday);
    RFX_Text(pFX, "[WDThursday]", m_WDThursday);
    RFX_Text(pFX, "[WDFriday]", m_WDFriday);
    RFX_Text(pFX, "[WDSaturday]", m_WDSaturday);
    RFX_Text(pFX, "[KnownAs]", m_KnownAs);
    RFX_Text(pFX, "[BankAccountName]", m_BankAccountName);
    RFX_Text(pFX, "[DoctorsName]", m_DoctorsName);
    RFX_Text(pFX, "[SurgeryAddress1]", m_SurgeryAddress1);
    RFX_Text(pFX, "[SurgeryAddress2]", m_SurgeryAddress2);
    RFX_Text(pFX, "[SurgeryTelephone]", m_SurgeryTelephone);
    static const QString kChar[10] = {
        QStringLiteral("[UserDefChar1]"), QStringLiteral("[UserDefChar2]"), QStringLiteral("[UserDefChar3]"),
        QStringLiteral("[UserDefChar4]"), QStringLiteral("[UserDefChar5]"), QStringLiteral("[UserDefChar6]"),
        QStringLiteral("[UserDefChar7]"), QStringLiteral("[UserDefChar8]"), QStringLiteral("[UserDefChar9]"),
        QStringLiteral("[UserDefChar10]"),
    };
    for (int i = 0; i < 10; ++i)
        RFX_Text(pFX, kChar[i], m_UserDefChar[i]);
    static const QString kNumber[5] = {
        QStringLiteral("[UserDefNumber1]"), QStringLiteral("[UserDefNumber2]"), QStringLiteral("[UserDefNumber3]"),
        QStringLiteral("[UserDefNumber4]"), QStringLiteral("[UserDefNumber5]"),
    };
    for (int i = 0; i < 5; ++i)
        RFX_Double(pFX, kNumber[i], m_UserDefNumber[i]);
    RFX_Text(pFX, "[SurgeryTelephone2]", m_SurgeryTelephone2);
    RFX_Text(pFX, "[PayrollID]", m_PayrollID);
    RFX_Bool(pFX, "[IncludeInPayroll]", m_IncludeInPayroll);
    RFX_Text(pFX, "[HolProfile]", m_HolProfile);
}

CEmpSet2::CEmpSet2(CDatabase* connection) : CBaseSet(connection)
{
    m_nFields = kBoundColumns;
}

void CEmpSet2::DoFieldExchange(CFieldExchange* pFX)
{
    RFX_Long(pFX, "[empid]", m_empid);
    RFX_Text(pFX, "[SurgeryAddress3]", m_SurgeryAddress3);
    RFX_Text(pFX, "[SurgeryPostcode]", m_SurgeryPostcode);
    RFX_LongText(pFX, "[MedicalNotes]", m_MedicalNotes);
    static const QString kChar[10] = {
        QStringLiteral("[UserDefChar11]"), QStringLiteral("[UserDefChar12]"), QStringLiteral("[UserDefChar13]"),
        QStringLiteral("[UserDefChar14]"), QStringLiteral("[UserDefChar15]"), QStringLiteral("[UserDefChar16]"),
        QStringLiteral("[UserDefChar17]"), QStringLiteral("[UserDefChar18]"), QStringLiteral("[UserDefChar19]"),
        QStringLiteral("[UserDefChar20]"),
    };
    for (int i = 0; i < 10; ++i)
        RFX_Text(pFX, kChar[i], m_UserDefChar[i]);
    static const QString kNumber[5] = {
        QStringLiteral("[UserDefNumber6]"), QStringLiteral("[UserDefNumber7]"), QStringLiteral("[UserDefNumber8]"),
        QStringLiteral("[UserDefNumber9]"), QStringLiteral("[UserDefNumber10]"),
    };
    for (int i = 0; i < 5; ++i)
        RFX_Double(pFX, kNumber[i], m_UserDefNumber[i]);
}

namespace {

QStringList Numbered(const char* stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("[%1%2]").arg(QLatin1StringView(stem)).arg(i);
    return out;
}

QString SelectList(const QStringList& columns, const char* table)
{
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + QLatin1StringView(table);
}

} // namespace

const QStringList& EmployeeUserFieldColumns()
{
    static const QStringList columns = [] {
        QStringList c = {
            QStringLiteral("[empid]"), QStringLiteral("[Surname]"), QStringLiteral("[Firstname]"),
            QStringLiteral("[Middle Names]"), QStringLiteral("[title]"), QStringLiteral("[dob]"),
            QStringLiteral("[status]"), QStringLiteral("[sex]"), QStringLiteral("[NIno]"),
            QStringLiteral("[Nochild]"), QStringLiteral("[disabled]"), QStringLiteral("[regdisno]"),
            QStringLiteral("[nationality]"), QStringLiteral("[ethnic]"), QStringLiteral("[religion]"),
            QStringLiteral("[drivlic]"), QStringLiteral("[licno]"), QStringLiteral("[carown]"),
            QStringLiteral("[Carregno]"), QStringLiteral("[homeadd1]"), QStringLiteral("[homeadd2]"),
            QStringLiteral("[homeadd3]"), QStringLiteral("[homeadd4]"), QStringLiteral("[homeadd5]"),
            QStringLiteral("[homepost]"), QStringLiteral("[homephone]"), QStringLiteral("[homeemail]"),
            QStringLiteral("[hometype]"), QStringLiteral("[dateemploy]"), QStringLiteral("[left]"),
            QStringLiteral("[dateleft]"), QStringLiteral("[leavereas]"), QStringLiteral("[reemploy]"),
            QStringLiteral("[employtype]"), QStringLiteral("[holdays]"), QStringLiteral("[howrecruit]"),
            QStringLiteral("[recruit cost]"), QStringLiteral("[intextno]"), QStringLiteral("[coemail]"),
            QStringLiteral("[pensche]"), QStringLiteral("[pendateelig]"), QStringLiteral("[pendatejoin]"),
            QStringLiteral("[phi]"), QStringLiteral("[phidetails]"), QStringLiteral("[cocar]"),
            QStringLiteral("[cocarreg]"), QStringLiteral("[cocarmake]"), QStringLiteral("[perspetrol]"),
            QStringLiteral("[paidbonus]"), QStringLiteral("[prp]"), QStringLiteral("[portphone]"),
            QStringLiteral("[portno]"), QStringLiteral("[commissiondets]"), QStringLiteral("[otherbens]"),
            QStringLiteral("[bankname]"), QStringLiteral("[bankadd1]"), QStringLiteral("[bankadd2]"),
            QStringLiteral("[bankadd3]"), QStringLiteral("[bankadd4]"), QStringLiteral("[bankpost]"),
            QStringLiteral("[banksort]"), QStringLiteral("[bankacc]"), QStringLiteral("[nok1name]"),
            QStringLiteral("[nok1rel]"), QStringLiteral("[nok1address1]"), QStringLiteral("[nok1address2]"),
            QStringLiteral("[nok1address3]"), QStringLiteral("[nok1address4]"), QStringLiteral("[nok1post]"),
            QStringLiteral("[nok1homeph]"), QStringLiteral("[nok1workph]"), QStringLiteral("[nok2name]"),
            QStringLiteral("[nok2rel]"), QStringLiteral("[nok2address1]"), QStringLiteral("[nok2address2]"),
            QStringLiteral("[nok2address3]"), QStringLiteral("[nok2address4]"), QStringLiteral("[nok2post]"),
            QStringLiteral("[nok2homeph]"), QStringLiteral("[nok2workph]"), QStringLiteral("[picFileName]"),
            QStringLiteral("[LocCode]"), QStringLiteral("[DeptCode]"), QStringLiteral("[SecLevel]"),
            QStringLiteral("[ReportsTo]"), QStringLiteral("[FixedTermEndDate]"), QStringLiteral("[PayrollNo]"),
            QStringLiteral("[PayrollSystem]"), QStringLiteral("[WDSunday]"), QStringLiteral("[WDMonday]"),
            QStringLiteral("[WDTuesday]"), QStringLiteral("[WDWednesday]"), QStringLiteral("[WDThursday]"),
            QStringLiteral("[WDFriday]"), QStringLiteral("[WDSaturday]"), QStringLiteral("[KnownAs]"),
            QStringLiteral("[Password]"), QStringLiteral("[PasswordExpiryDate]"), QStringLiteral("[PasswordExpiryAttempts]"),
            QStringLiteral("[BankAccountName]"), QStringLiteral("[DoctorsName]"), QStringLiteral("[SurgeryAddress1]"),
            QStringLiteral("[SurgeryAddress2]"), QStringLiteral("[SurgeryTelephone]"), QStringLiteral("[Initials]"),
        };
        c << Numbered("UserDefChar", 1, 10) << Numbered("UserDefNumber", 1, 5);
        c << QStringLiteral("[SurgeryTelephone2]") << QStringLiteral("[PayrollID]") << QStringLiteral("[IncludeInPayroll]")
          << QStringLiteral("[HolProfile]");
        return c;
    }();
    return columns;
}

const QStringList& Employee2UserFieldColumns()
{
    static const QStringList columns = [] {
        QStringList c = {QStringLiteral("[SurgeryAddress3]"), QStringLiteral("[SurgeryPostcode]")};
        c << Numbered("UserDefChar", 11, 20) << Numbered("UserDefNumber", 6, 10);
        return c;
    }();
    return columns;
}

QString EmployeeUserFieldSelect()
{
    return SelectList(EmployeeUserFieldColumns(), "[Employee]");
}

QString Employee2UserFieldSelect()
{
    return SelectList(Employee2UserFieldColumns(), "[Employee2]");
}
