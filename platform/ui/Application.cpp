#include "Application.h"

#include "DataExchange.h"
#include "HeldDeletion.h"
#include "MessageBox.h"
#include "platform/db/DbException.h"

#include <QLineEdit>
#include <QLoggingCategory>

#include <fontconfig/fontconfig.h>

Q_LOGGING_CATEGORY(lcPlatformUi, "kestro.platform")

namespace {

void ReportHandlerFailure(const QString& text)
{
    qCWarning(lcPlatformUi).noquote() << "A command failed:" << text;
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

// A field that cannot be typed into looks it: the window's colour behind its text, as a
// label's, instead of the white of a field that takes typing (which it would then ignore).
void ShowWhetherTyped(QLineEdit* edit)
{
    QPalette palette = edit->palette();
    const QPalette inherited = edit->parentWidget() ? edit->parentWidget()->palette() : QApplication::palette(edit);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, inherited.color(group, edit->isReadOnly() ? QPalette::Window : QPalette::Base));
    edit->setPalette(palette);
}

} // namespace

CFontConfigPreload::CFontConfigPreload(bool start, std::function<void()> first)
{
    if (start) {
        m_thread = std::thread([this, first = std::move(first)] {
            if (first)
                first();
            m_loading = true;
            FcInit();
        });
    }
}

CFontConfigPreload::~CFontConfigPreload()
{
    WaitForFontConfig();
}

void CFontConfigPreload::WaitForFontConfig()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CFontConfigPreload::WaitIfLoading()
{
    if (m_loading)
        WaitForFontConfig();
}

CApplication::CApplication(int& argc, char** argv, Fonts fonts, std::function<void()> beforeFonts)
    : CFontConfigPreload(fonts == Fonts::LoadMeanwhile, std::move(beforeFonts)), QApplication(argc, argv)
{
}

CApplication::~CApplication()
{
    // Before QApplication's destructor, which takes fontconfig's configuration down.
    WaitForFontConfig();
}

void CApplication::WaitForFontsUnderWay()
{
    if (auto* app = dynamic_cast<CApplication*>(QCoreApplication::instance()))
        app->WaitIfLoading();
}

bool CApplication::notify(QObject* receiver, QEvent* event)
{
    // Only the program's own failure types and the standard ones are caught; anything else
    // is no failure the program knows how to report and still ends it.
    if (event->type() == QEvent::ReadOnlyChange)
        if (auto* edit = qobject_cast<QLineEdit*>(receiver))
            ShowWhetherTyped(edit);
    // A window's deletion waits for the handlers of its events (a nested loop under one of
    // them would otherwise delete the window under it).
    const HeldDeletion::CHandling handling(receiver, event);
    if (handling.Held())
        return true;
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
