#pragma once

#include "platform/ui/Dialog.h"

class QFileDialog;

// The Open File dialog of User Defined Report: report files first, then all files. A
// CDialog, so it runs through the one modal entry point that tests drive.
class CReportFileDlg : public CDialog {
public:
    enum : int { IDC_FILE_CHOOSER = 1152 };

    explicit CReportFileDlg(QWidget* parent = nullptr);

    // The chosen file ("rpt" added when the name has no extension); empty when none.
    QString GetPathName() const;
    // What a user does: types or picks a file name.
    void SetPathName(const QString& path);

private:
    QFileDialog* m_chooser = nullptr;
};
