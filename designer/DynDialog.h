#pragma once

#include "DesignerHostWindow.h"
#include "framework/BaseWindows.h"

// A record dialog that hosts user-defined controls: its own controls come from its
// template (ids, kinds and places in dialog units), and the user adds, moves and hides
// controls in the Screen Designer. Record dialogs derive from it.
class CDynDialog : public CDesignerHostWindow<CBaseDialog> {
public:
    explicit CDynDialog(const CDlgTemplate& dlgTemplate, QWidget* parent = nullptr);
    ~CDynDialog() override;

    // The user-field exchange with this dialog's own data exchange: false when a value
    // was refused (the message has been shown and the control has the focus).
    bool ValidateUserFields(bool save, bool useExternalSets);

    // A right click that is not on a selected control in designer mode.
    virtual void OnRightClick() { }
    // Called each time the run-time controls have just been shown for run mode, before the
    // dialog's data is put into its controls.
    virtual void ShowDialogControls() { }

protected:
    void ShowRunControls() override { ShowDialogControls(); }
    void RightClick() override { OnRightClick(); }
};
