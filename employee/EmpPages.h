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
CBasePage* CreateEmpPageMain();       // "Main"            CMainPage
CBasePage* CreateEmpPageAddress();    // "Address"         CAddressPage
CBasePage* CreateEmpPageNextOfKin();  // "Next Of Kin"     CNextOfKinPage
CBasePage* CreateEmpPageMedical();    // "Medical Details" CMedicalPage
CBasePage* CreateEmpPagePicture();    // "Picture"         CPicturePage
CBasePage* CreateEmpPageBank();       // "Bank"            CBankPage
CBasePage* CreateEmpPageInitialJob(); // "Initial Job"     CEmpPageInitialJob
CBasePage* CreateEmpPageWork();       // "Work"            CWorkPage
CBasePage* CreateEmpPageWork2();      // "Work 2"          CWork2Page
CBasePage* CreateEmpPageLeaver();     // "Leaver"          CLeaverPage
CBasePage* CreateEmpPageBenefits();   // "Benefits"        CBenefitsPage

// The same factories by the page's class name, in the window's tab order.
struct EmpPageFactoryEntry {
    const char* pageClass;
    CBasePage* (*create)();
};
std::span<const EmpPageFactoryEntry> EmpPageFactories();
