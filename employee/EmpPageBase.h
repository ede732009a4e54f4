#pragma once

#include "designer/DesignerPage.h"
#include "framework/CommonTexts.h"
#include "session/Session.h"

#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include "employee/EmpDoc.h"
#include "employee/EmpWindowTypes.h"

#include <memory>
#include <optional>
#include <vector>

class CEmpPageFieldValues;

// String ids of the employee pages: tab titles and masks.
enum : unsigned {
    IDS_SORT_CODE_MASK = 10,
    IDS_OPEN_HISTORY_QUESTION = 312,
    IDS_TAB_MAIN = 318,
    IDS_TAB_ADDRESS = 319,
    IDS_TAB_NEXT_OF_KIN = 320,
    IDS_TAB_WORK = 321,
    IDS_TAB_BENEFITS = 322,
    IDS_TAB_LEAVER = 332,
    IDS_TAB_BANK = 333,
    IDS_TAB_PICTURE = 335,
    IDS_TAB_MEDICAL = 337,
    IDS_TAB_WORK2 = 338,
    IDS_DATE_MASK = 344,
    IDS_REPORTS_TO_LEAVER = 1534,
};
void RegisterEmpPageStrings();

// The refusal of a date that is no day/month/year (or a required one left empty).

// Builds the layout of a page's own controls in dialog units, as a resource template
// lists them: each control with its id, kind, place, caption and options.
class CEmpPageTemplate {
public:
    CEmpPageTemplate(unsigned id, const QString& caption, int cx, int cy);
    CEmpPageTemplate& Add(int id, ControlKind kind, QRect du, const QString& caption = QString(), ControlOptions options = {},
                          CControlSpec::Factory factory = {});
    // A caption at (x, y) and its field `gap` units to the right, on one row.
    CEmpPageTemplate& Field(int labelId, const QString& label, int x, int y, int gap, int id, ControlKind kind, int width,
                            ControlOptions options = {}, CControlSpec::Factory factory = {}, int height = 12);
    operator const CDlgTemplate&() const { return m_template; }

    // What is added from here on is a page's declared fields (AddEmployeeFields), which
    // ToReadingOrder places among the page's own controls: by the frame they stand in, by
    // row, then left to right. The page's own controls keep their order.
    void BeginDeclared() { m_declaring = true; }
    void ToReadingOrder();

private:
    // A control, or a caption with its control, as the template was given it.
    struct Unit {
        size_t first = 0;
        size_t count = 0;
        bool declared = false;
    };
    CDlgTemplate m_template;
    std::vector<Unit> m_units;
    bool m_declaring = false;
};

// The controls the employee pages are built with.
CControlSpec::Factory MaskEditFactory(unsigned maskStringId);
CControlSpec::Factory CapitalEditFactory(int maxLength);
// A digits-only edit; the number's range is checked by the page's data exchange, never by cutting what is typed.
CControlSpec::Factory NumericEditFactory();
CControlSpec::Factory LookupComboFactory();
CControlSpec::Factory CurrencyEditFactory(bool tellsDocument, bool readOnly = false);
CControlSpec::Factory UpDownFactory();

// What the employee pages share: the employee document they read and write, the change
// marks, the read-only rule of the access profile and the calendar buttons.
class CEmpPageBase : public CDesignerPage {
public:
    explicit CEmpPageBase(const CDlgTemplate& dlgTemplate, QWidget* parent = nullptr);
    ~CEmpPageBase() override;

    // The document the page reads and writes: the one it was given (LoadFromRecord or
    // SetEmpDoc), else the active employee window's, which it then keeps.
    CEmpDoc* GetEmpDoc() const;
    void SetEmpDoc(CEmpDoc* document);
    // A page that declares its fields (DeclareFields) loads and stores them here; a page
    // with rules of its own calls these first.
    void LoadFromRecord(CEmpDoc* document) override;
    void SaveToRecord() override;
    // The page's questions and notices of a save, asked before its transaction begins (the
    // page's SaveToRecord then writes what was answered); false stops the save.
    virtual bool AskBeforeSave() { return true; }

    // The wizard's Back: the page is left backwards, so the checks that only matter going
    // on are skipped. False keeps the user on the page.
    bool OnWizardBack() override;

    // Hides the controls of what the user may not see (MaySee); a page with rules of its own
    // for its controls calls this last.
    void ShowPageControls() override;

protected:
    // Fills each declared code field's list (its `.codes`) once the controls exist; a page
    // calls it first, before showing the codes held.
    bool OnInitDialog() override;
    // What the page does to its own controls once they are built (they wait until the page is
    // first shown or needed): a page with more to do calls this first.
    void OnControlsBuilt() override;
    // The page's fields are those the employee's columns declare for it (EmployeeFields):
    // their controls come from the declaration (AddEmployeeFields in the page's template),
    // and their values, their exchange (ExchangeFields, from the page's DoDataExchange), their
    // copy to and from the document and the change marking from here.
    void DeclareFields(EEmpPage page);
    CEmpPageFieldValues& Fields() { return *m_fields; }
    const CEmpPageFieldValues& Fields() const { return *m_fields; }
    void ExchangeFields(CDataExchange* pDX);
    // A declared field's value as entered, by its column ("homeadd1").
    std::optional<QVariant> DeclaredValue(const QString& column) const;
    // A code the new employee takes as it is stored in the applicant or the vacancy he is made
    // from (his title, the vacancy's department), by its column ("[title]"): written as stored
    // unless the user changes it, even once its list no longer has it (CEmpDoc::m_carried).
    void CarryAsStored(const QString& column, const QString& value);
    // Whether the user may see the field of control `id`: the page asks the profile once,
    // from the declarations, which of its fields a page the profile hides holds (the
    // employee's columns, EmployeeFields) or which it shows from a table such a page lists or
    // of the salary amounts (EmpShownFields); of a restricted employee only the id and names
    // are seen. What he may not see is never read into its control, is hidden, and is
    // withheld from the Screen Designer.
    bool MaySee(int id) const;
    // A value read for a field shown from another table: itself when the user may see the
    // field, else nothing.
    template <class T>
    T Seen(int id, const T& value) const
    {
        return MaySee(id) ? value : T{};
    }
    bool IsWithheldFromDesign(int id) const override;
    // The employee's columns of the user-defined controls that the user may not see.
    QStringList HiddenColumns() const override;
    // A user's change of a declared field marks the employee changed (MarkFieldChanged).
    bool OnCommand(int id, int code) override;
    virtual void MarkFieldChanged() { MarkEmployeeChanged(); }

    // Marks the controls as being filled by the page itself for the length of one data
    // exchange that loads them: what the program puts into a control is not the user's
    // change, so no change handler acts on it.
    class CLoadGuard {
    public:
        CLoadGuard(CEmpPageBase* page, const CDataExchange* pDX);
        ~CLoadGuard();
        CLoadGuard(const CLoadGuard&) = delete;
        CLoadGuard& operator=(const CLoadGuard&) = delete;

    private:
        CEmpPageBase* m_page;
        bool m_previous;
    };
    bool IsLoadingControls() const { return m_bLoadingControls; }

    // Sets the active employee document's changed flag.
    void MarkEmployeeChanged();
    // The same, once the page has finished its start (so loading the controls marks nothing).
    void MarkEmployeeChangedAfterInit();

    QString DocMode() const;
    bool IsNewEmployee() const;
    bool IsOpenedEmployee() const;
    long DocEmployeeId() const;
    // The employee window shows only the Main page of this employee to this user.
    bool IsViewRestricted() const;
    // The whole page look-only (edits read-only, other controls disabled) when the profile
    // value is 2 and the employee was opened (an employee being created stays editable).
    bool ApplyProfileReadOnly(int profileValue);
    // An edit's read-only state and a control's enabled state as the page's rules set them;
    // neither is lifted while the whole page is look-only.
    void SetEditReadOnly(int id, bool readOnly);
    void EnableControl(int id, bool enable);
    // Runs the calendar on a masked date edit; true when a date was chosen.
    bool RunCalendar(int editId);
    // Asks for OnFocusLost when one of the page's controls loses the focus.
    void WatchFocusLoss(int id);
    virtual void OnFocusLost(int id) { Q_UNUSED(id); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The employee pages' layouts are kept between windows (EmpPageLayouts).
    std::optional<std::vector<CDynCtrlData>> ReadStoredLayout(unsigned dialogId) override;
    bool event(QEvent* e) override;

    bool m_bGoingBack = false;
    bool m_bPageReadOnly = false;
    bool m_bLoadingControls = false;

private:
    // The employee's columns (lower case, no brackets) the user may not see of the employee
    // being loaded; the profile's part is asked once.
    QSet<QString> WithheldColumns() const;
    void DecideAccess() const;

    mutable QPointer<CEmpDoc> m_pEmpDoc;
    std::unique_ptr<CEmpPageFieldValues> m_fields;
    std::optional<EEmpPage> m_page;
    unsigned m_nWindowId = 0;
    mutable bool m_bAccessDecided = false;
    mutable QSet<QString> m_profileHidden;  // the employee's columns a hidden page holds
    mutable std::vector<int> m_hiddenShown; // controls and captions of shown fields hidden
    QSet<QString> m_withheld;               // of the employee loaded
};
