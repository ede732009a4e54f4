#include "FileChooser.h"

#include "MessageBox.h"

#include "platform/files/OpenDatabaseFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTreeView>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Icons and type names from a file's name, never from its content (and never from the desktop
// theme's file information, which reads content too).
class CNameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QFileIconProvider::icon(Drive);
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Folder");
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return type.isDefault() ? QStringLiteral("File") : type.comment();
    }
};

QFileIconProvider* NameOnlyIconProvider()
{
    // Never destroyed: choosers' background readers may use it until the process ends.
    static QFileIconProvider* provider = new CNameOnlyIconProvider;
    return provider;
}

// The extension of a filter's first pattern that names one: "tpl" of "Templates (*.tpl)";
// empty for "All files (*)" or "(*.*)".
QString FilterSuffix(const QString& filter)
{
    static const QRegularExpression extension(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    const QString patterns = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    for (const QString& pattern : patterns.split(u' ', Qt::SkipEmptyParts))
        if (const QRegularExpressionMatch m = extension.match(pattern); m.hasMatch())
            return m.captured(1);
    return QString();
}

QStringList FilterList(const QString& filter)
{
    return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

// The chooser's name field and file lists take every key, F1 too, and it would go no further:
// F1 there goes on to the program's dialog around them, which answers it with the help.
class CHelpKeyToDialog : public QObject {
public:
    explicit CHelpKeyToDialog(QWidget* dialog) : QObject(dialog), m_dialog(dialog) { }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(m_dialog, &copy);
        return true;
    }

private:
    QWidget* m_dialog;
};

} // namespace

QFileDialog* NewFileChooser(QWidget* parent)
{
    auto* chooser = new QFileDialog(parent);
    chooser->setWindowFlags(Qt::Widget);
    // A desktop's own dialog runs its file reading in this process, out of reach.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    chooser->setIconProvider(NameOnlyIconProvider());
    // The details list: size, type and date as wide as what they show, the name taking the
    // rest, so that no column is cut and none lies beyond the list's edge.
    if (auto* details = chooser->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* columns = details->header();
        columns->setStretchLastSection(false);
        columns->setSectionResizeMode(QHeaderView::ResizeToContents);
        columns->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    chooser->setMinimumWidth(chooser->fontMetrics().horizontalAdvance(QLatin1Char('w')) * 80);
    return chooser;
}

QString DatabaseFileRefusalText(const QString& path)
{
    return QStringLiteral("%1 is a file of the open database and cannot be opened or written here.\nPlease choose another file.")
        .arg(QDir::toNativeSeparators(path));
}

bool MayUseChosenFile(const QString& path)
{
    if (OpenDatabaseFiles::FileAt(path).isEmpty())
        return true;
    AfxMessageBox(DatabaseFileRefusalText(path), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

namespace {

// Opens a chosen file to read, once it has passed MayUseChosenFile: only a regular file of at
// most maxBytes. Not blocking: opening a named pipe would wait for a writer that never comes.
// What is open is then judged by itself, so that nothing put in the name's place meanwhile is
// read. On Read, *fd is open and *size is the file's size.
ChosenFileRead OpenChosen(const QString& path, qint64 maxBytes, int* fd, qint64* size)
{
    *fd = -1;
    if (path.isEmpty())
        return ChosenFileRead::Unreadable;
    if (!MayUseChosenFile(path))
        return ChosenFileRead::DatabaseFile;
    const int opened = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
        return ChosenFileRead::Unreadable;
    struct stat st { };
    ChosenFileRead result = ChosenFileRead::Read;
    if (::fstat(opened, &st) != 0)
        result = ChosenFileRead::Unreadable;
    else if (!S_ISREG(st.st_mode))
        result = ChosenFileRead::NotAFile;
    else if (st.st_size > maxBytes)
        result = ChosenFileRead::TooLarge;
    if (result != ChosenFileRead::Read) {
        ::close(opened);
        return result;
    }
    *fd = opened;
    *size = qint64(st.st_size);
    return result;
}

} // namespace

ChosenFileRead ReadChosenFile(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    bytes->clear();
    int fd = -1;
    qint64 size = 0;
    if (const ChosenFileRead opened = OpenChosen(path, maxBytes, &fd, &size); opened != ChosenFileRead::Read)
        return opened;
    const auto done = [fd](ChosenFileRead result) {
        ::close(fd);
        return result;
    };
    QByteArray read;
    read.resize(qsizetype(size));
    qsizetype have = 0;
    // Never more than the size allows, even of a file that grows while it is read.
    while (have < read.size()) {
        const ssize_t n = ::read(fd, read.data() + have, size_t(read.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done(ChosenFileRead::Unreadable);
        if (n == 0)
            break;
        have += n;
    }
    read.truncate(have);
    *bytes = std::move(read);
    return done(ChosenFileRead::Read);
}

QString ChosenFileReadText(ChosenFileRead result, qint64 maxBytes)
{
    switch (result) {
    case ChosenFileRead::Read:
    case ChosenFileRead::DatabaseFile:
        break;
    case ChosenFileRead::NotAFile:
        return QStringLiteral("It is not a file.");
    case ChosenFileRead::TooLarge:
        return QStringLiteral("It is larger than %1 MB.").arg(maxBytes / (1024 * 1024));
    case ChosenFileRead::Unreadable:
        return QStringLiteral("It could not be read.");
    }
    return QString();
}

ChosenFileRead OpenChosenFile(const QString& path, qint64 maxBytes, QFile* file, qint64* size)
{
    int fd = -1;
    if (const ChosenFileRead opened = OpenChosen(path, maxBytes, &fd, size); opened != ChosenFileRead::Read)
        return opened;
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ChosenFileRead::Unreadable;
    }
    return ChosenFileRead::Read;
}

CFileChooserDlg::CFileChooserDlg(bool openDialog, const QString& title, const QString& fileName, const QStringList& filters,
                                 QWidget* parent, const CFileChooserOptions& options)
    : CDialog(parent), m_open(openDialog), m_defaultSuffix(options.defaultSuffix), m_nameAsTyped(options.nameAsTyped)
{
    setWindowTitle(title.isEmpty() ? (openDialog ? QStringLiteral("Open") : QStringLiteral("Save As")) : title);
    AddControls({
        CControlSpec(IDC_FILE_CHOOSER, ControlKind::Custom, QString(), {},
                     [this, filters, fileName, showPattern = options.showPattern](QWidget* p) {
                         m_chooser = NewFileChooser(p);
                         // Replacing a file is asked through the program's message box.
                         m_chooser->setOption(QFileDialog::DontConfirmOverwrite);
                         if (m_open)
                             m_chooser->setOption(QFileDialog::ReadOnly);
                         m_chooser->setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
                         m_chooser->setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
                         if (!filters.isEmpty())
                             m_chooser->setNameFilters(filters);
                         if (!m_defaultSuffix.isEmpty())
                             m_chooser->setDefaultSuffix(m_defaultSuffix);
                         const QFileInfo start(fileName);
                         if (!fileName.isEmpty() && start.isDir()) {
                             m_chooser->setDirectory(start.absoluteFilePath());
                         } else {
                             // A pattern such as "*.tpl" names no file: the chooser opens in the home folder.
                             m_chooser->setDirectory(start.isAbsolute() ? start.absolutePath() : QDir::homePath());
                             const bool pattern = fileName.contains(u'*') || fileName.contains(u'?');
                             if (!fileName.isEmpty() && (!pattern || showPattern))
                                 m_chooser->selectFile(start.fileName());
                         }
                         connect(m_chooser, &QFileDialog::accepted, this, [this] {
                             m_chooser->setVisible(true); // the chooser hides itself on accepting
                             OnOK();
                         });
                         connect(m_chooser, &QFileDialog::rejected, this, [this] { OnCancel(); });
                         auto* help = new CHelpKeyToDialog(this);
                         for (QWidget* part : m_chooser->findChildren<QWidget*>())
                             part->installEventFilter(help);
                         return m_chooser;
                     }),
    });
}

QString CFileChooserDlg::GetPathName() const
{
    const QString path = m_chooser->selectedFiles().value(0);
    if (path.isEmpty() || QFileInfo(path).isDir())
        return QString();
    // A file saved under a name typed without an extension takes the chosen filter's, so that
    // the program's own Open, which lists that filter, finds it again.
    const QString suffix = !m_defaultSuffix.isEmpty() ? m_defaultSuffix
        : m_open || m_nameAsTyped                     ? QString()
                                                      : FilterSuffix(SelectedFilter());
    if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        return path + u'.' + suffix;
    return path;
}

QString CFileChooserDlg::SelectedFilter() const
{
    return m_chooser->selectedNameFilter();
}

void CFileChooserDlg::SetPathName(const QString& path)
{
    m_chooser->selectFile(path);
}

void CFileChooserDlg::OnOK()
{
    const QString path = GetPathName();
    if (path.isEmpty())
        return;
    if (m_open && !QFileInfo(path).isFile())
        return;
    if (!MayUseChosenFile(path))
        return;
    if (!m_open && !MayReplace(path))
        return;
    EndDialog(IDOK);
}

bool CFileChooserDlg::MayReplace(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path));
    return AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

QString CFileChooserDlg::GetOpenFileName(QWidget* parent, const QString& title, const QString& fileName, const QString& filter,
                                         const CFileChooserOptions& options)
{
    CFileChooserDlg dialog(true, title, fileName, FilterList(filter), parent, options);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : QString();
}

QString CFileChooserDlg::GetSaveFileName(QWidget* parent, const QString& title, const QString& fileName, const QString& filter,
                                         QString* selectedFilter, const CFileChooserOptions& options)
{
    CFileChooserDlg dialog(false, title, fileName, FilterList(filter), parent, options);
    if (dialog.DoModal() != IDOK)
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.SelectedFilter();
    return dialog.GetPathName();
}
