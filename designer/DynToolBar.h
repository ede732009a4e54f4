#pragma once

#include <QPointer>
#include <QToolBar>

class QToolButton;

// Commands of the designer's tool bar buttons.
enum : int { ID_DYN_EDIT = 32842, ID_DYN_LABEL = 32843, ID_DYN_COMBO = 32844, ID_DYN_GROUP = 32845 };
// The main frame's commands of the Screen Designer.
enum : int { ID_SCREEN_DESIGNER = 32846, ID_SHOW_GRID = 32847 };

// The floating "Tools" bar of the Screen Designer. A control is inserted by dragging one
// of its buttons onto a host; clicking a button does nothing. The bar shows only through
// the Screen Designer command, and hiding or closing it while the mode is on ends the mode.
class CDynToolBar : public QToolBar {
public:
    // `mainWindow`: the window whose descendants hear of the mode's end.
    explicit CDynToolBar(QWidget* mainWindow);

    // The text a button drags and the index of its kind (-1 for any other command).
    static QString DraggedText(int command);
    static int KindIndex(int command);

    // Starts the drag of a button's kind.
    void OnBeginDrag(int command);

    QString m_strFormat;       // the designer's drag format
    int m_nDragKindIndex = -1; // the kind being dragged
    bool m_bCommand = false;   // set while the Screen Designer command shows or hides the bar

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_pMainWindow;
    QPoint m_pressPoint;
    int m_pressedCommand = 0;
};

// The Screen Designer command of the main frame: floats the bar, shows or hides it, sets
// the mode from the bar's visibility and tells every descendant of the main window.
void ToggleScreenDesigner(CDynToolBar& bar, QWidget* mainWindow);
// The Show Grid command: enabled only while the bar is visible.
bool CanShowGrid(const CDynToolBar& bar);

// The exit message of the Screen Designer.
inline const QString kDesignerExitMessage = QStringLiteral(
    "The Screen Designer is now exiting. Any changes you have made to this and other screens will now be saved. In order "
    "for some of the changes to take effect, you must exit and restart Kestro Personnel.");
