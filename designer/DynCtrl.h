#pragma once

#include "DynCtrlData.h"

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class CMaskEdit;

// A run-time control of a host: its descriptor, and for a control created at run time
// its window. An entry that describes one of the host's own controls has no window of
// its own (the host finds that control by the descriptor's item id).
class CDynCtrlBase {
public:
    explicit CDynCtrlBase(const CDynCtrlData& data) : m_data(data) { }
    virtual ~CDynCtrlBase();
    CDynCtrlBase(const CDynCtrlBase&) = delete;
    CDynCtrlBase& operator=(const CDynCtrlBase&) = delete;

    // The kind its class stands for (1 edit, 2 label, 3 combo box, 4 group box).
    virtual int ClassKind() const = 0;
    // Creates the window of a control made at run time, as a hidden child of `parent`.
    // With `isNew` (a control just dropped at `point`) the descriptor first takes the
    // kind, the point and the size of a dropped control. The window takes *nextId, which
    // then counts on.
    virtual void CreateCtrl(QWidget* parent, const QFont& font, int* nextId, const QPoint* point, bool isNew) = 0;

    bool IsTemplateControl() const { return m_data.ItemId() != 0; }
    int Id() const { return m_nId; }
    QWidget* Window() const { return m_pWnd; }
    // Hides and destroys the window.
    void DestroyWindow();

    CDynCtrlData m_data;

protected:
    // The window's place from the descriptor: left, top, right and bottom.
    void PlaceWindow(QWidget* w, int height) const;
    void Adopt(QWidget* w, QWidget* parent, const QFont& font, int* nextId);

    QPointer<QWidget> m_pWnd;
    int m_nId = 0;
};

template <typename Base>
class CDynCtrl;

// An edit: one line, with the descriptor's input mask (a masked edit types only into the
// mask's positions); or several lines, taking Enter as a new line. At most 255 characters.
template <>
class CDynCtrl<QLineEdit> : public CDynCtrlBase {
public:
    using CDynCtrlBase::CDynCtrlBase;
    int ClassKind() const override { return CDynCtrlData::Edit; }
    void CreateCtrl(QWidget* parent, const QFont& font, int* nextId, const QPoint* point, bool isNew) override;
    // The masked edit of a one-line edit (null for several lines or before creation).
    CMaskEdit* MaskEdit() const;
    // Sets the mask again from the descriptor (trailing blanks dropped) and empties the value.
    void ApplyMask();
};

// A label: simple static text showing the caption.
template <>
class CDynCtrl<QLabel> : public CDynCtrlBase {
public:
    using CDynCtrlBase::CDynCtrlBase;
    int ClassKind() const override { return CDynCtrlData::Label; }
    void CreateCtrl(QWidget* parent, const QFont& font, int* nextId, const QPoint* point, bool isNew) override;
};

// A drop-down list filled from the descriptor's items.
template <>
class CDynCtrl<QComboBox> : public CDynCtrlBase {
public:
    using CDynCtrlBase::CDynCtrlBase;
    int ClassKind() const override { return CDynCtrlData::ComboBox; }
    void CreateCtrl(QWidget* parent, const QFont& font, int* nextId, const QPoint* point, bool isNew) override;
    // Empties the list and fills it from the descriptor's items.
    void Refill();
};

// A group box showing the caption.
template <>
class CDynCtrl<QGroupBox> : public CDynCtrlBase {
public:
    using CDynCtrlBase::CDynCtrlBase;
    int ClassKind() const override { return CDynCtrlData::GroupBox; }
    void CreateCtrl(QWidget* parent, const QFont& font, int* nextId, const QPoint* point, bool isNew) override;
};

// The control object of a descriptor's kind, or null for an unknown kind.
std::unique_ptr<CDynCtrlBase> MakeDynCtrl(int kind, const CDynCtrlData& data);

// Sets the text a label, button or group box shows.
void SetControlCaption(QWidget* w, const QString& caption);
