/*
 * Declares once, as a list of rows, how the columns of [Employee] and [Employee2] map to record
 * members, pages and controls, and derives from that list the record binding, the page layouts and
 * the exchange of values. A row's pointer to member decides which record it belongs to, and Ref
 * turns it into a typed pointer into a given record. CEmpPageFieldValues keeps a page's own copy
 * of both records: Withhold sets what the user may not see, Load fills the copy, Exchange moves
 * values between copy and controls, and Store writes them back. The list is shared by pointer, so
 * it must not change once built.
 */
#include "EmployeeFields.h"

#include "employee/AddressPage.h"
#include "employee/BankPage.h"
#include "employee/BenefitsPage.h"
#include "employee/EmpPageBase.h"
#include "employee/EmpSet.h"
#include "employee/JobDlg.h"
#include "employee/LeaverPage.h"
#include "employee/MainPage.h"
#include "employee/MedicalPage.h"
#include "employee/NextOfKinPage.h"
#include "employee/PayHistDlg.h"
#include "employee/Work2Page.h"
#include "employee/WorkPage.h"
#include "framework/RecordExchange.h"
#include "framework/RecordFieldExchange.h"
#include "platform/ui/DataExchange.h"

#include <algorithm>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// The rows of CEmpSet come first and those of CEmpSet2 last, and binding and layout walk them in
// this order. A column name must keep its brackets, because Withhold and Value cut off its first
// and last character without looking. A row without an id, such as [nok1post], gets no control but
// is still loaded and stored with its page. A row with ownExchange is laid out like the others,
// but the page must move its value to and from the control itself.
std::vector<EmployeeField> DeclareEmployeeFields()
{
    using S = CEmpSet;
    // One field a row, as it is read: formatting a changed row would lay out the whole
    // declaration anew, every field's row with it.
    // clang-format off
    std::vector<EmployeeField> fields{
        {.column = u"[empid]"_s, .member = &S::m_empid, .page = EEmpPage::Main, .personal = false,
         .id = CMainPage::IDC_EMPID, .caption = u"&Employee ID:"_s, .captionId = CMainPage::IDC_LABEL_EMPID, .ownExchange = true, .factory = NumericEditFactory(), .place = {12, 16, 58, 50}},
        {.column = u"[Surname]"_s, .member = &S::m_Surname, .page = EEmpPage::Main, .personal = false,
         .id = CMainPage::IDC_SURNAME, .caption = u"&Surname:"_s, .captionId = CMainPage::IDC_LABEL_SURNAME, .length = 20, .capitals = true, .place = {12, 32, 58, 100}},
        {.column = u"[Firstname]"_s, .member = &S::m_Firstname, .page = EEmpPage::Main, .personal = false,
         .id = CMainPage::IDC_FORENAME, .caption = u"F&orename:"_s, .captionId = CMainPage::IDC_LABEL_FORENAME, .length = 15, .capitals = true, .place = {12, 48, 58, 100}},
        {.column = u"[Middle Names]"_s, .member = &S::m_Middle_Names,
         .page = EEmpPage::Main, .id = CMainPage::IDC_OTHER_NAMES, .caption = u"Other Names:"_s, .captionId = CMainPage::IDC_FIRST_DETAIL_LABEL, .length = 20, .capitals = true, .place = {12, 86, 58, 100}},
        {.column = u"[title]"_s, .member = &S::m_title,
         .page = EEmpPage::Main, .id = CMainPage::IDC_TITLE, .caption = u"Tit&le:"_s, .captionId = 1223, .input = FieldInput::Code, .codes = u"[v-title]"_s, .place = {176, 86, 50, 90, 80}},
        {.column = u"[dob]"_s, .member = &S::m_dob,
         .page = EEmpPage::Main, .id = CMainPage::IDC_DOB, .caption = u"DOB/Age:"_s, .captionId = 1224, .input = FieldInput::Date, .ownExchange = true, .place = {12, 102, 58, 50}},
        {.column = u"[status]"_s, .member = &S::m_status,
         .page = EEmpPage::Main, .id = CMainPage::IDC_STATUS, .caption = u"M&arital Status:"_s, .captionId = 1226, .input = FieldInput::Code, .codes = u"[v-status]"_s, .place = {176, 128, 50, 90, 80}},
        {.column = u"[sex]"_s, .member = &S::m_sex, .page = EEmpPage::Main}, // the page's Male and Female buttons
        {.column = u"[NIno]"_s, .member = &S::m_NIno,
         .page = EEmpPage::Main, .id = CMainPage::IDC_NINO, .caption = u"N&I Number:"_s, .captionId = 1225, .length = 20, .upper = true, .place = {12, 128, 58, 100}},
        {.column = u"[Nochild]"_s, .member = &S::m_Nochild,
         .page = EEmpPage::Main, .id = CMainPage::IDC_DEPENDANTS, .caption = u"De&pendants:"_s, .captionId = 1227, .ownExchange = true, .factory = NumericEditFactory(), .place = {12, 144, 58, 30}},
        {.column = u"[disabled]"_s, .member = &S::m_disabled,
         .page = EEmpPage::Main, .id = CMainPage::IDC_DISABLED, .caption = u"&Disabled"_s, .input = FieldInput::Check, .place = {12, 178, 0, 60, 10}},
        {.column = u"[regdisno]"_s, .member = &S::m_regdisno,
         .page = EEmpPage::Main, .id = CMainPage::IDC_REGNO, .caption = u"Reg. No:"_s, .captionId = CMainPage::IDC_LAST_DETAIL_LABEL, .length = 15, .place = {176, 176, 50, 90}},
        {.column = u"[nationality]"_s, .member = &S::m_nationality,
         .page = EEmpPage::Main, .id = CMainPage::IDC_NATIONALITY, .caption = u"Nationalit&y:"_s, .captionId = 1228, .input = FieldInput::Code, .codes = u"[v-nationality]"_s, .place = {176, 144, 50, 90, 80}},
        {.column = u"[ethnic]"_s, .member = &S::m_ethnic,
         .page = EEmpPage::Main, .id = CMainPage::IDC_ETHNIC, .caption = u"Ethnic Ori&gin:"_s, .captionId = 1229, .input = FieldInput::Code, .codes = u"[v-ethnic]"_s, .place = {12, 160, 58, 100, 80}},
        {.column = u"[religion]"_s, .member = &S::m_religion,
         .page = EEmpPage::Main, .id = CMainPage::IDC_RELIGION, .caption = u"Religion:"_s, .captionId = 1230, .input = FieldInput::Code, .codes = u"[v-religion]"_s, .place = {176, 160, 50, 90, 80}},
        {.column = u"[drivlic]"_s, .member = &S::m_drivlic,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_DRIVING_LICENCE, .caption = u"Dr&iving Licence"_s, .input = FieldInput::Check, .place = {12, 156, 0, 80, 10}},
        {.column = u"[licno]"_s, .member = &S::m_licno,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_LICENCE_NUMBER, .caption = u"&Licence Number:"_s, .length = 20, .upper = true, .place = {176, 154, 56, 84}},
        {.column = u"[carown]"_s, .member = &S::m_carown,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_CAR_OWNER, .caption = u"Car &Owner"_s, .input = FieldInput::Check, .place = {12, 172, 0, 80, 10}},
        {.column = u"[Carregno]"_s, .member = &S::m_Carregno,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_CAR_REG, .caption = u"Re&g. No."_s, .length = 10, .upper = true, .place = {176, 170, 56, 60}},
        {.column = u"[homeadd1]"_s, .member = &S::m_homeadd1,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_ADDRESS1, .caption = u"&Address:"_s, .length = 35, .capitals = true, .place = {12, 16, 58, 150}},
        {.column = u"[homeadd2]"_s, .member = &S::m_homeadd2,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_ADDRESS2, .length = 35, .capitals = true, .place = {12, 30, 58, 150}},
        {.column = u"[homeadd3]"_s, .member = &S::m_homeadd3,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_ADDRESS3, .length = 35, .capitals = true, .place = {12, 44, 58, 150}},
        {.column = u"[homeadd4]"_s, .member = &S::m_homeadd4,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_ADDRESS4, .length = 35, .capitals = true, .place = {12, 58, 58, 150}},
        {.column = u"[homeadd5]"_s, .member = &S::m_homeadd5,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_ADDRESS5, .length = 35, .capitals = true, .place = {12, 72, 58, 150}},
        {.column = u"[homepost]"_s, .member = &S::m_homepost,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_POSTCODE, .caption = u"Postcode:"_s, .length = 10, .upper = true, .place = {12, 88, 58, 60}},
        {.column = u"[homephone]"_s, .member = &S::m_homephone,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_HOME_PHONE, .caption = u"Home &Phone:"_s, .length = 15, .place = {12, 122, 58, 90}},
        {.column = u"[homeemail]"_s, .member = &S::m_homeemail,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_HOME_EMAIL, .caption = u"Home &E-mail:"_s, .length = 255, .place = {12, 138, 58, 150}},
        {.column = u"[hometype]"_s, .member = &S::m_hometype,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_HOME_STATUS, .caption = u"Home &Status:"_s, .input = FieldInput::Code, .codes = u"[v-hometype]"_s, .place = {176, 88, 50, 90, 80}},
        {.column = u"[dateemploy]"_s, .member = &S::m_dateemploy,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_DATE_COMMENCED, .caption = u"D&ate Commenced:"_s, .captionId = 1285, .input = FieldInput::Date, .ownExchange = true, .place = {12, 16, 72, 50}},
        {.column = u"[left]"_s, .member = &S::m_left,
         .page = EEmpPage::Leaver, .id = CLeaverPage::IDC_LEFT, .caption = u"&Left"_s, .input = FieldInput::Check, .place = {12, 16, 0, 60, 10}},
        {.column = u"[dateleft]"_s, .member = &S::m_dateleft,
         .page = EEmpPage::Leaver, .id = CLeaverPage::IDC_DATE_LEFT, .caption = u"D&ate Left:"_s, .input = FieldInput::Date, .place = {12, 32, 58, 50}},
        {.column = u"[leavereas]"_s, .member = &S::m_leavereas,
         .page = EEmpPage::Leaver, .id = CLeaverPage::IDC_REASON, .caption = u"Reaso&n:"_s, .input = FieldInput::Code, .codes = u"[v-leavereas]"_s, .place = {12, 48, 58, 120, 80}},
        {.column = u"[leavenotes]"_s, .member = &S::m_leavenotes,
         .page = EEmpPage::Leaver, .id = CLeaverPage::IDC_NOTES, .input = FieldInput::Memo, .place = {12, 92, 0, 306, 96}},
        {.column = u"[reemploy]"_s, .member = &S::m_reemploy,
         .page = EEmpPage::Leaver, .id = CLeaverPage::IDC_REEMPLOY, .caption = u"R&eemploy"_s, .input = FieldInput::Check, .place = {12, 64, 0, 60, 10}},
        {.column = u"[employtype]"_s, .member = &S::m_employtype,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_EMPLOY_TYPE, .caption = u"&Employment Type:"_s, .captionId = 1288, .input = FieldInput::Code, .codes = u"[v-employtype]"_s, .place = {12, 58, 72, 90, 80}},
        {.column = u"[holdays]"_s, .member = &S::m_holdays,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_HOLIDAYS, .caption = u"No. Of Days Holida&y:"_s, .captionId = 1289, .min = 0, .max = 366, .place = {12, 72, 72, 40}},
        {.column = u"[howrecruit]"_s, .member = &S::m_howrecruit,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_HOW_RECRUITED, .caption = u"How Rec&ruited:"_s, .length = 50, .place = {166, 74, 60, 90}},
        {.column = u"[recruit cost]"_s, .member = &S::m_recruit_cost,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_RECRUITMENT_COST, .caption = u"Recruitment C&ost:"_s, .currency = true, .place = {166, 90, 60, 60}},
        {.column = u"[intextno]"_s, .member = &S::m_intextno,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_EXTENSION, .caption = u"&Internal Extension:"_s, .captionId = 1290, .length = 15, .place = {12, 86, 72, 60}},
        {.column = u"[coemail]"_s, .member = &S::m_coemail,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_COMPANY_EMAIL, .caption = u"C&ompany E-mail:"_s, .captionId = 1291, .length = 255, .place = {12, 120, 72, 150}},
        {.column = u"[pensche]"_s, .member = &S::m_pensche,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_PENSION_SCHEME, .caption = u"&Pension Scheme"_s, .input = FieldInput::Check, .place = {12, 16, 0, 80, 10}},
        {.column = u"[pendateelig]"_s, .member = &S::m_pendateelig,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_PENSION_ELIGIBLE, .caption = u"Date Eligible Pen&."_s, .captionId = 1307, .input = FieldInput::Date, .place = {12, 28, 70, 50}},
        {.column = u"[pendatejoin]"_s, .member = &S::m_pendatejoin,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_PENSION_JOINED, .caption = u"Date &Joined Pen."_s, .captionId = 1308, .input = FieldInput::Date, .place = {160, 28, 66, 50}},
        {.column = u"[phi]"_s, .member = &S::m_phi,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_HEALTH_INSURANCE, .caption = u"Hea&lth Insurance"_s, .input = FieldInput::Check, .place = {12, 46, 0, 80, 10}},
        {.column = u"[phidetails]"_s, .member = &S::m_phidetails,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_PHI_DETAILS, .caption = u"PH&I Details:"_s, .captionId = 1309, .length = 50, .place = {12, 58, 70, 200}},
        {.column = u"[cocar]"_s, .member = &S::m_cocar,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_COMPANY_CAR, .caption = u"Co&mpany Car"_s, .input = FieldInput::Check, .place = {12, 112, 0, 70, 10}},
        {.column = u"[cocarreg]"_s, .member = &S::m_cocarreg,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_REGISTRATION, .caption = u"Re&gistration No."_s, .captionId = 1310, .length = 10, .upper = true, .place = {12, 124, 70, 60}},
        {.column = u"[cocarmake]"_s, .member = &S::m_cocarmake,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_MAKE_MODEL, .caption = u"Ma&ke && Model:"_s, .captionId = 1311, .length = 50, .place = {160, 124, 56, 100}},
        {.column = u"[perspetrol]"_s, .member = &S::m_perspetrol,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_PERSONAL_PETROL, .caption = u"Per&sonal Petrol"_s, .input = FieldInput::Check, .place = {12, 140, 0, 80, 10}},
        {.column = u"[paidbonus]"_s, .member = &S::m_paidbonus,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_BONUS, .caption = u"P&ay Bonus"_s, .input = FieldInput::Check, .place = {12, 78, 0, 60, 10}},
        {.column = u"[prp]"_s, .member = &S::m_prp,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_PROFIT_RELATED_PAY, .caption = u"Profit Related Pa&y"_s, .input = FieldInput::Check, .place = {100, 78, 0, 90, 10}},
        {.column = u"[portphone]"_s, .member = &S::m_portphone, .page = EEmpPage::Benefits},
        {.column = u"[portno]"_s, .member = &S::m_portno,
         .page = EEmpPage::Address, .id = CAddressPage::IDC_MOBILE, .caption = u"&Mobile:"_s, .length = 15, .place = {176, 122, 50, 90}},
        {.column = u"[commissiondets]"_s, .member = &S::m_commissiondets,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_COMMISSION, .caption = u"C&ommission:"_s, .captionId = 1312, .length = 50, .place = {12, 154, 70, 200}},
        {.column = u"[otherbens]"_s, .member = &S::m_otherbens,
         .page = EEmpPage::Benefits, .id = CBenefitsPage::IDC_OTHER_BENEFITS, .caption = u"Oth&er Benefits:"_s, .captionId = 1313, .length = 50, .place = {12, 170, 70, 200}},
        {.column = u"[bankname]"_s, .member = &S::m_bankname,
         .page = EEmpPage::Bank, .id = CBankPage::IDC_BANK_NAME, .caption = u"Na&me:"_s, .length = 50, .place = {12, 16, 58, 200}},
        {.column = u"[bankadd1]"_s, .member = &S::m_bankadd1,
         .page = EEmpPage::Bank, .id = CBankPage::IDC_BANK_ADDRESS1, .caption = u"Addr&ess:"_s, .length = 35, .place = {12, 32, 58, 150}},
        {.column = u"[bankadd2]"_s, .member = &S::m_bankadd2,
         .page = EEmpPage::Bank, .id = CBankPage::IDC_BANK_ADDRESS2, .length = 35, .place = {12, 46, 58, 150}},
        {.column = u"[bankadd3]"_s, .member = &S::m_bankadd3,
         .page = EEmpPage::Bank, .id = CBankPage::IDC_BANK_ADDRESS3, .length = 35, .place = {12, 60, 58, 150}},
        {.column = u"[bankadd4]"_s, .member = &S::m_bankadd4,
         .page = EEmpPage::Bank},
        {.column = u"[bankpost]"_s, .member = &S::m_bankpost,
         .page = EEmpPage::Bank, .id = CBankPage::IDC_BANK_POSTCODE, .caption = u"&Postcode:"_s, .length = 10, .upper = true, .place = {12, 76, 58, 60}},
        {.column = u"[banksort]"_s, .member = &S::m_banksort,
         .page = EEmpPage::Bank, .id = CBankPage::IDC_SORT_CODE, .caption = u"&Sort Code:"_s, .mask = IDS_SORT_CODE_MASK, .place = {12, 110, 58, 50}},
        {.column = u"[bankacc]"_s, .member = &S::m_bankacc,
         .page = EEmpPage::Bank, .id = CBankPage::IDC_ACCOUNT_CODE, .caption = u"&Account Code:"_s, .length = 15, .place = {12, 126, 58, 90}},
        {.column = u"[nok1name]"_s, .member = &S::m_nok1name,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK1_NAME, .caption = u"N&ame:"_s, .captionId = 1304, .length = 35, .capitals = true, .place = {12, 16, 58, 150}},
        {.column = u"[nok1rel]"_s, .member = &S::m_nok1rel,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK1_REL, .caption = u"Re&lationship:"_s, .captionId = 1295, .input = FieldInput::Code, .codes = u"[v-relation]"_s, .place = {12, 31, 58, 100, 80}},
        {.column = u"[nok1address1]"_s, .member = &S::m_nok1address1,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK1_ADDRESS1, .caption = u"Addre&ss:"_s, .captionId = 1296, .length = 50, .capitals = true, .place = {12, 46, 58, 200}},
        {.column = u"[nok1address2]"_s, .member = &S::m_nok1address2,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK1_ADDRESS2, .length = 50, .capitals = true, .place = {12, 60, 58, 200}},
        {.column = u"[nok1address3]"_s, .member = &S::m_nok1address3,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK1_ADDRESS3, .length = 50, .capitals = true, .place = {12, 74, 58, 200}},
        {.column = u"[nok1address4]"_s, .member = &S::m_nok1address4, .page = EEmpPage::NextOfKin},
        {.column = u"[nok1post]"_s, .member = &S::m_nok1post, .page = EEmpPage::NextOfKin},
        {.column = u"[nok1homeph]"_s, .member = &S::m_nok1homeph,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK1_HOME_PHONE, .caption = u"Ho&me Phone:"_s, .captionId = 1297, .length = 15, .place = {12, 88, 58, 80}},
        {.column = u"[nok1workph]"_s, .member = &S::m_nok1workph,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK1_WORK_PHONE, .caption = u"Wor&k Phone:"_s, .captionId = 1298, .length = 15, .place = {160, 88, 50, 80}},
        {.column = u"[nok2name]"_s, .member = &S::m_nok2name,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK2_NAME, .caption = u"Nam&e:"_s, .captionId = 1299, .length = 35, .capitals = true, .place = {12, 118, 58, 150}},
        {.column = u"[nok2rel]"_s, .member = &S::m_nok2rel,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK2_REL, .caption = u"Relat&ionship:"_s, .captionId = 1300, .input = FieldInput::Code, .codes = u"[v-relation]"_s, .place = {12, 133, 58, 100, 80}},
        {.column = u"[nok2address1]"_s, .member = &S::m_nok2address1,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK2_ADDRESS1, .caption = u"Address:"_s, .captionId = 1301, .length = 50, .capitals = true, .place = {12, 148, 58, 200}},
        {.column = u"[nok2address2]"_s, .member = &S::m_nok2address2,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK2_ADDRESS2, .length = 50, .capitals = true, .place = {12, 162, 58, 200}},
        {.column = u"[nok2address3]"_s, .member = &S::m_nok2address3,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK2_ADDRESS3, .length = 50, .capitals = true, .place = {12, 176, 58, 200}},
        {.column = u"[nok2address4]"_s, .member = &S::m_nok2address4, .page = EEmpPage::NextOfKin},
        {.column = u"[nok2post]"_s, .member = &S::m_nok2post, .page = EEmpPage::NextOfKin},
        {.column = u"[nok2homeph]"_s, .member = &S::m_nok2homeph,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK2_HOME_PHONE, .caption = u"Home &Phone:"_s, .captionId = 1302, .length = 15, .place = {12, 190, 58, 80}},
        {.column = u"[nok2workph]"_s, .member = &S::m_nok2workph,
         .page = EEmpPage::NextOfKin, .id = CNextOfKinPage::IDC_NOK2_WORK_PHONE, .caption = u"W&ork Phone:"_s, .captionId = 1303, .length = 15, .place = {160, 190, 50, 80}},
        {.column = u"[picFileName]"_s, .member = &S::m_picFileName, .page = EEmpPage::Picture}, // no control: the page draws it
        {.column = u"[LocCode]"_s, .member = &S::m_LocCode,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_LOCATION, .caption = u"&Location:"_s, .captionId = 1182, .input = FieldInput::Code, .place = {180, 152, 46, 90, 80}},
        {.column = u"[DeptCode]"_s, .member = &S::m_DeptCode,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_DEPARTMENT, .caption = u"Depart&ment:"_s, .captionId = 1181, .input = FieldInput::Code, .place = {12, 152, 72, 90, 80}},
        {.column = u"[SecLevel]"_s, .member = &S::m_SecLevel,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_SECURITY_LEVEL, .caption = u"&Security Level:"_s, .captionId = 1183, .min = 0, .max = 999, .factory = NumericEditFactory(), .place = {12, 168, 72, 30}},
        {.column = u"[ReportsTo]"_s, .member = &S::m_ReportsTo,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_REPORTS_TO, .caption = u"Re&ports To:"_s, .captionId = 1356, .ownExchange = true, .factory = NumericEditFactory(), .place = {12, 136, 72, 50}},
        {.column = u"[FixedTermEndDate]"_s, .member = &S::m_FixedTermEndDate,
         .page = EEmpPage::Work, .id = CWorkPage::IDC_FIXED_TERM_END, .caption = u"Fi&xed Term End Date:"_s, .captionId = 1462, .input = FieldInput::Date, .ownExchange = true, .place = {12, 44, 72, 50}},
        {.column = u"[WDSunday]"_s, .member = &S::m_WDSunday,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_SUNDAY, .caption = u"Sunday:"_s, .input = FieldInput::Code, .options = {.sort = true}, .control = ControlKind::ComboList,
         .place = {12, 100, 48, 80, 80}},
        {.column = u"[WDMonday]"_s, .member = &S::m_WDMonday,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_MONDAY, .caption = u"Monday:"_s, .input = FieldInput::Code, .options = {.sort = true}, .control = ControlKind::ComboList,
         .place = {12, 16, 48, 80, 80}},
        {.column = u"[WDTuesday]"_s, .member = &S::m_WDTuesday,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_TUESDAY, .caption = u"Tuesday:"_s, .input = FieldInput::Code, .options = {.sort = true}, .control = ControlKind::ComboList,
         .place = {12, 30, 48, 80, 80}},
        {.column = u"[WDWednesday]"_s, .member = &S::m_WDWednesday,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_WEDNESDAY, .caption = u"Wednesday:"_s, .input = FieldInput::Code, .options = {.sort = true}, .control = ControlKind::ComboList,
         .place = {12, 44, 48, 80, 80}},
        {.column = u"[WDThursday]"_s, .member = &S::m_WDThursday,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_THURSDAY, .caption = u"Thursday:"_s, .input = FieldInput::Code, .options = {.sort = true}, .control = ControlKind::ComboList,
         .place = {12, 58, 48, 80, 80}},
        {.column = u"[WDFriday]"_s, .member = &S::m_WDFriday,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_FRIDAY, .caption = u"Friday:"_s, .input = FieldInput::Code, .options = {.sort = true}, .control = ControlKind::ComboList,
         .place = {12, 72, 48, 80, 80}},
        {.column = u"[WDSaturday]"_s, .member = &S::m_WDSaturday,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_SATURDAY, .caption = u"Saturday:"_s, .input = FieldInput::Code, .options = {.sort = true}, .control = ControlKind::ComboList,
         .place = {12, 86, 48, 80, 80}},
        {.column = u"[KnownAs]"_s, .member = &S::m_KnownAs,
         .page = EEmpPage::Main, .id = CMainPage::IDC_KNOWN_AS, .caption = u"&Known As:"_s, .captionId = CMainPage::IDC_LABEL_KNOWN_AS, .length = 50, .place = {176, 48, 50, 90}},
        {.column = u"[BankAccountName]"_s, .member = &S::m_BankAccountName,
         .page = EEmpPage::Bank, .id = CBankPage::IDC_ACCOUNT_NAME, .caption = u"Acc&ount Name:"_s, .place = {12, 142, 58, 200}},
        {.column = u"[DoctorsName]"_s, .member = &S::m_DoctorsName,
         .page = EEmpPage::Medical, .id = CMedicalPage::IDC_DOCTORS_NAME, .caption = u"Na&me:"_s, .place = {12, 16, 50, 150}},
        {.column = u"[SurgeryAddress1]"_s, .member = &S::m_SurgeryAddress1,
         .page = EEmpPage::Medical, .id = CMedicalPage::IDC_SURGERY_ADDRESS1, .caption = u"&Address:"_s, .place = {12, 48, 50, 150}},
        {.column = u"[SurgeryAddress2]"_s, .member = &S::m_SurgeryAddress2,
         .page = EEmpPage::Medical, .id = CMedicalPage::IDC_SURGERY_ADDRESS2, .place = {12, 62, 50, 150}},
        {.column = u"[SurgeryTelephone]"_s, .member = &S::m_SurgeryTelephone,
         .page = EEmpPage::Medical, .id = CMedicalPage::IDC_PHONE1, .caption = u"P&hone 1:"_s, .place = {12, 32, 50, 90}},
    };
    // Column names count from 1 and the array from 0: i = 0 gives [UserDefChar1] in
    // m_UserDefChar[0], and i = 9 gives [UserDefChar10] in m_UserDefChar[9]. The rows name no page
    // and no control, so they are bound with the record but not laid out by AddEmployeeFields.
    for (int i = 0; i < 10; ++i)
        fields.push_back({.column = u"[UserDefChar%1]"_s.arg(i + 1), .member = &S::m_UserDefChar, .index = i});
    // The same shift by one for the numbers: i = 4 gives [UserDefNumber5] in m_UserDefNumber[4].
    // The loop's bound must not exceed the array's size, since Ref indexes the array without a
    // check.
    for (int i = 0; i < 5; ++i)
        fields.push_back({.column = u"[UserDefNumber%1]"_s.arg(i + 1), .member = &S::m_UserDefNumber, .index = i});
    // These columns are also members of CEmpSet, added after the loops so that they follow the
    // user-defined ones in the list and thus in the binding. [HolProfile] names neither page nor
    // control: it is here to be bound with the rest of its record.
    fields.insert(fields.end(), {
        {.column = u"[SurgeryTelephone2]"_s, .member = &S::m_SurgeryTelephone2,
         .page = EEmpPage::Medical, .id = CMedicalPage::IDC_PHONE2, .caption = u"Ph&one 2:"_s, .place = {170, 32, 50, 90}},
        {.column = u"[PayrollID]"_s, .member = &S::m_PayrollID,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_PAYROLL_NUMBER, .caption = u"&Payroll Number:"_s, .length = 20, .place = {166, 32, 60, 90}},
        {.column = u"[IncludeInPayroll]"_s, .member = &S::m_IncludeInPayroll,
         .page = EEmpPage::Work2, .id = CWork2Page::IDC_INCLUDE_IN_PAYROLL, .caption = u"&Include in Payroll"_s, .input = FieldInput::Check, .place = {166, 16, 0, 100, 10}},
        {.column = u"[HolProfile]"_s, .member = &S::m_HolProfile},    });

    using S2 = CEmpSet2;
    // From here on the members are those of CEmpSet2, which alone puts the rows in [Employee2].
    // [empid] is therefore declared a second time, for the key of the second record, and a search
    // of the list by column name has to tell the two apart with InSecondRow. The Medical page
    // draws on both records: its first two address lines are in [Employee], the third in
    // [Employee2].
    const EEmpPage medical = EEmpPage::Medical;
    fields.insert(fields.end(), {
        {.column = u"[empid]"_s, .member = &S2::m_empid},
        {.column = u"[SurgeryAddress3]"_s, .member = &S2::m_SurgeryAddress3,
         .page = medical, .id = CMedicalPage::IDC_SURGERY_ADDRESS3, .place = {12, 76, 50, 150}},
        {.column = u"[SurgeryPostcode]"_s, .member = &S2::m_SurgeryPostcode,
         .page = medical, .id = CMedicalPage::IDC_SURGERY_POSTCODE, .caption = u"&Postcode:"_s, .upper = true, .place = {12, 90, 50, 60}},
        {.column = u"[MedicalNotes]"_s, .member = &S2::m_MedicalNotes,
         .page = medical, .id = CMedicalPage::IDC_MEDICAL_NOTES, .input = FieldInput::Memo, .place = {12, 120, 0, 306, 70}},
    });
    // The second record carries the numbering on while its array starts again at 0: i = 0 gives
    // [UserDefChar11] in CEmpSet2's m_UserDefChar[0], and i = 9 gives [UserDefChar20] in
    // m_UserDefChar[9].
    for (int i = 0; i < 10; ++i)
        fields.push_back({.column = u"[UserDefChar%1]"_s.arg(i + 11), .member = &S2::m_UserDefChar, .index = i});
    // Here the names go on from 6: i = 0 gives [UserDefNumber6] in m_UserDefNumber[0], and i = 4
    // gives [UserDefNumber10] in m_UserDefNumber[4].
    for (int i = 0; i < 5; ++i)
        fields.push_back({.column = u"[UserDefNumber%1]"_s.arg(i + 6), .member = &S2::m_UserDefNumber, .index = i});
    // clang-format on
    return fields;
}

} // namespace

// ---- one field ------------------------------------------------------------------

bool EmployeeField::InSecondRow() const
{
    // The answer comes from the type of the member pointer alone, so no row has to state its table
    // and the two cannot disagree.
    return std::visit(
        [](auto member) {
            using M = decltype(member);
            // The member types of CEmpSet2 are listed one by one, and a type not listed counts as
            // the first record. When a CEmpSet2 member of a new type, say a bool, is added to the
            // declaration, it has to be added here too: Ref takes the record from the pointer's
            // class, so BindEmployeeFields for CEmpSet would otherwise ask it for a record it
            // passes as null.
            return std::is_same_v<
                       M,
                       QString
                           CEmpSet2::*> || std::is_same_v<M, long CEmpSet2::*> || std::is_same_v<M, double CEmpSet2::*> || std::is_same_v<M, QString(CEmpSet2::*)[10]> || std::is_same_v<M, double(CEmpSet2::*)[5]>;
        },
        member);
}

// Hands the shared field functions (ColumnLengthOf, ExchangeField) the part of the declaration
// they work with. The mask, currency, capitals and fixed control settings are not carried over, so
// AddEmployeeFields and Exchange look at those on the field itself. The rule is a fresh copy at
// each call; changing it leaves the declaration as it was.
CFieldRule EmployeeField::Rule() const
{
    CFieldRule rule;
    rule.column = column;
    rule.bind = bind;
    rule.id = id;
    rule.caption = caption;
    rule.input = input;
    rule.length = length;
    rule.options = options;
    rule.factory = factory;
    rule.min = min;
    rule.max = max;
    return rule;
}

namespace {

// Gives the address of one value in a record: the element at `index` for an array member, the
// member itself otherwise, where `index` is ignored. With m_UserDefChar and index 3 the result
// points to the fourth string. The record must not be null, and the pointer lasts no longer than
// the record.
template <class Set, class M>
EmpValueRef RefIn(Set* row, M member, int index)
{
    // The choice must be made at compile time, because the indexed form would not compile for a
    // plain long or double member. The reference is removed first, since the type of a member
    // reached through a pointer is a reference and would not count as an array.
    if constexpr (std::is_array_v<std::remove_reference_t<decltype(row->*member)>>)
        return &(row->*member)[index];
    else
        return &(row->*member);
}

// Left undefined on purpose for the general case, so that using it with anything but a pointer to
// a data member fails to compile.
template <class M>
struct RowOf;
// Takes the record's class out of a pointer to member: `long CEmpSet::*` gives CEmpSet, and a
// pointer to an array of ten strings in CEmpSet2 gives CEmpSet2, with T standing for the whole
// array type.
template <class T, class Set>
struct RowOf<T Set::*> {
    using type = Set;
};

} // namespace

// Returns a typed pointer to this field's value in whichever of the two records declares it. A
// caller with one record passes null for the other and filters the fields by InSecondRow first; a
// caller with both can pass any field. The pointer allows writing, so a caller that has only a
// const record must take care of that itself, as Load does.
EmpValueRef EmployeeField::Ref(CEmpSet* set, CEmpSet2* set2) const
{
    return std::visit(
        [&](auto m) -> EmpValueRef {
            using Row = typename RowOf<decltype(m)>::type;
            // The pointer has the type of the field's own record, so the branches below must be
            // compiled selectively: an assignment from the other record's type would not compile
            // even if it were not reached.
            Row* row = nullptr;
            if constexpr (std::is_same_v<Row, CEmpSet>)
                row = set;
            else
                row = set2;
            // With the record missing, the result is a null string pointer whatever type the field
            // has, so holds_alternative says nothing about the field then. The binding, exchange
            // and copy below dereference the result without a test and depend on passing the right
            // record.
            if (!row)
                return static_cast<QString*>(nullptr);
            return RefIn(row, m, index);
        },
        member);
}

// Gives the notification code that means the user has changed this field's control; IsUserChange
// compares it with the code a control sends.
int EmployeeField::ChangeCode() const
{
    // This test stands before the switch so that a currency field, such as [recruit cost], answers
    // 0 whatever its input kind is.
    if (currency)
        return 0;
    // A tick box reports a click and a code list a new selection. The rest, among them text, date
    // and memo fields, report a change of their text.
    switch (input) {
    case FieldInput::Check:
        return BN_CLICKED;
    case FieldInput::Code:
        return CBN_SELCHANGE;
    default:
        return EN_CHANGE;
    }
}

// ---- the declaration ------------------------------------------------------------

const std::vector<EmployeeField>& EmployeeFields()
{
    // A text field's length is its column's (a field may declare a shorter one of its own); a
    // masked edit's and a list of fixed choices' are their own.
    static const std::vector<EmployeeField> fields = [] {
        // The list is built on the first call and kept for the rest of the program; the language
        // makes sure that happens once even if threads call together. Lengths are settled here,
        // before anyone can take a pointer to a row.
        std::vector<EmployeeField> declared = DeclareEmployeeFields();
        // The rule passed on already holds the length the row declares, and the table name follows
        // from the member, so [MedicalNotes] is looked up in [Employee2]. [banksort], which has a
        // mask, and the seven weekday lists, which set their own control, are passed over.
        for (EmployeeField& f : declared)
            if (!f.mask && !f.control)
                f.length =
                    ColumnLengthOf(f.Rule(), f.InSecondRow() ? QStringLiteral("[Employee2]") : QStringLiteral("[Employee]"));
        return declared;
    }();
    // EmployeePageFields and CEmpPageFieldValues keep pointers to the elements, and IsWithheld
    // compares such pointers. The vector is const from here on, so they stay valid.
    return fields;
}

// Picks the fields of a page that have a control, in the order of the declaration. Columns without
// one, such as [sex] or [bankadd4], are left out, so this list serves layout and exchange but not
// the copying of a page's values. The result is empty for a page with no declared fields, and its
// pointers lead into the shared list.
std::vector<const EmployeeField*> EmployeePageFields(EEmpPage page)
{
    std::vector<const EmployeeField*> out;
    for (const EmployeeField& f : EmployeeFields())
        if (f.page == page && f.HasControl())
            out.push_back(&f);
    return out;
}

// Passes each [Employee] column on with the address of its member in `set`, in declaration order.
// The visit unwraps the typed pointer, so BindColumn gets the member by reference in its real
// type.
void BindEmployeeFields(CFieldExchange* pFX, CEmpSet& set)
{
    // The test on InSecondRow has to come before Ref: for a field of the other record the null
    // argument would yield a null pointer, which the lambda dereferences.
    for (const EmployeeField& f : EmployeeFields())
        if (!f.InSecondRow())
            std::visit([&](auto* value) { BindColumn(pFX, f.column, f.input, f.bind, *value); }, f.Ref(&set, nullptr));
}

// The counterpart for [Employee2], with the filter and the null argument the other way round.
// Between the two overloads each declared row is bound once, including the [empid] of each record.
void BindEmployeeFields(CFieldExchange* pFX, CEmpSet2& set)
{
    for (const EmployeeField& f : EmployeeFields())
        if (f.InSecondRow())
            std::visit([&](auto* value) { BindColumn(pFX, f.column, f.input, f.bind, *value); }, f.Ref(nullptr, &set));
}

// Counts the columns the matching BindEmployeeFields overload binds, whether or not they have a
// control. For the second record that is 19: four named columns, ten user-defined texts and five
// user-defined numbers.
int EmployeeFieldCount(bool secondRow)
{
    return static_cast<int>(std::count_if(EmployeeFields().begin(), EmployeeFields().end(),
                                          [secondRow](const EmployeeField& f) { return f.InSecondRow() == secondRow; }));
}

// ---- what a window shows from the employee's other tables ------------------------

std::span<const EmpShownField> EmpShownFields()
{
    using P = EEmpPage;
    using W = CWorkPage;
    // The Work page shows neither post nor pay to a user who may not see the jobs.
    static const EmpShownField fields[] = {
        {W::IDD, W::IDC_POST, W::IDC_LABEL_POST, "e-jobs", "position"},
        {W::IDD, W::IDC_SHIFT, W::IDC_LABEL_SHIFT, "e-jobs", "Shift"},
        {W::IDD, W::IDC_WORKING_HOURS, W::IDC_LABEL_HOURS, "e-jobs", "HoursPerWeek"},
        {W::IDD, W::IDC_SALARY_BAND, W::IDC_LABEL_BAND, "e-jobs", "SalaryBand"},
        {W::IDD, W::IDC_PAY, W::IDC_LABEL_PAY, "e-payhist", "pay", {P::JobHistory}},
        {W::IDD, W::IDC_PAY_PERIOD, 0, "e-payhist", "period", {P::JobHistory}, true},
        {CJobDlg::IDD, CJobDlg::IDC_PAY, 0, "e-payhist", "pay"},
        {CJobDlg::IDD, CJobDlg::IDC_PERIOD, 0, "e-payhist", "period"},
        {CPayHistDlg::IDD, CPayHistDlg::IDC_POST, 0, "e-jobs", "position"},
    };
    // The span refers to the static array, so it, and a pointer to one of its entries, can be kept
    // after the call.
    return fields;
}

// ---- a page's controls ----------------------------------------------------------

void AddEmployeeFields(CEmpPageTemplate& t, EEmpPage page)
{
    // Turns the page's declared fields into controls of the template. They are added in the order
    // of the columns, which is not the order on screen: on the Work 2 page [WDSunday] is declared
    // first but stands at y = 100, below [WDMonday] at y = 16. ToReadingOrder at the end closes
    // the batch begun here, so both calls must stay around the loop.
    t.BeginDeclared();
    for (const EmployeeField* f : EmployeePageFields(page)) {
        const CFieldRule rule = f->Rule();
        ControlOptions options = f->options;
        // The rule's factory is the starting point, and the first setting that applies below
        // replaces it: capitals, then mask, currency and fixed control. The length reaches the
        // control in one of two ways, through the factory for a capitals field or as maxLength for
        // a field with none of these settings. A fixed control clears the factory, and a length of
        // 0 sets no limit.
        CControlSpec::Factory factory = rule.Factory();
        if (f->capitals)
            factory = CapitalEditFactory(f->length);
        else if (f->mask)
            factory = MaskEditFactory(f->mask);
        else if (f->currency)
            factory = CurrencyEditFactory(true);
        else if (f->control)
            factory = {};
        else if (f->length > 0)
            options.maxLength = f->length;
        // A control named by the field wins, which makes the weekday fields plain ComboList
        // controls. Otherwise having a factory means a custom control, and only a field without
        // one takes the kind its rule gives.
        const ControlKind kind = f->control ? *f->control : factory ? ControlKind::Custom : rule.Kind();
        // The gap is the distance from the caption's left edge to the control. A tick box carries
        // its caption itself, and a field without a caption has no label, so both are placed
        // directly at x + gap: [homeadd2] with {12, 30, 58, 150} starts at x = 70, y = 30 and is
        // 150 wide. Other fields get a label too, under kNoId when no captionId is declared.
        const EmpFieldPlace& p = f->place;
        if (f->input == FieldInput::Check || f->caption.isEmpty())
            t.Add(f->id, kind, QRect(p.x + p.gap, p.y, p.width, p.height), f->input == FieldInput::Check ? f->caption : QString(),
                  options, factory);
        else
            t.Field(f->captionId ? f->captionId : kNoId, f->caption, p.x, p.y, p.gap, f->id, kind, p.width, options, factory,
                    p.height);
    }
    // Has to come after the last field, when the whole batch is there to be put in order.
    t.ToReadingOrder();
}

// ---- a page's values ------------------------------------------------------------

CEmpPageFieldValues::CEmpPageFieldValues(EEmpPage page)
    : m_fields(EmployeePageFields(page)), m_row(std::make_unique<CEmpSet>()), m_row2(std::make_unique<CEmpSet2>())
{
    // m_held takes every field of the page, m_fields only those with a control. The difference
    // matters for columns like [sex], which the page handles with its own buttons: they must be
    // loaded and stored with the rest though the exchange passes them by.
    for (const EmployeeField& f : EmployeeFields())
        if (f.page == page)
            m_held.push_back(&f);
}

// Defined here, where CEmpSet and CEmpSet2 are complete types, as unique_ptr needs in order to
// destroy them.
CEmpPageFieldValues::~CEmpPageFieldValues() = default;

// Moves values between the page's controls and its own copy of the records, in the direction
// m_bSaveAndValidate gives. The employee's document is not touched: what is read from the controls
// waits in the copy until Store.
void CEmpPageFieldValues::Exchange(CDataExchange* pDX)
{
    // Fields with ownExchange, such as [dob] and [ReportsTo], are skipped in both directions and
    // are left to the page. A withheld field is skipped on saving alone.
    for (const EmployeeField* f : m_fields) {
        // A field withheld shows its emptied value and takes nothing back.
        if (f->ownExchange || (pDX->m_bSaveAndValidate && IsWithheld(f)))
            continue;
        // Points into the page's copy. Both records are passed, so the result is not null for any
        // field.
        const EmpValueRef value = f->Ref(m_row.get(), m_row2.get());
        // Masked and currency fields go before the general exchange, because the rule built below
        // says nothing of either setting. The type is tested first since std::get throws when the
        // variant holds another one.
        if (f->mask && std::holds_alternative<QString*>(value)) {
            DDX_MaskEdit(pDX, f->id, *std::get<QString*>(value));
            continue;
        }
        // Only a double can take this path; a currency field of another type would fall through to
        // the general exchange.
        if (f->currency && std::holds_alternative<double*>(value)) {
            DDX_CurrencyEdit(pDX, f->id, *std::get<double*>(value));
            continue;
        }
        // The visit picks the ExchangeField for the value's real type, so a new member type in the
        // variant needs one that accepts it.
        const CFieldRule rule = f->Rule();
        std::visit([&](auto* v) { ExchangeField(pDX, rule, *v); }, value);
    }
}

namespace {

// Copies one value between two records. Both references must come from the same field and be
// non-null, as they do in Load and Store.
void Copy(const EmpValueRef& from, const EmpValueRef& to)
{
    std::visit(
        [](auto* source, auto* target) {
            // Visiting two variants compiles every pairing of their types, most of which could not
            // be assigned sensibly. Unequal types are therefore skipped, and such a call would
            // copy nothing and report nothing.
            if constexpr (std::is_same_v<decltype(source), decltype(target)>)
                *target = *source;
        },
        from, to);
}

} // namespace

// Fills the page's copy from the document. Withhold must be called first: it only marks fields,
// and a value already loaded stays in the copy, where Exchange would show it, until the next Load.
void CEmpPageFieldValues::Load(const CEmpSet& set, const CEmpSet2& set2)
{
    // The document's rows are only read.
    auto* row = const_cast<CEmpSet*>(&set);
    // Ref takes pointers that allow writing, hence the casts. Both records serve below only as the
    // source of Copy.
    auto* row2 = const_cast<CEmpSet2*>(&set2);
    // A withheld field is reset to the empty value of its type, an empty string or 0, instead of
    // being skipped. That also removes a value left from an employee loaded earlier.
    for (const EmployeeField* f : m_held) {
        if (IsWithheld(f))
            std::visit([](auto* value) { *value = std::remove_pointer_t<decltype(value)>{}; }, f->Ref(m_row.get(), m_row2.get()));
        else
            Copy(f->Ref(row, row2), f->Ref(m_row.get(), m_row2.get()));
    }
}

// Writes the copy back into the document, including the page's columns that have no control. It
// takes the copy as it stands, so the controls must have been saved through Exchange before.
void CEmpPageFieldValues::Store(CEmpSet& set, CEmpSet2& set2) const
{
    // Withheld fields were emptied by Load. Without this test, storing the page would overwrite
    // the employee's real values with blanks.
    for (const EmployeeField* f : m_held)
        if (!IsWithheld(f))
            Copy(f->Ref(m_row.get(), m_row2.get()), f->Ref(&set, &set2));
}

// Marks the page's fields whose columns are in the set, which must hold names in lower case
// without brackets, as HiddenEmployeeColumns gives them. "[Middle Names]" is cut to "Middle Names"
// and compared as "middle names". Columns of other pages in the set have no effect.
void CEmpPageFieldValues::Withhold(const QSet<QString>& columns)
{
    // Each call replaces the earlier choice rather than adding to it, so an empty set withholds
    // nothing.
    m_withheld.clear();
    for (const EmployeeField* f : m_held)
        if (columns.contains(f->column.sliced(1).chopped(1).toLower()))
            m_withheld.push_back(f);
}

// Compares addresses, not column names. That works because m_held, m_fields and m_withheld all
// point into the one list EmployeeFields returns; a copy of a field would not be recognised.
bool CEmpPageFieldValues::IsWithheld(const EmployeeField* field) const
{
    return std::find(m_withheld.begin(), m_withheld.end(), field) != m_withheld.end();
}

// Collects the numbers of the controls and labels that belong to withheld fields, so that the page
// can treat a field and its caption alike.
std::vector<int> CEmpPageFieldValues::WithheldIds() const
{
    std::vector<int> ids;
    for (const EmployeeField* f : m_withheld) {
        // A withheld column may have no control, like [sex]; the page has to deal with its own
        // buttons for it.
        if (f->id)
            ids.push_back(f->id);
        // 0 means that no number is declared for the label, and there is none to report.
        if (f->captionId)
            ids.push_back(f->captionId);
    }
    return ids;
}

// Tells whether a notification means that the user has edited one of the page's declared fields;
// both the control and the code must match. For CWorkPage::IDC_LOCATION, a code list,
// CBN_SELCHANGE gives true and EN_CHANGE false.
bool CEmpPageFieldValues::IsUserChange(int id, int code) const
{
    // Fields with ownExchange count here as well, as m_fields leaves out only those without a
    // control.
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [&](const EmployeeField* f) { return f->id == id && f->ChangeCode() == code; });
}

// Reads one value from the page's copy, as last loaded or exchanged, so text still being typed is
// not seen. The column is given without brackets and, unlike in Withhold, in its exact case:
// "DeptCode" finds [DeptCode] and "deptcode" does not.
std::optional<QVariant> CEmpPageFieldValues::Value(QStringView column) const
{
    // A withheld field is passed over, so a caller cannot mistake its emptied value for a real
    // one.
    for (const EmployeeField* f : m_held)
        if (QStringView(f->column).sliced(1).chopped(1) == column && !IsWithheld(f))
            return std::visit([](auto* value) { return QVariant::fromValue(*value); }, f->Ref(m_row.get(), m_row2.get()));
    // Nothing is returned both for a withheld column and for one the page does not hold; a column
    // that is merely blank gives a value instead, such as an empty string.
    return std::nullopt;
}
