#include "AppRegistration.h"

#include "app/AppWindowKinds.h"
#include "app/ProfileList.h"
#include "app/UserList.h"
#include "framework/AreaContext.h"
#include "framework/CommandTable.h"
#include "framework/ViewFactory.h"

void RegisterApplicationArea(CAreaContext& context)
{
    // Form views: the window registry sets them up once their frame holds them.
    context.AddWindowKind(WindowKind::UserList, ViewFactory<CUserList>(EViewStart::InFrame));
    context.AddWindowKind(WindowKind::ProfileList, ViewFactory<CProfileList>(EViewStart::InFrame));
    // A user saved with an access profile holds it, as every record holds the codes it names.
    DeclareCodeList(CodeListOf(ProfileListSpec()));
}

std::span<const CCommandSpec> AppCommands()
{
    using namespace CommandRow;
    static constexpr CCommandSpec commands[] = {
#include "app/AppCommands.inc"
    };
    return commands;
}
