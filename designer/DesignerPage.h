#pragma once

#include "DesignerHostWindow.h"
#include "framework/BaseWindows.h"

// A record page that hosts user-defined controls (the designable pages of the employee
// window). The employee window gives its pages its own two user-field sets as the
// external sets.
class CDesignerPage : public CDesignerHostWindow<CBasePage> {
public:
    explicit CDesignerPage(const CDlgTemplate& dlgTemplate, QWidget* parent = nullptr);
    ~CDesignerPage() override;

    // The user-field exchange inside the page's data exchange; a refused value fails it.
    void ValidateUserFields(CDataExchange* pDX, bool useExternalSets);

    // A right click that is not on a selected control in designer mode, or any right
    // click outside it.
    virtual void OnRightClick() { }
    // Called each time the run-time controls have just been shown for run mode, before
    // UpdateData(FALSE).
    virtual void ShowPageControls() { }

protected:
    // For pages that set their dialog id first and call InitDesigner themselves.
    struct DeferDesigner { };
    CDesignerPage(const CDlgTemplate& dlgTemplate, DeferDesigner, QWidget* parent = nullptr);

    void ShowRunControls() override { ShowPageControls(); }
    void RightClick() override { OnRightClick(); }
};

// The user-field exchange of a page with a data exchange of its own: false when a value
// was refused.
bool DDX_UserFields(CDesignerPage* page, bool save, bool useExternalSets);

// Shows a run-time control's window and disables it when `flag` is set; leaves it as it is
// otherwise. The picture page's painting uses it while the Screen Designer is on.
void ShowWindowDisabled(QWidget* window, bool flag);
