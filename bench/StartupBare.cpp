// The bare sides of the start-up benchmark, making the same sign-on check the program makes:
// the administrator's stored Argon2id hash read through the backend's own client API (see
// StartupBareDatabase.h) and verified with libsodium. Without a description it then shows an
// empty Qt main window and nothing else (on SQLite). With one (see StartupDescription.h) it
// does the program's work in plain Qt: it builds the main window, shows the sign-on window and
// fills it in, runs the statements the program ran and reads every value they give, checks
// the password against the hash they read, shows the main window and builds the first windows
// in it, each as the program had them. It links only what that needs, so that the shared
// libraries loaded before main() are a bare program's.
// Arguments: the database (as the program is given it), the password and optionally the
// description's file. Says it has shown (StartupShown.h) once the window has been shown and
// the event loop has begun, then ends.

#include "StartupBareDatabase.h"
#include "StartupDescription.h"
#include "StartupPainted.h"
#include "StartupShown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <functional>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sodium.h>
#include <string>

namespace {

constexpr char kBareName[] = KESTRO_BARE_NAME;

qint64 g_checkNs = 0; // the time the Argon2id checks took
qint64 g_readNs = 0;  // the time reading the description took, which the program does not do
StartupMarks g_marks; // the check's beginning and end

// The Argon2id check of the password against the hash, timed.
bool PasswordMatches(const QByteArray& hash, const char* password)
{
    if (sodium_init() < 0)
        return false;
    const CCheckOnRoundsProcessor processor;
    const qint64 started = MonotonicNs();
    const bool matches = crypto_pwhash_str_verify(hash.constData(), password, std::strlen(password)) == 0;
    g_marks.checkEndedNs = MonotonicNs();
    g_checkNs += g_marks.checkEndedNs - started;
    if (g_marks.checkBeganNs == 0)
        g_marks.checkBeganNs = started;
    return matches;
}

// The described windows, built with stock Qt widgets.
class CBareWindows {
public:
    // Reads the description; false when it cannot be read.
    bool Read(const QString& file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        for (QByteArray line : in.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            QStringList fields = DescriptionFields(line);
            if (fields[0] == u'S') {
                CStartupStatement statement{fields.value(1).toUtf8(), {}};
                for (const QString& value : fields.mid(2))
                    statement.values.push_back({value.isEmpty() ? 'n' : char(value[0].unicode()), value.mid(2).toUtf8()});
                m_statements << std::move(statement);
                continue;
            }
            if (fields[0] == u'W') {
                // The windows within the main window are built once it shows.
                const int parent = fields.value(2).toInt();
                if (fields.value(3) == QLatin1String("QMdiSubWindow") || m_later.contains(parent))
                    m_later.insert(fields.value(1).toInt());
            }
            m_records << std::move(fields);
        }
        return !m_records.isEmpty();
    }

    // The windows as they are before the sign-on: the first windows within the main window
    // are left for BuildFirstWindows().
    void BuildWindows() { Build(false); }
    void BuildFirstWindows()
    {
        Build(true);
        for (QMdiSubWindow* window : m_main->findChildren<QMdiSubWindow*>())
            window->show();
    }

    QMainWindow* MainWindow() const { return m_main; }
    QDialog* SignOn() const { return m_signOn; }
    const QList<CStartupStatement>& Statements() const { return m_statements; }
    int Unknown() const { return m_unknown; }

private:
    void Build(bool later)
    {
        for (const QStringList& record : m_records) {
            const QChar kind = record[0][0];
            // Actions are made with the main window; the rest with the widget they are of.
            if (kind == u'A' ? later : m_later.contains(record.value(1).toInt()) != later)
                continue;
            switch (kind.unicode()) {
            case 'W':
                Widget(record);
                break;
            case 'A':
                Action(record);
                break;
            case 'M':
                if (QWidget* owner = m_widgets.value(record.value(1).toInt()))
                    owner->addAction(m_actions.value(record.value(2).toInt()));
                break;
            case 'H':
                Headings(record);
                break;
            case 'R':
                Row(record);
                break;
            case 'C':
                if (auto* combo = qobject_cast<QComboBox*>(m_widgets.value(record.value(1).toInt())))
                    combo->addItems(record.mid(2));
                break;
            default:
                break;
            }
        }
    }

    QWidget* Make(const QString& name)
    {
        static const QHash<QString, std::function<QWidget*()>> kinds{
            {QStringLiteral("QMainWindow"), [] { return new QMainWindow; }},
            {QStringLiteral("QDialog"), [] { return new QDialog; }},
            {QStringLiteral("QWidget"), [] { return new QWidget; }},
            {QStringLiteral("QFrame"), [] { return new QFrame; }},
            {QStringLiteral("QLabel"), [] { return new QLabel; }},
            {QStringLiteral("QLineEdit"), [] { return new QLineEdit; }},
            {QStringLiteral("QPushButton"), [] { return new QPushButton; }},
            {QStringLiteral("QToolButton"), [] { return new QToolButton; }},
            {QStringLiteral("QCheckBox"), [] { return new QCheckBox; }},
            {QStringLiteral("QRadioButton"), [] { return new QRadioButton; }},
            {QStringLiteral("QComboBox"), [] { return new QComboBox; }},
            {QStringLiteral("QSpinBox"), [] { return new QSpinBox; }},
            {QStringLiteral("QDoubleSpinBox"), [] { return new QDoubleSpinBox; }},
            {QStringLiteral("QDateEdit"), [] { return new QDateEdit; }},
            {QStringLiteral("QDateTimeEdit"), [] { return new QDateTimeEdit; }},
            {QStringLiteral("QGroupBox"), [] { return new QGroupBox; }},
            {QStringLiteral("QTabWidget"), [] { return new QTabWidget; }},
            {QStringLiteral("QStackedWidget"), [] { return new QStackedWidget; }},
            {QStringLiteral("QScrollArea"), [] { return new QScrollArea; }},
            {QStringLiteral("QSplitter"), [] { return new QSplitter; }},
            {QStringLiteral("QTreeView"), [] { return new QTreeView; }},
            {QStringLiteral("QTreeWidget"), [] { return new QTreeView; }},
            {QStringLiteral("QTableView"), [] { return new QTableView; }},
            {QStringLiteral("QTableWidget"), [] { return new QTableView; }},
            {QStringLiteral("QListView"), [] { return new QListView; }},
            {QStringLiteral("QListWidget"), [] { return new QListView; }},
            {QStringLiteral("QTextEdit"), [] { return new QTextEdit; }},
            {QStringLiteral("QPlainTextEdit"), [] { return new QPlainTextEdit; }},
            {QStringLiteral("QProgressBar"), [] { return new QProgressBar; }},
            {QStringLiteral("QMenuBar"), [] { return new QMenuBar; }},
            {QStringLiteral("QMenu"), [] { return new QMenu; }},
            {QStringLiteral("QToolBar"), [] { return new QToolBar; }},
            {QStringLiteral("QStatusBar"), [] { return new QStatusBar; }},
            {QStringLiteral("QMdiArea"), [] { return new QMdiArea; }},
            {QStringLiteral("QMdiSubWindow"), [] { return new QMdiSubWindow; }},
        };
        if (const auto make = kinds.constFind(name); make != kinds.constEnd())
            return (*make)();
        ++m_unknown;
        return new QWidget;
    }

    void Widget(const QStringList& r)
    {
        const int id = r.value(1).toInt();
        QWidget* parent = m_widgets.value(r.value(2).toInt());
        QWidget* w = Make(r.value(3));
        const QString text = r.value(10);
        const QString extra = r.value(11);
        const QRect geometry(r.value(6).toInt(), r.value(7).toInt(), r.value(8).toInt(), r.value(9).toInt());
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->setText(text);
            button->setCheckable(!extra.isEmpty());
            button->setChecked(extra == QLatin1String("checked"));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(text);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            box->setTitle(text);
        else if (auto* textEdit = qobject_cast<QTextEdit*>(w))
            textEdit->setPlainText(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            plain->setPlainText(text);
        else if (auto* menu = qobject_cast<QMenu*>(w))
            menu->setTitle(text);
        else
            w->setWindowTitle(text);
        if (r.value(5) == u'0')
            w->setEnabled(false);
        m_widgets.insert(id, w);
        if (!parent) {
            w->resize(geometry.size());
            if (extra == QLatin1String("signon"))
                m_signOn = qobject_cast<QDialog*>(w);
            else if (!m_main)
                m_main = qobject_cast<QMainWindow*>(w);
            return;
        }
        Place(w, parent, geometry, extra);
        if (r.value(4) == u'0')
            w->hide();
    }

    // Puts a widget where its kind of parent holds it.
    static void Place(QWidget* w, QWidget* parent, const QRect& geometry, const QString& extra)
    {
        if (auto* main = qobject_cast<QMainWindow*>(parent)) {
            if (auto* bar = qobject_cast<QMenuBar*>(w))
                main->setMenuBar(bar);
            else if (auto* tools = qobject_cast<QToolBar*>(w))
                main->addToolBar(tools);
            else if (auto* status = qobject_cast<QStatusBar*>(w))
                main->setStatusBar(status);
            else
                main->setCentralWidget(w);
        } else if (auto* menu = qobject_cast<QMenu*>(w)) {
            menu->setParent(parent, menu->windowFlags());
            parent->addAction(menu->menuAction());
        } else if (auto* area = qobject_cast<QMdiArea*>(parent)) {
            auto* sub = qobject_cast<QMdiSubWindow*>(w);
            area->addSubWindow(w);
            (sub ? sub : w)->setGeometry(geometry);
        } else if (auto* sub = qobject_cast<QMdiSubWindow*>(parent)) {
            sub->setWidget(w);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
            tabs->addTab(w, extra);
        } else if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            stack->addWidget(w);
        } else if (auto* splitter = qobject_cast<QSplitter*>(parent)) {
            splitter->addWidget(w);
        } else if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
            scroll->setWidget(w);
        } else if (auto* status = qobject_cast<QStatusBar*>(parent)) {
            status->addPermanentWidget(w);
        } else {
            // Made without a parent, it would be a window of its own.
            w->setParent(parent, Qt::Widget);
            w->setGeometry(geometry);
        }
    }

    void Action(const QStringList& r)
    {
        auto* action = new QAction(r.value(3), m_main);
        action->setSeparator(r.value(2) == QLatin1String("separator"));
        if (!r.value(4).isEmpty())
            action->setShortcut(QKeySequence(r.value(4)));
        action->setStatusTip(r.value(5));
        action->setToolTip(r.value(6));
        if (!r.value(7).isEmpty()) {
            QIcon icon;
            for (const QString& png : {r.value(7), r.value(8)}) {
                QPixmap picture;
                picture.loadFromData(QByteArray::fromBase64(png.toLatin1()), "PNG");
                icon.addPixmap(picture);
            }
            action->setIcon(icon);
        }
        action->setCheckable(r.value(9) == u'1');
        action->setEnabled(r.value(10) != u'0');
        m_actions.insert(r.value(1).toInt(), action);
    }

    void Headings(const QStringList& r)
    {
        auto* view = qobject_cast<QAbstractItemView*>(m_widgets.value(r.value(1).toInt()));
        if (!view)
            return;
        auto* model = new QStandardItemModel(view);
        model->setHorizontalHeaderLabels(r.mid(2));
        view->setModel(model);
        m_models.insert(r.value(1).toInt(), model);
        m_lastRows.clear();
    }

    void Row(const QStringList& r)
    {
        QStandardItemModel* model = m_models.value(r.value(1).toInt());
        if (!model)
            return;
        const int depth = r.value(2).toInt();
        QList<QStandardItem*> cells;
        for (const QString& text : r.mid(3))
            cells << new QStandardItem(text);
        if (depth > 0 && depth <= m_lastRows.size())
            m_lastRows[depth - 1]->appendRow(cells);
        else
            model->appendRow(cells);
        m_lastRows.resize(depth);
        m_lastRows << cells.value(0);
    }

    QList<QStringList> m_records;
    QList<CStartupStatement> m_statements;
    QSet<int> m_later;
    QHash<int, QWidget*> m_widgets;
    QHash<int, QAction*> m_actions;
    QHash<int, QStandardItemModel*> m_models;
    QList<QStandardItem*> m_lastRows; // the last row at each depth of the view being filled
    QMainWindow* m_main = nullptr;
    QDialog* m_signOn = nullptr;
    int m_unknown = 0;
};

// Says it has shown once `window` has been painted, then ends; the watch is to be kept until then.
std::unique_ptr<CAfterNextPaint> SayShownAndQuit(QWidget* window, qint64 atMain)
{
    return std::make_unique<CAfterNextPaint>(window, [atMain] {
        SayShown(atMain, g_checkNs, g_readNs);
        SayMarks(g_marks);
        QApplication::quit();
    });
}

// The empty main window.
int BareWindow(CBareDatabase& db, const char* password, qint64 atMain)
{
    QMainWindow window;
    if (!db.Run({"SELECT Password FROM Users WHERE Initials = 'ADMIN'", {}}) || !PasswordMatches(db.PasswordRead(), password)) {
        std::fprintf(stderr, "%s: the password does not match\n", kBareName);
        return 1;
    }
    window.showMaximized();
    const std::unique_ptr<CAfterNextPaint> painted = SayShownAndQuit(&window, atMain);
    return QApplication::exec();
}

// The program's first window, as the description has it.
int BareFirstWindow(CBareDatabase& db, const char* password, const QString& description, qint64 atMain)
{
    CBareWindows windows;
    const qint64 started = MonotonicNs();
    const bool read = windows.Read(description);
    g_readNs = MonotonicNs() - started;
    if (!read) {
        std::fprintf(stderr, "%s: %s cannot be read\n", kBareName, qPrintable(description));
        return 1;
    }
    windows.BuildWindows();
    QMainWindow* main = windows.MainWindow();
    QDialog* signOn = windows.SignOn();
    if (!main || !signOn || windows.Unknown() > 0) {
        std::fprintf(stderr, "%s: the description has no main window, no sign-on or %d widgets of kinds not known\n", kBareName,
                     windows.Unknown());
        return 1;
    }
    // The sign-on answered once it asks: the user and the password typed, and its first button
    // pressed.
    QMetaObject::invokeMethod(
        signOn,
        [signOn, password] {
            const QList<QLineEdit*> edits = signOn->findChildren<QLineEdit*>();
            if (edits.size() >= 2) {
                edits[0]->setText(QStringLiteral("ADMIN"));
                edits[1]->setText(QString::fromLocal8Bit(password));
            }
            if (auto* ok = signOn->findChild<QPushButton*>())
                ok->click();
        },
        Qt::QueuedConnection);
    QObject::connect(signOn->findChild<QPushButton*>(), &QPushButton::clicked, signOn, &QDialog::accept);
    if (signOn->exec() != QDialog::Accepted)
        return 1;
    delete signOn;
    // The program's statements, the user's stored hash among what they read.
    for (const CStartupStatement& statement : windows.Statements()) {
        if (!db.Run(statement))
            return 1;
    }
    if (!PasswordMatches(db.PasswordRead(), password)) {
        std::fprintf(stderr, "%s: the password does not match\n", kBareName);
        return 1;
    }
    main->showMaximized();
    std::unique_ptr<CAfterNextPaint> painted;
    QMetaObject::invokeMethod(
        main,
        [&windows, &painted, main, atMain] {
            windows.BuildFirstWindows();
            painted = SayShownAndQuit(main, atMain);
        },
        Qt::QueuedConnection);
    const int code = QApplication::exec();
    painted.reset();
    delete main;
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    const qint64 atMain = MonotonicNs();
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s DATABASE PASSWORD [DESCRIPTION]\n", kBareName);
        return 2;
    }
    QApplication qapp(argc, argv);
    CBareDatabase db;
    if (!db.Open(argv[1]))
        return 1;
    return argc == 4 ? BareFirstWindow(db, argv[2], QString::fromLocal8Bit(argv[3]), atMain) : BareWindow(db, argv[2], atMain);
}
