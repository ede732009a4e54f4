/*
 * Wraps Qt's file chooser as a custom control inside a CDialog. The chooser's accepted and
 * rejected signals are passed on to OnOK and OnCancel, so the outer dialog ends with the chooser's
 * result, and GetPathName then reads the selection.
 */
#include "ReportFileDlg.h"

#include "platform/ui/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

CReportFileDlg::CReportFileDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Open"));
    AddControls({
        CControlSpec(IDC_FILE_CHOOSER, ControlKind::Custom, QString(), {},
                     [this](QWidget* p) {
                         // The pointer is null until this builder has run, and GetPathName and
                         // SetPathName use it directly, so they need the control to exist.
                         m_chooser = NewFileChooser(p);
                         // Keeps the user from renaming or deleting files and from creating
                         // folders in the chooser.
                         m_chooser->setOption(QFileDialog::ReadOnly);
                         m_chooser->setAcceptMode(QFileDialog::AcceptOpen);
                         m_chooser->setFileMode(QFileDialog::ExistingFile);
                         m_chooser->setNameFilters({QStringLiteral("Crystal Reports (*.rpt)"), QStringLiteral("All Files (*)")});
                         m_chooser->setDefaultSuffix(QStringLiteral("rpt"));
                         // The pattern "*.rpt" names no file: the chooser opens in the home folder.
                         m_chooser->setDirectory(QDir::home());
                         connect(m_chooser, &QFileDialog::accepted, this, [this] {
                             m_chooser->setVisible(true); // the chooser hides itself on accepting
                             OnOK();
                         });
                         connect(m_chooser, &QFileDialog::rejected, this, [this] { OnCancel(); });
                         return m_chooser;
                     }),
    });
}

QString CReportFileDlg::GetPathName() const
{
    // value(0) gives an empty string when nothing is selected. Qt can also return the current
    // folder, which the next test turns into "no file".
    const QString path = m_chooser->selectedFiles().value(0);
    if (path.isEmpty() || QFileInfo(path).isDir())
        return QString();
    // "pay" becomes "pay.rpt", while "pay.txt" stays as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".rpt") : path;
}

void CReportFileDlg::SetPathName(const QString& path)
{
    m_chooser->selectFile(path);
}
