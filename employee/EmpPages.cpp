#include "EmpPages.h"

#include "employee/EmpPage1.h"
#include "employee/EmpPage15.h"
#include "employee/EmpPage18.h"
#include "employee/EmpPage2.h"
#include "employee/EmpPage20.h"
#include "employee/EmpPage21.h"
#include "employee/EmpPage3.h"
#include "employee/EmpPage4.h"
#include "employee/EmpPage5.h"
#include "employee/EmpPageInitialJob.h"

CBasePage* CreateEmpPageMain() { return new CEmpPage1; }
CBasePage* CreateEmpPageAddress() { return new CEmpPage2; }
CBasePage* CreateEmpPageNextOfKin() { return new CEmpPage3; }
CBasePage* CreateEmpPageMedical() { return new CEmpPage20; }
CBasePage* CreateEmpPagePicture() { return new CEmpPage18; }
CBasePage* CreateEmpPageBank() { return new CEmpPage16; }
CBasePage* CreateEmpPageInitialJob() { return new CEmpPageInitialJob; }
CBasePage* CreateEmpPageWork() { return new CEmpPage4; }
CBasePage* CreateEmpPageWork2() { return new CEmpPage21; }
CBasePage* CreateEmpPageLeaver() { return new CEmpPage15; }
CBasePage* CreateEmpPageBenefits() { return new CEmpPage5; }

std::span<const EmpPageFactoryEntry> EmpPageFactories()
{
    static constexpr EmpPageFactoryEntry kFactories[] = {
        {"CEmpPage1", &CreateEmpPageMain},          {"CEmpPage2", &CreateEmpPageAddress},
        {"CEmpPage3", &CreateEmpPageNextOfKin},     {"CEmpPage20", &CreateEmpPageMedical},
        {"CEmpPage18", &CreateEmpPagePicture},      {"CEmpPage16", &CreateEmpPageBank},
        {"CEmpPageInitialJob", &CreateEmpPageInitialJob}, {"CEmpPage4", &CreateEmpPageWork},
        {"CEmpPage21", &CreateEmpPageWork2},        {"CEmpPage15", &CreateEmpPageLeaver},
        {"CEmpPage5", &CreateEmpPageBenefits},
    };
    return kFactories;
}
