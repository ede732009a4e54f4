#pragma once

#include "framework/DynMaskData.h"

#include <QLineEdit>

// The masked edit of the record pages (the date edits' "##/##/####" among them): typing
// goes to editable positions only, literals stay in place, deleting closes the gap. A
// literal typed after part of a digit section completes it ("7/5/03" is "07/05/03").
// The mask rules are those of CDynMaskData. With an empty mask it is a plain edit.
//
// Whatever puts text into the edit other than its keys (setText, a context-menu paste,
// undo) has the text brought in line with the mask at once, so that the text shown is
// always the mask's value.
//
// Typed into a full value, a character takes the place of the one at the caret, so that a
// filled date is typed over from wherever the caret stands (Home, then the new date). The
// Screen Designer's edits keep to their own rule instead: a full value takes nothing more.
//
// A click never leaves the caret beyond what has been typed: in an empty date it goes to
// the first position, so typing fills the date from its start. Entering a filled value by
// mouse or Tab selects it whole, so that what is typed replaces it.
class CMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CMaskEdit(QWidget* parent = nullptr);

    // Sets the mask and empties the value (the literals with blanks between them).
    void SetMask(const QString& mask);
    QString GetMask() const;
    // The typed characters only, without the mask's literals (prompt positions as blanks).
    QString GetData() const;
    // Sets the value from the typed characters only, or from a whole text with the
    // literals in place (as the display form of a date is).
    void SetData(const QString& data);
    // The whole text with the literals, as shown (QLineEdit::text() gives the same).
    QString GetText() const { return text(); }
    // The mask's own check that the value fits it.
    bool IsComplete() const { return m_mask.IsComplete(); }
    // Whether a character typed into a full value replaces the one at the caret (the default)
    // or is refused.
    void SetTypeOverWhenFull(bool typeOver) { m_typeOverWhenFull = typeOver; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CDynMaskData::Selection CurrentSelection() const;
    void ShowValue(int caret);
    void UserChanged(int caret);
    void TypeText(const QString& typed);
    void OnTextChanged(const QString& text);

    CDynMaskData m_mask;
    QString m_maskText;
    bool m_updating = false;
    bool m_enteredByMouse = false;
    bool m_typeOverWhenFull = true;
};
