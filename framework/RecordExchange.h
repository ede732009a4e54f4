#pragma once

#include "framework/Validation.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

#include <QHash>
#include <functional>
#include <span>

// The data exchange and validation of the record dialogs and pages: dates typed as
// dd/mm/yyyy and held as "yyyy-mm-dd 00:00:00", masked and currency edits, code combos,
// and the checks that run before a record is saved. Each refusal shows its message,
// leaves the focus on its control and fails the exchange.

void DDX_Date(CDataExchange* pDX, int id, QString& value, const QString& message, bool required, bool store);
void DDX_DateChecked(CDataExchange* pDX, int id, QString& value, const QString& message, bool required, bool store);
void DDX_MaskEdit(CDataExchange* pDX, int id, QString& value);
void DDX_CurrencyEdit(CDataExchange* pDX, int id, double& value);
void DDX_CodeCombo(CDataExchange* pDX, int id, int unused, QString& code);
void DDX_CheckBox(CDataExchange* pDX, int id, int unused, bool& value);
void DDX_RadioPair(CDataExchange* pDX, int id, int secondId, bool& value);

// The run-time columns of a user-field set: `Set` offers GetFieldText(index, QString&, bool
// longBinaryAsText) and SetFieldText(index, const QString&, QString* error, bool longBinaryAsText).
// Kind 1 is an edit, kind 3 a combo box; other kinds are left alone.
template <typename Set>
void DDX_DynCombo(CDataExchange* pDX, int id, Set* set, int column, int kind);

void DDV_Required(CDataExchange* pDX, int id, const QString& message);
void DDV_RequiredTrimmed(CDataExchange* pDX, int id, const QString& message);
void DDV_TwoDecimals(CDataExchange* pDX, int id, const QString& message);
void DDV_NINumber(CDataExchange* pDX, int id, const QString& message);
// Refuses a value holding any character of string `charSetId` (187: the quote and the bar).
void DDV_NoCharacters(CDataExchange* pDX, int id, const QString& value, unsigned charSetId);
void DDV_DateRange(CDataExchange* pDX, int startId, int endId, const QString& message);
// Whether a question may tell the signed-on user of bookings of a kind: whether their profile
// shows the tab that lists them. The employee area answers it (SignedOnSeesBookings).
using BookingKindShown = std::function<bool(BookingKind kind)>;
// Refuses a booking that overlaps another of its own kind; asks about other kinds, those
// `shown` answers true for (every kind when it is empty): a question that only advises
// about bookings the profile hides is not asked.
void DDV_NoDateOverlap(CDataExchange* pDX, int id, const QString& start, const QString& end, long empId, int kind,
                       const QString& ownKey, const BookingKindShown& shown = {});
// The refusal the overlap check of a record dialog shows for a booking of `kind` (BookingKind)
// that overlaps another of its own kind, on the stored bookings; empty when there is none.
QString OwnKindOverlapRefusal(int kind, long empId, const QString& start, const QString& end, const QString& ownKey);
// Which of the employee's records a question may tell the signed-on user of: those of a table
// whose tab their profile shows, and of a table with categories (the notes) those of a category
// they may read. An empty member lets every one through. The employee area answers them.
struct RecordsShown {
    std::function<bool(const QString& table)> table;
    std::function<bool(const QString& category)> category;
};
// Asks before a commencement date that leaves earlier records of the employee before it, of
// the records `shown` lets through: the question only advises, so a record the profile hides
// is not asked about.
void DDV_CommencementDate(CDataExchange* pDX, QString& date, int id, long empId, const RecordsShown& shown = {});
// The employee's dated records that check reads, in its order: each table with the column that
// dates its rows, and the column of the category a profile may withhold (none when null).
struct DatedRecordTable {
    const char* table;
    const char* dateColumn;
    const char* categoryColumn = nullptr;
};
std::span<const DatedRecordTable> CommencementDatedRecords();

// The finders of overlapping bookings, one for each kind, registered by the areas that own
// the bookings: (employee, start, end, own key) -> whether another booking overlaps.
using OverlapFinder = std::function<bool(long empId, const QString& start, const QString& end, const QString& ownKey)>;
// Gives back the finder it replaced.
OverlapFinder SetOverlapFinder(BookingKind kind, OverlapFinder finder);
// Asks the finder of that kind; false while none is registered.
bool FindBookingOverlap(BookingKind kind, long empId, const QString& start, const QString& end, const QString& ownKey);

// String ids of the texts the validations show.
enum : unsigned { IDS_INVALID_CHARACTER = 186, IDS_INVALID_CHARACTERS_SET = 187, IDS_COMMENCEMENT_DATE = 163 };
void RegisterValidationStrings();

// A 32-bit id to 32-bit value map.
class CIdMap : public QHash<qint32, qint32> {
public:
    explicit CIdMap(int blockSize = 10)
    {
        Q_UNUSED(blockSize);
        reserve(17);
    }
};

// ---- template implementation -------------------------------------------------

#include <QComboBox>
#include <QLineEdit>

template <typename Set>
void DDX_DynCombo(CDataExchange* pDX, int id, Set* set, int column, int kind)
{
    QWidget* w = pDX->PrepareCtrl(id);
    if (!w || !set)
        return;
    if (pDX->m_bSaveAndValidate) {
        set->SetFieldText(column, pDX->m_pDlgWnd->GetDlgItemText(id), nullptr, true);
        return;
    }
    QString text;
    set->GetFieldText(column, text, true);
    if (kind == 1) {
        pDX->m_pDlgWnd->SetDlgItemText(id, text);
    } else if (kind == 3) {
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            while (text.endsWith(u' '))
                text.chop(1);
            if (text.isEmpty())
                text = QStringLiteral(" ");
            int found = 0;
            for (int i = 0; i < combo->count(); ++i) {
                if (combo->itemText(i).startsWith(text)) {
                    found = i;
                    break;
                }
            }
            combo->setCurrentIndex(combo->count() ? found : -1);
        }
    }
}
