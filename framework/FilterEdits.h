#pragma once

#include <QLineEdit>

// Edits that filter what is typed into them.

// Digits and control keys only.
class CNumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumericEdit(QWidget* parent = nullptr) : QLineEdit(parent) { }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Digits, "/" and control keys only.
class CDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDateEdit(QWidget* parent = nullptr) : QLineEdit(parent) { }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Capitalises names as they are typed: the first letter, and a letter typed at the end
// after a blank or a hyphen. The first letter typed after a deletion keeps its case.
class CCapitalEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CCapitalEdit(QWidget* parent = nullptr) : QLineEdit(parent) { }

    // False only while the control replaces its own text, so that an owner's change handler
    // can tell the control's change from the user's.
    bool m_bUserChange = true;
    bool m_bAfterDelete = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
