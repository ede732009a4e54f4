#pragma once

#include "platform/ui/Validators.h"

#include <QListWidget>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QWidget>

class QAbstractScrollArea;
class QLineEdit;

// Small controls the sign-on, user and profile windows are built from.

// A wrapped text that takes a whole row of its window, for a window's longer notes.
QWidget* NewNoteText(QWidget* parent, const QString& text);

// A box of several lines (notes, a short list) that shows `lines` lines of its font at most,
// so that a window of such boxes fits the workspace of a small screen; further lines scroll.
// Never less than the box's own least size.
void ShowLinesAtOnce(QAbstractScrollArea* box, int lines);

// An up-down control beside a numeric edit (its buddy): the arrows, and the Up and Down
// keys in the buddy, step the number within the range.
class CUpDownCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CUpDownCtrl(QWidget* parent = nullptr);
    void SetBuddy(QLineEdit* buddy);
    void SetRange(int lower, int upper);
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    // One step as an arrow press: +1 up, -1 down.
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy = nullptr;
    int m_lower = 0;
    int m_upper = 100;
};

// A list of texts, each with a check box of two or three states (0 unchecked, 1 checked,
// 2 greyed; a click on the box cycles them in that order). An item can be disabled: it
// stays selectable, but its box cannot be changed. A click on a box changes it first and
// then selects its item, so that a selection handler sees the new state.
class CCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CCheckListBox(QWidget* parent = nullptr);

    void SetThreeState(bool threeState) { m_threeState = threeState; }
    bool IsThreeState() const { return m_threeState; }
    int AddString(const QString& text);
    int GetCheck(int index) const;
    void SetCheck(int index, int state);
    void Enable(int index, bool enable);
    bool IsEnabled(int index) const;
    // Where the check box of an item is drawn, in viewport coordinates.
    QRect CheckRect(int index) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Cycle(int index);
    bool m_threeState = false;
};
