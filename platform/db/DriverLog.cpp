#include "DriverLog.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <mutex>

// Its own lines are information: the failure they repeat is reported where it happened.
Q_LOGGING_CATEGORY(lcDb, "kestro.db", QtWarningMsg)

namespace {

std::atomic<QtMessageHandler> g_previous{nullptr};

// Whether a message is one the ODBC driver printed of its own. It prints through the default
// category, its text led by the driver's class ("QODBCResult::exec: ...", "QODBCDriver::...");
// a text written with qWarning() << is quoted.
bool IsOdbcDriverWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtWarningMsg || (context.category && qstrcmp(context.category, "default") != 0))
        return false;
    const QStringView body = text.startsWith(u'"') ? QStringView(text).mid(1) : QStringView(text);
    return body.startsWith(u"QODBC");
}

void RouteDriverWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QtMessageHandler previous = g_previous.load();
    // A message from another thread in the moment of the installing itself.
    if (!previous) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    if (IsOdbcDriverWarning(type, context, text)) {
        if (!lcDb().isInfoEnabled())
            return;
        // Handed on directly: a message logged from inside a handler would bypass every handler.
        const QMessageLogContext logged(context.file, context.line, context.function, lcDb().categoryName());
        previous(QtInfoMsg, logged, text);
        return;
    }
    previous(type, context, text);
}

} // namespace

void RouteDriverWarningsToLog()
{
    static std::once_flag once;
    std::call_once(once, [] { g_previous.store(qInstallMessageHandler(&RouteDriverWarning)); });
}
