#pragma once

#include <QList>
#include <QString>
#include <functional>

// What the shared windows need of parts of the program built above them (the
// application object, the employee window, the diary). The application fills these at
// start-up; left empty, each answers as a program without that part would.
struct CDiaryActionRequest {
    unsigned recordTypeId = 0; // string id naming the record type, e.g. 349 "Notes"
    long empId = 0;
    QString actionType;
    QString actionDate; // proposed, as shown (empty: the sheet proposes its own)
    // The record's own date: as shown when an action is raised (the diary stores it
    // converted), in the stored form when actions are counted.
    QString lookupDate;
    long noteId = 0;
};

struct CAppHooks {
    std::function<bool()> isDesignerActive;
    // The employee of the active employee window (0 when none).
    std::function<long()> activeEmployeeId;
    // A page's Cancel: ask the employee window to close.
    std::function<void()> requestEmployeeClose;
    // A page's Finish: save the employee.
    std::function<void()> saveEmployee;
    // The Diary button of a record dialog: runs the diary action sheet; the id of the
    // action it saved, 0 when none was saved.
    std::function<long(const CDiaryActionRequest&)> addDiaryAction;
    // The diary actions linked to a record: how many there are, and deleting them.
    std::function<int(const CDiaryActionRequest&)> countDiaryActions;
    std::function<bool(long empId, const QString& displayDate, unsigned recordTypeId, long noteId)> deleteDiaryActions;
    // Deletes the actions of these ids (a cancelled new record takes back the actions its
    // own Diary button raised); false when they could not be deleted (shown).
    std::function<bool(const QList<long>& actionIds)> deleteDiaryActionsById;
    // The installation set-up names the company that heads every report; the company
    // details keep it. False when it could not be stored (the reason has been shown).
    std::function<bool(const QString& name)> setCompanyName;
};

CAppHooks& AppHooks();
bool IsDesignerActive();
long ActiveEmployeeId();
