#pragma once

#include "framework/BaseSet.h"
#include "framework/RecordGuard.h"

#include <functional>

class CDatabase;

// One save of one row, the one way every save goes. `check` runs first, with no transaction
// open: the window's data exchange, its refusals, questions and notices (false stops, the
// user having been told). Then one transaction: the rows `guard` names are locked and its
// checks run on the stored values; the add or edit starts and `fill` copies the values into
// the set; the row is written with `also` (the rest of the save: user-defined fields, rows
// beside it), which runs before the row in Edit mode and after it in Add mode, where the set
// then stands on the new row; then `hold` holds the shared rows the save names that no record
// set's write holds (a profile's holiday year), last as the lock order has them, and refuses
// the save when one is gone; and it commits. Only then is anything said: a refusal of the
// guard, a failure (the transaction undone), or what `fill` and `also` said, held until the
// transaction has ended. The result is whether the row was saved.
struct CRecordWrite {
    std::function<bool()> check;
    std::function<CRecordGuard()> guard;
    std::function<bool()> fill;
    std::function<bool(CDatabase& db)> also;
    std::function<QString(CDatabase& db)> hold;
};
bool WriteRecord(CBaseSet* set, ERecordMode mode, const CRecordWrite& write);

// What a record dialog or sheet adds to the shared save (CBaseDialog, CMaintSheet): the
// declaration of what its kind depends on, and the rest of its save.
class CRecordSaveParts {
public:
    virtual ~CRecordSaveParts() = default;
    // What the record depends on, locked and re-checked inside the save's transaction (its
    // kind's declaration, with the values the save passed).
    virtual CRecordGuard SaveGuard() const { return {}; }
    // The rest of the save, inside its transaction on `db`; false stops it (having said why).
    // A database error is thrown.
    virtual bool WriteAlso(CDatabase& db);
    // After every row of the save is written, inside its transaction on `db`: holds the shared
    // rows the record names that no record set's write holds (HoldListRow) until it commits.
    // The refusal for the first one gone, empty when all are there. A database error is thrown.
    virtual QString HoldNamedRows(CDatabase& db);
};
