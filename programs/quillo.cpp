#include "framework/AppDatabase.h"
#include "platform/ui/MessageBox.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QMainWindow>

// The data source is the first argument unless that is missing or begins with "0".
static QString DataSource(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments[1].startsWith(u'0'))
        return QStringLiteral("Personnel");
    return arguments[1];
}

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestro Answers"));
    SetMessageBoxTitle(QStringLiteral("Kestro Answers"));
    CAppDatabase::SetDataSourceName(DataSource(QApplication::arguments()));
    CAppDatabase::SetInitialiser([](CDatabase& db) { EnsureKestroSchema(db); });
    if (!CAppDatabase::Get(false)->IsOpen())
        return 1;
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kestro Answers"));
    frame.showMaximized();
    const int result = QApplication::exec();
    CAppDatabase::CloseAll();
    return result;
}
