/*
 * Carries values between a dialog's controls and a record's variables, and checks them before the
 * record is saved. In the DDX functions m_bSaveAndValidate gives the direction: set, the control
 * is read into the variable; clear, the variable is shown. Most DDV functions read the control's
 * text again, while the character, overlap and commencement checks work on values passed in, so
 * the exchange that fills those must run first. Overlaps are looked up through finders registered
 * for each booking kind, and the commencement check queries the database itself.
 */
#include "RecordExchange.h"
#include "framework/RecordGuard.h"

#include "framework/AppDatabase.h"
#include "framework/CurrencyEdit.h"
#include "framework/DateText.h"
#include "framework/FrameworkLogging.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/TotalSets.h"
#include "platform/db/DbException.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StringTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSqlQuery>

namespace {

// The variable exists only to run the registration while the program's static objects are
// initialised; the comma expression drops the void result and yields true.
const bool g_stringsRegistered = (RegisterValidationStrings(), true);

// A static inside the function is built on first use, so a finder can be registered even during
// another source file's static initialisation.
QHash<int, OverlapFinder>& Finders()
{
    static QHash<int, OverlapFinder> finders;
    return finders;
}

bool Overlaps(BookingKind kind, long empId, const QString& start, const QString& end, const QString& ownKey)
{
    // An unregistered kind yields an empty std::function, which would throw if called; the test
    // turns it into "no overlap".
    const OverlapFinder finder = Finders().value(static_cast<int>(kind));
    return finder && finder(empId, start, end, ownKey);
}

QString ChoppedRight(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Date exchange shared by the masked and the plain date edits.
void ExchangeDate(CDataExchange* pDX, int id, QString& value, const QString& message, bool required, bool store, bool masked)
{
    QWidget* w = pDX->PrepareEditCtrl(id);
    auto* maskEdit = qobject_cast<CMaskEdit*>(w);
    if (pDX->m_bSaveAndValidate) {
        QString text = pDX->m_pDlgWnd->GetDlgItemText(id);
        // The conversion rewrites `text` in place, so what is stored below is the database form.
        // Without `store` the entry is only checked and `value` keeps what it had.
        const bool valid = DisplayDateToDb(text);
        if (store)
            value = text;
        // `required` refuses an empty date even where the conversion accepts one.
        if (!valid || (required && text.isEmpty())) {
            AfxMessageBox(message, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        return;
    }
    // An empty value clears the control without going through the conversion. DDX_Date fills a
    // masked edit through SetData; a control of another class, or DDX_DateChecked, gets plain
    // text.
    const QString display = value.isEmpty() ? QString() : DbDateToDisplay(value);
    if (masked && maskEdit)
        maskEdit->SetData(display);
    else
        pDX->m_pDlgWnd->SetDlgItemText(id, display);
}

} // namespace

void RegisterValidationStrings()
{
    RegisterStrings({
        {IDS_INVALID_CHARACTER, QStringLiteral("Invalid character entered.")},
        {IDS_INVALID_CHARACTERS_SET, QStringLiteral("'|")},
        {IDS_COMMENCEMENT_DATE,
         QStringLiteral("There are already records stored for this employee that are before this "
                        "commencement date. Do you wish to continue with this date?")},
    });
}

OverlapFinder SetOverlapFinder(BookingKind kind, OverlapFinder finder)
{
    // The old finder can be handed back later to restore it, even when there was none: the empty
    // one is stored, and Overlaps treats it as unregistered.
    OverlapFinder previous = Finders().take(static_cast<int>(kind));
    Finders().insert(static_cast<int>(kind), std::move(finder));
    return previous;
}

bool FindBookingOverlap(BookingKind kind, long empId, const QString& start, const QString& end, const QString& ownKey)
{
    return Overlaps(kind, empId, start, end, ownKey);
}

void DDX_Date(CDataExchange* pDX, int id, QString& value, const QString& message, bool required, bool store)
{
    ExchangeDate(pDX, id, value, message, required, store, true);
}

void DDX_DateChecked(CDataExchange* pDX, int id, QString& value, const QString& message, bool required, bool store)
{
    ExchangeDate(pDX, id, value, message, required, store, false);
}

void DDX_MaskEdit(CDataExchange* pDX, int id, QString& value)
{
    // A control of another class is skipped in both directions: the variable stays as it was and
    // the exchange does not fail. The currency, combo and check box exchanges do the same.
    auto* edit = qobject_cast<CMaskEdit*>(pDX->PrepareEditCtrl(id));
    if (!edit)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Nothing typed stores one blank; otherwise the whole text with its literals.
        value = ChoppedRight(edit->GetData()).isEmpty() ? QStringLiteral(" ") : edit->GetText();
        return;
    }
    edit->SetData(value);
}

void DDX_CurrencyEdit(CDataExchange* pDX, int id, double& value)
{
    auto* edit = qobject_cast<CCurrencyEdit*>(pDX->PrepareEditCtrl(id));
    if (!edit)
        return;
    if (pDX->m_bSaveAndValidate)
        value = edit->GetValue();
    else
        edit->SetValue(value, true);
}

namespace {

// Entries may carry a description after a backslash; the code stands first.
QString EntryCode(QString text)
{
    // Cuts at the first backslash and then drops trailing spaces, so "FT \Full time" gives "FT".
    const qsizetype slash = text.indexOf(u'\\');
    if (slash >= 0)
        text.truncate(slash);
    return ChoppedRight(text);
}

} // namespace

void DDX_CodeCombo(CDataExchange* pDX, int id, int, QString& code)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Only the code is stored, never the description after the backslash. Text without a
        // backslash is taken whole, less its trailing spaces.
        code = EntryCode(combo->currentText());
        return;
    }
    // The entry whose code is the stored one, not the first that merely starts with it ("Mr"
    // is not "Mrs"); nothing stored shows the blank entry, or the list's own choice without one.
    const QString wanted = ChoppedRight(code);
    for (int i = 0; i < combo->count(); ++i) {
        // Both sides have lost their trailing spaces, so a stored "FT  " still finds "FT \Full
        // time". The comparison is case-sensitive and the first match wins.
        if (EntryCode(combo->itemText(i)) == wanted) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    if (wanted.isEmpty())
        return;
    // A stored code the list no longer offers shows as itself and is written back unchanged
    // unless the user picks another.
    combo->setCurrentIndex(CLookupCombo::AddString(combo, wanted));
}

void DDX_CheckBox(CDataExchange* pDX, int id, int, bool& value)
{
    auto* box = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(id));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate)
        value = box->checkState() != Qt::Unchecked; // the third state counts as set
    else
        box->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void DDX_RadioPair(CDataExchange* pDX, int id, int secondId, bool& value)
{
    auto* first = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    auto* second = pDX->m_pDlgWnd->Item<QAbstractButton>(secondId);
    if (!first)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Only the first button is read, so false means either that the second is chosen or that
        // neither is.
        value = first->isChecked();
        return;
    }
    // Qt does not let the checked button of an exclusive group be unchecked directly. When `value`
    // is false, it is the checking of the second button that clears the first.
    first->setChecked(value);
    if (second)
        second->setChecked(!value);
}

void DDV_Required(CDataExchange* pDX, int id, const QString& message)
{
    // Prepared before the test so that a refusal leaves the focus on this control.
    pDX->PrepareCtrl(id);
    // Spaces count as an entry here; DDV_RequiredTrimmed is the check that refuses them.
    if (pDX->m_bSaveAndValidate && pDX->m_pDlgWnd->GetDlgItemText(id).isEmpty()) {
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

namespace {
QString LeadingTrimmed(const QString& text, int limit)
{
    // The cut comes before the trimming, and a negative limit means no cut. With a limit of 48, an
    // "A" after 47 spaces is found, while one after 48 spaces is lost and the text counts as
    // empty.
    QString t = limit < 0 ? text : text.left(limit);
    qsizetype i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    return t.mid(i);
}
} // namespace

void DDV_RequiredTrimmed(CDataExchange* pDX, int id, const QString& message)
{
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate && LeadingTrimmed(pDX->m_pDlgWnd->GetDlgItemText(id), 48).isEmpty()) {
        AfxMessageBox(message, MB_OK);
        pDX->Fail();
    }
}

void DDV_TwoDecimals(CDataExchange* pDX, int id, const QString& message)
{
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate && !HasAtMostTwoDecimals(pDX->m_pDlgWnd->GetDlgItemText(id))) {
        AfxMessageBox(message, MB_OK);
        pDX->Fail();
    }
}

void DDV_NINumber(CDataExchange* pDX, int id, const QString& message)
{
    pDX->PrepareCtrl(id);
    // Whether an empty number passes is left to IsValidNINumber.
    if (pDX->m_bSaveAndValidate && !IsValidNINumber(pDX->m_pDlgWnd->GetDlgItemText(id))) {
        AfxMessageBox(message, MB_OK);
        pDX->Fail();
    }
}

void DDV_NoCharacters(CDataExchange* pDX, int id, const QString& value, unsigned charSetId)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    const QString set = LoadString(charSetId);
    // Tests the `value` passed in, not the control, so the control must already have been
    // exchanged in this pass. With the registered set, "O'Brien" is refused for its quote.
    for (QChar c : set) {
        if (value.contains(c)) {
            pDX->PrepareCtrl(id);
            AfxMessageBox(LoadString(IDS_INVALID_CHARACTER), MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    }
}

void DDV_DateRange(CDataExchange* pDX, int startId, int endId, const QString& message)
{
    // The end control is the one prepared, so a refusal caused by the start date also leaves the
    // focus there.
    pDX->PrepareCtrl(endId);
    if (!pDX->m_bSaveAndValidate)
        return;
    QString start = pDX->m_pDlgWnd->GetDlgItemText(startId);
    QString end = pDX->m_pDlgWnd->GetDlgItemText(endId);
    auto refuse = [&] {
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        pDX->Fail();
    };
    // Converts in place to year-first text, so the plain string comparison below follows the
    // calendar. As typed, 03/03/2024 would sort before 15/02/2024; converted, 2024-03-03 comes
    // after 2024-02-15.
    if (!DisplayDateToDb(start))
        refuse();
    // The result is kept before the gaps are filled, so an end date that fails to convert is
    // refused even if an empty text was replaced by the start. A single missing date takes the
    // other's value and the range passes.
    const bool endValid = DisplayDateToDb(end);
    if (end.isEmpty())
        end = start;
    if (start.isEmpty())
        start = end;
    if (!endValid || end < start)
        refuse();
}

void DDV_NoDateOverlap(CDataExchange* pDX, int id, const QString& start, const QString& end, long empId, int kind,
                       const QString& ownKey, const BookingKindShown& shown)
{
    // Does not look at m_bSaveAndValidate: the check runs, and may ask, on every call.
    pDX->PrepareCtrl(id);
    const auto own = static_cast<BookingKind>(kind);
    // The key keeps a booking from overlapping itself when it is edited. It means something only
    // within its own kind, so the other kinds get an empty one.
    auto keyFor = [&](BookingKind k) { return own == k ? ownKey : QString(); };
    // The own kind's overlap is a refusal, for everyone; another kind's only a question.
    auto overlaps = [&](BookingKind k) { return (k == own || !shown || shown(k)) && Overlaps(k, empId, start, end, keyFor(k)); };
    // A hidden kind counts as having no overlap, and its finder is not called at all.
    const bool training = overlaps(BookingKind::Training);
    const bool holiday = overlaps(BookingKind::Holiday);
    const bool absence = overlaps(BookingKind::Absence);
    const OverlapVerdict verdict = JudgeOverlap(own, training, holiday, absence);
    if (verdict.message.isEmpty())
        return;
    if (verdict.refuse) {
        AfxMessageBox(verdict.message, MB_OK);
        pDX->Fail();
    }
    // No is the default button, so pressing Enter by habit does not accept the overlap; any answer
    // but Yes fails the exchange.
    if (AfxMessageBox(verdict.message, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        pDX->Fail();
}

QString OwnKindOverlapRefusal(int kind, long empId, const QString& start, const QString& end, const QString& ownKey)
{
    const auto own = static_cast<BookingKind>(kind);
    if (!Overlaps(own, empId, start, end, ownKey))
        return QString();
    // Passes true for the own kind alone, so the text is the one for that overlap without regard
    // to other kinds. Nothing is shown here; the caller gets the text.
    return JudgeOverlap(own, own == BookingKind::Training, own == BookingKind::Holiday, own == BookingKind::Absence).message;
}

// The table is static, so the returned span stays valid. The names go into SQL as they stand, and
// their hyphens are why they carry brackets.
std::span<const DatedRecordTable> CommencementDatedRecords()
{
    // clang-format off
    static const DatedRecordTable kDatedRecords[] = {
        {"[e-absence]", "DateFrom"},
        {"[e-appraisal]", "RDate"},
        {"[e-benefit]", "StartDate"},
        {"[e-carhistory]", "DateIssued"},
        {"[e-discipline]", "ActDate"},
        {"[e-griev]", "GrDate"},
        {"[e-hols]", "StartDate"},
        {"[e-jobs]", "DateFrom"},
        {"[e-notes]", "NDate", "NCat"},
        {"[e-training]", "CourseDate"},
    };
    // clang-format on
    return kDatedRecords;
}

void DDV_CommencementDate(CDataExchange* pDX, QString& date, int id, long empId, const RecordsShown& shown)
{
    CDatabase* db = CAppDatabase::Get(false);
    // Bound in the order of the two placeholders below, date and then employee. The comparison is
    // strict: for a commencement on 1 March a record of 29 February counts, one of 1 March does
    // not.
    const QVariantList values{DbDate::ToStored(date), static_cast<qlonglong>(empId)};
    bool earlier = false;
    for (const DatedRecordTable& record : CommencementDatedRecords()) {
        const QString table = QString::fromLatin1(record.table);
        // A table this database does not have holds no records.
        if (!db->TableExists(table) || (shown.table && !shown.table(table)))
            continue;
        const QString where =
            QStringLiteral(" FROM %1 WHERE %2 < ? AND empid = ?").arg(table, QString::fromLatin1(record.dateColumn));
        // Rows must be read by category only when there is a filter to ask; otherwise a count is
        // enough, for the notes too.
        if (record.categoryColumn && shown.category) {
            // Only the categories the user may read count; each category once.
            const QString category = QString::fromLatin1(record.categoryColumn);
            try {
                // COALESCE turns a missing category into an empty one, so DISTINCT merges the two
                // and the filter is asked about them once, with an empty text.
                QSqlQuery query = db->Prepare(QStringLiteral("SELECT DISTINCT COALESCE(%1, '')").arg(category) + where
                                              + QStringLiteral(" ORDER BY 1"));
                db->Exec(query, values);
                while (!earlier && query.next())
                    earlier = shown.category(query.value(0).toString());
            } catch (const CDBException& e) {
                // As a total that cannot be read: shown, and read as no record.
                qCWarning(lcFramework).noquote() << "Reading earlier records failed:" << e.m_strError;
                AfxMessageBox(e.m_strError, MB_ICONEXCLAMATION);
            }
        } else {
            earlier = QueryLongTotal(QStringLiteral("SELECT COUNT(*) AS [Total]") + where, values, 0) > 0;
        }
        // One earlier record is enough, since the question names no table; the remaining tables
        // are not queried.
        if (earlier)
            break;
    }
    if (!earlier)
        return;
    if (AfxMessageBox(LoadString(IDS_COMMENCEMENT_DATE), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
        // The control is prepared only once the user has declined, just before the exchange fails.
        pDX->PrepareCtrl(id);
        pDX->Fail();
    }
}
