#pragma once

#include "app/MainFrame.h"
#include "app/tests/ProgramDeclarationsInstalled.h"
#include "framework/ChildFrame.h"
#include "framework/CommandTable.h"
#include "framework/OrvaneDoc.h"
#include "framework/OutsidePrograms.h"
#include "framework/ShellContext.h"
#include "framework/WindowRegistry.h"
#include "platform/ui/Commands.h"
#include "platform/ui/UserMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <memory>

// A window's contents as the areas will build them: it records the system commands its
// frame passes on and handles the commands it is told to.
class StubView : public QLabel, public CViewCommands {
public:
    explicit StubView(QWidget* parent = nullptr) : QLabel(QStringLiteral("contents"), parent) { resize(320, 200); }

    bool OnCmdMsg(int nID) override
    {
        if (!m_handles.contains(nID))
            return false;
        m_ran.append(nID);
        return true;
    }
    bool OnUpdateCmdUI(int nID, CCmdUI* ui) override
    {
        if (!m_handles.contains(nID))
            return false;
        ui->Enable(true);
        return true;
    }
    unsigned OnCommandHelp() override { return m_nHelpTopic; }

    QSet<int> m_handles;
    QList<int> m_ran;
    QList<quintptr> m_sysCommands;
    unsigned m_nHelpTopic = 0;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == CUserMessage::EventType()) {
            const auto* message = static_cast<CUserMessage*>(event);
            if (message->Message() == WM_SYSCOMMAND)
                m_sysCommands.append(message->WParam());
        }
    }
};

// A main frame over a stand-in context, shown on the offscreen screen, with programs and
// pages caught instead of started.
class ShellTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previousLauncher = COutsidePrograms::SetLauncher([this](const QString& program, const QStringList& arguments) {
            m_started.append(QStringList{program} + arguments);
            return m_bStartSucceeds;
        });
        m_previousOpener = COutsidePrograms::SetUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return m_bOpenSucceeds;
        });
        m_frame = std::make_unique<CMainFrame>(m_context, m_registry);
        m_frame->resize(1024, 768);
        m_frame->show();
    }

    void TearDown() override
    {
        m_frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        COutsidePrograms::SetLauncher(m_previousLauncher);
        COutsidePrograms::SetUrlOpener(m_previousOpener);
    }

    // Every window kind can open (with stand-in contents) and every command of another
    // area has its handler, as once the whole program is built.
    void InstallEverything()
    {
        for (const CWindowKind& kind : WindowKinds()) {
            EXPECT_TRUE(m_registry.SetViewFactory(QLatin1StringView(kind.pszView),
                                                  [](CDocument*, QWidget* frame) { return new StubView(frame); }));
            if (QLatin1StringView(kind.pszDocument) != QLatin1StringView("COrvaneDoc")) {
                EXPECT_TRUE(m_registry.SetDocumentFactory(QLatin1StringView(kind.pszView),
                                                          [] { return std::make_unique<COrvaneDoc>(); }));
            }
        }
        for (const CCommandSpec& spec : MainFrameCommands()) {
            if (spec.nRules & CR_SUBSYSTEM) {
                EXPECT_TRUE(m_frame->SetCommandHandler(spec.nID, [this, id = spec.nID] { m_handled.append(id); }));
            }
        }
    }

    // Windows that were closed are gone.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A child window of any kind with this title.
    QMdiSubWindow* OpenTitled(const QString& title)
    {
        QMdiSubWindow* window = m_frame->MdiArea()->addSubWindow(new StubView);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(title);
        window->show();
        return window;
    }

    CStandInShellContext m_context;
    CWindowRegistry m_registry;
    std::unique_ptr<CMainFrame> m_frame;
    QList<int> m_handled;
    QList<QStringList> m_started;
    QList<QUrl> m_opened;
    bool m_bStartSucceeds = true;
    bool m_bOpenSucceeds = true;
    COutsidePrograms::Launcher m_previousLauncher;
    COutsidePrograms::UrlOpener m_previousOpener;
};
