#pragma once

#include "Dialog.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class CPropertySheet;
class QAbstractButton;
class QTabWidget;

// The buttons a wizard sheet shows: Back, Next, Finish, or a Finish that is there but cannot
// be pressed (after a wizard has done its work).
enum : unsigned { PSWIZB_BACK = 0x1, PSWIZB_NEXT = 0x2, PSWIZB_FINISH = 0x4, PSWIZB_DISABLEDFINISH = 0x8 };
// The wizard buttons' ids.
enum : int { ID_WIZBACK = 0x3023, ID_WIZNEXT = 0x3024, ID_WIZFINISH = 0x3025 };

// One page of a tabbed sheet, built from a table of its controls. Its controls exist from
// construction, but the page counts as created (its window "exists") only once it has
// been shown: pages a user never opened take no part in a save.
class CPropertyPage : public QWidget, public CControlHost {
    Q_OBJECT
public:
    explicit CPropertyPage(const QString& caption = QString(), QWidget* parent = nullptr);
    // A page destroyed while in a sheet leaves it first, so the sheet never asks a page that
    // is going away.
    ~CPropertyPage() override;

    void AddControls(const std::vector<CControlSpec>& controls);
    QWidget* AddControl(const CControlSpec& spec) { return m_table.Add(spec); }
    QWidget* GetDlgItem(int id) const override { return m_table.Find(id); }

    QString GetTitle() const { return m_caption; }
    void SetTitle(const QString& caption);
    bool IsCreated() const { return m_created; }
    CPropertySheet* GetSheet() const { return m_sheet; }

    // Runs OnInitDialog the first time the page is shown.
    void EnsureCreated();
    // Presses a button of the page as the user does.
    void Click(int id);

    virtual bool OnSetActive() { return true; }
    // Leaving the page validates it; false keeps it active.
    virtual bool OnKillActive() { return UpdateData(true); }
    virtual void OnOK() { }
    virtual void OnCancel() { }
    virtual bool OnQueryCancel() { return true; }
    virtual bool OnWizardFinish() { return true; }
    // The wizard's Back: false keeps the user on the page.
    virtual bool OnWizardBack() { return true; }
    // The wizard's Next: false keeps the user on the page.
    virtual bool OnWizardNext() { return true; }

protected:
    virtual bool OnInitDialog();
    // A control's notification by id; true when handled.
    virtual bool OnCommand(int id, int code);

private:
    friend class CPropertySheet;
    CControlTable m_table;
    QString m_caption;
    CPropertySheet* m_sheet = nullptr;
    bool m_created = false;
};

// A tabbed sheet of pages with OK and Cancel, run modally like any dialog, or embedded
// without a frame in a view.
// Alt and the marked letter of one of `buttons` (a wizard's Back, Next and Finish) presses
// that button while the keyboard is inside `area`, before the menu bar of the window around
// it sees the key as its own. Lasts as long as `area`.
void InstallWizardMnemonics(QWidget* area, std::function<QList<QAbstractButton*>()> buttons);

class CPropertySheet : public CDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption = QString(), QWidget* parent = nullptr, int firstPage = 0);
    ~CPropertySheet() override;

    // The sheet does not own its pages: they are members of the derived sheet or its owner.
    void AddPage(CPropertyPage* page);
    // Takes a page out of the sheet: it is no longer shown or reached, and its data takes no
    // part in OK. When it was the active page, the page that takes its place becomes active
    // (the page being removed is not asked first). The page itself is not destroyed.
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const { return m_pages.at(index); }
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    bool SetActivePage(int index);
    void SetTitle(const QString& caption) { setWindowTitle(caption); }
    // Removes the OK/Cancel row and makes the sheet a plain child of `parent`.
    void EmbedIn(QWidget* parent);
    bool IsEmbedded() const { return m_embedded; }

    // A wizard: no tabs, and Back, Next, Finish and Cancel in place of OK and Cancel; a page
    // is reached only through Back and Next. Called before the sheet starts.
    void SetWizardMode();
    bool IsWizard() const { return m_wizard; }
    // Which wizard buttons show and can be pressed (PSWIZB_...).
    void SetWizardButtons(unsigned flags);
    unsigned GetWizardButtons() const { return m_wizardButtons; }
    // The buttons of a wizard that runs straight through its pages: Back after the first page,
    // Finish on the last and Next before it. Nothing for a sheet that is not a wizard.
    void SetWizardButtonsByPosition();
    // The wizard buttons as the user presses them: the active page is asked first.
    void WizardBack();
    void WizardNext();
    void WizardFinish();
    // The wizard's Cancel, and the Cancel of any sheet shown in a window: the active page's
    // cancel query.
    void WizardCancel();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Escape in a sheet shown in a window does what its Cancel would: the active page is asked.
    void OnEmbeddedEscape() override { OnCancel(); }

private:
    friend class CPropertyPage;
    void PageChanging(int index);
    // A page being destroyed: it leaves the sheet without being asked, and no other page is
    // made active (the sheet around it is usually being destroyed too).
    void ForgetPage(CPropertyPage* page);
    // Takes the page at `index` out of the list and the tabs and keeps the active index on the
    // page it was on; true when the page taken was the active one (no page is active then).
    bool TakePage(int index);
    std::vector<CPropertyPage*> m_pages;
    QTabWidget* m_tabs;
    int m_firstPage;
    int m_current = -1;
    bool m_embedded = false;
    bool m_switching = false;
    bool m_wizard = false;
    unsigned m_wizardButtons = 0;
};

// A window's form: the view of a document window built from a table of its controls.
class CFormView : public QWidget, public CControlHost {
    Q_OBJECT
public:
    explicit CFormView(QWidget* parent = nullptr);

    void AddControls(const std::vector<CControlSpec>& controls);
    QWidget* AddControl(const CControlSpec& spec) { return m_table.Add(spec); }
    QWidget* GetDlgItem(int id) const override { return m_table.Find(id); }
    void Click(int id);

    // Called once when the window has been created, before it is first shown.
    virtual void OnInitialUpdate() { UpdateData(false); }

protected:
    // A control's notification by id; true when handled.
    virtual bool OnCommand(int id, int code);

private:
    CControlTable m_table;
};
