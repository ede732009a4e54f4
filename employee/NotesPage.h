#pragma once

#include "employee/HistoryListPage.h"
#include "employee/NotesSet.h"

// The Notes tab of the employee window: the employee's notes, newest first. Each row
// carries its note's id; a note whose category the user's profile restricts is listed
// without its category and details and cannot be opened or deleted.
class CNotesPage : public THistoryPage<CNotesSet> {
public:
    explicit CNotesPage(QWidget* parent = nullptr);

    void AddListRow(int row, CRecordset* set, ERecordMode mode) override;
    bool GetSelectedRecord(CRecordset* set, int* pRow) override;
};

// Whether the signed-on user's profile keeps notes of the category from him (also when his
// profile cannot be read).
bool IsNoteCategoryRestricted(const QString& category);

inline const QString kRestrictedMarker = QStringLiteral("<<RESTRICTED>>");
inline const QString kRestrictedNoteMessage = QStringLiteral("You are restricted from viewing, editing or deleting this note.");
inline const QString kDeleteNoteQuestion = QStringLiteral("Do you want to permanently delete this notes record?");
