#pragma once

#include "reportengine/BaseView.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/ReportProgress.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// The export's progress window while it shows (null otherwise).
inline CReportProgressDlg* ShownExportProgress()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<CReportProgressDlg*>(window); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// Exports the view as its Export button does, to `path` with the export dialog's own choices;
// `look` runs at each turn the window takes while the export runs.
inline void ExportFromTheButton(CBaseView& view, const QString& path, const std::function<void()>& look)
{
    CModalDriver::Push([path](CDialog& d) {
        auto& dialog = static_cast<CExportFileDialog&>(d);
        dialog.SetPathName(path);
        dialog.Click(IDOK);
    });
    QTimer turn;
    turn.setInterval(0);
    if (look)
        QObject::connect(&turn, &QTimer::timeout, look);
    turn.start();
    view.Click(CBaseView::IDC_EXPORT);
}
