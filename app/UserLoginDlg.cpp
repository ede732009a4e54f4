#include "UserLoginDlg.h"

#include "app/AdminPasswordDlg.h"
#include "app/VerSet.h"
#include "framework/AppControls.h"
#include "framework/AppDatabase.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"
#include "session/UserSet.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <optional>

namespace {

// Marks a press of Login or Cancel as being handled, on every path.
class CBusyScope {
public:
    explicit CBusyScope(CUserLoginThread& thread) : m_thread(thread) { m_thread.SetBusy(true); }
    ~CBusyScope() { m_thread.SetBusy(false); }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    CUserLoginThread& m_thread;
};

QLinearGradient SignOnBackground(int height)
{
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0.0, QColor(0x1f, 0x3a, 0x5f));
    gradient.setColorAt(1.0, QColor(0x6c, 0x8e, 0xb8));
    return gradient;
}

} // namespace

// ---- CUserLoginDlg -------------------------------------------------------------------

CUserLoginDlg::CUserLoginDlg(CUserLoginThread* thread) : CDialog(nullptr), m_pThread(thread)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Please enter your user identification and password to login to the system.")},
        {IDC_VERSION_LINE, ControlKind::Static, QString(), ControlOptions{.hidden = true}},
        {IDC_BUILD_LINE, ControlKind::Static, QString(), ControlOptions{.hidden = true}},
        {-1, ControlKind::Static, QStringLiteral("&User ID:")},
        {IDC_LOGIN_USERID, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50}},
        {-1, ControlKind::Static, QStringLiteral("&Password:")},
        {IDC_LOGIN_PASSWORD, ControlKind::Edit, QString(), ControlOptions{.maxLength = 50, .password = true}},
        {IDOK, ControlKind::DefButton, QStringLiteral("Login")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")},
    });
    MakeUpperCase(Item<QLineEdit>(IDC_LOGIN_USERID));
    MakeUpperCase(Item<QLineEdit>(IDC_LOGIN_PASSWORD));
    for (int id : {IDC_VERSION_LINE, IDC_BUILD_LINE}) {
        if (auto* label = Item<QLabel>(id)) {
            label->setAlignment(Qt::AlignCenter);
            label->setTextFormat(Qt::PlainText);
        }
    }
    // Text on the picture has no background of its own; the edits are white.
    for (auto* edit : findChildren<QLineEdit*>()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, Qt::white);
        edit->setPalette(palette);
    }
    for (auto* label : findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
    setFixedSize(m_nBitmapWidth, m_nBitmapHeight);
}

bool CUserLoginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    }
    return true;
}

void CUserLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_LOGIN_USERID, m_strUserID);
    DDV_MaxChars(pDX, m_strUserID, 50);
    DDX_Text(pDX, IDC_LOGIN_PASSWORD, m_strPassword);
    DDV_MaxChars(pDX, m_strPassword, 50);
}

void CUserLoginDlg::paintEvent(QPaintEvent*)
{
    // Painted where it shows, not kept in a picture of its own: the sign-on opens before
    // anything else, and a fresh picture's memory made it wait.
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, m_nBitmapWidth, m_nBitmapHeight), SignOnBackground(m_nBitmapHeight));
}

void CUserLoginDlg::ShowVersions(const QString& databaseVersion, const QString& programVersion)
{
    SetDlgItemText(IDC_VERSION_LINE,
                   QStringLiteral("Kestro Personnel Version ") + programVersion + QStringLiteral(",  ")
                       + QStringLiteral("Database Version ") + databaseVersion);
    SetDlgItemText(IDC_BUILD_LINE, QStringLiteral("Build ") + kBuildText);
    ShowItem(IDC_VERSION_LINE, true);
    ShowItem(IDC_BUILD_LINE, true);
    EnableItem(IDOK, true);
}

void CUserLoginDlg::Finish(int code)
{
    m_pThread->PostQuitMessage(code);
    EndDialog(code);
}

void CUserLoginDlg::OnOK()
{
    if (m_pThread->IsBusy())
        return;
    QString name;
    QString refusal;
    {
        CBusyScope busy(*m_pThread);
        std::optional<CWaitCursor> wait(std::in_place);
        UpdateData(true);
        // The edits capitalise what is typed; the sign-on keeps the user ID in that form.
        m_strUserID = m_strUserID.toUpper();
        ++m_nAttempts;
        if (!m_pThread->WaitForDatabase()) {
            wait.reset();
            AfxMessageBox(kTimedOutMessage, MB_OK);
            Finish(2);
            return;
        }
        if (m_pThread->EndOnConnectFailure())
            return;
        // A database that cannot be read is no wrong password: its error is shown once
        // (naming the database) and the program ends.
        if (!CAppDatabase::Get(false)->IsOpen()) {
            wait.reset();
            Finish(2);
            return;
        }
        m_pThread->BeforeCheck();
        // What the main window needs is made while the password is checked, when it is not yet.
        const CUserSet::LoginCheck check =
            CUserSet::CheckSignOn(m_strUserID, m_strPassword, name, [this] { m_pThread->WhileChecking(); });
        if (check == CUserSet::LoginCheck::DatabaseFailed || !m_pThread->Prepare()) {
            wait.reset();
            Finish(2);
            return;
        }
        if (check == CUserSet::LoginCheck::Refused) {
            refusal = kInvalidLoginMessage;
        } else if (check == CUserSet::LoginCheck::PasswordNeedsReset) {
            refusal = kPasswordNeedsResetMessage;
        } else {
            // Everything later reads the signed-on user's profile: a user whose profile
            // cannot be read does not get in.
            if (!Session().Profile().LoadForUser(m_strUserID))
                refusal = kProfileRefusedMessage;
        }
        if (!refusal.isEmpty())
            AfxMessageBox(refusal, MB_ICONEXCLAMATION);
    }
    if (!refusal.isEmpty()) {
        if (m_nAttempts >= m_nMaxAttempts)
            Finish(2);
        else
            m_pThread->OnIdle(0);
        return;
    }
    Session().SetUserInitials(m_strUserID);
    Session().SetUserName(name);
    Finish(0);
}

void CUserLoginDlg::OnCancel()
{
    if (m_pThread->IsBusy())
        return;
    bool connected = false;
    {
        CBusyScope busy(*m_pThread);
        CWaitCursor wait;
        connected = m_pThread->WaitForDatabase();
    }
    if (!connected)
        AfxMessageBox(kTimedOutMessage, MB_OK);
    Finish(2);
}

// ---- CUserLoginThread ----------------------------------------------------------------

CUserLoginThread::CUserLoginThread(CSyncEvent& databaseConnected, CSyncEvent& signOnFinished, QObject* parent)
    : QObject(parent),
      m_databaseConnected(databaseConnected),
      m_signOnFinished(signOnFinished),
      m_systemClock(std::make_unique<CSystemWaitClock>())
{
}

CUserLoginThread::~CUserLoginThread() = default;

bool CUserLoginThread::InitInstance()
{
    m_pLoginDlg = std::make_unique<CUserLoginDlg>(this);
    m_pLoginDlg->Initialise();
    m_pLoginDlg->show();
    // The preparation runs once the window shows, while the user types; Login pressed first
    // runs it during the check.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_bBusy && !m_bQuitPosted && !Prepare())
                m_pLoginDlg->Finish(2);
        },
        Qt::QueuedConnection);
    // The connect thread's event arrives here queued, and once now in case it came first.
    connect(
        &m_databaseConnected, &CSyncEvent::signalled, this, [this] { OnIdle(0); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { OnIdle(0); }, Qt::QueuedConnection);
    return true;
}

bool CUserLoginThread::OnIdle(long)
{
    if (m_bVersionsShown || m_bQuitPosted)
        return false;
    if (m_bBusy || !m_databaseConnected.IsSet())
        return true;
    m_bVersionsShown = true;
    if (EndOnConnectFailure())
        return false;
    // The sign-on's own connection: when it cannot be opened its failure has been shown, once.
    if (!CAppDatabase::Get(false)->IsOpen()) {
        m_pLoginDlg->Finish(2);
        return false;
    }
    QString databaseVersion;
    QString programVersion;
    GetVersions(databaseVersion, programVersion);
    m_pLoginDlg->ShowVersions(databaseVersion, programVersion);
    // Nothing is written to a database of another version: start-up refuses it after the sign-on.
    if (!databaseVersion.isEmpty() && databaseVersion == programVersion) {
        // A new database's company name goes where the prepared program keeps it.
        if (!Prepare()) {
            m_pLoginDlg->Finish(2);
            return false;
        }
        OfferFirstAdminPassword();
    }
    return false;
}

bool CUserLoginThread::Prepare()
{
    if (!m_prepared) {
        m_prepared = true; // once, even when it were asked again from within
        m_prepared = !m_prepare || m_prepare();
    }
    return *m_prepared;
}

void CUserLoginThread::BeforeCheck()
{
    if (m_beforeCheck)
        m_beforeCheck();
}

void CUserLoginThread::WhileChecking()
{
    if (Prepare() && m_readAhead)
        m_readAhead();
}

bool CUserLoginThread::EndOnConnectFailure()
{
    if (m_bQuitPosted)
        return true;
    const QString error = m_connectError ? m_connectError() : QString();
    if (error.isEmpty())
        return false;
    AfxMessageBox(error, MB_OK | MB_ICONSTOP);
    m_pLoginDlg->Finish(2);
    return true;
}

void CUserLoginThread::OfferFirstAdminPassword()
{
    // No password is built in: the first person to start a new database gives ADMIN one.
    if (!CUserSet::IsAdminPasswordUnset())
        return;
    CAdminPasswordDlg dialog(m_pLoginDlg.get());
    // Cancelled, or the password could not be stored: nobody can sign on, and the box has
    // said to start again, so the sign-on ends with it. One set meanwhile by another person
    // leaves the sign-on open for it.
    if (dialog.DoModal() != IDOK && CUserSet::IsAdminPasswordUnset())
        m_pLoginDlg->Finish(2);
}

int CUserLoginThread::ExitInstance()
{
    m_signOnFinished.SetEvent();
    return m_nExitCode;
}

void CUserLoginThread::PostQuitMessage(int code)
{
    m_bQuitPosted = true;
    m_nExitCode = code;
    if (m_pLoop)
        m_pLoop->exit(code);
}

int CUserLoginThread::Run()
{
    if (InitInstance() && !m_bQuitPosted) {
        QEventLoop loop;
        m_pLoop = &loop;
        loop.exec();
        m_pLoop = nullptr;
    }
    return ExitInstance();
}

bool CUserLoginThread::WaitForDatabase()
{
    CWaitClock& clock = m_pClock ? *m_pClock : *m_systemClock;
    return WaitForEvent(m_databaseConnected, m_nWaitLimitMs, clock,
                        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

#include "moc_UserLoginDlg.cpp"
