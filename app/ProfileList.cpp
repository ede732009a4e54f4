#include "ProfileList.h"

#include "session/CodeColumnSet.h"
#include "session/Session.h"
#include "app/ProfileDlg.h"
#include "app/UserList.h"
#include "session/UserSet.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"

const RecordListSpec<CProfileSet>& ProfileListSpec()
{
    static const RecordListSpec<CProfileSet> spec{
        .title = QStringLiteral("Access Profile Maintenance"),
        .helpId = 245,
        .header = QStringLiteral("Profile     ,Description              ,"),
        .columns = {TextColumn(&CProfileSet::m_Profile), TextColumn(&CProfileSet::m_ProfileDesc)},
        .orderAsWritten = true,
        .positionSQL = QStringLiteral("[v-profile] where [v-profile].profile = ?"),
        .editor = [](CProfileSet& set, ERecordMode mode, QWidget* parent) {
            CProfileDlg dialog(&set, mode, parent);
            if (dialog.DoModal() != IDOK)
                return false;
            // The menu follows the signed-on user's profile at once, whichever was edited.
            if (mode == ERecordMode::Update)
                Session().ReloadProfile();
            return true;
        },
        .inUseChecks = {{QStringLiteral("SELECT [Profile] FROM [Users] WHERE [Users].[profile] = ?"), kProfileInUseMessage}},
        .deleteQuestion = kDeleteProfileQuestion,
        .mayMaintain = ProfileFlagRight("ProfileMaint"),
    };
    return spec;
}
