#pragma once

#include "platform/ui/FileChooser.h"

#include <QStringList>

// Flags of a file dialog.
enum : unsigned {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_ENABLETEMPLATE = 0x40,
};

// The file dialog of the export: the program's file chooser with two more check boxes below it.
class CExportFileDialog : public CFileChooserDlg {
public:
    enum : int {
        IDD = 271,
        IDC_COLUMN_TITLES = 1264,
        IDC_CRITERIA = 1265,
    };

    // filter is given as "Name (*.x)|*.x|Other (*.y)|*.y||".
    CExportFileDialog(bool openDialog, const QString& defaultExtension, const QString& fileName, unsigned flags,
                      const QString& filter, QWidget* parent = nullptr);

    void SetTitle(const QString& title) { setWindowTitle(title); }
    // The chosen file, the chosen filter's extension (else the default one) added when it has none.
    QString GetPathName() const override;
    // The chosen filter, counting from 1.
    int GetFilterIndex() const;
    // What a user does in the chooser: picks a filter.
    void SetFilterIndex(int index);

    // The filters of a "Name|pattern|...||" filter text, as the chooser shows them.
    static QStringList NameFilters(const QString& filter);

    bool m_bColumnTitles = false;
    bool m_bCriteria = true;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    void OnColumnTitles();
    void OnCriteria();

private:
    QStringList m_extensions; // of each filter, without the dot
    QString m_defaultExtension;
    unsigned m_flags;
};
