// Times opening each kind of window of the running program, signed on as ADMIN over a
// generated database: a history record dialog of the employee window (the job dialog, opened
// by Add and by Update, and its Save), the Delete of a history record, a lookup list window,
// a staff report's criteria form and the update wizard. Each is set against a bare Qt dialog
// with the same controls: the same number and kinds of widgets, with the same texts, entries
// and rows, laid out the same way (the same layouts, or the same places where the window
// places its controls itself), shown and painted alike, after the same statements run
// through the backend's own client API (--backend: SQLite's library, the ODBC API over the
// SQLite ODBC driver, or libpq on the server KESTRO_TEST_PG names) on a connection opened
// before the clock: on SQLite and ODBC its own, on PostgreSQL the program's connection the
// statement came on (the same server session; KESTRO_BENCH_BARE_OWN_CONNECTION: a fresh one
// of its own). The statements are those the window ran when it was opened
// once before the timing, as the backend received them; the bare Save and Delete run theirs
// in a transaction of their own (on SQLite and ODBC on a copy of the database, on PostgreSQL
// in the program's schema, writing the same values), and change a bare copy of the employee
// window's list as the program changes its own. The windows a command opens are also timed
// with the bare controls in a plain MDI window of the program's workspace: what the MDI frame
// itself costs. Program and bare side alternate, round by round; the medians, their ratios
// and the statements of one opening (the program's count and the bare side's) are printed.

#include "BenchBackends.h"
#include "BenchSignOn.h"
#include "GenerateDatabase.h"

#include "app/MainFrame.h"
#include "app/OrvaneApp.h"
#include "app/UserLoginDlg.h"
#include "attendance/OpenEndedAbsenceThread.h"
#include "employee/CareerPages.h"
#include "employee/EmpView.h"
#include "employee/JobDlg.h"
#include "framework/AppDatabase.h"
#include "framework/BaseWindows.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteReader.h"
#include "platform/db/StatementCount.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "programs/OrvaneStartup.h"
#include "session/PasswordHash.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

// After the program's headers: the driver manager's type macros would meet the designer's
// own column type names.
#include "BareOdbcBlocks.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---------------------------------------------------------------------------------------
// The statements a step ran on the program's connections. On SQLite and on ODBC (whose driver
// runs the same SQLite library) as the library ran them, values in; on PostgreSQL as the
// program sent them through libpq: the text with its $n placeholders and the values as text.

struct Statement {
    QByteArray sql;
    QList<QByteArray> values; // a null QByteArray is an SQL NULL
    // PostgreSQL never gives a row id again: a delete of the row an add made names the bare
    // side's own added row instead (the value at this index).
    int addedRowValue = -1;
    // PostgreSQL: the program's connection it was sent on.
    PGconn* connection = nullptr;
};

// The row id the bare side's last insert returned (PostgreSQL).
QByteArray g_bareAddedRow;

struct Capture {
    std::vector<Statement> statements;
    bool on = false;
};
Capture g_capture;

// Transaction control is the bare side's own (its writes are committed in one transaction).
bool WindowBenchIsTransactionControl(const QByteArray& sql)
{
    const QByteArray head = sql.trimmed().left(10).toUpper();
    return head.startsWith("BEGIN") || head.startsWith("COMMIT") || head.startsWith("ROLLBACK") || head.startsWith("SAVEPOINT")
        || head.startsWith("RELEASE") || head.startsWith("END") || head.startsWith("DEALLOCATE");
}

int Traced(unsigned, void*, void* stmt, void* text)
{
    if (!g_capture.on || static_cast<const char*>(text)[0] == '-')
        return 0;
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
    QByteArray sql(expanded ? expanded : static_cast<const char*>(text));
    sqlite3_free(expanded);
    if (!WindowBenchIsTransactionControl(sql))
        g_capture.statements.push_back({sql, {}});
    return 0;
}

void TraceConnection(CDatabase* db)
{
    if (db && db->IsOpen())
        if (sqlite3* lite = SqliteHandleOf(db->Handle()))
            sqlite3_trace_v2(lite, SQLITE_TRACE_STMT, &Traced, nullptr);
}

// On ODBC the driver opens its SQLite connections itself: every connection the process opens
// on the program's file is traced as it opens.
QByteArray g_tracedFile;
int TraceWhenOpened(sqlite3* db, const char**, const void*)
{
    const char* file = sqlite3_db_filename(db, "main");
    if (file && QFileInfo(QString::fromUtf8(file)).canonicalFilePath().toUtf8() == g_tracedFile)
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Traced, nullptr);
    return SQLITE_OK;
}

// PostgreSQL: what the program passes to libpq, taken by the bench's own PQexec, PQsendQuery,
// PQsendQueryParams, PQprepare and PQsendQueryPrepared, which hand every call on to libpq's.
// The database driver prepares a statement ("PREPARE name AS text") and runs it with its
// values written into the command ("EXECUTE name (values)"); the program's own reader prepares
// the statements it keeps (PQprepare) and runs them by name with their values
// (PQsendQueryPrepared). The bare side sends the text and the values in one call instead.
// Each prepared text by its connection and name: names are a connection's own.
QMap<QByteArray, QByteArray> g_pgPrepared;

QByteArray PreparedKey(PGconn* connection, const QByteArray& name)
{
    return QByteArray::number(reinterpret_cast<quintptr>(connection)) + ':' + name;
}

// The values of an EXECUTE: SQL literals ('text' with doubled quotes, NULL, numbers, TRUE,
// a typed literal such as TIMESTAMP WITH TIME ZONE '...') separated by commas.
QList<QByteArray> WindowBenchExecuteValues(const QByteArray& list)
{
    QList<QByteArray> values;
    QByteArray plain, quoted;
    bool inQuote = false, sawQuote = false;
    const auto finish = [&] {
        const QByteArray word = plain.trimmed();
        if (sawQuote)
            values << quoted;
        else if (word.compare("NULL", Qt::CaseInsensitive) == 0)
            values << QByteArray();
        else
            values << word;
        plain.clear();
        quoted.clear();
        sawQuote = false;
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (inQuote) {
            if (c == '\'' && i + 1 < list.size() && list[i + 1] == '\'') {
                quoted += '\'';
                ++i;
            } else if (c == '\'') {
                inQuote = false;
            } else {
                quoted += c;
            }
        } else if (c == '\'') {
            inQuote = true;
            sawQuote = true;
            quoted.clear();
        } else if (c == ',') {
            finish();
        } else {
            plain += c;
        }
    }
    if (!list.trimmed().isEmpty())
        finish();
    return values;
}

// A statement the program sent (`text`, or the prepared statement `name` when given), with
// its values as libpq takes them (`formats`: 1 for a value in binary, of `lengths` bytes).
void WindowBenchPgSeen(PGconn* connection, const char* text, int count, const char* const* values, const int* lengths = nullptr,
                       const int* formats = nullptr, const char* name = nullptr)
{
    QByteArray sql = name ? g_pgPrepared.value(PreparedKey(connection, name)) : QByteArray(text);
    if (!name && sql.startsWith("PREPARE ")) {
        const qsizetype as = sql.indexOf(" AS ");
        if (as > 0)
            g_pgPrepared.insert(PreparedKey(connection, sql.mid(8, as - 8).trimmed()), sql.mid(as + 4));
        return;
    }
    if (!g_capture.on || WindowBenchIsTransactionControl(sql))
        return;
    Statement statement;
    statement.connection = connection;
    if (sql.startsWith("EXECUTE ")) {
        const qsizetype open = sql.indexOf('(');
        const QByteArray prepared = (open > 0 ? sql.mid(8, open - 8) : sql.mid(8)).trimmed();
        statement.sql = g_pgPrepared.value(PreparedKey(connection, prepared));
        if (open > 0)
            statement.values = WindowBenchExecuteValues(sql.mid(open + 1, sql.lastIndexOf(')') - open - 1));
    } else {
        statement.sql = sql;
        for (int i = 0; i < count; ++i)
            statement.values << (!values[i]                  ? QByteArray()
                                     : formats && formats[i] ? QByteArray(values[i], lengths[i])
                                                             : QByteArray(values[i]));
    }
    g_capture.statements.push_back(std::move(statement));
}

// ---------------------------------------------------------------------------------------
// The bare side's connection of its own, opened before the clock, through the backend's own
// client API; each cell it reads decoded as the program decodes it.

enum class Backend { Sqlite, Odbc, Postgres };

struct Bare {
    Backend backend = Backend::Sqlite;
    sqlite3* lite = nullptr;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    // PostgreSQL: a connection of the bare side's own, opened before the clock, when
    // KESTRO_BENCH_BARE_OWN_CONNECTION is set; else each statement goes on the program's
    // connection it came on (see Main).
    PGconn* own = nullptr;
    PGconn* writing = nullptr; // the connection WriteBare holds a transaction open on

    ~Bare()
    {
        if (lite)
            sqlite3_close(lite);
        if (dbc != SQL_NULL_HDBC) {
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
        if (env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
        if (own)
            PQfinish(own);
    }
};

qint64 WindowBenchRunSqlite(sqlite3* db, const Statement& statement)
{
    qint64 fold = 0;
    QString text;
    const QByteArray& sql = statement.sql;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw CDBException(QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(": ") + QString::fromUtf8(sql));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                fold += sqlite3_column_int64(stmt, i);
                break;
            case SQLITE_FLOAT:
                fold += static_cast<qint64>(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_TEXT:
                RowText::Decode(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i), text);
                fold += text.size();
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return fold + 1;
}

// Every column bound as text and fetched a block of rows at a time, as the program's reader does.
qint64 WindowBenchRunOdbc(SQLHDBC dbc, const Statement& statement)
{
    qint64 fold = 0;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    const QByteArray& sql = statement.sql;
    if (!SQL_SUCCEEDED(
            SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.constData())), SQLINTEGER(sql.size())))) {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        throw CDBException(QStringLiteral("The bare ODBC statement failed: ") + QString::fromUtf8(sql));
    }
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    if (columns > 0) {
        BareOdbcTextBlocks block;
        block.Bind(stmt);
        QString text;
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            for (SQLULEN r = 0; r < block.fetched; ++r) {
                for (SQLSMALLINT c = 0; c < block.columns; ++c) {
                    SQLLEN n = 0;
                    if (const char* p = block.Cell(c, r, &n)) {
                        RowText::Decode(p, static_cast<int>(n), text);
                        fold += text.size();
                    }
                }
            }
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return fold + 1;
}

// The connection a bare PostgreSQL statement goes on. A program's connection must be idle:
// the bare side never runs inside a transaction of the program's or past its pending rows.
PGconn* BarePg(const Bare& bare, const Statement& statement)
{
    PGconn* pg = bare.own ? bare.own : statement.connection;
    if (!pg)
        throw CDBException(QStringLiteral("No connection for the bare statement: ") + QString::fromUtf8(statement.sql));
    if (pg != bare.writing && PQtransactionStatus(pg) != PQTRANS_IDLE)
        throw CDBException(QStringLiteral("The connection is not idle before the bare statement: ")
                           + QString::fromUtf8(statement.sql));
    return pg;
}

// Sent with its values as text in one call, read a row at a time, as the program's reader does.
qint64 WindowBenchRunPg(PGconn* pg, const Statement& statement)
{
    qint64 fold = 0;
    std::vector<const char*> values;
    for (const QByteArray& v : statement.values)
        values.push_back(v.isNull() ? nullptr : v.constData());
    if (statement.addedRowValue >= 0 && statement.addedRowValue < static_cast<int>(values.size()))
        values[static_cast<size_t>(statement.addedRowValue)] = g_bareAddedRow.constData();
    if (!PQsendQueryParams(pg, statement.sql.constData(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                           nullptr, 0))
        throw CDBException(QString::fromUtf8(PQerrorMessage(pg)).trimmed());
    PQsetSingleRowMode(pg);
    QString text, error;
    const bool returnsRow = statement.sql.contains("RETURNING kestro_rowid");
    while (PGresult* r = PQgetResult(pg)) {
        if (returnsRow && PQntuples(r) > 0)
            g_bareAddedRow = QByteArray(PQgetvalue(r, 0, 0));
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            error =
                QString::fromUtf8(PQresultErrorMessage(r)).trimmed() + QStringLiteral(": ") + QString::fromUtf8(statement.sql);
        for (int row = 0; row < PQntuples(r); ++row) {
            for (int c = 0; c < PQnfields(r); ++c) {
                if (!PQgetisnull(r, row, c)) {
                    RowText::Decode(PQgetvalue(r, row, c), PQgetlength(r, row, c), text);
                    fold += text.size();
                }
            }
        }
        PQclear(r);
    }
    if (!error.isEmpty())
        throw CDBException(error);
    return fold + 1;
}

qint64 RunBare(Bare& bare, const std::vector<Statement>& statements)
{
    qint64 fold = 0;
    for (const Statement& statement : statements) {
        switch (bare.backend) {
        case Backend::Sqlite:
            fold += WindowBenchRunSqlite(bare.lite, statement);
            break;
        case Backend::Odbc:
            fold += WindowBenchRunOdbc(bare.dbc, statement);
            break;
        case Backend::Postgres:
            fold += WindowBenchRunPg(BarePg(bare, statement), statement);
            break;
        }
    }
    return fold;
}

// ---------------------------------------------------------------------------------------
// The controls of a window, taken once, and built again from plain Qt widgets.

enum class Kind {
    Container,
    Group,
    Tabs,
    Stack,
    Scroll,
    Label,
    Line,
    PlainText,
    RichText,
    Check,
    Radio,
    Push,
    Tool,
    Combo,
    Tree,
    Table,
    List,
    Spin,
    DoubleSpin,
    Date
};

struct LayoutShape;

struct LayoutEntry {
    int widget = -1; // index among the node's children
    std::unique_ptr<LayoutShape> layout;
    QSize spacer;
    QSizePolicy::Policy horizontal = QSizePolicy::Minimum, vertical = QSizePolicy::Minimum;
    bool isSpacer = false;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1, stretch = 0;
    Qt::Alignment alignment;
};

struct LayoutShape {
    enum Type { Grid, VBox, HBox, Form, Other } type = Other;
    QMargins margins;
    int spacing = -1, horizontalSpacing = -1, verticalSpacing = -1;
    std::vector<LayoutEntry> entries;
};

struct Node {
    Kind kind = Kind::Container;
    QRect geometry;
    bool hidden = false, enabled = true;
    QString text;
    QStringList items;   // combo and list entries, tab captions
    QStringList headers; // tree and table columns
    QList<int> widths;   // their widths, as the window's header has them
    bool stretchLast = true;
    QList<QStringList> rows;
    QString inputMask;
    bool readOnly = false, editable = false, checked = false, password = false;
    int maxLength = 32767;
    int current = 0;     // the page a tab or stack widget shows
    bool marked = false; // the widget the bare side changes as the program changes its own
    std::vector<Node> children;
    std::unique_ptr<LayoutShape> layout;
};

QList<QStringList> ModelRows(const QAbstractItemModel* model, int columns)
{
    QList<QStringList> rows;
    if (!model)
        return rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << model->index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

Node Take(QWidget* w);

// The columns' widths: wider columns than the view give it a horizontal scroll bar to draw, and
// setting them is work of its own (the view lays its columns out again after the change).
void TakeColumnWidths(const QHeaderView* header, Node& node)
{
    for (int c = 0; c < header->count(); ++c)
        node.widths << header->sectionSize(c);
    node.stretchLast = header->stretchLastSection();
}

void SetColumnWidths(QHeaderView* header, const Node& node)
{
    header->setStretchLastSection(node.stretchLast);
    for (int c = 0; c < node.widths.size(); ++c)
        header->resizeSection(c, node.widths[c]);
}

std::unique_ptr<LayoutShape> TakeLayout(QLayout* layout, const QWidget* owner, std::vector<QWidget*>& placed)
{
    auto shape = std::make_unique<LayoutShape>();
    shape->margins = layout->contentsMargins();
    shape->spacing = layout->spacing();
    auto* grid = qobject_cast<QGridLayout*>(layout);
    auto* form = qobject_cast<QFormLayout*>(layout);
    if (grid) {
        shape->type = LayoutShape::Grid;
        shape->horizontalSpacing = grid->horizontalSpacing();
        shape->verticalSpacing = grid->verticalSpacing();
    } else if (form) {
        shape->type = LayoutShape::Form;
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        shape->type = box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop
            ? LayoutShape::VBox
            : LayoutShape::HBox;
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        LayoutEntry entry;
        entry.alignment = item->alignment();
        if (grid)
            grid->getItemPosition(i, &entry.row, &entry.column, &entry.rowSpan, &entry.columnSpan);
        if (form) {
            QFormLayout::ItemRole role;
            form->getItemPosition(i, &entry.row, &role);
            entry.column = role == QFormLayout::LabelRole ? 0 : role == QFormLayout::FieldRole ? 1 : 2;
        }
        if (auto* box = qobject_cast<QBoxLayout*>(layout))
            entry.stretch = box->stretch(i);
        if (QWidget* w = item->widget()) {
            // The owner's direct children are numbered as they are taken.
            if (w->parentWidget() != owner)
                continue;
            entry.widget = static_cast<int>(std::find(placed.begin(), placed.end(), w) - placed.begin());
            if (entry.widget == static_cast<int>(placed.size()))
                placed.push_back(w);
        } else if (QLayout* inner = item->layout()) {
            entry.layout = TakeLayout(inner, owner, placed);
        } else if (QSpacerItem* spacer = item->spacerItem()) {
            entry.isSpacer = true;
            entry.spacer = spacer->sizeHint();
            entry.horizontal = spacer->sizePolicy().horizontalPolicy();
            entry.vertical = spacer->sizePolicy().verticalPolicy();
        } else {
            continue;
        }
        shape->entries.push_back(std::move(entry));
    }
    return shape;
}

// The children of a container: those its layout holds first (numbered in the layout's
// order), then those it places itself.
void TakeChildren(QWidget* w, Node& node)
{
    std::vector<QWidget*> placed;
    if (QLayout* layout = w->layout())
        node.layout = TakeLayout(layout, w, placed);
    for (QObject* child : w->children()) {
        auto* cw = qobject_cast<QWidget*>(child);
        if (cw && !cw->isWindow() && std::find(placed.begin(), placed.end(), cw) == placed.end())
            placed.push_back(cw);
    }
    for (QWidget* cw : placed)
        node.children.push_back(Take(cw));
}

// The program's widget whose counterpart the bare side changes, and that counterpart once built.
QWidget* g_markedProgramWidget = nullptr;
QWidget* g_markedBareWidget = nullptr;

Node Take(QWidget* w)
{
    Node node;
    node.marked = w == g_markedProgramWidget;
    node.geometry = w->geometry();
    node.hidden = w->isHidden();
    node.enabled = w->isEnabled();
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        node.kind = Kind::Tabs;
        node.current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            node.items << tabs->tabText(i);
            node.children.push_back(Take(tabs->widget(i)));
        }
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
        node.kind = Kind::Stack;
        node.current = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i)
            node.children.push_back(Take(stack->widget(i)));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        node.kind = Kind::Group;
        node.text = group->title();
        TakeChildren(w, node);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        node.kind = Kind::Label;
        node.text = label->text();
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        node.kind = Kind::Line;
        node.text = line->text();
        node.inputMask = line->inputMask();
        node.readOnly = line->isReadOnly();
        node.maxLength = line->maxLength();
        node.password = line->echoMode() == QLineEdit::Password;
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        node.kind = Kind::PlainText;
        node.text = plain->toPlainText();
        node.readOnly = plain->isReadOnly();
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        node.kind = Kind::RichText;
        node.text = rich->toPlainText();
        node.readOnly = rich->isReadOnly();
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        node.kind = Kind::Check;
        node.text = check->text();
        node.checked = check->isChecked();
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        node.kind = Kind::Radio;
        node.text = radio->text();
        node.checked = radio->isChecked();
    } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
        node.kind = Kind::Tool;
        node.text = tool->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        node.kind = Kind::Push;
        node.text = button->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        node.kind = Kind::Combo;
        node.editable = combo->isEditable();
        for (int i = 0; i < combo->count(); ++i)
            node.items << combo->itemText(i);
        node.text = combo->currentText();
    } else if (auto* tree = qobject_cast<QTreeView*>(w)) {
        node.kind = Kind::Tree;
        const QAbstractItemModel* model = tree->model();
        const int columns = model ? model->columnCount() : 0;
        for (int c = 0; c < columns; ++c)
            node.headers << model->headerData(c, Qt::Horizontal).toString();
        node.rows = ModelRows(model, columns);
        TakeColumnWidths(tree->header(), node);
    } else if (auto* table = qobject_cast<QTableView*>(w)) {
        node.kind = Kind::Table;
        const QAbstractItemModel* model = table->model();
        const int columns = model ? model->columnCount() : 0;
        for (int c = 0; c < columns; ++c)
            node.headers << model->headerData(c, Qt::Horizontal).toString();
        node.rows = ModelRows(model, columns);
        TakeColumnWidths(table->horizontalHeader(), node);
    } else if (auto* list = qobject_cast<QListView*>(w)) {
        node.kind = Kind::List;
        for (const QStringList& row : ModelRows(list->model(), 1))
            node.items << row.value(0);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        node.kind = Kind::Spin;
        node.text = QString::number(spin->value());
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
        node.kind = Kind::DoubleSpin;
        node.text = QString::number(dspin->value());
    } else if (qobject_cast<QDateTimeEdit*>(w)) {
        node.kind = Kind::Date;
    } else if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
        node.kind = Kind::Scroll;
        if (scroll->widget())
            node.children.push_back(Take(scroll->widget()));
    } else {
        node.kind = Kind::Container;
        TakeChildren(w, node);
    }
    return node;
}

QWidget* Build(const Node& node, QWidget* parent);

QLayout* BuildLayout(const LayoutShape& shape, const std::vector<QWidget*>& children)
{
    QLayout* layout = nullptr;
    auto* grid = shape.type == LayoutShape::Grid ? new QGridLayout : nullptr;
    auto* form = shape.type == LayoutShape::Form ? new QFormLayout : nullptr;
    QBoxLayout* box = shape.type == LayoutShape::HBox                         ? static_cast<QBoxLayout*>(new QHBoxLayout)
        : shape.type == LayoutShape::VBox || shape.type == LayoutShape::Other ? new QVBoxLayout
                                                                              : nullptr;
    layout = grid ? static_cast<QLayout*>(grid) : form ? static_cast<QLayout*>(form) : box;
    layout->setContentsMargins(shape.margins);
    if (grid) {
        grid->setHorizontalSpacing(shape.horizontalSpacing);
        grid->setVerticalSpacing(shape.verticalSpacing);
    } else {
        layout->setSpacing(shape.spacing);
    }
    for (const LayoutEntry& e : shape.entries) {
        if (e.widget >= 0 && e.widget < static_cast<int>(children.size())) {
            QWidget* w = children[static_cast<size_t>(e.widget)];
            if (grid)
                grid->addWidget(w, e.row, e.column, e.rowSpan, e.columnSpan, e.alignment);
            else if (form)
                form->setWidget(e.row,
                                e.column == 0       ? QFormLayout::LabelRole
                                    : e.column == 1 ? QFormLayout::FieldRole
                                                    : QFormLayout::SpanningRole,
                                w);
            else
                box->addWidget(w, e.stretch, e.alignment);
        } else if (e.layout) {
            QLayout* inner = BuildLayout(*e.layout, children);
            if (grid)
                grid->addLayout(inner, e.row, e.column, e.rowSpan, e.columnSpan, e.alignment);
            else if (form)
                form->setLayout(e.row,
                                e.column == 0       ? QFormLayout::LabelRole
                                    : e.column == 1 ? QFormLayout::FieldRole
                                                    : QFormLayout::SpanningRole,
                                inner);
            else
                box->addLayout(inner, e.stretch);
        } else if (e.isSpacer) {
            auto* spacer = new QSpacerItem(e.spacer.width(), e.spacer.height(), e.horizontal, e.vertical);
            if (grid)
                grid->addItem(spacer, e.row, e.column, e.rowSpan, e.columnSpan);
            else if (box)
                box->addSpacerItem(spacer);
            else
                delete spacer;
        }
    }
    return layout;
}

void BuildChildren(const Node& node, QWidget* w)
{
    std::vector<QWidget*> children;
    for (const Node& child : node.children)
        children.push_back(Build(child, w));
    if (node.layout)
        w->setLayout(BuildLayout(*node.layout, children));
}

QWidget* Build(const Node& node, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (node.kind) {
    case Kind::Container:
        w = new QWidget(parent);
        BuildChildren(node, w);
        break;
    case Kind::Group:
        w = new QGroupBox(node.text, parent);
        BuildChildren(node, w);
        break;
    case Kind::Tabs: {
        auto* tabs = new QTabWidget(parent);
        for (size_t i = 0; i < node.children.size(); ++i)
            tabs->addTab(Build(node.children[i], nullptr), node.items.value(static_cast<int>(i)));
        tabs->setCurrentIndex(node.current);
        w = tabs;
        break;
    }
    case Kind::Stack: {
        auto* stack = new QStackedWidget(parent);
        for (const Node& child : node.children)
            stack->addWidget(Build(child, nullptr));
        stack->setCurrentIndex(node.current);
        w = stack;
        break;
    }
    case Kind::Scroll: {
        auto* scroll = new QScrollArea(parent);
        if (!node.children.empty())
            scroll->setWidget(Build(node.children.front(), nullptr));
        w = scroll;
        break;
    }
    case Kind::Label:
        w = new QLabel(node.text, parent);
        break;
    case Kind::Line: {
        auto* line = new QLineEdit(parent);
        line->setMaxLength(node.maxLength);
        if (!node.inputMask.isEmpty())
            line->setInputMask(node.inputMask);
        line->setText(node.text);
        line->setReadOnly(node.readOnly);
        if (node.password)
            line->setEchoMode(QLineEdit::Password);
        w = line;
        break;
    }
    case Kind::PlainText: {
        auto* edit = new QPlainTextEdit(node.text, parent);
        edit->setReadOnly(node.readOnly);
        w = edit;
        break;
    }
    case Kind::RichText: {
        auto* edit = new QTextEdit(parent);
        edit->setPlainText(node.text);
        edit->setReadOnly(node.readOnly);
        w = edit;
        break;
    }
    case Kind::Check: {
        auto* check = new QCheckBox(node.text, parent);
        check->setChecked(node.checked);
        w = check;
        break;
    }
    case Kind::Radio: {
        auto* radio = new QRadioButton(node.text, parent);
        radio->setChecked(node.checked);
        w = radio;
        break;
    }
    case Kind::Push:
        w = new QPushButton(node.text, parent);
        break;
    case Kind::Tool: {
        auto* tool = new QToolButton(parent);
        tool->setText(node.text);
        w = tool;
        break;
    }
    case Kind::Combo: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(node.editable);
        combo->addItems(node.items);
        combo->setCurrentText(node.text);
        w = combo;
        break;
    }
    case Kind::Tree: {
        auto* tree = new QTreeWidget(parent);
        tree->setRootIsDecorated(false);
        tree->setHeaderLabels(node.headers);
        SetColumnWidths(tree->header(), node);
        QList<QTreeWidgetItem*> items;
        for (const QStringList& row : node.rows)
            items << new QTreeWidgetItem(row);
        tree->addTopLevelItems(items);
        w = tree;
        break;
    }
    case Kind::Table: {
        auto* table = new QTableWidget(static_cast<int>(node.rows.size()), static_cast<int>(node.headers.size()), parent);
        table->setHorizontalHeaderLabels(node.headers);
        SetColumnWidths(table->horizontalHeader(), node);
        for (int r = 0; r < node.rows.size(); ++r)
            for (int c = 0; c < node.rows[r].size(); ++c)
                table->setItem(r, c, new QTableWidgetItem(node.rows[r][c]));
        w = table;
        break;
    }
    case Kind::List: {
        auto* list = new QListWidget(parent);
        list->addItems(node.items);
        w = list;
        break;
    }
    case Kind::Spin: {
        auto* spin = new QSpinBox(parent);
        spin->setValue(node.text.toInt());
        w = spin;
        break;
    }
    case Kind::DoubleSpin: {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setValue(node.text.toDouble());
        w = spin;
        break;
    }
    case Kind::Date:
        w = new QDateEdit(parent);
        break;
    }
    if (node.marked)
        g_markedBareWidget = w;
    w->setGeometry(node.geometry);
    w->setEnabled(node.enabled);
    if (node.hidden)
        w->hide();
    return w;
}

void Dump(const Node& node, int depth)
{
    std::printf("%*s%d %s [%d,%d %dx%d]%s items=%lld rows=%lld\n", depth * 2, "", static_cast<int>(node.kind),
                qPrintable(node.text.left(20)), node.geometry.x(), node.geometry.y(), node.geometry.width(),
                node.geometry.height(), node.layout ? " layout" : "", static_cast<long long>(node.items.size()),
                static_cast<long long>(node.rows.size()));
    for (const Node& child : node.children)
        Dump(child, depth + 1);
}

int CountWidgets(const Node& node)
{
    int n = 1;
    for (const Node& child : node.children)
        n += CountWidgets(child);
    return n;
}

// What a window held when it was taken: its controls and the statements its opening ran.
struct Shape {
    Node root;
    QSize size;  // the window's, in its MDI frame when it has one
    QSize inner; // inside that frame: the bare dialog's (empty: as size)
    QString title;
    std::vector<Statement> statements;
};

// What a step has left to do done, on both sides alike: the events it posted, the zero-time
// timers (a list's delayed layout) and the painting they lead to.
void Drain()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The bare side of one opening: the same reads through the backend's client API, then the dialog built,
// shown and painted. It stays open for the caller to close.
std::unique_ptr<QDialog> OpenBare(Bare& bare, const Shape& shape, qint64& fold)
{
    fold += RunBare(bare, shape.statements);
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(shape.title);
    auto* content = Build(shape.root, dialog.get());
    auto* layout = new QVBoxLayout(dialog.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    dialog->resize(shape.inner.isValid() ? shape.inner : shape.size);
    dialog->show();
    Drain();
    return dialog;
}

// The same, the controls in a plain QMdiSubWindow added to the program's workspace: how much
// of a window's opening is the MDI frame's. Closed untimed by the caller.
QMdiSubWindow* OpenBareMdi(Bare& bare, const Shape& shape, QMdiArea* area, qint64& fold)
{
    fold += RunBare(bare, shape.statements);
    auto* window = new QMdiSubWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(shape.title);
    window->setWidget(Build(shape.root, nullptr));
    area->addSubWindow(window);
    window->resize(shape.size);
    window->show();
    Drain();
    return window;
}

// The bare side of a save or a delete: its statements in one transaction, committed, on the
// bare side's own copy of the database (which the same writes keep in step with the program's).
qint64 WriteBare(Bare& bare, const std::vector<Statement>& statements)
{
    qint64 fold = 0;
    switch (bare.backend) {
    case Backend::Sqlite:
        sqlite3_exec(bare.lite, "BEGIN", nullptr, nullptr, nullptr);
        fold = RunBare(bare, statements);
        if (sqlite3_exec(bare.lite, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw CDBException(QString::fromUtf8(sqlite3_errmsg(bare.lite)));
        break;
    case Backend::Odbc:
        SQLSetConnectAttr(bare.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        fold = RunBare(bare, statements);
        if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, bare.dbc, SQL_COMMIT)))
            throw CDBException(QStringLiteral("The bare ODBC commit failed."));
        SQLSetConnectAttr(bare.dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        break;
    case Backend::Postgres: {
        if (statements.empty())
            break;
        // One transaction: on the program's connections, the one the program's own ran on.
        PGconn* pg = BarePg(bare, statements.front());
        for (const Statement& statement : statements)
            if (!bare.own && statement.connection != pg)
                throw CDBException(QStringLiteral("The program's writes ran on more than one connection."));
        PQclear(PQexec(pg, "BEGIN"));
        bare.writing = pg;
        fold = RunBare(bare, statements);
        bare.writing = nullptr;
        PGresult* r = PQexec(pg, "COMMIT");
        const bool committed = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!committed)
            throw CDBException(QString::fromUtf8(PQerrorMessage(pg)).trimmed());
        break;
    }
    }
    return fold;
}

// ---------------------------------------------------------------------------------------
// The program.

// With KESTRO_BENCH_PAINTS set, the widgets painted in the untimed pass, by class, with the
// pixels painted: what a step makes the screen draw again.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* paint = static_cast<QPaintEvent*>(event);
            const QString name = QString::fromLatin1(watched->metaObject()->className()) + u' ' + watched->objectName();
            m_counts[name] += 1;
            m_pixels[name] += static_cast<qint64>(paint->rect().width()) * paint->rect().height();
        }
        return false;
    }
    void Print(const char* step)
    {
        std::printf("paints after %s:\n", step);
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            std::printf("  %4d %9lld px  %s\n", it.value(), m_pixels.value(it.key()), qPrintable(it.key()));
        m_counts.clear();
        m_pixels.clear();
    }

private:
    QMap<QString, int> m_counts;
    QMap<QString, qint64> m_pixels;
};

// The events that follow each step, in functions of their own so that a profile tells them apart.
volatile int g_eventsAfter = 0;
[[gnu::noinline]] void EventsAfterUpdateSave()
{
    g_eventsAfter = 1; // each a body of its own, so that the linker keeps the three apart
    Drain();
    asm volatile("" ::: "memory"); // no tail call: the function stays on the stack
}
[[gnu::noinline]] void EventsAfterAddSave()
{
    g_eventsAfter = 2; // each a body of its own, so that the linker keeps the three apart
    Drain();
    asm volatile("" ::: "memory"); // no tail call: the function stays on the stack
}
[[gnu::noinline]] void EventsAfterDelete()
{
    g_eventsAfter = 3; // each a body of its own, so that the linker keeps the three apart
    Drain();
    asm volatile("" ::: "memory"); // no tail call: the function stays on the stack
}

void Settle()
{
    for (int step = 0; step < 3; ++step) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class Program {
public:
    explicit Program(COrvaneStartup& startup) : m_startup(startup) { }

    CMainFrame* Frame() const { return m_startup.MainFrame(); }

    void CloseAll()
    {
        for (QMdiSubWindow* w : Frame()->MdiArea()->subWindowList())
            if (auto* child = qobject_cast<CMDIChildWnd*>(w))
                child->DestroyWindow();
        Settle();
    }

    // A window a command opens, opened and shown; its shape when `shape` is given.
    bool OpenCommand(int id, Shape* shape, double* ms = nullptr)
    {
        const auto start = Clock::now();
        if (!Frame()->ExecuteCommand(id))
            return false;
        Drain();
        if (ms)
            *ms = Ms(start);
        QMdiSubWindow* window = Frame()->MdiArea()->currentSubWindow();
        if (!window || !window->widget())
            return false;
        if (shape) {
            shape->root = Take(window->widget());
            shape->size = window->size();
            shape->inner = window->widget()->size();
            shape->title = window->windowTitle();
        }
        return true;
    }

    // The job history tab of the open employee window, active.
    CJobHistoryPage* JobPage()
    {
        QMdiSubWindow* window = Frame()->MdiArea()->currentSubWindow();
        auto* view = window ? qobject_cast<CEmpView*>(window->widget()) : nullptr;
        if (!view || !view->m_pSheet)
            return nullptr;
        for (int i = 0; i < view->m_pSheet->GetPageCount(); ++i) {
            if (auto* page = qobject_cast<CJobHistoryPage*>(view->m_pSheet->GetPage(i))) {
                view->m_pSheet->SetActivePage(i);
                QApplication::processEvents();
                return page;
            }
        }
        return nullptr;
    }

private:
    COrvaneStartup& m_startup;
};

// With KESTRO_BENCH_STATEMENTS set, the statements the bare side runs for a step.
void PrintStatements(const QString& step, const std::vector<Statement>& statements)
{
    if (!qEnvironmentVariableIsSet("KESTRO_BENCH_STATEMENTS"))
        return;
    std::printf("%s:\n", qPrintable(step));
    for (const Statement& statement : statements)
        std::printf("  %s  [%s]\n", statement.sql.constData(), statement.values.join(", ").constData());
}

// The figures of one step on both sides.
struct Step {
    QString name;
    QList<double> program, bare;
    QList<double> bareMdi; // the bare dialog's controls in a plain MDI window of the program's workspace
    quint64 statements = 0;
    size_t bareStatements = 0; // those the bare side runs (taken from the backend as it ran them)
    int widgets = 0;
    double first = 0; // the first opening of its kind in the program's run, untimed in the medians
};

// A window may take this much longer to open (or a save or delete to end) than the bare
// dialog after the same statements.
constexpr double kWindowOpenGoal = 2.0;

// The questions the database driver puts to the server itself on the program's behalf (QPSQL
// asks the catalogue for the table of a result's columns): work the program's step causes,
// sent on its connection but outside the program's own count, so they count on its side.
quint64 DriverQuestions(const std::vector<Statement>& statements)
{
    return quint64(std::count_if(statements.begin(), statements.end(), [](const Statement& s) {
        return s.sql.startsWith("SELECT relname FROM pg_class WHERE pg_class.oid = ");
    }));
}

// Whether the bare side of a step ran the statements the program did, no fewer and no more:
// a pair that did different work measures nothing, whichever side did more.
bool SameStatements(const Step& s)
{
    if (s.bareStatements == s.statements)
        return true;
    std::fprintf(stderr, "kestro_window_bench: %s: the program ran %llu statements, the bare side %zu\n", qPrintable(s.name),
                 static_cast<unsigned long long>(s.statements), s.bareStatements);
    return false;
}

void Print(const Step& s)
{
    const double p = Median(s.program), b = Median(s.bare);
    const QByteArray mdi = s.bareMdi.isEmpty() ? QByteArray("-")
                                               : QByteArray::number(Median(s.bareMdi), 'f', 2) + " ("
            + QByteArray::number(p / Median(s.bareMdi), 'f', 2) + " " + GoalVerdict(p / Median(s.bareMdi), kWindowOpenGoal) + ")";
    const QByteArray statements = QByteArray::number(s.statements) + '/' + QByteArray::number(qulonglong(s.bareStatements));
    std::printf("%-34s %10.2f %10.2f %7.2f %-19s %11s %8d %9s   %s\n", qPrintable(s.name), p, b, b > 0 ? p / b : 0.0,
                GoalVerdict(b > 0 ? p / b : 0.0, kWindowOpenGoal).constData(), statements.constData(), s.widgets,
                s.first > 0 ? QByteArray::number(s.first, 'f', 1).constData() : "-", mdi.constData());
    std::fflush(stdout);
}

constexpr long kEmployee = 900001;

// The employee whose job history the record dialog works on: twenty closed jobs a year each
// from 1990, a gap of two years, and an open job from 2012; a pay row for each. And the rows
// of the lookup lists.
void AddJobHistory(CDatabase& db)
{
    db.BeginTrans();
    db.ExecuteSQL(QStringLiteral("DELETE FROM [Employee] WHERE [empid] = ?"), {qlonglong(kEmployee)});
    db.ExecuteSQL(QStringLiteral("DELETE FROM [Employee2] WHERE [empid] = ?"), {qlonglong(kEmployee)});
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-jobs] WHERE [empid] = ?"), {qlonglong(kEmployee)});
    db.ExecuteSQL(QStringLiteral("DELETE FROM [e-payhist] WHERE [empid] = ?"), {qlonglong(kEmployee)});
    // He is written again under his number, as in a database that never gave it.
    db.ExecuteSQL(QStringLiteral("DELETE FROM [IdGiven] WHERE [KeyName] = ? AND [Number] = ?"),
                  {QStringLiteral("[Employee].[empid]"), qlonglong(kEmployee)});
    db.ExecuteSQL(QStringLiteral("INSERT INTO [Employee] ([empid], [Surname], [Firstname], [Left], [dateemploy]) "
                                 "VALUES (?, 'BENCH', 'JO', FALSE, '1990-01-01')"),
                  {qlonglong(kEmployee)});
    db.ExecuteSQL(QStringLiteral("INSERT INTO [Employee2] ([empid]) VALUES (?)"), {qlonglong(kEmployee)});
    for (int year = 1990; year < 2010; ++year) {
        const QString from = QStringLiteral("%1-01-01").arg(year), to = QStringLiteral("%1-12-31").arg(year);
        db.ExecuteSQL(
            QStringLiteral("INSERT INTO [e-jobs] ([empid], [datefrom], [dateto], [position], [notes]) VALUES (?, ?, ?, ?, 'x')"),
            {qlonglong(kEmployee), from, to, QStringLiteral("CLERK %1").arg(year)});
        db.ExecuteSQL(QStringLiteral("INSERT INTO [e-payhist] ([empid], [datefrom], [dateto], [pay]) VALUES (?, ?, ?, ?)"),
                      {qlonglong(kEmployee), from, to, 10000.0 + year});
    }
    db.ExecuteSQL(QStringLiteral(
                      "INSERT INTO [e-jobs] ([empid], [datefrom], [position], [notes]) VALUES (?, '2012-01-01', 'MANAGER', 'x')"),
                  {qlonglong(kEmployee)});
    db.ExecuteSQL(QStringLiteral("INSERT INTO [e-payhist] ([empid], [datefrom], [pay]) VALUES (?, '2012-01-01', 30000)"),
                  {qlonglong(kEmployee)});
    // Lookup lists of a size a company keeps: 30 titles, 60 departments.
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-title] WHERE [keyfield] LIKE 'BENCH%'"));
    db.ExecuteSQL(QStringLiteral("DELETE FROM [v-dept] WHERE [DeptCode] LIKE 'BENCH%'"));
    for (int i = 0; i < 60; ++i) {
        if (i < 30)
            db.ExecuteSQL(QStringLiteral("INSERT INTO [v-title] ([keyfield]) VALUES (?)"),
                          {QStringLiteral("BENCH TITLE %1").arg(i)});
        db.ExecuteSQL(QStringLiteral("INSERT INTO [v-dept] ([DeptCode], [DeptDesc], [InUse]) VALUES (?, ?, TRUE)"),
                      {QStringLiteral("BENCH%1").arg(i), QStringLiteral("Department number %1").arg(i)});
    }
    db.CommitTrans();
}

int Main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times opening each kind of window against a bare dialog with the same controls."));
    parser.addHelpOption();
    const QCommandLineOption onlyOption(
        QStringLiteral("only"), QStringLiteral("Only the windows whose name starts so: list, report, diary, wizard or record."),
        QStringLiteral("kind"));
    const QCommandLineOption backendOption(
        QStringLiteral("backend"),
        QStringLiteral("sqlite (default), odbc (the SQLite ODBC driver) or postgres (the server $KESTRO_TEST_PG names)."),
        QStringLiteral("backend"), QStringLiteral("sqlite"));
    parser.addOption(onlyOption);
    parser.addOption(backendOption);
    const std::optional<BenchRun> run = ParseBenchCommandLine(parser, "kestro_window_bench", 2000, 15);
    if (!run)
        return 1;
    const int rounds = run->rounds;
    const QString only = parser.value(onlyOption);
    const QString backendName = parser.value(backendOption).toLower();
    Bare bare;
    if (backendName == QLatin1String("odbc")) {
        bare.backend = Backend::Odbc;
    } else if (backendName == QLatin1String("postgres")) {
        bare.backend = Backend::Postgres;
    } else if (backendName != QLatin1String("sqlite")) {
        std::fprintf(stderr, "kestro_window_bench: no backend %s\n", qPrintable(backendName));
        return 1;
    }
    BenchSizes sizes = run->sizes;
    sizes.absences = sizes.employees;
    const QString generated = run->folder + QStringLiteral("/kestro-window-bench-%1.sqlite").arg(sizes.employees);
    GenerateAndDescribe(generated, sizes, false);
    // A copy of its own: the program writes to it.
    const QString path = run->folder + QStringLiteral("/kestro-window-bench-%1-run.sqlite").arg(sizes.employees);
    const QString barePath = run->folder + QStringLiteral("/kestro-window-bench-%1-bare.sqlite").arg(sizes.employees);
    if (!CopyBenchDatabase("kestro_window_bench", generated, {path}))
        return 1;
    const QString password = QStringLiteral("BENCHPW");
    {
        CDatabase db;
        db.OpenSqliteFile(path);
        db.ExecuteSQL(QStringLiteral("UPDATE [Users] SET [Password] = ? WHERE [Initials] = 'ADMIN'"), {HashPassword(password)});
        AddJobHistory(db);
    }
    // The bare side's own copy: the same rows, which its writes change alike.
    if (!CopyBenchDatabase("kestro_window_bench", path, {barePath}))
        return 1;
    // What the program opens, and the bare side's connection to its copy.
    QString dataSource = path;
    if (bare.backend == Backend::Sqlite) {
        if (sqlite3_open_v2(barePath.toUtf8().constData(), &bare.lite, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "kestro_window_bench: %s\n", sqlite3_errmsg(bare.lite));
            return 1;
        }
        sqlite3_busy_timeout(bare.lite, 5000);
        SetSqlitePageCache(bare.lite);
        // As the program's connections are set.
        sqlite3_exec(bare.lite, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    } else if (bare.backend == Backend::Odbc) {
        dataSource = PrepareOdbcSource(run->folder, path);
        if (dataSource.isEmpty()) {
            std::fprintf(stderr, "kestro_window_bench: the SQLite ODBC driver is not installed\n");
            return 1;
        }
        // A second data source over the bare side's copy, through the same driver, in the
        // description the program's data source was written to (ODBCINI names it).
        QFile ini(qEnvironmentVariable("ODBCINI"));
        if (!ini.open(QIODevice::ReadWrite))
            return 1;
        QByteArray driver;
        for (const QByteArray& line : ini.readAll().split('\n'))
            if (line.startsWith("Driver="))
                driver = line;
        ini.write("\n[KestroWindowBare]\n" + driver + "\nDatabase=" + barePath.toUtf8() + "\nTimeout=10000\n");
        ini.close();
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &bare.env);
        SQLSetEnvAttr(bare.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, bare.env, &bare.dbc);
        if (!SQL_SUCCEEDED(SQLConnect(bare.dbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>("KestroWindowBare")), SQL_NTS,
                                      nullptr, 0, nullptr, 0))) {
            std::fprintf(stderr, "kestro_window_bench: the bare ODBC data source did not open\n");
            return 1;
        }
        // The driver opens its SQLite connections itself: each on the program's file is traced.
        g_tracedFile = QFileInfo(path).canonicalFilePath().toUtf8();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&TraceWhenOpened));
    } else {
        const QString server = qEnvironmentVariable("KESTRO_TEST_PG");
        if (server.isEmpty()) {
            // As every bench says it: a run without a server measures nothing there.
            std::printf("PostgreSQL skipped: KESTRO_TEST_PG names no server\n");
            return 0;
        }
        // Every table of the file the server's schema has, on each side a schema of its own.
        QStringList tables;
        {
            const QString schemaOnly = PreparePostgres(server, path, sizes, {}, QStringLiteral("window"));
            CDatabase pg;
            pg.OpenPostgres(schemaOnly);
            sqlite3* lite = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &lite, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* names = nullptr;
            sqlite3_prepare_v2(lite,
                               "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                               "AND name <> 'version' ORDER BY name",
                               -1, &names, nullptr);
            while (names && sqlite3_step(names) == SQLITE_ROW) {
                const QString table =
                    u'[' + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names, 0))) + u']';
                if (pg.TableExists(table))
                    tables << table;
            }
            sqlite3_finalize(names);
            sqlite3_close(lite);
        }
        dataSource = PreparePostgres(server, path, sizes, tables, QStringLiteral("window"));
        {
            // A schema kept from an earlier run holds what that run's saves left.
            CDatabase db;
            db.OpenPostgres(dataSource);
            db.ExecuteSQL(QStringLiteral("UPDATE [Users] SET [Password] = ? WHERE [Initials] = 'ADMIN'"),
                          {HashPassword(password)});
            AddJobHistory(db);
        }
        // The bare side writes to the same schema: its saves repeat the program's (the same
        // values), and its delete takes the row its own add made. It sends each statement on
        // the program's connection that sent it, so that both sides meet the same server
        // session: a session's history changes what its statements cost the server (the
        // session that prepared and dropped the start-up's catalogue lookup gives each larger
        // statement's memory back to the system at its end and takes it again at the next),
        // which is the server's doing, not the program's code. A connection of the bare
        // side's own, fresh, shows that share.
        if (qEnvironmentVariableIsSet("KESTRO_BENCH_BARE_OWN_CONNECTION")) {
            bare.own = PQconnectdb(dataSource.toUtf8().constData());
            if (PQstatus(bare.own) != CONNECTION_OK) {
                std::fprintf(stderr, "kestro_window_bench: %s\n", PQerrorMessage(bare.own));
                return 1;
            }
        }
    }

    // Every question is answered yes, every message noted.
    QStringList messages;
    SetMessageResponder([&messages](const QString& text, unsigned) {
        messages << text;
        return IDYES;
    });

    COrvaneApp app;
    COrvaneStartup startup(app, QStringLiteral("KestroWindowBench-") + QUuid::createUuid().toString(QUuid::Id128));
    SignOnWhenAsked(password);
    if (!startup.InitInstance({QStringLiteral("orvane"), dataSource})) {
        std::fprintf(stderr, "kestro_window_bench: the program did not start\n");
        return 1;
    }
    CMainFrame* frame = startup.MainFrame();
    frame->showNormal();
    frame->setGeometry(0, 0, 1280, 800);
    QApplication::processEvents();
    WaitForOpenEndedAbsenceUpdate(30000);
    Settle();
    Program program(startup);
    program.CloseAll();
    TraceConnection(CAppDatabase::Get(false));
    TraceConnection(CAppDatabase::Get(true));

    qint64 fold = 0;
    bool ok = true;
    std::vector<Step> steps;

    // The windows a command opens.
    struct CommandWindow {
        const char* name;
        int id;
    };
    const CommandWindow commands[] = {
        {"list window (Titles)", ID_TITLE_MAINTENANCE},
        {"list window (Departments)", 32822},
        {"report form (Company Car)", 32813},
        {"report form (Leaver Analysis)", 32814},
        {"diary (Personnel Action Diary)", ID_PERSONNEL_ACTION_DIARY},
        {"wizard (Allocate Holidays)", 32993},
    };
    for (const CommandWindow& c : commands) {
        if (!QString::fromLatin1(c.name).startsWith(only))
            continue;
        Step step;
        step.name = QString::fromLatin1(c.name);
        Shape shape;
        // Some commands wait for the start-up's absence update to end.
        for (int wait = 0; wait < 1000 && !program.Frame()->IsCommandEnabled(c.id); ++wait) {
            QThread::msleep(10);
            Settle();
        }
        // Once untimed: what it shows and what it reads, both warm.
        g_capture = {{}, true};
        const quint64 before = StatementCount::Total();
        if (!program.OpenCommand(c.id, &shape, &step.first)) {
            std::fprintf(stderr, "kestro_window_bench: %s did not open: %s\n", c.name, qPrintable(messages.join(u" / ")));
            ok = false;
            continue;
        }
        step.statements = StatementCount::Total() - before;
        g_capture.on = false;
        shape.statements = std::move(g_capture.statements);
        step.statements += DriverQuestions(shape.statements);
        step.bareStatements = shape.statements.size();
        PrintStatements(step.name, shape.statements);
        step.widgets = CountWidgets(shape.root);
        if (qEnvironmentVariableIsSet("KESTRO_BENCH_DUMP"))
            Dump(shape.root, 0);
        program.CloseAll();
        OpenBare(bare, shape, fold).reset();
        Settle();
        for (int round = 0; round < rounds; ++round) {
            std::unique_ptr<PaintCounter> paints;
            if (round == 0 && qEnvironmentVariableIsSet("KESTRO_BENCH_PAINTS")) {
                paints = std::make_unique<PaintCounter>();
                qApp->installEventFilter(paints.get());
            }
            auto start = Clock::now();
            program.OpenCommand(c.id, nullptr);
            step.program << Ms(start);
            if (paints)
                paints->Print(c.name);
            program.CloseAll();
            start = Clock::now();
            std::unique_ptr<QDialog> dialog = OpenBare(bare, shape, fold);
            step.bare << Ms(start);
            if (paints)
                paints->Print("the bare dialog");
            dialog.reset();
            Settle();
            start = Clock::now();
            QMdiSubWindow* window = OpenBareMdi(bare, shape, program.Frame()->MdiArea(), fold);
            step.bareMdi << Ms(start);
            if (paints)
                paints->Print("the bare MDI window");
            window->close();
            Settle();
        }
        steps.push_back(std::move(step));
    }

    // The job dialog of the employee window's job history: opened by Update on the open job
    // and saved; opened by Add, a job filling the gap entered and saved; that job deleted.
    if (!QStringLiteral("record").startsWith(only)) {
        for (const Step& s : steps) {
            Print(s);
            ok = SameStatements(s) && ok;
        }
        return ok ? 0 : 1;
    }
    OpenEmployee(kEmployee);
    Settle();
    CJobHistoryPage* page = program.JobPage();
    if (!page) {
        std::fprintf(stderr, "kestro_window_bench: the job history did not open\n");
        return 1;
    }
    Step updateOpen{QStringLiteral("record dialog (job, Update)")}, updateSave{QStringLiteral("record dialog Save (Update)")};
    Step addOpen{QStringLiteral("record dialog (job, Add)")}, addSave{QStringLiteral("record dialog Save (Add)")};
    Step remove{QStringLiteral("history record Delete")};
    Shape updateShape, addShape;
    std::vector<Statement> updateWrites, addWrites, deleteWrites;
    // The job list's rows after each step, and the row the delete took.
    QList<QStringList> rowsAfterUpdate, rowsAfterAdd;
    int deletedRow = -1;
    const auto listRows = [&] { return ModelRows(page->List()->model(), page->List()->model()->columnCount()); };
    const auto click = [&](int id) {
        auto* button = qobject_cast<QAbstractButton*>(page->GetDlgItem(id));
        button->click();
    };
    // One pass of the three; `take`: the shapes and statements are taken (the untimed pass).
    const auto pass = [&](bool take, bool timed) {
        // Update on the open job (the first row), its notes changed and saved.
        page->List()->SelectItem(0);
        Clock::time_point start = Clock::now();
        quint64 before = StatementCount::Total();
        g_capture = {{}, take};
        bool saved = false;
        CModalDriver::Push([&](CDialog& dialog) {
            dialog.show();
            Drain();
            if (timed)
                updateOpen.program << Ms(start);
            if (take) {
                updateOpen.first = Ms(start);
                updateOpen.statements = StatementCount::Total() - before;
                updateShape.statements = std::move(g_capture.statements);
                updateOpen.statements += DriverQuestions(updateShape.statements);
                updateOpen.bareStatements = updateShape.statements.size();
                PrintStatements(updateOpen.name, updateShape.statements);
                updateShape.root = Take(&dialog);
                updateShape.size = dialog.size();
                updateShape.title = dialog.windowTitle();
                g_capture = {{}, true};
                before = StatementCount::Total();
            }
            dialog.SetDlgItemText(CJobDlg::IDC_NOTES,
                                  dialog.GetDlgItemText(CJobDlg::IDC_NOTES) == QLatin1String("x") ? QStringLiteral("y")
                                                                                                  : QStringLiteral("x"));
            start = Clock::now();
            dialog.Click(IDOK);
            saved = dialog.HasEnded();
        });
        click(IDC_UPDATE);
        EventsAfterUpdateSave();
        if (timed)
            updateSave.program << Ms(start);
        if (take) {
            updateSave.statements = StatementCount::Total() - before;
            updateWrites = std::move(g_capture.statements);
            updateSave.statements += DriverQuestions(updateWrites);
            updateSave.bareStatements = updateWrites.size();
            PrintStatements(updateSave.name, updateWrites);
            rowsAfterUpdate = listRows();
        }
        g_capture.on = false;
        if (!saved)
            return false;

        // Add: the gap filled.
        start = Clock::now();
        before = StatementCount::Total();
        g_capture = {{}, take};
        saved = false;
        CModalDriver::Push([&](CDialog& dialog) {
            dialog.show();
            Drain();
            if (timed)
                addOpen.program << Ms(start);
            if (take) {
                addOpen.first = Ms(start);
                addOpen.statements = StatementCount::Total() - before;
                addShape.statements = std::move(g_capture.statements);
                addOpen.statements += DriverQuestions(addShape.statements);
                addOpen.bareStatements = addShape.statements.size();
                PrintStatements(addOpen.name, addShape.statements);
                addShape.root = Take(&dialog);
                addShape.size = dialog.size();
                addShape.title = dialog.windowTitle();
                g_capture = {{}, true};
                before = StatementCount::Total();
            }
            dialog.SetDlgItemText(CJobDlg::IDC_FROM, QStringLiteral("01/01/2010"));
            dialog.SetDlgItemText(CJobDlg::IDC_TO, QStringLiteral("31/12/2011"));
            dialog.SetDlgItemText(CJobDlg::IDC_POST, QStringLiteral("TEMP"));
            start = Clock::now();
            dialog.Click(IDOK);
            saved = dialog.HasEnded();
        });
        click(IDC_ADD);
        EventsAfterAddSave();
        if (timed)
            addSave.program << Ms(start);
        if (take) {
            addSave.statements = StatementCount::Total() - before;
            addWrites = std::move(g_capture.statements);
            addSave.statements += DriverQuestions(addWrites);
            addSave.bareStatements = addWrites.size();
            PrintStatements(addSave.name, addWrites);
            rowsAfterAdd = listRows();
        }
        g_capture.on = false;
        if (!saved)
            return false;

        // The added job deleted (the list is newest first: the second row).
        int row = -1;
        for (int r = 0; r < page->List()->GetItemCount(); ++r)
            if (page->List()->GetItemText(r, 0) == QLatin1String("01/01/2010"))
                row = r;
        if (row < 0)
            return false;
        page->List()->SelectItem(row);
        const int rows = page->List()->GetItemCount();
        before = StatementCount::Total();
        g_capture = {{}, take};
        start = Clock::now();
        std::unique_ptr<PaintCounter> paints;
        if (take && qEnvironmentVariableIsSet("KESTRO_BENCH_PAINTS")) {
            paints = std::make_unique<PaintCounter>();
            qApp->installEventFilter(paints.get());
        }
        click(IDC_DELETE);
        EventsAfterDelete();
        if (paints)
            paints->Print("Delete");
        if (timed)
            remove.program << Ms(start);
        if (take) {
            remove.statements = StatementCount::Total() - before;
            deleteWrites = std::move(g_capture.statements);
            remove.statements += DriverQuestions(deleteWrites);
            static const QRegularExpression byRowId(QStringLiteral("kestro_rowid\"?\\s*=\\s*\\$(\\d+)"));
            for (Statement& s : deleteWrites)
                if (s.sql.startsWith("DELETE"))
                    if (const QRegularExpressionMatch m = byRowId.match(QString::fromUtf8(s.sql)); m.hasMatch())
                        s.addedRowValue = m.captured(1).toInt() - 1;
            remove.bareStatements = deleteWrites.size();
            PrintStatements(remove.name, deleteWrites);
            deletedRow = row;
        }
        g_capture.on = false;
        return page->List()->GetItemCount() == rows - 1;
    };
    if (!pass(true, false)) {
        std::fprintf(stderr, "kestro_window_bench: the job dialog did not save or delete: %s\n",
                     qPrintable(messages.join(u" / ")));
        return 1;
    }
    updateOpen.widgets = CountWidgets(updateShape.root);
    addOpen.widgets = CountWidgets(addShape.root);
    // The bare employee window, its job list the bare saves and deletes change as the
    // program's change: one row rewritten, the rows read again after an add, one row taken.
    Shape employeeShape;
    {
        QMdiSubWindow* window = program.Frame()->MdiArea()->currentSubWindow();
        g_markedProgramWidget = page->List();
        employeeShape.root = Take(window->widget());
        employeeShape.size = window->size();
        employeeShape.inner = window->widget()->size();
        employeeShape.title = window->windowTitle();
        g_markedProgramWidget = nullptr;
    }
    g_markedBareWidget = nullptr;
    std::unique_ptr<QDialog> bareEmployee = OpenBare(bare, employeeShape, fold);
    auto* bareList = qobject_cast<QTableWidget*>(g_markedBareWidget);
    if (!bareList) {
        std::fprintf(stderr, "kestro_window_bench: the job list was not found in the employee window\n");
        return 1;
    }
    const auto fillBareList = [bareList](const QList<QStringList>& rows) {
        bareList->setRowCount(0);
        bareList->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                bareList->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        bareList->setCurrentCell(0, 0);
    };
    fillBareList(listRows());
    Settle();
    for (int round = 0; round < rounds; ++round) {
        if (!pass(false, true)) {
            std::fprintf(stderr, "kestro_window_bench: the job dialog did not save or delete: %s\n",
                         qPrintable(messages.join(u" / ")));
            return 1;
        }
        auto start = Clock::now();
        std::unique_ptr<QDialog> dialog = OpenBare(bare, updateShape, fold);
        updateOpen.bare << Ms(start);
        start = Clock::now();
        dialog.reset();
        fold += WriteBare(bare, updateWrites);
        for (int c = 0; c < rowsAfterUpdate.value(0).size(); ++c)
            if (QTableWidgetItem* item = bareList->item(0, c))
                item->setText(rowsAfterUpdate[0][c]);
        Drain();
        updateSave.bare << Ms(start);
        start = Clock::now();
        dialog = OpenBare(bare, addShape, fold);
        addOpen.bare << Ms(start);
        start = Clock::now();
        dialog.reset();
        fold += WriteBare(bare, addWrites);
        fillBareList(rowsAfterAdd);
        Drain();
        addSave.bare << Ms(start);
        std::unique_ptr<PaintCounter> paints;
        if (round == 0 && qEnvironmentVariableIsSet("KESTRO_BENCH_PAINTS")) {
            paints = std::make_unique<PaintCounter>();
            qApp->installEventFilter(paints.get());
        }
        start = Clock::now();
        fold += WriteBare(bare, deleteWrites);
        bareList->removeRow(deletedRow);
        bareList->setCurrentCell(std::max(0, deletedRow - 1), 0);
        Drain();
        remove.bare << Ms(start);
        if (paints)
            paints->Print("the bare Delete");
        Settle();
    }
    bareEmployee.reset();
    for (Step* s : {&updateOpen, &updateSave, &addOpen, &addSave, &remove})
        steps.push_back(std::move(*s));
    program.CloseAll();

    std::printf(
        "\nOpening windows on %s (%d employees), median of %d interleaved rounds; the bare side is a QDialog with the\n"
        "same controls after the same statements run through the backend's client API (saves and deletes: those statements,\n"
        "committed, %s); the last column puts the bare controls in a plain MDI window of the program's workspace "
        "instead.\n",
        bare.backend == Backend::Sqlite     ? "SQLite"
            : bare.backend == Backend::Odbc ? "ODBC (SQLite driver)"
                                            : "PostgreSQL",
        sizes.employees, rounds,
        bare.backend != Backend::Postgres ? "on a copy"
            : bare.own                    ? "in the same schema; every statement on a fresh connection of its own"
                                          : "in the same schema; every statement on the program's connection that sent it");
    std::printf("%-34s %10s %10s %7s %-19s %11s %8s %9s   %s\n", "window", "ms", "bare ms", "ratio", "verdict", "stmts/bare",
                "widgets", "first ms", "bare in an MDI window ms (ratio)");
    for (const Step& s : steps) {
        Print(s);
        ok = SameStatements(s) && ok;
    }
    if (fold == 0)
        std::printf("(nothing read)\n");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform says for every window shown that it cannot pass size hints on.
    static const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.contains(QLatin1StringView("propagateSizeHints")))
                previous(type, context, text);
        });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        return Main(argc, argv);
    } catch (const CDBException& e) {
        std::fprintf(stderr, "kestro_window_bench: %s\n", e.what());
        return 1;
    }
}

// The program's calls into libpq, seen on their way (see WindowBenchPgSeen).
extern "C" PGresult* PQexec(PGconn* conn, const char* query)
{
    static const auto real = reinterpret_cast<PGresult* (*)(PGconn*, const char*)>(dlsym(RTLD_NEXT, "PQexec"));
    WindowBenchPgSeen(conn, query, 0, nullptr);
    return real(conn, query);
}

extern "C" int PQsendQuery(PGconn* conn, const char* query)
{
    static const auto real = reinterpret_cast<int (*)(PGconn*, const char*)>(dlsym(RTLD_NEXT, "PQsendQuery"));
    WindowBenchPgSeen(conn, query, 0, nullptr);
    return real(conn, query);
}

extern "C" int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                                 const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                                 int resultFormat)
{
    static const auto real =
        reinterpret_cast<int (*)(PGconn*, const char*, int, const Oid*, const char* const*, const int*, const int*, int)>(
            dlsym(RTLD_NEXT, "PQsendQueryParams"));
    WindowBenchPgSeen(conn, command, nParams, paramValues, paramLengths, paramFormats);
    return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

// The statements the program's reader keeps: prepared once, taken down by their name.
extern "C" PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes)
{
    static const auto real =
        reinterpret_cast<PGresult* (*)(PGconn*, const char*, const char*, int, const Oid*)>(dlsym(RTLD_NEXT, "PQprepare"));
    g_pgPrepared.insert(PreparedKey(conn, stmtName), QByteArray(query));
    return real(conn, stmtName, query, nParams, paramTypes);
}

extern "C" int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                                   const int* paramLengths, const int* paramFormats, int resultFormat)
{
    static const auto real =
        reinterpret_cast<int (*)(PGconn*, const char*, int, const char* const*, const int*, const int*, int)>(
            dlsym(RTLD_NEXT, "PQsendQueryPrepared"));
    WindowBenchPgSeen(conn, nullptr, nParams, paramValues, paramLengths, paramFormats, stmtName);
    return real(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}
