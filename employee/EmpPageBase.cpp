/*
 * Holds what the employee pages share: a template builder that puts declared fields into reading
 * order, factories for special controls, and the page base class. A page works on one document,
 * found or given, and LoadFromRecord settles which columns are withheld before declared fields are
 * read from it. Pages without declared fields leave m_fields null, and the shared methods then
 * skip that part. Change marking passes through two flags, one for a load in progress and one for
 * a finished start, so that only the user's edits reach the document.
 */
#include "EmpPageBase.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageLayouts.h"
#include "employee/EmpSet.h"
#include "employee/EmpView.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeFields.h"
#include "framework/AppControls.h"
#include "framework/CalendarDlg.h"
#include "framework/CurrencyEdit.h"
#include "framework/FilterEdits.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/Validators.h"
#include "session/SalaryColumns.h"

#include <QComboBox>
#include <QEvent>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdlib>

// May be called from many places and as often as needed: the static's initialiser registers the
// strings on the first call only. The comma expression merely supplies the value that the static
// holds.
void RegisterEmpPageStrings()
{
    static const bool registered =
        (RegisterStrings({
             {IDS_SORT_CODE_MASK, QStringLiteral("##-##-##")},
             {IDS_OPEN_HISTORY_QUESTION,
              QStringLiteral("This employee has a job or salary record open. Do you wish to close it?")},
             {IDS_TAB_MAIN, QStringLiteral("Main")},
             {IDS_TAB_ADDRESS, QStringLiteral("Address")},
             {IDS_TAB_NEXT_OF_KIN, QStringLiteral("Next Of Kin")},
             {IDS_TAB_WORK, QStringLiteral("Work")},
             {IDS_TAB_BENEFITS, QStringLiteral("Benefits")},
             {IDS_TAB_LEAVER, QStringLiteral("Leaver")},
             {IDS_TAB_BANK, QStringLiteral("Bank")},
             {IDS_TAB_PICTURE, QStringLiteral("Picture")},
             {IDS_TAB_MEDICAL, QStringLiteral("Medical Details")},
             {IDS_TAB_WORK2, QStringLiteral("Work 2")},
             {IDS_DATE_MASK, QStringLiteral("##/##/####")},
             {IDS_REPORTS_TO_LEAVER,
              QStringLiteral("The Reports To field for this employee refers to a leaver.  Continue anyway?")},
         }),
         true);
    Q_UNUSED(registered);
}

// ---- Layouts ----------------------------------------------------------------------------

CEmpPageTemplate::CEmpPageTemplate(unsigned id, const QString& caption, int cx, int cy)
{
    m_template.id = id;
    m_template.caption = caption;
    m_template.cx = cx;
    m_template.cy = cy;
}

CEmpPageTemplate& CEmpPageTemplate::Add(int id, ControlKind kind, QRect du, const QString& caption, ControlOptions options,
                                        CControlSpec::Factory factory)
{
    // Recorded before the item is appended, so that items.size() is the index the new item will
    // get.
    m_units.push_back({m_template.items.size(), 1, m_declaring});
    m_template.items.emplace_back(id, kind, du.x(), du.y(), du.width(), du.height(), caption, options, std::move(factory));
    return *this;
}

CEmpPageTemplate& CEmpPageTemplate::Field(int labelId, const QString& label, int x, int y, int gap, int id, ControlKind kind,
                                          int width, ControlOptions options, CControlSpec::Factory factory, int height)
{
    // The caption sits 2 units lower than its field and ends 4 units before it. With x 12, y 28
    // and gap 70 it is placed at (12, 30), 66 wide, and the field starts at x 82.
    Add(labelId, ControlKind::Static, QRect(x, y + 2, gap - 4, 8), label);
    Add(id, kind, QRect(x + gap, y, width, height), QString(), options, std::move(factory));
    // The two Add calls made two units. The second is dropped and the first widened to two items,
    // so that sorting moves a caption and its field together.
    m_units.pop_back();
    m_units.back().count = 2;
    return *this;
}

// Sorts the declared units by frame, row and x, then merges them into the page's own units, which
// are never reordered among themselves. Keys hold indexes into the old item list, so that list is
// replaced only after the merge.
void CEmpPageTemplate::ToReadingOrder()
{
    const std::vector<CDlgTemplateItem>& items = m_template.items;
    struct Key {
        int frame = -1;    // the item index of the frame it stands in (-1: none)
        bool head = false; // the frame itself
        int y = 0;         // its row (a caption's control's row)
        int x = 0;
    };
    // The row comes from the control, the last item of the unit, because a caption stands 2 units
    // lower; x comes from the first item, the caption if there is one.
    auto keyOf = [&](const Unit& u) {
        const CDlgTemplateItem& first = items[u.first];
        const CDlgTemplateItem& control = items[u.first + u.count - 1];
        Key k{-1, false, control.y, first.x};
        // One of the page's own group boxes takes its own index as frame and goes ahead of
        // everything inside it.
        if (!u.declared && control.kind == ControlKind::Group)
            return Key{static_cast<int>(u.first), true, 0, 0};
        for (const Unit& f : m_units) {
            const CDlgTemplateItem& g = items[f.first];
            // The left and top edges count as inside, the right and bottom do not: a frame at y 4
            // with height 92 holds y 4 to 95. If frames overlap, the one added first wins. A unit
            // in no frame keeps -1 and so precedes all framed ones.
            if (!f.declared && g.kind == ControlKind::Group && k.x >= g.x && k.x < g.x + g.cx && k.y >= g.y && k.y < g.y + g.cy) {
                k.frame = static_cast<int>(f.first);
                break;
            }
        }
        return k;
    };
    // Within 3 units a control is on the same row (a check box stands 2 below an edit's row).
    auto precedes = [](const Key& a, const Key& b) {
        if (a.frame != b.frame)
            return a.frame < b.frame;
        if (a.head != b.head)
            return a.head;
        if (std::abs(a.y - b.y) > 3)
            return a.y < b.y;
        return a.x < b.x;
    };

    std::vector<std::pair<Unit, Key>> own, declared;
    // Keys are worked out for all units before anything moves.
    for (const Unit& u : m_units)
        (u.declared ? declared : own).push_back({u, keyOf(u)});
    // A hidden control of the page's own has no place to read: it stays before the next one.
    for (size_t i = own.size(); i-- > 0;)
        if (items[own[i].first.first].options.hidden && i + 1 < own.size())
            own[i].second = own[i + 1].second;
    // Sorts by exact y first, which the row loop below relies on: it expects each frame's units
    // together and running downwards.
    std::stable_sort(declared.begin(), declared.end(), [](const auto& a, const auto& b) {
        return a.second.frame != b.second.frame ? a.second.frame < b.second.frame : a.second.y < b.second.y;
    });
    // Rows: from a row's first control, what stands within 3 units below it.
    std::vector<int> row(declared.size());
    // `start` is the index of the row's first unit and serves as the row number. For y 10, 12 and
    // 14 in one frame the rows are 0, 0 and 2, since 14 - 10 exceeds 3. Sorting directly with a
    // tolerance would be inconsistent: 10 would equal 12 and 12 equal 14, yet 10 would not equal
    // 14.
    for (size_t i = 0, start = 0; i < declared.size(); ++i) {
        if (i > 0
            && (declared[i].second.frame != declared[start].second.frame || declared[i].second.y - declared[start].second.y > 3))
            start = i;
        row[i] = static_cast<int>(start);
    }
    // Indexes are sorted instead of the units, so that row[] and declared[] keep matching each
    // other.
    std::vector<size_t> order(declared.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return row[a] != row[b] ? row[a] < row[b] : declared[a].second.x < declared[b].second.x;
    });

    std::vector<CDlgTemplateItem> sorted;
    std::vector<Unit> units;
    auto place = [&](const Unit& u) {
        // The unit's first index is taken anew from the sorted list, again before its items are
        // appended.
        units.push_back({sorted.size(), u.count, u.declared});
        for (size_t i = 0; i < u.count; ++i)
            sorted.push_back(items[u.first + i]);
    };
    size_t i = 0, j = 0;
    while (i < own.size() || j < order.size()) {
        // On a tie the page's own unit goes first. A declared field at y 28, x 160 and an own
        // check box at y 30, x 12 are on one row, so x decides and the check box leads. The test
        // for an exhausted `own` must come before own[i] is read.
        if (j < order.size() && (i == own.size() || precedes(declared[order[j]].second, own[i].second)))
            place(declared[order[j++]].first);
        else
            place(own[i++].first);
    }
    m_template.items = std::move(sorted);
    m_units = std::move(units);
    // Controls added after this count as the page's own again.
    m_declaring = false;
}

CControlSpec::Factory MaskEditFactory(unsigned maskStringId)
{
    // Only the string id is captured; the mask is looked up when the control is built, which is
    // why the strings are registered inside the factory.
    return [maskStringId](QWidget* parent) {
        RegisterEmpPageStrings();
        auto* edit = new CMaskEdit(parent);
        edit->SetMask(LoadString(maskStringId));
        return edit;
    };
}

CControlSpec::Factory CapitalEditFactory(int maxLength)
{
    return [maxLength](QWidget* parent) {
        auto* edit = new CCapitalEdit(parent);
        edit->setMaxLength(maxLength);
        return edit;
    };
}

CControlSpec::Factory NumericEditFactory()
{
    // No length limit: an edit would cut a longer number to one its range check accepts
    // (1000 became 100); the whole number reaches the check and is refused there.
    return [](QWidget* parent) { return new CNumericEdit(parent); };
}

CControlSpec::Factory LookupComboFactory()
{
    return [](QWidget* parent) {
        auto* combo = new CLookupCombo(parent);
        combo->SetSorted(true);
        return combo;
    };
}

CControlSpec::Factory CurrencyEditFactory(bool tellsDocument, bool readOnly)
{
    return [tellsDocument, readOnly](QWidget* parent) {
        // CCurrencyEditEx is chosen when the edit has to tell the document of changes; both kinds
        // get the same read-only setting.
        CCurrencyEdit* edit = tellsDocument ? new CCurrencyEditEx(parent) : new CCurrencyEdit(parent);
        edit->setReadOnly(readOnly);
        return edit;
    };
}

CControlSpec::Factory UpDownFactory()
{
    return [](QWidget* parent) { return new CUpDownCtrl(parent); };
}

// ---- CEmpPageBase -----------------------------------------------------------------------

CEmpPageBase::CEmpPageBase(const CDlgTemplate& dlgTemplate, QWidget* parent)
    : CDesignerPage(dlgTemplate, DeferDesigner{}, parent), m_nWindowId(dlgTemplate.id)
{
    RegisterEmpPageStrings();
    // From here, so that the layout comes through ReadStoredLayout below. The controls are
    // built when the page is first shown or first needs them (OnControlsBuilt): a window
    // opens with its shown page's controls only.
    InitDesignerDeferred();
}

CEmpPageBase::~CEmpPageBase() = default;

CEmpDoc* CEmpPageBase::GetEmpDoc() const
{
    // The pointer is a QPointer, which turns null when the document is destroyed, so the next call
    // looks for the active one again. The result can still be null, and callers have to test it.
    if (!m_pEmpDoc)
        m_pEmpDoc = GetActiveEmpDoc();
    return m_pEmpDoc;
}

void CEmpPageBase::SetEmpDoc(CEmpDoc* document)
{
    m_pEmpDoc = document;
}

void CEmpPageBase::LoadFromRecord(CEmpDoc* document)
{
    // Must come before WithheldColumns, which asks the current document whether the employee is
    // new or restricted.
    SetEmpDoc(document);
    m_withheld = WithheldColumns();
    if (!m_fields || !document)
        return;
    // Withholding comes before loading so that a column the user may not see is not read into its
    // field.
    m_fields->Withhold(m_withheld);
    m_fields->Load(document->m_set, document->m_set2);
}

// Asks the profile once per page and keeps the answer; the members are mutable so that const
// queries such as MaySee can trigger it. What depends on the employee is left to WithheldColumns,
// since it can differ with each load.
void CEmpPageBase::DecideAccess() const
{
    if (m_bAccessDecided)
        return;
    m_bAccessDecided = true;
    m_profileHidden = HiddenEmployeeColumns(SignedOnProfileFlag);
    for (const EmpShownField* f : HiddenShownFields(m_nWindowId, SignedOnProfileFlag, SalaryHidden())) {
        m_hiddenShown.push_back(f->id);
        // The caption is hidden along with its field; an id of 0 means there is none.
        if (f->captionId)
            m_hiddenShown.push_back(f->captionId);
    }
}

QSet<QString> CEmpPageBase::WithheldColumns() const
{
    // A new employee's details are the user's own typing.
    if (IsNewEmployee())
        return {};
    DecideAccess();
    // A copy, because the restricted columns added below belong to this employee only and must not
    // stay in the cached set.
    QSet<QString> withheld = m_profileHidden;
    // Of an employee the user may not see in full only the id and names are shown.
    if (IsViewRestricted())
        withheld.unite(RestrictedEmployeeColumns());
    return withheld;
}

// Checks two sources: fields shown from other tables, by control id, then the declared fields
// withheld at the last load. A page without declared fields is judged by the first alone.
bool CEmpPageBase::MaySee(int id) const
{
    DecideAccess();
    if (std::find(m_hiddenShown.begin(), m_hiddenShown.end(), id) != m_hiddenShown.end())
        return false;
    if (!m_fields)
        return true;
    const std::vector<int> withheld = m_fields->WithheldIds();
    return std::find(withheld.begin(), withheld.end(), id) == withheld.end();
}

// Only hides and never shows again, so a page that shows controls by its own rules has to do so
// before calling this.
void CEmpPageBase::ShowPageControls()
{
    DecideAccess();
    for (int id : m_hiddenShown)
        ShowItem(id, false);
    if (m_fields)
        for (int id : m_fields->WithheldIds())
            ShowItem(id, false);
}

bool CEmpPageBase::IsWithheldFromDesign(int id) const
{
    return !MaySee(id);
}

QStringList CEmpPageBase::HiddenColumns() const
{
    return QStringList(m_withheld.begin(), m_withheld.end());
}

// Does nothing when the page declares no fields or there is no document.
void CEmpPageBase::SaveToRecord()
{
    if (!m_fields)
        return;
    if (CEmpDoc* doc = GetEmpDoc())
        m_fields->Store(doc->m_set, doc->m_set2);
}

// Has to run before Fields() is used, since that dereferences m_fields without a test.
void CEmpPageBase::DeclareFields(EEmpPage page)
{
    m_page = page;
    m_fields = std::make_unique<CEmpPageFieldValues>(page);
}

void CEmpPageBase::OnControlsBuilt()
{
    if (m_fields)
        for (const EmployeeField* f : m_fields->Fields())
            if (f->upper)
                MakeUpperCase(Item<QLineEdit>(f->id));
}

bool CEmpPageBase::OnInitDialog()
{
    // The base start comes first so that the combo boxes exist when their code lists are filled;
    // its result is returned unchanged.
    const bool result = CDesignerPage::OnInitDialog();
    if (m_fields) {
        for (const EmployeeField* f : m_fields->Fields())
            if (!f->codes.isEmpty())
                FillCodeCombo(Item<QComboBox>(f->id), f->codes);
    }
    return result;
}

void CEmpPageBase::ExchangeFields(CDataExchange* pDX)
{
    if (m_fields)
        m_fields->Exchange(pDX);
}

void CEmpPageBase::CarryAsStored(const QString& column, const QString& value)
{
    // Appends without looking for an earlier entry of the same column. Without a document the
    // value is dropped.
    if (CEmpDoc* doc = GetEmpDoc())
        doc->m_carried.emplace_back(column, value);
}

std::optional<QVariant> CEmpPageBase::DeclaredValue(const QString& column) const
{
    return m_fields ? m_fields->Value(column) : std::nullopt;
}

bool CEmpPageBase::OnCommand(int id, int code)
{
    // A change to a declared field ends here and does not reach CDesignerPage. A derived page that
    // needs to react to one must handle it before calling this, or override MarkFieldChanged.
    if (m_fields && m_fields->IsUserChange(id, code)) {
        MarkFieldChanged();
        return true;
    }
    return CDesignerPage::OnCommand(id, code);
}

bool CEmpPageBase::OnWizardBack()
{
    // Set before UpdateData, so that the page's data exchange can already see that the user is
    // going back.
    m_bGoingBack = true;
    return UpdateData(true);
}

CEmpPageBase::CLoadGuard::CLoadGuard(CEmpPageBase* page, const CDataExchange* pDX)
    : m_page(page), m_previous(page->m_bLoadingControls)
{
    // Only raises the flag and never lowers it, so an exchange that saves inside a running load
    // does not end the protection.
    if (!pDX->m_bSaveAndValidate)
        m_page->m_bLoadingControls = true;
}

CEmpPageBase::CLoadGuard::~CLoadGuard()
{
    // Restores the earlier value instead of false: when one load runs inside another, the inner
    // guard's end leaves the outer one in force.
    m_page->m_bLoadingControls = m_previous;
}

void CEmpPageBase::MarkEmployeeChanged()
{
    if (m_bLoadingControls)
        return;
    if (CEmpDoc* doc = GetEmpDoc())
        doc->SetModifiedFlag(true);
}

void CEmpPageBase::MarkEmployeeChangedAfterInit()
{
    // m_bControlsLocked is what a page sets at the end of its start; MarkEmployeeChanged then
    // still checks for a load in progress.
    if (m_bControlsLocked)
        MarkEmployeeChanged();
}

QString CEmpPageBase::DocMode() const
{
    const CEmpDoc* doc = GetEmpDoc();
    // Without a document the mode is empty, so IsNewEmployee and IsOpenedEmployee are both false.
    return doc ? doc->m_strMode : QString();
}

bool CEmpPageBase::IsNewEmployee() const
{
    return DocMode() == u"NEW";
}

bool CEmpPageBase::IsOpenedEmployee() const
{
    return DocMode() == u"OPEN";
}

long CEmpPageBase::DocEmployeeId() const
{
    const CEmpDoc* doc = GetEmpDoc();
    return doc ? doc->m_nEmpID : 0;
}

bool CEmpPageBase::IsViewRestricted() const
{
    const CEmpDoc* doc = GetEmpDoc();
    const CEmpView* view = doc ? doc->GetView() : nullptr;
    // A document without a view counts as not restricted.
    return view && view->m_bRestricted;
}

bool CEmpPageBase::ApplyProfileReadOnly(int profileValue)
{
    // With value 2 and mode "NEW" this returns false and the page stays editable; with value 2 and
    // mode "OPEN" it is locked.
    if (profileValue != 2 || !IsOpenedEmployee())
        return false;
    MakeControlsReadOnly(this);
    m_bPageReadOnly = true;
    return true;
}

void CEmpPageBase::SetEditReadOnly(int id, bool readOnly)
{
    // Only unlocking is refused on a look-only page; a request to make an edit read-only still
    // goes through. The same holds for disabling in EnableControl.
    if (m_bPageReadOnly && !readOnly)
        return;
    // Tries a single-line edit, then a multi-line one; a control of another kind is left
    // unchanged.
    if (auto* edit = Item<QLineEdit>(id))
        edit->setReadOnly(readOnly);
    else if (auto* text = Item<QPlainTextEdit>(id))
        text->setReadOnly(readOnly);
}

void CEmpPageBase::EnableControl(int id, bool enable)
{
    if (m_bPageReadOnly && enable)
        return;
    EnableItem(id, enable);
}

bool CEmpPageBase::RunCalendar(int editId)
{
    CCalendarDlg calendar(this);
    // The edit has to be a CMaskEdit, as built by MaskEditFactory.
    calendar.AttachEdit(Item<CMaskEdit>(editId), true);
    return calendar.DoModal() == IDOK;
}

void CEmpPageBase::WatchFocusLoss(int id)
{
    // Routes the control's events through eventFilter below, which calls OnFocusLost.
    if (QWidget* w = GetDlgItem(id))
        w->installEventFilter(this);
}

std::optional<std::vector<CDynCtrlData>> CEmpPageBase::ReadStoredLayout(unsigned dialogId)
{
    return EmpPageLayouts::Layout(dialogId);
}

bool CEmpPageBase::event(QEvent* e)
{
    // The base handler is handed over as a callback, so PageEvent decides when it runs. The
    // qualified call keeps it from coming back into this override.
    return EmpPageLayouts::PageEvent(e, [this](QEvent* event) { return CDesignerPage::event(event); });
}

bool CEmpPageBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            // The control id is taken from the object name: "ctl_1307" gives 1307. Names without
            // the prefix are passed over.
            const QString name = w->objectName();
            if (name.startsWith(QLatin1StringView("ctl_")))
                OnFocusLost(name.mid(4).toInt());
        }
    }
    // The event is passed on even after OnFocusLost, so the control still handles its own loss of
    // focus.
    return CDesignerPage::eventFilter(watched, event);
}
