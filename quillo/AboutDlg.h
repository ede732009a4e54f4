#pragma once

#include "platform/ui/Dialog.h"

#include <QPixmap>

namespace quillo {

// The query tool's background picture, shared by the sign-on and the About box.
QPixmap QuilloBackground(int width, int height);

// The query tool's About box (dialog 100): the version line, the maker's notice and contact
// lines, and OK, over the background picture.
class CAboutDlg : public CDialog {
public:
    enum : int { IDD = 100, IDC_VERSION = 1182 };
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillo
