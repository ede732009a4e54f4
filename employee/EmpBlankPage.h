#pragma once

#include "lookups/TabView.h"

#include "designer/DesignerPage.h"
#include "platform/ui/Dialog.h"

// The user's own tab of the employee window ("Blank Page", dialog 274): no fixed controls,
// filled entirely in the Screen Designer, with a tab title the user chooses. Its user-defined
// controls exchange with the employee window's two user-field sets.
class CEmpPageBlank : public CDesignerPage {
public:
    enum : unsigned { IDD = 274 };
    explicit CEmpPageBlank(QWidget* parent = nullptr);

    // The template of dialog 274: the caption "Blank Page" and no controls.
    static CDlgTemplate Template();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // In designer mode: the "Change Tab Title" dialog.
    void OnRightClick() override;
    // The employee's columns the user may not see, as on the other pages (WithheldColumns):
    // a control bound to one shows nothing and takes nothing back.
    QStringList HiddenColumns() const override { return m_hiddenColumns; }
    // The layout is kept between windows, as the other employee pages keep theirs.
    std::optional<std::vector<CDynCtrlData>> ReadStoredLayout(unsigned dialogId) override;
    bool event(QEvent* e) override;

private:
    QStringList m_hiddenColumns; // of the employee loaded
};

// The title the user gave the user tab ([UserDef] row of dialog 274, type "T"); empty when
// none was given or it cannot be read.
QString ReadUserTabTitle();
// Replaces the user tab's title row in one transaction; false after showing a failure.
bool WriteUserTabTitle(const QString& title);
// Whether the Screen Designer has stored a layout ("D" row) for the user tab.
bool UserTabHasControls();

// "Change Tab Title" (dialog 275) is the lookup tables' CTabTitleDlg.
