#pragma once

#include "platform/ui/Dialog.h"

#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QDialog;
class QLineEdit;
class QPagedPaintDevice;

// The print dialog of every print: Qt's own, held inside a dialog of the program's, run
// through the one modal entry point. Its file to print to passes the gate every chosen file
// passes (MayUseChosenFile: never the database's own files), and its Browse button opens the
// program's own chooser: Qt's plain file dialog, and Qt's own check of the file (which opens
// and closes it), are never reached. Replacing a file is asked through the program's message box.
class CPrintDlg : public CDialog {
public:
    enum : int { IDC_PRINT_DIALOG = 1154 };

    CPrintDlg(QPagedPaintDevice& printer, int minPage, int maxPage, QWidget* parent = nullptr);

    QDialog* PrintDialog() const { return m_print; }
    // What a user does in it: picks a printer from the list by its name ("Print to File
    // (PDF)"), types the file to print to, presses Browse ("...") or Print.
    QComboBox* Printers() const;
    QLineEdit* OutputFile() const;
    void ChoosePrinter(const QString& name);
    void SetOutputFile(const QString& path);
    void Browse();
    void Print();

protected:
    void OnOK() override;

private:
    bool PrintsToFile() const;
    QString ChosenFile() const;

    QDialog* m_print = nullptr;
    QString m_confirmed; // the file the chooser has already asked about replacing
};

// Qt's own print preview, held inside a dialog of the program's like the print dialog: the
// preview of a window that draws its own pages (the planner); report views have their own
// (CPrintPreviewDlg). Its print button runs `print` (which asks the program's print dialog)
// instead of Qt's.
class CQtPrintPreviewDlg : public CDialog {
public:
    enum : int { IDC_PREVIEW = 1155 };

    CQtPrintPreviewDlg(QPagedPaintDevice& printer, const QString& title, QWidget* parent,
                       const std::function<void(QPagedPaintDevice&)>& paint,
                       const std::function<bool(QPagedPaintDevice&)>& print);

    QDialog* Preview() const { return m_preview; }
    // The preview's print button, as a user presses it.
    QAction* PrintButton() const;

private:
    QDialog* m_preview = nullptr;
};

// Sizes a preview to the workspace it is asked from (the main window's, when it has one), never
// narrower than its tool bar: every button shows, none behind the bar's extension.
void SizePreviewToWorkspace(QDialog& preview, QWidget* parent);

// A print that goes to a file is written as every file of personal data the program writes:
// the printer draws into a temporary in the user's private directory, which the export writer
// (WriteExportFile) then puts in the chosen file's place: for the user alone, whole or not at
// all, a link standing there replaced and never followed, and never a file of the database.
// Nothing changes for a print on a printer.
class CPrintToFile {
public:
    explicit CPrintToFile(QPagedPaintDevice& printer);
    ~CPrintToFile();
    CPrintToFile(const CPrintToFile&) = delete;
    CPrintToFile& operator=(const CPrintToFile&) = delete;

    // True when the print may go on: it prints on a printer, or its file passed the gate and
    // its temporary is ready (a refusal has been said).
    bool Ready() const { return m_ready; }
    // Whether the print goes to a file (through a temporary) rather than on a printer.
    bool ToFile() const { return !m_temporary.isEmpty(); }
    // After the last page: the file written in its place; false, said, when it could not be.
    // The file is copied on a thread of its own while `turn` runs on the window's, every few
    // milliseconds; what it throws leaves the chosen file as it was and takes the temporary with it.
    bool Commit(const std::function<void()>& turn = {});

private:
    QPagedPaintDevice& m_printer;
    QString m_target;
    QString m_temporary;
    bool m_ready = true;
};

// The print dialog and, once the user chose, `draw` on the printer through CPrintToFile: the
// print of a window that draws its own pages (the planner). False when nothing was printed.
bool PrintWithDialog(QPagedPaintDevice& printer, int maxPage, QWidget* parent, const std::function<void()>& draw);
