#pragma once

#include "DialogUnits.h"
#include "DlgTemplate.h"
#include "DynCtrl.h"
#include "DynDropTarget.h"
#include "DynODBC.h"
#include "DynTracker.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CControlHost;
class CDataExchange;
class QEvent;
class QPainter;

// The order in which a host's listed controls take the focus: lowest tab order first,
// and among equal tab orders the one later in the list first. Gives list indices.
std::vector<int> TabSequence(const std::vector<int>& tabOrders);

// Which control a click selects: walking the list, the first rectangle (enlarged by the
// frame's handles) that holds the point, unless a later one starts strictly inside the one
// chosen so far, as an edit inside a group box does. -1 when none holds it.
int SelectControlAt(const std::vector<QRect>& enlarged, QPoint click);

// The descriptor of one of a host's own controls, as the layout first lists it.
CDynCtrlData DescribeTemplateItem(const CDlgTemplateItem& item, int index, const CDialogUnits& units);

// What a user-field host is: the run-time controls of a record dialog or designer page,
// their stored layout, the Screen Designer's handling of them, and the exchange of their
// values with the host's user-field record sets. The window classes (CDynDialog,
// CDesignerPage) join this to their window and pass the window's events here.
class CDesignerHost {
public:
    CDesignerHost(QWidget* window, CControlHost* controls, const CDlgTemplate& dlgTemplate);
    virtual ~CDesignerHost();
    CDesignerHost(const CDesignerHost&) = delete;
    CDesignerHost& operator=(const CDesignerHost&) = delete;

    std::vector<std::unique_ptr<CDynCtrlBase>> m_controls; // in load order
    CDlgTemplate m_template;                               // the writable copy the window is built from
    unsigned m_nSelectedItemId = 0;                        // 0 when a created control is selected
    unsigned m_nDialogId = 0;
    QRect m_rectSelection;
    QRect m_rectFrame;
    QPointer<QWidget> m_pSelectedWnd;
    CDynCtrlBase* m_pSelectedCtrl = nullptr;
    CDynTracker m_tracker;
    bool m_bOverSelection = false;
    QFont m_font;
    int m_nNextCtrlId = 50;
    QString m_strSQL1;
    CDynODBC m_set1;
    CDynODBC* m_pExternalSet1 = nullptr;
    QColor m_gridColour = Qt::black;
    int m_nGridX = 4;
    int m_nGridY = 4;
    CDynDropTarget m_dropTarget;
    QString m_strSQL2;
    CDynODBC m_set2;
    CDynODBC* m_pExternalSet2 = nullptr;

    // The designer part of a host's construction: grid, control ids from 50, the stored
    // layout, the font, no external sets; then the host's own controls are built.
    void InitDesigner();
    // The same, but the host's own controls wait until something first needs them (its
    // start, a control looked up, a data exchange, the Screen Designer): a page a person may
    // never open costs no controls. Its layout and units are settled now, so that its size is
    // known before any control exists (ContentSize).
    void InitDesignerDeferred();
    // Builds the host's own controls when they still wait, then OnControlsBuilt.
    void EnsureControls();
    bool AreControlsBuilt() const { return !m_bControlsPending; }
    // Builds the control list and applies stored geometry to the template (before the
    // host's own controls exist).
    void LoadUserControls(unsigned templateId);
    // Writes the layout row (stored entries only; no row when there are none).
    bool SaveUserControls();
    // The start sequence of the window; returns true.
    bool RunStartSequence();
    // Shows or hides the listed controls for the current designer state.
    void ApplyDesignerMode();

    // The Screen Designer's handlers.
    void OnDesignerMode(bool active);
    void OnInsertControl(int kind, QPoint point);
    void OnDeleteControl();
    void OnShowGrid();
    void OnPaint(QPainter& painter);
    void OnLButtonDown(QPoint point);
    void OnMouseMove(QPoint point);
    void OnLButtonUp(QPoint point);
    void OnRButtonDown(QPoint point);
    bool OnSetCursor(QPoint point);
    void OnCreate();
    // Routes the designer's events; true when the event was one of them.
    bool HandleDesignerEvent(QEvent* event);

    // The user-field rule for every listed control, inside a data exchange (a refused
    // value fails that exchange).
    void ExchangeUserFields(CDataExchange* pDX, bool useExternalSets);
    // The same with a data exchange of its own: false when a value was refused.
    bool RunUserFieldExchange(bool save, bool useExternalSets);
    // The checks of the save pass on the listed controls alone, writing nothing: false when a
    // value was refused (said, and the focus on it). A save runs them before its transaction.
    bool CheckUserFields();

    // A listed control's window: its own for a created control, the host's for an entry
    // that names one of the host's controls (null when there is none).
    QWidget* WindowOf(const CDynCtrlBase& control) const;
    // The id a listed control is found by.
    int IdOf(const CDynCtrlBase& control) const;
    // A host's own control or a created control, by id.
    QWidget* FindUserItem(int id) const;

    const CDialogUnits& Units() const { return m_units; }
    // Stored layouts keep pixels at the fixed base units; the controls show at the units of
    // the window's own font, so that captions and fields are whole in whatever font it has.
    const CDialogUnits& PlaceUnits() const { return m_placeUnits; }
    QRect StoredFromPlaced(const QRect& placed) const;
    // What the window needs to show its controls whole: its layout's own size, enlarged to
    // take in every control it shows (the window has no layout to ask). Before its controls
    // are built, the same size from the layout they will be built from.
    QSize ContentSize() const;
    QRect PlacedFromStored(const QRect& stored) const;

protected:
    // A deferred host's controls have just been built: what the window does to its own
    // controls once they exist (a caption's case, a buddy, a filter) goes here.
    virtual void OnControlsBuilt() { }
    // The base window's own start (the dialog's or page's OnInitDialog).
    virtual void BaseInitDialog() = 0;
    // Called each time the run-time controls have been shown for run mode.
    virtual void ShowRunControls() = 0;
    // A right click that does not open Control Properties.
    virtual void RightClick() = 0;
    // The host's stored layout (nothing when it has none). A host kind that keeps its layouts
    // in memory between windows answers from there; it must then call InitDesigner from its
    // own constructor (see CDesignerPage::DeferDesigner) for this to reach it.
    virtual std::optional<std::vector<CDynCtrlData>> ReadStoredLayout(unsigned dialogId);
    // The columns of the user-field sets (the host's own table and the second set's) that
    // the signed-on user may not see, by name: not offered for binding, and a control bound
    // to one shows nothing and cannot be changed. None by default.
    virtual QStringList HiddenColumns() const { return {}; }
    // A listed control the window keeps hidden in Screen Designer mode too (the details of
    // a record the user may not see); none by default.
    virtual bool IsWithheldFromDesign(int id) const
    {
        Q_UNUSED(id);
        return false;
    }

    CTemplateControls m_templateControls;

private:
    // InitDesigner but the controls.
    void PrepareDesigner();
    // ContentSize of a host whose controls wait: the places its layout gives them.
    QSize PlannedContentSize() const;
    void ShowForRunMode();
    void ShowForDesign(CDynCtrlBase& control);
    void ApplyTabOrder();
    void RepaintFrame(const QRect& before);
    void ClearSelection();
    void FinishTrack();
    void ValidateUserField(CDataExchange* pDX, CDynCtrlBase& control, int id);
    // Whether `ordinal` names a column of HiddenColumns() in either set (also before the
    // set is open).
    bool IsHiddenOrdinal(const CDynODBC& set1, const CDynODBC& set2, int ordinal) const;

    QWidget* m_pWindow;
    CControlHost* m_pControls;
    CDialogUnits m_units = CDialogUnits::Fixed();
    CDialogUnits m_placeUnits = CDialogUnits::Fixed();
    bool m_bControlsPending = false;
    // PlannedContentSize, with the StyleKey it was measured for.
    mutable std::optional<std::pair<QString, QSize>> m_plannedSize;
};
