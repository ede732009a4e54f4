#pragma once

#include "framework/DynMaskData.h"

#include <QLineEdit>

// The masked edit of the record pages (the date edits' "##/##/####" among them): typing
// goes to editable positions only, literals stay in place, deleting closes the gap.
// The mask rules are those of CDynMaskData.
class CMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CMaskEdit(QWidget* parent = nullptr);

    void SetMask(const QString& mask);
    QString GetMask() const;
    // The typed characters only, without the mask's literals (prompt positions as blanks).
    QString GetData() const;
    // Sets the value from the typed characters only, or from a whole text with the
    // literals in place (as the display form of a date is).
    void SetData(const QString& data);
    // The whole text with the literals, as shown (QLineEdit::text() gives the same).
    QString GetText() const { return text(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDynMaskData m_mask;
};
