#pragma once

#include "reportengine/BaseView.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/PrintDialogs.h"
#include "reportengine/ReportProgress.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

// The progress window of a long export or print while it shows (null otherwise).
inline CReportProgressDlg* ShownExportProgress()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<CReportProgressDlg*>(window); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// Runs `action`, `look` running at each turn the window takes meanwhile.
inline void WithTurnsLooked(const std::function<void()>& look, const std::function<void()>& action)
{
    QTimer turn;
    turn.setInterval(0);
    if (look)
        QObject::connect(&turn, &QTimer::timeout, look);
    turn.start();
    action();
}

// At each turn the window takes: what the progress says, and its Cancel pressed once it says
// something starting with `at`, noting whether its bar showed.
struct CancelWhenSaid {
    QString at;
    QStringList said;
    bool cancelled = false;
    bool barShown = false;

    void Look()
    {
        CReportProgressDlg* progress = ShownExportProgress();
        if (!progress || cancelled)
            return;
        said << progress->Progress().Text();
        if (!said.last().startsWith(at))
            return;
        const auto* bar = progress->findChild<QProgressBar*>();
        barShown = bar && bar->isVisible();
        // What it says is read whole, however long the report has grown.
        const auto* label = progress->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        cancelled = true;
        cancel->click();
    }
};

// Exports the view as its Export button does, to `path` with the export dialog's own choices;
// `look` runs at each turn the window takes while the export runs.
inline void ExportFromTheButton(CBaseView& view, const QString& path, const std::function<void()>& look)
{
    CModalDriver::Push([path](CDialog& d) {
        auto& dialog = static_cast<CExportFileDialog&>(d);
        dialog.SetPathName(path);
        dialog.Click(IDOK);
    });
    WithTurnsLooked(look, [&view] { view.Click(CBaseView::IDC_EXPORT); });
}

// The print dialog as a person uses it: the file printer, a file typed, Print pressed.
inline void PrintToFileIn(CDialog& dialog, const QString& path)
{
    auto* print = dynamic_cast<CPrintDlg*>(&dialog);
    ASSERT_NE(print, nullptr);
    ASSERT_NE(print->Printers(), nullptr);
    ASSERT_NE(print->Printers()->findText(QStringLiteral("Print to File (PDF)")), -1);
    print->ChoosePrinter(QStringLiteral("Print to File (PDF)"));
    print->SetOutputFile(path);
    print->Print();
}

// Prints the view to `path` as File > Print does, through the program's print dialog; `look`
// runs at each turn the window takes while the print runs.
inline void PrintToFileFromTheMenu(CBaseView& view, const QString& path, const std::function<void()>& look)
{
    CModalDriver::Push([path](CDialog& dialog) { PrintToFileIn(dialog, path); });
    WithTurnsLooked(look, [&view] { view.DoCommand(CBaseView::ID_FILE_PRINT); });
}
