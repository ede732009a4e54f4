#include "Application.h"

#include "DataExchange.h"
#include "MessageBox.h"
#include "platform/db/DbException.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPlatformUi, "kestro.platform")

namespace {

void ReportHandlerFailure(const QString& text)
{
    qCWarning(lcPlatformUi).noquote() << "A command failed:" << text;
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

} // namespace

CApplication::CApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool CApplication::notify(QObject* receiver, QEvent* event)
{
    // Only the program's own failure types and the standard ones are caught; anything else
    // is no failure the program knows how to report and still ends it.
    try {
        return QApplication::notify(receiver, event);
    } catch (const CDBException& e) {
        ReportHandlerFailure(e.m_strError);
    } catch (const CUserException&) {
        // A refused data exchange: whoever threw it has already told the user why.
        qCInfo(lcPlatformUi) << "A refused entry ended an event handler.";
    } catch (const std::exception& e) {
        ReportHandlerFailure(QString::fromLocal8Bit(e.what()));
    }
    return true;
}
