/*
 * Builds the shared description of the access profiles list, which CProfileList passes to its
 * TRecordList base. The description carries the columns, the editor callback, the in-use query
 * with its message, and the right needed to maintain profiles.
 */
#include "ProfileList.h"

#include "app/ProfileDlg.h"
#include "app/UserList.h"
#include "framework/ListColumns.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/CodeColumnSet.h"
#include "session/Session.h"
#include "session/UserSet.h"

const RecordListSpec<CProfileSet>& ProfileListSpec()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const RecordListSpec<CProfileSet> spec = ListOnColumns<CProfileSet>(
        {
            .title = QStringLiteral("Access Profile Maintenance"),
            .helpId = 245,
            .orderAsWritten = true,
            .editor =
                [](CProfileSet& set, ERecordMode mode, QWidget* parent) {
                    CProfileDlg dialog(&set, mode, parent);
                    // Leaving here on anything but IDOK also skips the reload below, so a
                    // cancelled edit does not reload the session's profile.
                    if (dialog.DoModal() != IDOK)
                        return false;
                    // The menu follows the signed-on user's profile at once, whichever was edited.
                    if (mode == ERecordMode::Update)
                        Session().ReloadProfile();
                    // An accepted add also reports true, but without a reload.
                    return true;
                },
            .inUseChecks = {{QStringLiteral("SELECT [Profile] FROM [Users] WHERE [Users].[profile] = ?"), kProfileInUseMessage}},
            .deleteQuestion = kDeleteProfileQuestion,
            .mayMaintain = ProfileFlagRight("ProfileMaint"),
        },
        {
            Column(QStringLiteral("Profile"), 12, TextColumn(&CProfileSet::m_Profile)).Key(QStringLiteral("profile")),
            Column(QStringLiteral("Description"), 25, TextColumn(&CProfileSet::m_ProfileDesc)),
        },
        QStringLiteral("[v-profile]"));
    return spec;
}
