#pragma once

#include "platform/ui/Dialog.h"

#include <QStringList>

class QFileDialog;

// Flags of a file dialog.
enum : unsigned {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_ENABLETEMPLATE = 0x40,
};

// The file dialog of the export: a file chooser with two more check boxes below it. It is
// a CDialog, so that it runs through the one modal entry point that tests drive.
class CExportFileDialog : public CDialog {
public:
    enum : int {
        IDD = 271,
        IDC_FILE_CHOOSER = 1152,
        IDC_COLUMN_TITLES = 1264,
        IDC_CRITERIA = 1265,
    };

    // filter is given as "Name (*.x)|*.x|Other (*.y)|*.y||".
    CExportFileDialog(bool openDialog, const QString& defaultExtension, const QString& fileName, unsigned flags,
                      const QString& filter, QWidget* parent = nullptr);

    void SetTitle(const QString& title) { setWindowTitle(title); }
    // The chosen file, its default extension added when it has none.
    QString GetPathName() const;
    // The chosen filter, counting from 1.
    int GetFilterIndex() const;

    // What a user does in the chooser: types a file name, picks a filter.
    void SetPathName(const QString& path);
    void SetFilterIndex(int index);
    QFileDialog* Chooser() const { return m_chooser; }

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
    QFileDialog* m_chooser = nullptr;
    QStringList m_extensions; // of each filter, without the dot
    QString m_defaultExtension;
    unsigned m_flags;
    bool m_open;
};
