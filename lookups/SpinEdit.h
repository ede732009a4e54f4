#pragma once

#include "framework/FilterEdits.h"

class QAction;

// The whole number an edit's up/down buttons step to: the text's number moved by
// `steps` and held within [minValue, maxValue]; a text that is no number counts as
// minValue.
int SpinStepValue(const QString& text, int steps, int minValue, int maxValue);

// A digits-only edit with up and down buttons (and the Up and Down keys) that step its
// number within a range. Typing is not held to the range: the window's own validation
// refuses a number outside it with its message.
class CSpinEdit : public CNumericEdit {
    Q_OBJECT
public:
    CSpinEdit(int minValue, int maxValue, QWidget* parent = nullptr);

    void StepBy(int steps);
    QAction* UpButton() const { return m_up; }
    QAction* DownButton() const { return m_down; }
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_min;
    int m_max;
    QAction* m_up;
    QAction* m_down;
};
