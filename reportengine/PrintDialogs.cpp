/*
 * Embeds Qt's print and preview dialogs as child widgets of the program's dialogs, and routes a
 * print to a PDF file through a temporary. A print goes from the dialog, which leaves its choice
 * in the shared printer device, to CPrintToFile, which points that device at the temporary, then
 * to the drawing and last to Commit, which copies the result to the chosen file. The Qt dialogs
 * and the device's settings are reached through the table Printing() returns, and a null table is
 * allowed for when a dialog or a CPrintToFile is built.
 */
#include "PrintDialogs.h"

#include "PrintInfo.h"
#include "Printing.h"
#include "PrivateFile.h"
#include "ReportHost.h"
#include "ReportsLogging.h"

#include "platform/ui/AwayFromWindow.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// The names Qt's print dialog gives the parts a person uses.
constexpr QLatin1StringView kPrinterList("printers");
constexpr QLatin1StringView kFileField("filename");
constexpr QLatin1StringView kBrowseButton("fileBrowser");

// The entry is recognised by its displayed text, so it is looked up in Qt's own translation
// context and still matches when the program runs translated.
QString PrintToFileText()
{
    return QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
}

} // namespace

// ---- CPrintDlg ---------------------------------------------------------------------------

CPrintDlg::CPrintDlg(QPagedPaintDevice& printer, int minPage, int maxPage, QWidget* parent) : CDialog(parent)
{
    setWindowTitle(u"Print"_s);
    const CPrinting* printing = Printing();
    AddControls({
        CControlSpec(IDC_PRINT_DIALOG, ControlKind::Custom, QString(), {},
                     [this, printing, &printer, minPage, maxPage](QWidget* p) -> QWidget* {
                         // Null without a print module, or when the device is not a QPrinter; an
                         // empty widget then fills the place, and the other methods test m_print
                         // or the parts they look up.
                         m_print = printing ? printing->newPrintDialog(printer, minPage, maxPage, p) : nullptr;
                         if (!m_print)
                             return new QWidget(p);
                         // Qt::Widget makes the dialog an ordinary child of `p`; with its window
                         // flags it would open as a separate window when shown below.
                         m_print->setWindowFlags(Qt::Widget);
                         // The file field's completer lists folders through a model that reads
                         // files to learn their types, the database's among them: it goes.
                         if (auto* field = OutputFile())
                             field->setCompleter(nullptr); // the field deletes a completer of its own
                         qDeleteAll(m_print->findChildren<QFileSystemModel*>());
                         // Print checks the file here, never by Qt's own check, which opens it.
                         if (auto* buttons = m_print->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)) {
                             // The null slot drops each connection from this signal to the dialog,
                             // so the button no longer accepts it directly; OnOK calls accept
                             // itself after its checks.
                             QObject::disconnect(buttons, SIGNAL(accepted()), m_print, nullptr);
                             connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
                             // Enter in a field prints: Print is the one default button, and no
                             // other (Properties, Options) takes Enter over when it had the focus.
                             if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                                 for (QPushButton* other : m_print->findChildren<QPushButton*>())
                                     if (other != ok)
                                         other->setAutoDefault(false);
                                 ok->setDefault(true);
                             }
                         }
                         if (auto* browse = m_print->findChild<QToolButton*>(kBrowseButton)) {
                             // With a null receiver this cuts the click off from whichever object
                             // inside the dialog handles it; a connection left over would open
                             // Qt's file dialog as well.
                             QObject::disconnect(browse, SIGNAL(clicked()), nullptr, nullptr);
                             connect(browse, &QToolButton::clicked, this, [this] { Browse(); });
                         }
                         // Cancel or Escape hides the inner dialog only, so the outer one has to
                         // be closed along with it.
                         connect(m_print, &QDialog::rejected, this, [this] { OnCancel(); });
                         // The dialog fills its lists (the file "printer" among them) as it is shown.
                         m_print->setVisible(true);
                         return m_print;
                     }),
    });
}

QComboBox* CPrintDlg::Printers() const
{
    return m_print ? m_print->findChild<QComboBox*>(kPrinterList) : nullptr;
}

QLineEdit* CPrintDlg::OutputFile() const
{
    return m_print ? m_print->findChild<QLineEdit*>(kFileField) : nullptr;
}

void CPrintDlg::ChoosePrinter(const QString& name)
{
    // A name missing from the list gives index -1, which leaves no printer selected.
    if (QComboBox* printers = Printers())
        printers->setCurrentIndex(printers->findText(name));
}

void CPrintDlg::SetOutputFile(const QString& path)
{
    if (QLineEdit* field = OutputFile())
        field->setText(path);
}

void CPrintDlg::Browse()
{
    QLineEdit* field = OutputFile();
    if (!field)
        return;
    const QString path = CFileChooserDlg::GetSaveFileName(this, u"Print To File ..."_s, ChosenFile(), u"PDF files (*.pdf)"_s);
    if (path.isEmpty())
        return;
    // The chooser has passed the file through the gate and asked about replacing it.
    m_confirmed = path;
    field->setText(path);
    // PrintsToFile is true only while this entry is the current one, so the list follows the
    // chosen file.
    ChoosePrinter(PrintToFileText());
}

void CPrintDlg::Print()
{
    // Clicking the real button takes the same way through OnOK as a user's press, with the same
    // questions asked.
    if (auto* buttons = m_print ? m_print->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        buttons->button(QDialogButtonBox::Ok)->click();
}

bool CPrintDlg::PrintsToFile() const
{
    const QComboBox* printers = Printers();
    const QLineEdit* field = OutputFile();
    return printers && field && field->isEnabled() && printers->currentText() == PrintToFileText();
}

// Returns the full path the typed text stands for. With the home folder /home/u, "plan" becomes
// /home/u/plan.pdf, while "plan.v2" becomes /home/u/plan.v2 because it already has a suffix. Empty
// text stays empty and an existing folder gets no extension, so that OnOK can answer each with its
// own message.
QString CPrintDlg::ChosenFile() const
{
    const QLineEdit* field = OutputFile();
    const QString text = field ? field->text() : QString();
    // A bare name is a file of the home folder, as the dialog takes it.
    QString path = text.isEmpty() || !QDir::isRelativePath(text) ? text : QDir::homePath() + u'/' + text;
    // A name typed without an extension is a PDF file, as the chooser names it.
    if (const QFileInfo info(path); !info.fileName().isEmpty() && info.suffix().isEmpty() && !info.isDir())
        path += u".pdf"_s;
    return path;
}

// Each early return leaves the dialog open with its fields as they were, so the user can correct
// the choice and press Print again.
void CPrintDlg::OnOK()
{
    if (!m_print)
        return;
    if (PrintsToFile()) {
        const QString path = ChosenFile();
        if (path.isEmpty()) {
            AfxMessageBox(u"Please choose the file to print to."_s, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The gate has already told the user of a refusal, so no message is added here.
        if (!MayUseChosenFile(path))
            return;
        const QFileInfo info(path);
        if (info.isDir()) {
            AfxMessageBox(u"%1 is a directory.\nPlease choose a different file name."_s.arg(QDir::toNativeSeparators(path)),
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // exists() follows links and is false for one whose target is gone, hence the separate
        // link test. A path edited after Browse no longer equals m_confirmed, so replacing that
        // file is asked about again.
        if ((info.exists() || info.isSymLink()) && path != m_confirmed
            && AfxMessageBox(u"%1 already exists.\nDo you want to overwrite it?"_s.arg(QDir::toNativeSeparators(path)),
                             MB_YESNO | MB_ICONEXCLAMATION)
                != IDYES)
            return;
        // The accept below works from the field, which may still hold the short form: "plan" has
        // to be replaced by the full path that was checked.
        SetOutputFile(path);
    }
    // The dialog's own accept sets the printer as chosen.
    m_print->accept();
    // The accept above closes only the embedded dialog; the outer one needs its own end to return
    // IDOK.
    EndDialog(IDOK);
}

// ---- CQtPrintPreviewDlg ------------------------------------------------------------------

CQtPrintPreviewDlg::CQtPrintPreviewDlg(QPagedPaintDevice& printer, const QString& title, QWidget* parent,
                                       const std::function<void(QPagedPaintDevice&)>& paint,
                                       const std::function<bool(QPagedPaintDevice&)>& print)
    : CDialog(parent)
{
    setWindowTitle(title);
    const CPrinting* printing = Printing();
    AddControls({
        CControlSpec(IDC_PREVIEW, ControlKind::Custom, QString(), {},
                     [this, printing, &printer, paint, print](QWidget* p) -> QWidget* {
                         // Both callbacks are captured by value, because the preview calls them
                         // long after this constructor has returned.
                         m_preview = printing ? printing->newPrintPreview(printer, p, paint, print) : nullptr;
                         if (!m_preview)
                             return new QWidget(p);
                         m_preview->setWindowFlags(Qt::Widget);
                         // The print module accepts the preview only when `print` returned true,
                         // so a print that was cancelled or failed leaves the preview open.
                         connect(m_preview, &QDialog::accepted, this, [this] { EndDialog(IDOK); });
                         // The preview draws its pages as it is shown.
                         m_preview->setVisible(true);
                         return m_preview;
                     }),
    });
    SizePreviewToWorkspace(*this, parent);
}

void SizePreviewToWorkspace(QDialog& preview, QWidget* parent)
{
    QSize size = preview.sizeHint();
    if (QWidget* top = parent ? parent->window() : nullptr) {
        const auto* area = top->findChild<QMdiArea*>();
        // A hidden workspace area says nothing about the room on screen, so the whole window's
        // size is taken instead.
        size = area && area->isVisible() ? area->viewport()->size() : top->size();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Without a parent the preview takes three quarters of the screen each way: 1920 by 1080
        // gives 1440 by 810.
        size = screen->availableSize() * 3 / 4;
    }
    int barWidth = 0;
    if (const auto* bar = preview.findChild<QToolBar*>()) {
        barWidth = bar->sizeHint().width();
        // Climbs from the bar's parent up to and including the preview, adding the side margins of
        // each layout on the way, since they take width from the bar.
        for (const QWidget* w = bar->parentWidget(); w; w = w == &preview ? nullptr : w->parentWidget())
            if (const QLayout* layout = w->layout())
                barWidth += layout->contentsMargins().left() + layout->contentsMargins().right();
    }
    // With a workspace of 1000 by 700, a bar of 1100 and margins of 9 on both sides, the width
    // becomes 1118 and the height stays 700.
    size.setWidth(std::max(size.width(), barWidth));
    preview.resize(size.expandedTo(preview.minimumSizeHint()));
}

QAction* CQtPrintPreviewDlg::PrintButton() const
{
    if (!m_preview)
        return nullptr;
    // The print module finds the action by this same translated text, so both pick the same
    // button.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : m_preview->findChildren<QAction*>())
        if (action->text() == printText)
            return action;
    return nullptr;
}

// ---- CPrintToFile ------------------------------------------------------------------------

CPrintToFile::CPrintToFile(QPagedPaintDevice& printer) : m_printer(printer)
{
    const CPrinting* printing = Printing();
    if (!printing)
        return;
    // Empty for a device that does not write PDF: m_ready then stays true and the print goes
    // straight to the printer.
    const QString target = printing->outputFileName(printer);
    if (target.isEmpty())
        return;
    // The print dialog has asked already; whatever set the file since is asked again.
    if (!MayUseChosenFile(target)) {
        m_ready = false;
        return;
    }
    const QString directory = CReportHost::Get().PrivateDirectory();
    QTemporaryFile temporary(directory + u"/print-XXXXXX.pdf"_s);
    // The file must outlive this local object, because the printer draws into it later by name;
    // Commit or the destructor removes it.
    temporary.setAutoRemove(false);
    if (!EnsurePrivateDirectory(directory) || !temporary.open()) {
        qCWarning(lcReports).noquote() << "A print to a file could not start:" << temporary.errorString();
        AfxMessageBox(u"The file %1 could not be written."_s.arg(QDir::toNativeSeparators(target)), MB_ICONEXCLAMATION);
        m_ready = false;
        return;
    }
    // Set only once the temporary exists: a non-empty m_temporary is what tells ToFile, Commit and
    // the destructor that there is a file to deal with.
    m_target = target;
    m_temporary = temporary.fileName();
    temporary.close();
    printing->setOutputFileName(printer, m_temporary);
}

// Cleans up a print that did not get through Commit, for instance when drawing or `turn` threw.
// After a finished Commit the name is empty and nothing is left to do.
CPrintToFile::~CPrintToFile()
{
    if (m_temporary.isEmpty())
        return;
    // The table needs no null test here, since m_temporary is set only after the constructor found
    // one.
    Printing()->setOutputFileName(m_printer, m_target);
    RemoveFileLeavingItsSpaceToAnotherThread(m_temporary);
}

bool CPrintToFile::Commit(const std::function<void()>& turn)
{
    // Nothing to copy: true for a print on a printer, false when the constructor refused or could
    // not start.
    if (m_temporary.isEmpty())
        return m_ready;
    Printing()->setOutputFileName(m_printer, m_target);
    QFile printed(m_temporary);
    QString error;
    bool written = printed.open(QIODevice::ReadOnly);
    if (written) {
        // The copy grows with the file (1.6 GB for the longest report): its blocks are read and
        // written on a thread of their own while the window answers, its Cancel included.
        const auto produce = [&printed, &turn](const std::function<bool(QByteArrayView)>& sink) {
            return RunAwayFromWindowTurning(
                "Print file copy",
                [&printed, &sink](const std::atomic<bool>& stop) {
                    while (!printed.atEnd()) {
                        // Reads blocks of 1 MiB, so 2.5 MiB takes three turns. A stop request
                        // yields an empty block just as a failed read does, and both end the copy
                        // with false, so a partial copy is not reported as complete.
                        const QByteArray block = stop ? QByteArray() : printed.read(1 << 20);
                        if (block.isEmpty() || !sink(block))
                            return false;
                    }
                    return true;
                },
                turn);
        };
        written = WriteExportFile(m_target, produce, &error);
    } else {
        error = printed.errorString();
    }
    printed.close();
    RemoveFileLeavingItsSpaceToAnotherThread(m_temporary);
    // Keeps the destructor from restoring the name and removing the file a second time.
    m_temporary.clear();
    if (!written) {
        qCWarning(lcReports).noquote() << "A print to a file could not be written:" << error;
        AfxMessageBox(u"The file %1 could not be written.\n%2"_s.arg(QDir::toNativeSeparators(m_target), error),
                      MB_ICONEXCLAMATION);
    }
    return written;
}

// ---- printing a window's own pages -------------------------------------------------------

bool PrintWithDialog(QPagedPaintDevice& printer, int maxPage, QWidget* parent, const std::function<void()>& draw)
{
    CPrintInfo info;
    info.SetMaxPage(maxPage);
    if (!CReportHost::Get().RunPrintDialog(printer, info, parent))
        return false;
    // Has to come after the dialog, which sets the output file read here, and before the drawing,
    // which must go to the temporary.
    CPrintToFile output(printer);
    if (!output.Ready())
        return false;
    // `draw` must end its painter before returning: Qt completes a PDF only then, and Commit reads
    // the file next.
    draw();
    return output.Commit();
}
