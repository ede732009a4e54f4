/*
 * Builds the employee window's pages through one plain function per page class, so that code
 * needing a page can include the small header instead of every page's own. EmpPageFactories offers
 * the same functions as a table keyed by class name. Each call makes a new page with no parent,
 * which belongs to the caller until a parent takes it.
 */
#include "EmpPages.h"

#include "employee/AddressPage.h"
#include "employee/BankPage.h"
#include "employee/BenefitsPage.h"
#include "employee/EmpPageInitialJob.h"
#include "employee/LeaverPage.h"
#include "employee/MainPage.h"
#include "employee/MedicalPage.h"
#include "employee/NextOfKinPage.h"
#include "employee/PicturePage.h"
#include "employee/Work2Page.h"
#include "employee/WorkPage.h"

// clang-format off
CBasePage* CreateEmpPageMain() { return new CMainPage; }
CBasePage* CreateEmpPageAddress() { return new CAddressPage; }
CBasePage* CreateEmpPageNextOfKin() { return new CNextOfKinPage; }
CBasePage* CreateEmpPageMedical() { return new CMedicalPage; }
CBasePage* CreateEmpPagePicture() { return new CPicturePage; }
CBasePage* CreateEmpPageBank() { return new CBankPage; }
CBasePage* CreateEmpPageInitialJob() { return new CEmpPageInitialJob; }
CBasePage* CreateEmpPageWork() { return new CWorkPage; }
CBasePage* CreateEmpPageWork2() { return new CWork2Page; }
CBasePage* CreateEmpPageLeaver() { return new CLeaverPage; }
CBasePage* CreateEmpPageBenefits() { return new CBenefitsPage; }
// clang-format on

std::span<const EmpPageFactoryEntry> EmpPageFactories()
{
    // The returned span only points at this array, so it must be static to outlive the call. Names
    // and functions are paired by hand, and the entry order is what callers iterate in.
    static constexpr EmpPageFactoryEntry kFactories[] = {
        {"CMainPage", &CreateEmpPageMain},
        {"CAddressPage", &CreateEmpPageAddress},
        {"CNextOfKinPage", &CreateEmpPageNextOfKin},
        {"CMedicalPage", &CreateEmpPageMedical},
        {"CPicturePage", &CreateEmpPagePicture},
        {"CBankPage", &CreateEmpPageBank},
        {"CEmpPageInitialJob", &CreateEmpPageInitialJob},
        {"CWorkPage", &CreateEmpPageWork},
        {"CWork2Page", &CreateEmpPageWork2},
        {"CLeaverPage", &CreateEmpPageLeaver},
        {"CBenefitsPage", &CreateEmpPageBenefits},
    };
    return kFactories;
}
