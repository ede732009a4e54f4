#pragma once

#include "DesignerHost.h"
#include "platform/ui/MessageBox.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

// Joins a window class (a dialog or a page built from a control table) to the user-field
// host: the window's events go to the host's handlers, and controls are found among the
// host's own and created controls first.
template <typename Base>
class CDesignerHostWindow : public Base, public CDesignerHost {
public:
    // `initDesigner` false leaves InitDesigner to the derived class's constructor.
    CDesignerHostWindow(const CDlgTemplate& dlgTemplate, QWidget* parent, bool initDesigner)
        : Base(parent), CDesignerHost(this, this, dlgTemplate)
    {
        this->setWindowTitle(dlgTemplate.caption);
        m_templateControls.onCommand = [this](int id, int code) { Dispatch(id, code); };
        OnCreate();
        if (initDesigner)
            InitDesigner();
    }

    QWidget* GetDlgItem(int id) const override
    {
        if (QWidget* w = FindUserItem(id))
            return w;
        return Base::GetDlgItem(id);
    }

    QSize sizeHint() const override { return ContentSize().expandedTo(Base::sizeHint()); }
    QSize minimumSizeHint() const override { return ContentSize().expandedTo(Base::minimumSizeHint()); }

protected:
    bool OnInitDialog() override { return RunStartSequence(); }
    void BaseInitDialog() override { Base::OnInitDialog(); }

    bool event(QEvent* e) override
    {
        if (HandleDesignerEvent(e))
            return true;
        return Base::event(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        Base::paintEvent(e);
        QPainter painter(this);
        OnPaint(painter);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            OnLButtonDown(e->position().toPoint());
        else if (e->button() == Qt::RightButton)
            OnRButtonDown(e->position().toPoint());
        Base::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        OnMouseMove(e->position().toPoint());
        Base::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            OnLButtonUp(e->position().toPoint());
        Base::mouseReleaseEvent(e);
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (m_dropTarget.OnDragEnter(e->mimeData())) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        if (m_dropTarget.OnDragOver(e->mimeData(), e->position().toPoint())) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
    }
    void dropEvent(QDropEvent* e) override
    {
        if (m_dropTarget.OnDrop(e->mimeData(), e->position().toPoint())) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
    }

private:
    // A command of one of the host's own controls, as the dialog's table would send it.
    void Dispatch(int id, int code)
    {
        if (this->OnCommand(id, code))
            return;
        if (code == BN_CLICKED && id == IDOK)
            this->OnOK();
        else if (code == BN_CLICKED && id == IDCANCEL)
            this->OnCancel();
    }
};
