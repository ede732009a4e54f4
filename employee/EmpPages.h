#pragma once

#include <span>

class CBasePage;

// The factories of the employee window's own pages, for its page table. Each makes a page
// without a parent (the sheet takes it); the comment gives the page's tab title.
//
// What the pages expect of the window: each finds its document through LoadFromRecord,
// SetEmpDoc, or else GetActiveEmpDoc when it first needs it; the Main page is the
// CEmpIdField and the Main, Address, Work and Leaver pages are the CEmpPageFields the
// document's accessors read; the Main page reads the view's m_bRestricted. The wizard's Back
// calls the page's OnWizardBack (CEmpPageBase, CEmpPageInitialJob) so that the checks that
// only matter going on are skipped.
CBasePage* CreateEmpPageMain();       // "Main"            CEmpPage1
CBasePage* CreateEmpPageAddress();    // "Address"         CEmpPage2
CBasePage* CreateEmpPageNextOfKin();  // "Next Of Kin"     CEmpPage3
CBasePage* CreateEmpPageMedical();    // "Medical Details" CEmpPage20
CBasePage* CreateEmpPagePicture();    // "Picture"         CEmpPage18
CBasePage* CreateEmpPageBank();       // "Bank"            CEmpPage16
CBasePage* CreateEmpPageInitialJob(); // "Initial Job"     CEmpPageInitialJob
CBasePage* CreateEmpPageWork();       // "Work"            CEmpPage4
CBasePage* CreateEmpPageWork2();      // "Work 2"          CEmpPage21
CBasePage* CreateEmpPageLeaver();     // "Leaver"          CEmpPage15
CBasePage* CreateEmpPageBenefits();   // "Benefits"        CEmpPage5

// The same factories by the page's class name, in the window's tab order.
struct EmpPageFactoryEntry {
    const char* pageClass;
    CBasePage* (*create)();
};
std::span<const EmpPageFactoryEntry> EmpPageFactories();
