/*
 * Extends the file chooser with two export check boxes and completes a typed name with an
 * extension. The filter text is taken apart once at construction, into names for the chooser and a
 * parallel list of extensions. OK, the overwrite question and the caller all go through
 * GetPathName, so they work on the completed name.
 */
#include "ExportFileDialog.h"

#include "platform/ui/MessageBox.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList CExportFileDialog::NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Names stand at even positions, patterns at odd ones. "A|*.txt|B|*.csv||" splits into six
    // parts, and the empty one at 4 ends the loop with A and B.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        filters << parts[i];
    }
    return filters;
}

CExportFileDialog::CExportFileDialog(bool openDialog, const QString& defaultExtension, const QString& fileName, unsigned flags,
                                     const QString& filter, QWidget* parent)
    : CFileChooserDlg(openDialog, QStringLiteral("Export As File"), fileName, NameFilters(filter), parent),
      m_defaultExtension(defaultExtension),
      m_flags(flags | OFN_ENABLETEMPLATE)
{
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < NameFilters(filter).size(); ++i) {
        // Only the first of several patterns counts: "*.txt;*.log" gives "txt". "*.*" adds an
        // empty entry, which keeps the list in step with the filters.
        const QString pattern = parts.value(2 * i + 1).section(u';', 0, 0);
        m_extensions << (pattern.startsWith(QStringLiteral("*.")) && pattern != QStringLiteral("*.*") ? pattern.mid(2)
                                                                                                      : QString());
    }
    // A file to open is looked for with the folder commands (new, rename, delete) at hand, as
    // the payroll import's chooser always had them.
    Chooser()->setOption(QFileDialog::ReadOnly, false);
    AddControls({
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
    // Copied at each click, so the member holds the choice without the control being asked later.
    m_bColumnTitles = IsDlgButtonChecked(IDC_COLUMN_TITLES) != 0;
}

void CExportFileDialog::OnCriteria()
{
    m_bCriteria = IsDlgButtonChecked(IDC_CRITERIA) != 0;
}

void CExportFileDialog::SetFilterIndex(int index)
{
    const QStringList filters = Chooser()->nameFilters();
    // An index out of range leaves the chosen filter as it was.
    if (index >= 1 && index <= filters.size())
        Chooser()->selectNameFilter(filters[index - 1]);
}

int CExportFileDialog::GetFilterIndex() const
{
    // Gives 0 when the selected filter is not in the list, as indexOf then returns -1.
    return int(Chooser()->nameFilters().indexOf(Chooser()->selectedNameFilter())) + 1;
}

QString CExportFileDialog::GetPathName() const
{
    const QString path = CFileChooserDlg::GetPathName();
    // A name with any suffix is kept: "pay.dat" stays so under a csv filter, while "pay" becomes
    // "pay.csv".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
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
    // Returning without EndDialog keeps the dialog open for another choice.
    if (path.isEmpty() || !MayUseChosenFile(path))
        return;
    if (!IsOpenDialog() && (m_flags & OFN_OVERWRITEPROMPT) && !MayReplace(path))
        return;
    EndDialog(IDOK);
}
