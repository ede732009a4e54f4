#include "EmpPageLayouts.h"

#include "designer/DynUserDef.h"
#include "employee/AddressPage.h"
#include "employee/BankPage.h"
#include "employee/BenefitsPage.h"
#include "employee/EmpBlankPage.h"
#include "employee/LeaverPage.h"
#include "employee/MainPage.h"
#include "employee/MedicalPage.h"
#include "employee/NextOfKinPage.h"
#include "employee/PicturePage.h"
#include "employee/Work2Page.h"
#include "employee/WorkPage.h"
#include "framework/AppDatabase.h"

#include <QPointer>
#include <QSqlDriver>
#include <QStringList>

#include <algorithm>
#include <unordered_map>

namespace {

// The dialogs of the designable pages, whose rows are read together.
constexpr unsigned kDesignablePages[] = {
    CMainPage::IDD,   CAddressPage::IDD, CNextOfKinPage::IDD, CWorkPage::IDD,    CWork2Page::IDD,    CBenefitsPage::IDD,
    CLeaverPage::IDD, CBankPage::IDD,    CPicturePage::IDD,   CMedicalPage::IDD, CEmpPageBlank::IDD,
};

struct Kept {
    // The connection the rows came from: a connection closed or opened again (another
    // database) never answers from rows of the one before.
    QPointer<QSqlDriver> driver;
    bool read = false;
    std::unordered_map<unsigned, std::vector<CDynCtrlData>> layouts; // the pages with a "D" row
    QString title;
};

Kept& State()
{
    static Kept kept;
    return kept;
}

bool IsType(const QString& type, char wanted)
{
    return type.trimmed().compare(QString(QChar::fromLatin1(wanted)), Qt::CaseInsensitive) == 0;
}

// Reads the rows once for the current connection; false when they cannot be read (shown).
bool EnsureRead()
{
    CDatabase* db = CAppDatabase::Get(false);
    if (!db->IsOpen())
        return false;
    Kept& kept = State();
    QSqlDriver* driver = db->Handle().driver();
    if (kept.read && kept.driver && kept.driver == driver)
        return true;
    kept = Kept();
    QStringList ids;
    for (unsigned id : kDesignablePages)
        ids << QString::number(id);
    CDynUserDef set(db);
    // The first row of each kind counts, as it does when a single page reads its own.
    if (!CBaseSet::OpenSet(QStringLiteral("[UserDef] WHERE [UserDef].[DialogID] IN (%1)").arg(ids.join(QLatin1StringView(", "))),
                           &set, CRecordset::snapshot, CRecordset::readOnly))
        return false;
    bool titleSeen = false;
    for (; !set.IsEOF(); set.MoveNext()) {
        const auto id = static_cast<unsigned>(set.m_DialogID);
        if (IsType(set.m_Type, 'D')) {
            if (!kept.layouts.contains(id))
                kept.layouts.emplace(id, SplitLayout(set.m_Field));
        } else if (IsType(set.m_Type, 'T') && id == CEmpPageBlank::IDD && !titleSeen) {
            kept.title = set.m_Title;
            titleSeen = true;
        }
    }
    kept.driver = driver;
    kept.read = true;
    return true;
}

bool IsDesignablePage(unsigned dialogId)
{
    return std::find(std::begin(kDesignablePages), std::end(kDesignablePages), dialogId) != std::end(kDesignablePages);
}

} // namespace

namespace EmpPageLayouts {

std::optional<std::vector<CDynCtrlData>> Layout(unsigned dialogId)
{
    if (!IsDesignablePage(dialogId))
        return ReadLayout(dialogId);
    if (!EnsureRead())
        return std::nullopt;
    const auto found = State().layouts.find(dialogId);
    if (found == State().layouts.end())
        return std::nullopt;
    return found->second;
}

QString UserTabTitle()
{
    return EnsureRead() ? State().title : QString();
}

bool UserTabHasLayout()
{
    return EnsureRead() && State().layouts.contains(CEmpPageBlank::IDD);
}

void Invalidate()
{
    State() = Kept();
}

} // namespace EmpPageLayouts
