#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

// The About box (dialog 100): the program and database versions, the build and where the
// database is, on white.
class CAboutDlg : public CDialog {
public:
    enum : int { IDD = 100, IDC_VERSION_TEXT = 1182, IDC_PLATFORM_TEXT = 1183, IDC_LOCATION_TEXT = 1184 };

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The version line (string 126) and the location line.
    static QString VersionText(const QString& programVersion, const QString& databaseVersion, const QString& build);
    static QString LocationText(const QString& databaseName);
    // The platform line: "For " and the name of the system the program runs on.
    static QString PlatformText();

protected:
    bool OnInitDialog() override;
};
