/*
 * Merges the menu layout with the rows the areas declare into one ordered command list, keeps that
 * list and the toolbar buttons for the whole program, and decides whether a command is enabled.
 * Lookups and string registration read the installed list, so SetMainFrameCommands has to run
 * before them. The open-window test takes its titles from the string table, which
 * RegisterCommandStrings fills for commands that have no string yet.
 */
#include "CommandTable.h"

#include "platform/ui/StringTable.h"

#include <map>
#include <set>

namespace {

// The program's commands and toolbar, installed once before its main frame is made.
std::vector<CCommandSpec>& Commands()
{
    static std::vector<CCommandSpec> commands;
    return commands;
}

std::vector<int>& ToolBarButtons()
{
    static std::vector<int> buttons;
    return buttons;
}

QString CommandName(const CCommandSpec& spec)
{
    return QStringLiteral("command %1 (%2)")
        .arg(spec.nID)
        .arg(QString::fromUtf8(spec.pszMenu        ? spec.pszMenu
                                   : spec.pszTitle ? spec.pszTitle
                                                   : ""));
}

} // namespace

std::vector<CCommandSpec> ComposeCommands(std::span<const CMenuLine> layout,
                                          std::span<const std::span<const CCommandSpec>> areaRows, QStringList& faults)
{
    // Points into the callers' rows, which must stay alive during the call; the result holds
    // copies of the rows. Being sorted by id, the map also reports rows without a place in id
    // order.
    std::map<int, const CCommandSpec*> declared;
    for (std::span<const CCommandSpec> rows : areaRows) {
        for (const CCommandSpec& spec : rows) {
            // emplace keeps the first row of an id, so a later duplicate is reported and otherwise
            // ignored.
            if (!declared.emplace(spec.nID, &spec).second)
                faults.append(CommandName(spec) + QStringLiteral(" is declared twice"));
        }
    }
    std::vector<CCommandSpec> commands;
    commands.reserve(layout.size());
    std::set<int> placed;
    for (const CMenuLine& line : layout) {
        if (line.nID == 0) {
            // A separator carries its pop-up in the pszMenu field and skips the duplicate test
            // below, since many places share id 0.
            commands.push_back({0, line.pszSeparator, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr});
            continue;
        }
        if (!placed.insert(line.nID).second) {
            faults.append(QStringLiteral("command %1 has two places in the menu layout").arg(line.nID));
            continue;
        }
        const auto row = declared.find(line.nID);
        if (row == declared.end())
            faults.append(QStringLiteral("command %1 has a place in the menu layout but no area declares it").arg(line.nID));
        else
            commands.push_back(*row->second);
    }
    for (const auto& [id, spec] : declared) {
        if (!placed.contains(id))
            faults.append(CommandName(*spec) + QStringLiteral(" has no place in the menu layout"));
    }
    return commands;
}

std::span<const CCommandSpec> MainFrameCommands()
{
    // The span looks into the installed vector, so a later SetMainFrameCommands leaves earlier
    // spans and FindCommand pointers dangling.
    return Commands();
}

const CCommandSpec* FindCommandIn(std::span<const CCommandSpec> rows, int nID)
{
    // Without this test 0 would find the first separator, which is a row too.
    if (nID == 0)
        return nullptr;
    for (const CCommandSpec& spec : rows) {
        if (spec.nID == nID)
            return &spec;
    }
    return nullptr;
}

const CCommandSpec* FindCommand(int nID)
{
    return FindCommandIn(Commands(), nID);
}

std::span<const int> StandardToolBarButtons()
{
    return ToolBarButtons();
}

void SetMainFrameCommands(std::vector<CCommandSpec> commands, std::vector<int> toolBarButtons)
{
    Commands() = std::move(commands);
    ToolBarButtons() = std::move(toolBarButtons);
}

void RegisterCommandStrings()
{
    for (const CCommandSpec& spec : Commands()) {
        // A string already in the table wins over the row's prompt and title.
        if (spec.nID == 0 || !LoadString(static_cast<unsigned>(spec.nID)).isEmpty())
            continue;
        const QString text = QString::fromUtf8(spec.pszPrompt ? spec.pszPrompt : "") + u'\n'
            + QString::fromUtf8(spec.pszTitle ? spec.pszTitle : "");
        RegisterStrings({{static_cast<unsigned>(spec.nID), text}});
    }
}

QString GetCommandTitle(unsigned nID)
{
    return StringTitle(nID);
}

bool TitleMatches(const QString& windowText, const QString& title, bool cutPage)
{
    QString text = windowText;
    if (cutPage) {
        // Cuts at the first match: "Diary - Page 2" becomes "Diary". Only the window's text is
        // cut, so the title must be given without a page.
        const qsizetype at = text.indexOf(QLatin1StringView(" - Page "));
        if (at >= 0)
            text.truncate(at);
    }
    return text == title;
}

bool ProfileDisables(const CCommandSpec& spec, const std::function<int(const QString&)>& profileFlag)
{
    if (!profileFlag)
        return false;
    if (spec.pszFlag) {
        const int value = profileFlag(QString::fromLatin1(spec.pszFlag));
        // A value of 3 leaves a CR_ONE_OR_TWO command enabled but disables one without that rule.
        if ((spec.nRules & CR_ONE_OR_TWO) ? (value == 1 || value == 2) : value != 0)
            return true;
    }
    return (spec.nRules & CR_OTHER_TRAINING) && profileFlag(QStringLiteral("OtherKestroTrainingScreens")) != 0;
}

bool IsCommandEnabled(const CCommandSpec& spec, const CCommandState& state)
{
    if (!state.available)
        return false;
    if (ProfileDisables(spec, state.profileFlag))
        return false;
    if ((spec.nRules & CR_ABSENCE_BUSY) && state.absenceUpdateRunning)
        return false;
    // Commands that open no window of their own have nothing to find.
    if (spec.pszTitle && !(spec.nRules & (CR_NO_WINDOW_TEST | CR_ACTIVE_VIEW | CR_FRAME)) && state.windowOpen
        && state.windowOpen(GetCommandTitle(static_cast<unsigned>(spec.nID)), (spec.nRules & CR_CUT_PAGE) != 0))
        return false;
    return true;
}
