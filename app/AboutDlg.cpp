#include "AboutDlg.h"

#include "app/UserLoginDlg.h"
#include "app/VerSet.h"
#include "framework/AppDatabase.h"

#include <QFileInfo>
#include <QSysInfo>

CAboutDlg::CAboutDlg(QWidget* parent)
    : CDialog(QStringLiteral("About Kestro Personnel"),
              {
                  {IDC_VERSION_TEXT, ControlKind::Static},
                  {IDC_PLATFORM_TEXT, ControlKind::Static},
                  {IDC_LOCATION_TEXT, ControlKind::Static},
                  {IDOK, ControlKind::DefButton, QStringLiteral("OK")},
              },
              parent)
{
    // The controls stand on white, as over the box's picture.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
}

QString CAboutDlg::VersionText(const QString& programVersion, const QString& databaseVersion, const QString& build)
{
    return QStringLiteral("Kestro Personnel Version %1 Database Version %2, Build %3")
        .arg(programVersion, databaseVersion, build);
}

QString CAboutDlg::PlatformText()
{
    // The system the program runs on, as the original named its own.
    return QStringLiteral("For %1").arg(QSysInfo::prettyProductName());
}

QString CAboutDlg::LocationText(const QString& databaseName)
{
    return QStringLiteral("Database Location: %1").arg(databaseName);
}

bool CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    QString databaseVersion;
    QString programVersion;
    GetVersions(databaseVersion, programVersion);
    // The database's name as its server knows it: the file of an embedded one, the
    // server's own name for the database, else the data source's name. A connection string
    // is never shown: it may hold a password.
    QString databaseName;
    if (CDatabase* db = CAppDatabase::Get(false); db && db->IsOpen()) {
        databaseName = db->GetDatabaseFile();
        if (databaseName.isEmpty() && CDatabase::KindOf(db->GetDataSourceName()) == CDatabase::Kind::Postgres) {
            try {
                databaseName = db->ScalarQuery(QStringLiteral("SELECT current_database()")).toString();
            } catch (const CDBException&) {
                // Left empty.
            }
        } else if (databaseName.isEmpty()) {
            databaseName = db->Handle().databaseName();
        }
    }
    SetDlgItemText(IDC_VERSION_TEXT, VersionText(programVersion, databaseVersion, kBuildText));
    SetDlgItemText(IDC_PLATFORM_TEXT, PlatformText());
    SetDlgItemText(IDC_LOCATION_TEXT, LocationText(databaseName));
    return true;
}
