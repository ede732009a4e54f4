#include "ExportFileDialog.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QStringList CExportFileDialog::NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        filters << parts[i];
    }
    return filters;
}

CExportFileDialog::CExportFileDialog(bool openDialog, const QString& defaultExtension, const QString& fileName,
                                     unsigned flags, const QString& filter, QWidget* parent)
    : CDialog(parent), m_defaultExtension(defaultExtension), m_flags(flags | OFN_ENABLETEMPLATE), m_open(openDialog)
{
    setWindowTitle(QStringLiteral("Export As File"));
    const QStringList filters = NameFilters(filter);
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString pattern = parts.value(2 * i + 1).section(u';', 0, 0);
        m_extensions << (pattern.startsWith(QStringLiteral("*.")) && pattern != QStringLiteral("*.*") ? pattern.mid(2)
                                                                                                    : QString());
    }

    AddControls({
        CControlSpec(IDC_FILE_CHOOSER, ControlKind::Custom, QString(), {},
                     [this, filters, fileName](QWidget* p) {
                         m_chooser = NewFileChooser(p);
                         // Overwriting is asked here, through the program's message box.
                         m_chooser->setOption(QFileDialog::DontConfirmOverwrite);
                         m_chooser->setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
                         m_chooser->setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
                         m_chooser->setNameFilters(filters);
                         // A name such as "*.txt" names no file: the chooser opens in the
                         // user's home folder on the first filter.
                         m_chooser->setDirectory(QDir::home());
                         if (!fileName.contains(u'*') && !fileName.contains(u'?'))
                             m_chooser->selectFile(fileName);
                         connect(m_chooser, &QFileDialog::accepted, this, [this] {
                             m_chooser->setVisible(true); // the chooser hides itself on accepting
                             OnOK();
                         });
                         connect(m_chooser, &QFileDialog::rejected, this, [this] { OnCancel(); });
                         return m_chooser;
                     }),
        CControlSpec(IDC_COLUMN_TITLES, ControlKind::Check, QStringLiteral("Include column titles")),
        CControlSpec(IDC_CRITERIA, ControlKind::Check, QStringLiteral("Include selection criteria")),
    });
}

bool CExportFileDialog::OnInitDialog()
{
    CheckDlgButton(IDC_COLUMN_TITLES, m_bColumnTitles ? 1 : 0);
    CheckDlgButton(IDC_CRITERIA, m_bCriteria ? 1 : 0);
    return true;
}

bool CExportFileDialog::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    if (id == IDC_COLUMN_TITLES) {
        OnColumnTitles();
        return true;
    }
    if (id == IDC_CRITERIA) {
        OnCriteria();
        return true;
    }
    return false;
}

void CExportFileDialog::OnColumnTitles()
{
    m_bColumnTitles = IsDlgButtonChecked(IDC_COLUMN_TITLES) != 0;
}

void CExportFileDialog::OnCriteria()
{
    m_bCriteria = IsDlgButtonChecked(IDC_CRITERIA) != 0;
}

void CExportFileDialog::SetPathName(const QString& path)
{
    m_chooser->selectFile(path);
}

void CExportFileDialog::SetFilterIndex(int index)
{
    const QStringList filters = m_chooser->nameFilters();
    if (index >= 1 && index <= filters.size())
        m_chooser->selectNameFilter(filters[index - 1]);
}

int CExportFileDialog::GetFilterIndex() const
{
    return int(m_chooser->nameFilters().indexOf(m_chooser->selectedNameFilter())) + 1;
}

QString CExportFileDialog::GetPathName() const
{
    const QString path = m_chooser->selectedFiles().value(0);
    if (path.isEmpty() || QFileInfo(path).isDir())
        return QString();
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    // The chosen filter's extension, else the default one.
    QString extension = m_extensions.value(GetFilterIndex() - 1);
    if (extension.isEmpty())
        extension = m_defaultExtension;
    return extension.isEmpty() ? path : path + u'.' + extension;
}

void CExportFileDialog::OnOK()
{
    const QString path = GetPathName();
    if (path.isEmpty())
        return;
    if (!m_open && (m_flags & OFN_OVERWRITEPROMPT) && QFileInfo::exists(path)) {
        const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QDir::toNativeSeparators(path));
        if (AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
    }
    EndDialog(IDOK);
}
