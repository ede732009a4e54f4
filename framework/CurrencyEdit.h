#pragma once

#include <QLineEdit>

// The currency edit of the record pages: an amount with two decimals shown with the
// locale's separators; typing is limited to what makes an amount.
class CCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CCurrencyEdit(QWidget* parent = nullptr);

    // The amount held (negative when the control holds a negative amount).
    double GetValue() const;
    void SetValue(double value, bool redraw = true);
};
