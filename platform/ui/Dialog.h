#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class CDataExchange;
class QGridLayout;
class QHBoxLayout;

// A control of kind Custom whose widget carries this property set to true stands in the
// window's row of buttons, where the table puts it, rather than in a row of its own.
inline constexpr char kButtonRowProperty[] = "buttonRow";

// The kinds of control a window is declared with.
enum class ControlKind {
    Static,    // a caption; a Static directly before an input control becomes its label
    Edit,      // one-line text
    MultiEdit, // several lines of text
    Check,     // check box ("3state" option: three states)
    Radio,     // radio button ("group" option starts a new group)
    Button,    // push button (placed in the button row)
    DefButton, // the default push button
    ComboList, // drop-down list (fixed entries)
    ComboEdit, // drop-down combo (typed text allowed)
    ListBox,   // list of texts
    Group,     // a caption over the controls that follow
    Custom,    // built by the control's own factory
};

// How a control of a table is set up beyond its kind and caption. Written with designated
// initializers, e.g. ControlOptions{.maxLength = 50, .password = true}, so that a
// misspelt option does not compile.
struct ControlOptions {
    int maxLength = 32767; // edits: the most characters that can be typed
    bool readOnly = false; // edits: the text can be read and copied, not changed
    bool password = false; // edits: typed characters are not shown
    bool disabled = false;
    bool hidden = false;
    bool sort = false;        // lists and combo boxes keep their entries in order
    bool threeState = false;  // check boxes: a third, undetermined state
    bool group = false;       // radio buttons: starts a new group
    bool multiSelect = false; // list boxes: several entries may be selected
};

// One control of a window, as the window's table of controls gives it.
struct CControlSpec {
    using Factory = std::function<QWidget*(QWidget* parent)>;
    CControlSpec(int id, ControlKind kind, QString caption = QString(), ControlOptions options = {}, Factory factory = {})
        : id(id), kind(kind), caption(std::move(caption)), options(std::move(options)), factory(std::move(factory))
    {
    }
    int id;
    ControlKind kind;
    QString caption;
    ControlOptions options;
    Factory factory;
};

// Notification codes a control sends with its id.
enum : int {
    BN_CLICKED = 0,
    CBN_SELCHANGE = 1,
    CBN_EDITCHANGE = 5,
    EN_SETFOCUS = 0x100,
    EN_KILLFOCUS = 0x200,
    EN_CHANGE = 0x300,
    LBN_DBLCLK = 2
};

// A window whose controls are found by id, with the data exchange every window of the
// program uses: DoDataExchange moves values between controls and members; a refused
// value shows its message, keeps the focus on its control, and the exchange fails.
class CControlHost {
public:
    virtual ~CControlHost() = default;
    virtual QWidget* GetDlgItem(int id) const = 0;
    template <typename T>
    T* Item(int id) const
    {
        return qobject_cast<T*>(GetDlgItem(id));
    }

    QString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const QString& text);
    int IsDlgButtonChecked(int id) const; // 0, 1, or 2 for the third state
    void CheckDlgButton(int id, int state);
    void EnableItem(int id, bool enable);
    void ShowItem(int id, bool show);

    // Both directions of the data exchange; false when a value was refused.
    bool UpdateData(bool bSaveAndValidate = true);
    // The control a refused value left the focus on (-1 when the last exchange passed).
    int GetFailedControl() const { return m_failedControl; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);

private:
    int m_failedControl = -1;
};

// Builds the controls of a table into one widget: a grid of labelled fields and a
// row of buttons, every control named by its id.
class CControlTable {
public:
    explicit CControlTable(QWidget* owner);
    // A table for a host that places its controls itself: each control is built straight on
    // `host` and put in no layout, but ties to its caption as in a laid-out table. `owner`
    // keeps the radio-button groups.
    CControlTable(QWidget* owner, QWidget* host);
    QWidget* Add(const CControlSpec& spec);
    QWidget* Find(int id) const { return m_items.value(id); }
    // Called with (id, notification) when a control is used.
    std::function<void(int id, int code)> onCommand;

private:
    QWidget* Build(const CControlSpec& spec);
    void Place(const CControlSpec& spec, QWidget* w);
    void Connect(int id, QWidget* w);

    // Starts the next row of the grid; `field` is the field the finished row holds beside
    // its caption (or as a further line of one), if any.
    void NextRow(QWidget* field);

    QWidget* m_owner;
    QWidget* m_host = nullptr; // controls placed by their host: built here, in no layout
    QHash<int, QWidget*> m_items;
    QGridLayout* m_grid = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QWidget* m_pendingLabel = nullptr;
    QPointer<QWidget> m_fieldAbove; // the field of the row above, for a host's own places
    int m_row = 0;
};

// A dialog built from a table of its controls.
class CDialog : public QDialog, public CControlHost {
    Q_OBJECT
public:
    explicit CDialog(QWidget* parent = nullptr);
    CDialog(const QString& caption, std::initializer_list<CControlSpec> controls, QWidget* parent = nullptr);

    void AddControls(const std::vector<CControlSpec>& controls);
    QWidget* AddControl(const CControlSpec& spec) { return m_table.Add(spec); }
    QWidget* GetDlgItem(int id) const override { return m_table.Find(id); }

    // Runs the dialog modally through the one entry point that tests can drive.
    virtual int DoModal();
    // Ends a modal run with the result (IDOK, IDCANCEL or any other).
    void EndDialog(int result);
    int Result() const { return m_result; }
    bool HasEnded() const { return m_ended; }

    // Presses a button as the user does: its command runs now.
    void Click(int id);
    // Runs OnInitDialog once, for windows shown without DoModal (and for tests).
    void Initialise();

    // The dialog's help id: F1 in it asks for the topic of that id (0: none of its own).
    unsigned m_nIDHelp = 0;
    // What F1 does in a dialog that is a window of its own; the program installs it. Gives
    // the one installed before.
    using HelpRequest = std::function<void(CDialog& dialog)>;
    static HelpRequest SetHelpRequest(HelpRequest request);

protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // A control's notification by id; true when handled.
    virtual bool OnCommand(int id, int code);
    // Escape in a dialog shown inside a window (not one of its own), which no dialog around it
    // takes: such a dialog never hides itself, which would leave its window empty. A dialog
    // does nothing by default; a sheet asks its page (see CPropertySheet).
    virtual void OnEmbeddedEscape() { }

    void reject() override;
    void accept() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CControlTable m_table;
    int m_result = 0;
    bool m_ended = false;
    bool m_initialised = false;
    bool m_inExec = false;
};

// The one entry point of every modal dialog. A test queues a script for each dialog it
// expects; the script fills controls and presses buttons synchronously, and the dialog's
// result is what it ended with. Without a script the dialog runs for the user.
class CModalDriver {
public:
    using Script = std::function<void(CDialog& dialog)>;
    static void Push(Script script);
    static bool HasScript();
    static Script Pop();
    // What happens to a dialog that no script expected (tests make it a failure).
    static void SetUnexpected(std::function<void(CDialog& dialog)> handler);
    static bool HandleUnexpected(CDialog& dialog);
    static void Clear();
};
