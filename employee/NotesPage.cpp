/*
 * Lists an employee's notes, newest date first, through a specification handed to THistoryPage,
 * and masks those whose category the session may not read. AddListRow stores the mask and the
 * note's id in the row, and GetSelectedRecord depends on both: it refuses a masked row and
 * otherwise opens the record by that id.
 */
#include "NotesPage.h"

#include "employee/NotesDlg.h"
#include "platform/ui/MessageBox.h"
#include "session/DeptLoc.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

namespace {

const HistoryPageSpec<CNotesSet>& NotesPageSpec()
{
    // Built on the first call and shared by later ones. The NoteID in fillSQL's order keeps notes
    // of one date in a fixed order.
    static const HistoryPageSpec<CNotesSet> spec{
        .caption = QStringLiteral("Notes"),
        .header = QStringLiteral("Date    ,Category      ,Details                            ,"),
        .dateColumns = {0},
        .fillSQL = QStringLiteral("[e-Notes] where [e-Notes].empid = ? order by [e-Notes].nDate DESC, [e-Notes].[NoteID]"),
        .writeRow = {},
        .keySQL = QStringLiteral("[e-Notes] where [e-Notes].[NoteID] = ?"),
        .keyValues = {},
        .addEntry = &CNotesDlg::AddEntry,
        .updateEntry = &CNotesDlg::UpdateEntry,
        .designerCopy = &CHistoryRecordDlg::OpenDesignerCopy<CNotesDlg>,
        .deleteQuestion = kDeleteNoteQuestion,
        .diaryTypeId = IDS_RECORD_NOTES,
    };
    return spec;
}

} // namespace

bool IsNoteCategoryRestricted(const QString& category)
{
    return !Session().MayReadNotesCategory(category);
}

CNotesPage::CNotesPage(QWidget* parent) : THistoryPage<CNotesSet>(NotesPageSpec(), parent)
{
}

void CNotesPage::AddListRow(int row, CRecordset* set, ERecordMode mode)
{
    auto& notes = *static_cast<CNotesSet*>(set);
    // An update leaves the date column alone, as the dialog makes a stored note's date read-only.
    if (mode == ERecordMode::Add)
        List()->SetItemString(row, 0, notes.m_ndate, ListCellType::Date);
    const bool restricted = IsNoteCategoryRestricted(notes.m_NCat);
    List()->SetItemString(row, 1, restricted ? kRestrictedMarker : notes.m_NCat, ListCellType::String);
    List()->SetItemString(row, 2, restricted ? kRestrictedMarker : notes.m_Details, ListCellType::String);
    // The note's own id tells apart notes of one date.
    List()->SetItemData(row, static_cast<std::uint32_t>(notes.m_NoteID));
}

bool CNotesPage::GetSelectedRecord(CRecordset* set, int* pRow)
{
    if (!SelectedRow(pRow))
        return false;
    if (List()->GetItemText(*pRow, 1) == kRestrictedMarker) {
        AfxMessageBox(kRestrictedNoteMessage, MB_OK);
        return false;
    }
    set->m_params = {static_cast<qlonglong>(List()->GetItemData(*pRow))};
    if (!CBaseSet::OpenSet(m_spec.keySQL, set, CRecordset::dynaset, CRecordset::none))
        return false;
    // The note can have gone since the list was filled. The set is closed before the message and
    // the refill, and false tells the caller there is no record; on success it stays open on the
    // note.
    if (set->IsEOF()) {
        set->Close();
        AfxMessageBox(kHistoryRowGoneMessage, MB_OK);
        if (Refill())
            List()->SelectItem(0);
        return false;
    }
    return true;
}
