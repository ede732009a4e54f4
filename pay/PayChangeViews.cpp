/*
 * Runs the two bulk pay change windows, one by salary and one by grade, which share a base holding
 * the change amounts, the buttons and the audit report. A button leads to PreviewRun, and WriteRun
 * then has WriteReport plan the change, apply it when m_bUpdate is set, and print the planned
 * lines. Each window supplies its own criteria, plan, write settings and column caption through
 * Plan, Write, CriteriaLines and ShowsDecrease. Validation has to fill the members first, because
 * those methods read the members and not the controls. m_bUpdate is what separates a real change
 * from a trial, so it is cleared after every run.
 */
#include "PayChangeViews.h"
#include "framework/CommonTexts.h"
#include "reportengine/ReportView.h"
#include "session/HiddenColumnRule.h"

#include "pay/PayCodeSets.h"

#include "framework/AppDatabase.h"
#include "framework/CalendarDlg.h"
#include "framework/CurrencyEdit.h"
#include "framework/DateText.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/DeptSet.h"
#include "lookups/LocSet.h"
#include "lookups/TabSets.h"
#include "pay/PayLogging.h"
#include "pay/PaySet.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Commands.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "session/ProfileSet.h"
#include "session/SalaryColumns.h"
#include "session/Session.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

const QString kNoChange = QStringLiteral("No change from old pay.");

// Returns a function rather than a widget, because the control list is built before the form has a
// parent to give it. The parent passed in later owns the edit, and readOnly is captured by value
// so that it outlives this call.
CControlSpec::Factory CurrencyEditFactory(bool readOnly = false)
{
    return [readOnly](QWidget* parent) {
        auto* edit = new CCurrencyEdit(parent);
        edit->setReadOnly(readOnly);
        return edit;
    };
}

CControlSpec::Factory DateEditFactory()
{
    return [](QWidget* parent) {
        auto* edit = new CMaskEdit(parent);
        edit->SetMask(kDateMask);
        return edit;
    };
}

CControlSpec::Factory SmallButtonFactory(const QString& caption)
{
    return [caption](QWidget* parent) {
        auto* button = new QPushButton(caption, parent);
        // The width follows the caption in the button's own font plus 24 pixels of margin, so a
        // short caption such as "..." gives a button small enough to sit beside an edit.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(caption) + 24);
        return button;
    };
}

// Takes the first grid layout found below the form and gives null when there is none. The callers
// use the result unchecked, so the controls have to be added before anything is arranged.
QGridLayout* FormGrid(QWidget* form)
{
    return form->findChild<QGridLayout*>();
}

// Puts `right` beside `left` on the row of `left`, as the form draws a radio button and
// the amount it chooses.
void PutBeside(QGridLayout* grid, QWidget* left, QWidget* right)
{
    int row = 0, column = 0, rows = 0, columns = 0;
    // The row has to be read before removeWidget, since a removed widget no longer has a position
    // in the grid. Only the row is used: the pair goes to columns 0 and 1 wherever the two stood
    // before.
    grid->getItemPosition(grid->indexOf(left), &row, &column, &rows, &columns);
    grid->removeWidget(left);
    grid->removeWidget(right);
    grid->addWidget(left, row, 0);
    grid->addWidget(right, row, 1);
}

// Puts a "..." button right of its edit, in the edit's cell.
void AttachButton(QGridLayout* grid, QWidget* edit, QWidget* button)
{
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(edit), &row, &column, &rows, &columns);
    grid->removeWidget(edit);
    grid->removeWidget(button);
    // The edit and its button move into a new widget that takes over the edit's old position and
    // span, so the rest of the grid is undisturbed. Adding them to the box layout also makes that
    // widget their parent. The stretch of 1 gives spare width to the edit and none to the button.
    auto* cell = new QWidget(edit->parentWidget());
    auto* box = new QHBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(edit, 1);
    box->addWidget(button);
    grid->addWidget(cell, row, column, rows, columns);
}

void SetReadOnly(CControlHost* host, int id, bool readOnly)
{
    // An id that is not a line edit on this form is passed over silently.
    if (auto* edit = host->Item<QLineEdit>(id))
        edit->setReadOnly(readOnly);
}

// The leading newline puts a blank line above the captions; WriteReport counts it in its heights.
// The blanks after each caption widen its column, so changing a number moves the columns to its
// right.
QString ColumnCaptions(bool decrease)
{
    const auto caption = [](const char* text, int blanks) { return QString::fromLatin1(text) + QString(blanks, u' ') + u','; };
    return QStringLiteral("\n#C#") + caption("Employee ID", 0) + caption("Employee Name", 20) + caption("Post", 49)
        + caption("Old Pay", 15) + caption("New Pay", 13) + caption(decrease ? "Decrease" : "Increase", 13);
}

// Fills a criteria list: "<<ALL>>", optionally "<<BLANK>>", then the codes in order; the
// first entry is chosen.
void FillChoices(QComboBox* combo, bool withBlank, CRecordset* set, QString* column, const QString& sql)
{
    // `column` must point at a member of `set`, because it is read again after each MoveNext to
    // get that row's code. Rows with an empty code are left out. If the set cannot be opened, the
    // list still holds its fixed entries and the first is chosen.
    combo->clear();
    combo->addItem(kAllCode);
    if (withBlank)
        combo->addItem(kBlankCode);
    set->m_params.clear();
    if (CBaseSet::OpenSet(sql, set, CRecordset::snapshot, CRecordset::readOnly)) {
        for (; !set->IsEOF(); set->MoveNext())
            if (!column->isEmpty())
                combo->addItem(*column);
        set->Close();
    }
    combo->setCurrentIndex(0);
}

} // namespace

// Turns the text of the old pay list back into a number. "<<ALL>>" gives the marker -1.0, and an
// empty text keeps the value already held. Otherwise commas are dropped, everything before the
// first digit is skipped and the run of digits and points is read: "£1,250.50" becomes "£1250.50"
// and then 1250.5. A text without digits gives 0.
double ParseOldPayChoice(const QString& text, double current)
{
    if (text == kAllCode)
        return -1.0;
    if (text.isEmpty())
        return current;
    QString digits = text;
    digits.remove(u',');
    qsizetype first = 0;
    while (first < digits.size() && !digits[first].isDigit())
        ++first;
    qsizetype end = first;
    while (end < digits.size() && (digits[end].isDigit() || digits[end] == u'.'))
        ++end;
    return digits.mid(first, end - first).toDouble();
}

// ---- the shared part ------------------------------------------------------------------

CPayChangeBase::CPayChangeBase(unsigned templateId, QWidget* parent) : CPreviewRunView(templateId, parent)
{
}

// The three kind radio buttons must stay in this order: their index is stored in m_nChangeKind and
// cast to EPayChangeKind, where 0 is absolute, 1 amount and 2 percentage. The group option on the
// first one starts a new radio group, which keeps them apart from the grade window's apply and
// change buttons.
std::vector<CControlSpec> CPayChangeBase::ChangeControls()
{
    return {
        {IDC_ABSOLUTE_RADIO, ControlKind::Radio, QStringLiteral("A&bsolute Change To:"), ControlOptions{.group = true}},
        {IDC_ABSOLUTE, ControlKind::Custom, QString(), {}, CurrencyEditFactory()},
        {IDC_AMOUNT_RADIO, ControlKind::Radio, QStringLiteral("&Amount Change By:")},
        {IDC_AMOUNT, ControlKind::Custom, QString(), {}, CurrencyEditFactory()},
        {IDC_PERCENTAGE_RADIO, ControlKind::Radio, QStringLiteral("Percentage Chan&ge Of:")},
        {IDC_PERCENTAGE, ControlKind::Edit},
        {-1, ControlKind::Static, QStringLiteral("&Effective Date:")},
        {IDC_EFFECTIVE_DATE, ControlKind::Custom, QString(), {}, DateEditFactory()},
        {IDC_CALENDAR, ControlKind::Custom, QString(), {}, SmallButtonFactory(QStringLiteral("..."))},
        {IDC_REPORT_ONLY, ControlKind::DefButton, QStringLiteral("Report O&nly")},
        {IDC_UPDATE_PAY, ControlKind::Button, QStringLiteral("U&pdate")},
        {IDC_CLOSE, ControlKind::Button, QStringLiteral("C&lose")},
    };
}

// Called by both constructors after AddControls(ChangeControls()), since it looks the controls up
// by id and moves them within the grid that already holds them.
void CPayChangeBase::ArrangeChangeControls()
{
    QGridLayout* grid = FormGrid(this);
    PutBeside(grid, GetDlgItem(IDC_ABSOLUTE_RADIO), GetDlgItem(IDC_ABSOLUTE));
    PutBeside(grid, GetDlgItem(IDC_AMOUNT_RADIO), GetDlgItem(IDC_AMOUNT));
    PutBeside(grid, GetDlgItem(IDC_PERCENTAGE_RADIO), GetDlgItem(IDC_PERCENTAGE));
    AttachButton(grid, GetDlgItem(IDC_EFFECTIVE_DATE), GetDlgItem(IDC_CALENDAR));
}

// The kind's own edit editable, the others read-only. The salary form disables the
// percentage edit when it is not chosen; the grade form only makes it read-only.
void CPayChangeBase::OnAbsoluteChange()
{
    m_nChangeKind = 0;
    ShowChangeKind();
}

void CPayChangeBase::OnAmountChange()
{
    m_nChangeKind = 1;
    ShowChangeKind();
}

void CPayChangeBase::OnPercentageChange()
{
    m_nChangeKind = 2;
    ShowChangeKind();
}

// Sets all three edits from m_nChangeKind alone, so it can be called in any earlier state. In both
// branches the percentage edit has its read-only and its enabled state set, so that neither is
// left over: an edit that is enabled but still read-only could not be typed in.
void CPayChangeBase::ShowChangeKind()
{
    const bool percentageDisabledWhenOff = PercentageDisabledWhenOff();
    const int kind = m_nChangeKind;
    SetReadOnly(this, IDC_ABSOLUTE, kind != 0);
    SetReadOnly(this, IDC_AMOUNT, kind != 1);
    if (percentageDisabledWhenOff) {
        SetReadOnly(this, IDC_PERCENTAGE, false);
        EnableItem(IDC_PERCENTAGE, kind == 2);
    } else {
        EnableItem(IDC_PERCENTAGE, true);
        SetReadOnly(this, IDC_PERCENTAGE, kind != 2);
    }
}

// Returns true for a click handled here. Other commands, the Close button among them, go on to the
// base view.
bool CPayChangeBase::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_REPORT_ONLY:
            OnReportOnly();
            return true;
        case IDC_UPDATE_PAY:
            OnUpdate();
            return true;
        case IDC_CALENDAR:
            OnCalendar();
            return true;
        case IDC_ABSOLUTE_RADIO:
            OnAbsoluteChange();
            return true;
        case IDC_AMOUNT_RADIO:
            OnAmountChange();
            return true;
        case IDC_PERCENTAGE_RADIO:
            OnPercentageChange();
            return true;
        default:
            break;
        }
    }
    return CBaseView::OnCommand(id, code);
}

bool CPayChangeBase::OnCmdMsg(int nID)
{
    // Takes the two print commands without acting on them, and OnUpdateCmdUI greys them out. A run
    // therefore starts from the window's own buttons, which check the rights first.
    return nID == ID_FILE_PRINT || nID == ID_FILE_PRINT_PREVIEW;
}

bool CPayChangeBase::OnUpdateCmdUI(int nID, CCmdUI* ui)
{
    if (nID != ID_FILE_PRINT && nID != ID_FILE_PRINT_PREVIEW)
        return false;
    ui->Enable(false);
    return true;
}

// The checks stop at the first refusal, so the user sees one message. The right to make the change
// comes first, then the three places where pay could show: the salary itself, the pay history and
// the salary band of the job history. Hiding any one of them refuses the whole run, because the
// report prints old and new pay.
bool MayRunPayChange()
{
    if (!Session().May("GlobalPayChange")) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (SalaryHidden()) {
        AfxMessageBox(kPayChangeSalaryHidden, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (SignedOnHidesColumn(QStringLiteral("e-payhist"), QStringLiteral("pay"))) {
        AfxMessageBox(kPayChangeSalaryHistoryHidden, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (SignedOnHidesColumn(QStringLiteral("e-jobs"), QStringLiteral("SalaryBand"))) {
        AfxMessageBox(kPayChangeJobHistoryHidden, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// The menu item is disabled without the right, and the command refuses a profile that hides
// salaries or the salary history before the window reads any pay; the run checks both again, as a button can be
// pressed in a window that opened before the profile changed.
bool CPayChangeBase::MayRun() const
{
    return MayRunPayChange();
}

void CPayChangeBase::OnReportOnly()
{
    if (!MayRun())
        return;
    // Makes the run a trial: WriteReport plans and prints but skips ApplyPayChange.
    m_bUpdate = false;
    PreviewRun();
}

void CPayChangeBase::OnUpdate()
{
    // The fields are validated before the question is asked, so the user confirms only a change
    // that could be read. No is the default button, which means that pressing Enter by habit
    // changes nothing.
    if (!MayRun() || !UpdateData(true))
        return;
    if (AfxMessageBox(kPayChangeQuestion, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    m_bUpdate = true;
    PreviewRun();
    // WriteRun clears the flag as well, but a preview that ends before reaching it would leave the
    // flag set.
    m_bUpdate = false;
}

void CPayChangeBase::OnCalendar()
{
    CCalendarDlg dialog(this);
    dialog.AttachEdit(Item<CMaskEdit>(IDC_EFFECTIVE_DATE), true);
    dialog.DoModal();
}

QString CPayChangeBase::ChangeEcho(EPayChangeKind kind) const
{
    switch (kind) {
    case EPayChangeKind::Absolute:
        return QStringLiteral("#E#Absolute Change to: ") + FormatNumber(m_dAbsolute, false);
    case EPayChangeKind::Amount:
        return QStringLiteral("#E#Amount Change by: ") + FormatNumber(m_dAmount, false);
    case EPayChangeKind::Percentage:
        return QString::asprintf("#E#Percentage Change of: %0.2f%%", m_dPercentage);
    case EPayChangeKind::None:
        break;
    }
    return QString();
}

// Reads and checks only the amount of the chosen kind, so a leftover entry in another field cannot
// block the run. `oldPay` is the pay that the change is compared with. `oldPayId` is the control
// to return to when no single old pay is chosen, and 0 turns that check off, as the grade window
// does.
void CPayChangeBase::ExchangeChangeAmounts(CDataExchange* pDX, double oldPay, int oldPayId)
{
    // These messages are plain boxes with an OK button; each keeps the focus on its field.
    const auto refuse = [pDX](int id, const QString& message) {
        pDX->PrepareCtrl(id);
        AfxMessageBox(message, MB_OK);
        pDX->Fail();
    };
    switch (m_nChangeKind) {
    case 0:
        DDX_CurrencyEdit(pDX, IDC_ABSOLUTE, m_dAbsolute);
        // The lower limit of 1 means that an absolute change cannot set a pay to zero. An amount
        // change can, and the report then warns about it.
        DDV_MinMaxDouble(pDX, m_dAbsolute, 1.0, 9999999.0);
        DDV_TwoDecimals(pDX, IDC_ABSOLUTE, QStringLiteral("Invalid salary amount."));
        // -1.0 is stored as an exact literal for "<<ALL>>", so comparing with == is reliable here.
        // An absolute pay over all levels would give every selected employee the same pay.
        if (oldPayId != 0 && oldPay == -1.0)
            refuse(oldPayId, QStringLiteral("Absolute change can only be applied to specific pay level."));
        if (m_dAbsolute == oldPay)
            refuse(IDC_ABSOLUTE, kNoChange);
        break;
    case 1:
        DDX_CurrencyEdit(pDX, IDC_AMOUNT, m_dAmount);
        DDV_MinMaxDouble(pDX, m_dAmount, -9999999.0, 9999999.0);
        DDV_TwoDecimals(pDX, IDC_AMOUNT, QStringLiteral("Invalid change amount."));
        if (m_dAmount == 0.0)
            refuse(IDC_AMOUNT, kNoChange);
        break;
    case 2:
        DDX_Text(pDX, IDC_PERCENTAGE, m_dPercentage);
        // At the lower limit of -99 a pay keeps one hundredth of its value: 1000 x (-99 / 100 + 1)
        // is 10. The upper limit of 100 doubles it.
        DDV_MinMaxDouble(pDX, m_dPercentage, -99.0, 100.0);
        DDV_TwoDecimals(pDX, IDC_PERCENTAGE, QStringLiteral("Invalid percentage change."));
        if (m_dPercentage == 0.0)
            refuse(IDC_PERCENTAGE, QStringLiteral("Invalid percentage change."));
        break;
    default:
        break;
    }
}

// Fills all three fields whichever kind is chosen, so that switching the kind shows the amount
// last held for it.
void CPayChangeBase::LoadChangeAmounts(CDataExchange* pDX)
{
    DDX_CurrencyEdit(pDX, IDC_ABSOLUTE, m_dAbsolute);
    DDX_CurrencyEdit(pDX, IDC_AMOUNT, m_dAmount);
    DDX_Text(pDX, IDC_PERCENTAGE, m_dPercentage);
}

// Later page requests of the same preview draw the report already written: the change runs once.
bool CPayChangeBase::WriteRun(CDC* pDC, CPrintInfo* pInfo)
{
    const bool written = WriteReport(pDC, pInfo);
    // Cleared only after WriteReport has returned, because the titles and AfterUpdate depend on
    // it, and cleared on failure too, so a refused update is not tried again by a later page
    // request.
    m_bUpdate = false;
    return written;
}

bool CPayChangeBase::WriteReport(CDC* pDC, CPrintInfo* pInfo)
{
    // The report is opened before the database is touched. If it cannot start, the run ends here
    // with no pay changed.
    CReportWriter* file = BeginReport(pDC, pInfo);
    if (!file)
        return false;
    CDatabase& db = *CAppDatabase::Get(false);
    try {
        // The plan is made afresh for each run, so an update does not reuse the lines of an
        // earlier trial. ApplyPayChange and the report then work from this same plan.
        m_plan = Plan(db);
    } catch (const CDBException& e) {
        qCWarning(lcPay).noquote() << "The global pay change failed:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (m_bUpdate) {
        // The change is written before the first report line. A refused write returns here, so a
        // report under the audit title exists only when ApplyPayChange succeeded.
        if (const CResult written = ApplyPayChange(db, m_plan, Write(m_plan)); !written) {
            AfxMessageBox(written.Text(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }

    const int T = m_nTitleLineHeight;
    const int E = m_nSectionLineHeight;
    const int L = m_nLineHeight;
    const int C = m_nCaptionLineHeight;
    const int reserve = 4 * m_nFooterLineHeight;
    const QString titles = QStringLiteral("#T#") + ReportCompanyName() + u'\n' + (m_bUpdate ? kAuditTitle : kTrialTitle) + u'\n';
    const QString captions = ColumnCaptions(ShowsDecrease(m_plan)) + u'\n';
    int criteriaCount = 0;
    WriteText(file, titles + CriteriaLines(&criteriaCount) + captions);
    // The heights are kept by hand and must match the text just written: two title lines, the
    // criteria lines, two blank lines and the captions. One blank line ends the criteria text and
    // the other begins the captions. The header repeated on later pages has no criteria, and so
    // only one blank line.
    file->SetY(2 * T + criteriaCount * E + 2 * L + C);
    file->SetRepeatHeader(titles + captions, 2 * T + L + C);

    double totalOld = 0.0;
    double totalNew = 0.0;
    double totalChange = 0.0;
    // The post is the job history's: printed empty to a profile that hides that tab.
    const bool postHidden = SignedOnHidesColumn(QStringLiteral("e-jobs"), QStringLiteral("position"));
    for (const CPayChangeLine& line : m_plan.lines) {
        QString text = QStringLiteral("#L#") + IdCell(line.empId) + u'|' + CleanReportCell(line.surname) + QStringLiteral(", ")
            + CleanReportCell(line.firstname) + u'|' + (postHidden ? QString() : CleanReportCell(line.post)) + u'|';
        // A line that warns of a zero pay takes two lines. Its full height is counted before
        // BreakPageIfFull is called, so the warning stays on the same page as the employee it
        // belongs to.
        int height = L;
        if (line.IsValid()) {
            text += u'~' + FormatMoney(line.oldPay) + QStringLiteral("|~") + FormatMoney(line.newPay) + QStringLiteral("|~")
                + FormatMoney(line.newPay - line.oldPay) + QStringLiteral("|\n");
            // Only valid lines are added up, so the totals cover the pay rows that the run
            // changes. A refused line prints its reason in place of amounts and counts for
            // nothing.
            totalOld += line.oldPay;
            totalNew += line.newPay;
            totalChange += line.newPay - line.oldPay;
            if (line.nowZero) {
                text += QStringLiteral("#L#|||^Warning - Pay is now zero|\n");
                height += L;
            }
        } else {
            text += u'^' + line.invalid + QStringLiteral("|\n");
        }
        file->BreakPageIfFull(height, reserve);
        WriteText(file, text);
        file->AddHeight(height);
    }
    file->BreakPageIfFull(L, reserve);
    WriteText(file,
              QStringLiteral("\n#O#|Totals||<") + FormatNumber(totalOld, false) + QStringLiteral("|<")
                  + FormatNumber(totalNew, false) + QStringLiteral("|>") + FormatNumber(totalChange, false)
                  + QStringLiteral("|\n"));
    // Has to come after the criteria and captions are written. The grade window reads its grade
    // pay again here, and ShowsDecrease compares with that pay: after a cut from 1250 to 1200, an
    // earlier refresh would compare 1200 with itself and print "Increase".
    if (m_bUpdate)
        AfterUpdate();
    return EndReport(pInfo);
}

// ---- by salary --------------------------------------------------------------------------

CPayChange::CPayChange(QWidget* parent) : CPayChangeBase(IDD, parent)
{
    m_strDept = kAllCode;
    m_strLoc = kAllCode;
    m_strPost = kAllCode;
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Depart&ment:")},
        {IDC_DEPT, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("L&ocation:")},
        {IDC_LOC, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Po&st:")},
        {IDC_POST, ControlKind::ComboList},
        {-1, ControlKind::Static, QStringLiteral("Old Pa&y:")},
        {IDC_OLD_PAY, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CLookupCombo(p); }},
    });
    AddControls(ChangeControls());
    ArrangeChangeControls();
    SetDocumentTitle(QStringLiteral("Global Pay Update - Salary"));
    m_nIDHelp = IDD;
}

void CPayChange::OnInitialUpdate()
{
    CWaitCursor wait;
    m_strEffectiveDate = DbDate::OfDay(QDate::currentDate());
    CDeptSet depts;
    depts.m_strSort = QStringLiteral("[DeptCode]");
    FillChoices(Item<QComboBox>(IDC_DEPT), true, &depts, &depts.m_DeptCode, QString());
    CLocSet locs;
    locs.m_strSort = QStringLiteral("[LocCode]");
    FillChoices(Item<QComboBox>(IDC_LOC), true, &locs, &locs.m_LocCode, QString());
    CTabSet posts;
    posts.m_strTable = QStringLiteral("[v-position]");
    posts.m_strSort = QStringLiteral("[keyfield]");
    FillChoices(Item<QComboBox>(IDC_POST), false, &posts, &posts.m_keyfield, QString());
    // Follows the filling of the lists, because FillChoices clears a list and would undo whatever
    // was done to it before.
    WithholdHiddenChoice(Item<QComboBox>(IDC_DEPT), QStringLiteral("Employee"), QStringLiteral("DeptCode"));
    WithholdHiddenChoice(Item<QComboBox>(IDC_LOC), QStringLiteral("Employee"), QStringLiteral("LocCode"));
    WithholdHiddenChoice(Item<QComboBox>(IDC_POST), QStringLiteral("e-jobs"), QStringLiteral("position"));
    // The pay amounts of the open pay rows, ascending, as money.
    // Only the pay of employees the user may see is offered.
    auto* oldPay = Item<CLookupCombo>(IDC_OLD_PAY);
    CPaySet pays;
    QString paySql = pays.GetDefaultSQL();
    const CEmployeeAccess access = SignedOnEmployeeAccess();
    if (!access.filter.isEmpty()) {
        // A pay row counts as open when its end date is null or 1899-12-30, the zero of OLE dates,
        // so both forms are tested. The access filter stands in the statement once, which lets its
        // parameters be bound in the order they come.
        paySql = QStringLiteral("SELECT DISTINCT [pay] FROM [e-payhist] WHERE ([dateto] = #1899-12-30# OR [dateto] IS NULL) AND "
                                "[e-payhist].[empid] IN (SELECT [Employee].[empid] FROM [Employee] WHERE (%1)) ORDER BY [pay]")
                     .arg(access.filter);
        pays.m_params = access.params;
    }
    oldPay->clear();
    // The fixed entry is inserted after the fill, so that "<<ALL>>" stands above the ascending
    // amounts and is the initial choice.
    oldPay->FillFromSet(&pays, &pays.m_pay, 0, paySql, false, true);
    oldPay->insertItem(0, kAllCode);
    oldPay->setCurrentIndex(0);
    m_nChangeKind = 0;
    OnAbsoluteChange();
    CPayChangeBase::OnInitialUpdate();
}

void CPayChange::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_ABSOLUTE_RADIO, m_nChangeKind);
    DDX_Date(pDX, IDC_EFFECTIVE_DATE, m_strEffectiveDate, kInvalidDateMessage, true, true);
    DDX_CBString(pDX, IDC_DEPT, m_strDept);
    DDX_CBString(pDX, IDC_LOC, m_strLoc);
    DDX_CBString(pDX, IDC_POST, m_strPost);
    if (!pDX->m_bSaveAndValidate) {
        LoadChangeAmounts(pDX);
        return;
    }
    // The old pay must be known before the amounts are checked, because an absolute change is
    // refused against it. It is read from the list's text, so this happens only when saving.
    m_dOldPay = ParseOldPayChoice(GetDlgItemText(IDC_OLD_PAY), m_dOldPay);
    ExchangeChangeAmounts(pDX, m_dOldPay, IDC_OLD_PAY);
}

// Carries the members as the last validation left them. The cast holds because the radio indexes 0
// to 2 equal the values of EPayChangeKind.
CPayChangeCriteria CPayChange::Criteria() const
{
    CPayChangeCriteria c;
    c.dept = m_strDept;
    c.loc = m_strLoc;
    c.post = m_strPost;
    c.oldPay = m_dOldPay;
    c.kind = static_cast<EPayChangeKind>(m_nChangeKind);
    c.absolutePay = m_dAbsolute;
    c.amount = m_dAmount;
    c.percentage = m_dPercentage;
    c.effectiveDate = m_strEffectiveDate;
    return c;
}

QString CPayChange::CriteriaLines(int* criteriaCount) const
{
    *criteriaCount = 6;
    QString dept = QStringLiteral("#E#Department: ") + m_strDept;
    // The two fixed entries are not codes, so no description is looked up for them. The line count
    // of 6 set above goes into the report's heights and has to change with the lines written here.
    if (m_strDept != kAllCode && m_strDept != kBlankCode)
        dept += QStringLiteral(" - ") + CleanReportLine(CDeptSet::LookupDept(m_strDept));
    QString loc = QStringLiteral("#E#Location: ") + m_strLoc;
    if (m_strLoc != kAllCode && m_strLoc != kBlankCode)
        loc += QStringLiteral(" - ") + CleanReportLine(CLocSet::GetDescription(m_strLoc));
    QString post = QStringLiteral("#E#Post: ") + m_strPost;
    post += m_dOldPay == -1.0 ? QStringLiteral("\n#E#Old Pay: <<ALL>>")
                              : QStringLiteral("\n#E#Old Pay: ") + FormatNumber(m_dOldPay, false);
    post += u'\n' + ChangeEcho(static_cast<EPayChangeKind>(m_nChangeKind));
    post += QStringLiteral("\n#E#Effective Date: ") + DbDateToDisplay(m_strEffectiveDate) + u'\n';
    return dept + u'\n' + loc + u'\n' + post + u'\n';
}

CPayChangePlan CPayChange::Plan(CDatabase& db) const
{
    // The user's access is read again for each run, not kept from when the old pay list was
    // filled.
    return PlanSalaryChange(db, Criteria(), SignedOnEmployeeAccess());
}

CPayChangeWrite CPayChange::Write(const CPayChangePlan&) const
{
    CPayChangeWrite write;
    // The remaining members keep their defaults: the new pay rows carry no grade and no grade
    // amount is rewritten.
    write.effectiveDate = m_strEffectiveDate;
    return write;
}

bool CPayChange::ShowsDecrease(const CPayChangePlan&) const
{
    // Decided from the change entered, not from the planned lines. Entries have two decimals, so
    // the smallest cut, -0.01, passes the -0.001 limit while tiny floating-point remainders do
    // not.
    return (m_nChangeKind == 1 && m_dAmount <= -0.001) || (m_nChangeKind == 2 && m_dPercentage <= -0.001);
}

// ---- by grade ---------------------------------------------------------------------------

CPayChangeGrade::CPayChangeGrade(QWidget* parent) : CPayChangeBase(IDD, parent)
{
    // The apply and change buttons form a radio group of their own, whose index is m_nGradeMode: 0
    // applies the grade's present pay, 1 changes it. Their order must stay as it is.
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("&Salary Grade:")},
        {IDC_GRADE, ControlKind::ComboList, QString(), ControlOptions{.sort = true}},
        {-1, ControlKind::Static, QStringLiteral("Pay:")},
        {IDC_GRADE_PAY, ControlKind::Custom, QString(), {}, CurrencyEditFactory(true)},
        {-1, ControlKind::Static, QStringLiteral("Period:")},
        {IDC_GRADE_PERIOD, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {IDC_APPLY, ControlKind::Radio, QStringLiteral("Apply This Pay T&o All Employees On This Grade"),
         ControlOptions{.group = true}},
        {IDC_CHANGE, ControlKind::Radio, QStringLiteral("Change Grade Pa&y")},
    });
    AddControls(ChangeControls());
    ArrangeChangeControls();
    SetDocumentTitle(QStringLiteral("Global Pay Update - Grades"));
    m_nIDHelp = IDD;
}

void CPayChangeGrade::OnInitialUpdate()
{
    CWaitCursor wait;
    m_strEffectiveDate = DbDate::OfDay(QDate::currentDate());
    auto* grades = Item<QComboBox>(IDC_GRADE);
    grades->clear();
    CSalaryGradeSet set;
    set.m_strSort = QStringLiteral("[GradeCode]");
    if (CBaseSet::OpenSet(QStringLiteral("[v-salarygrade] where [v-salarygrade].inuse = TRUE"), &set, CRecordset::snapshot,
                          CRecordset::readOnly)) {
        for (; !set.IsEOF(); set.MoveNext())
            grades->addItem(set.m_GradeCode);
    }
    // With no grade in use the choice is -1 and the text is empty. OnSelChangeGrade then does
    // nothing, and a run is refused in DoDataExchange.
    grades->setCurrentIndex(grades->count() > 0 ? 0 : -1);
    m_nGradeMode = 1;
    m_nChangeKind = 0;
    // OnChangeGradePay sets the edits from the radio buttons, which may not show the chosen kind
    // yet. OnAbsoluteChange follows it and settles them from m_nChangeKind.
    OnChangeGradePay();
    OnAbsoluteChange();
    OnSelChangeGrade();
    CPayChangeBase::OnInitialUpdate();
}

// The amounts have no meaning when the grade's own pay is applied, so their edits are locked and
// the kind buttons disabled. m_nChangeKind is left alone here; DoDataExchange sets it when a run
// starts.
void CPayChangeGrade::OnApplyGradePay()
{
    m_nGradeMode = 0;
    for (int id : {IDC_ABSOLUTE, IDC_AMOUNT, IDC_PERCENTAGE})
        SetReadOnly(this, id, true);
    for (int id : {IDC_ABSOLUTE_RADIO, IDC_AMOUNT_RADIO, IDC_PERCENTAGE_RADIO})
        EnableItem(id, false);
}

void CPayChangeGrade::OnChangeGradePay()
{
    m_nGradeMode = 1;
    for (int id : {IDC_ABSOLUTE_RADIO, IDC_AMOUNT_RADIO, IDC_PERCENTAGE_RADIO})
        EnableItem(id, true);
    // The buttons are asked, not m_nChangeKind, since that is -1 after a run in apply mode and
    // would leave every edit read-only.
    SetReadOnly(this, IDC_ABSOLUTE, IsDlgButtonChecked(IDC_ABSOLUTE_RADIO) == 0);
    SetReadOnly(this, IDC_AMOUNT, IsDlgButtonChecked(IDC_AMOUNT_RADIO) == 0);
    SetReadOnly(this, IDC_PERCENTAGE, IsDlgButtonChecked(IDC_PERCENTAGE_RADIO) == 0);
}

void CPayChangeGrade::OnSelChangeGrade()
{
    const QString grade = Item<QComboBox>(IDC_GRADE)->currentText();
    if (grade.isEmpty())
        return;
    CSalaryGradeSet set;
    set.m_params = {grade};
    if (!CBaseSet::OpenSet(QStringLiteral("[v-salarygrade] where [v-salarygrade].GradeCode = ?"), &set, CRecordset::snapshot,
                           CRecordset::readOnly)
        || set.IsEOF())
        return;
    // The member holds the stored amount, and the plan and the write both use the member. The
    // read-only field merely displays it.
    m_dGradePay = set.m_SalaryAmount;
    m_strGradePeriod = set.m_PayPeriod;
    Item<CCurrencyEdit>(IDC_GRADE_PAY)->SetValue(m_dGradePay);
    SetDlgItemText(IDC_GRADE_PERIOD, m_strGradePeriod);
}

bool CPayChangeGrade::OnCommand(int id, int code)
{
    if (id == IDC_GRADE && code == CBN_SELCHANGE) {
        OnSelChangeGrade();
        return true;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_APPLY:
            OnApplyGradePay();
            return true;
        case IDC_CHANGE:
            OnChangeGradePay();
            return true;
        default:
            break;
        }
    }
    return CPayChangeBase::OnCommand(id, code);
}

void CPayChangeGrade::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_APPLY, m_nGradeMode);
    DDX_Radio(pDX, IDC_ABSOLUTE_RADIO, m_nChangeKind);
    DDX_Date(pDX, IDC_EFFECTIVE_DATE, m_strEffectiveDate, kInvalidDateMessage, true, true);
    DDX_CBString(pDX, IDC_GRADE, m_strGrade);
    if (!pDX->m_bSaveAndValidate) {
        DDX_CurrencyEdit(pDX, IDC_GRADE_PAY, m_dGradePay);
        DDX_Text(pDX, IDC_GRADE_PERIOD, m_strGradePeriod);
        LoadChangeAmounts(pDX);
        return;
    }
    // The grade's pay is its stored amount, read again now, never the Pay field's display:
    // rounded to pence, a grade at 1249.992 would refuse every employee on it.
    OnSelChangeGrade();
    if (m_strGrade.trimmed().isEmpty()) {
        // With no grade in use the list is empty: a run would take the pay rows without a grade.
        pDX->PrepareCtrl(IDC_GRADE);
        AfxMessageBox(kNoGradeChosen, MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    if (m_nGradeMode == 0) {
        // -1 is EPayChangeKind::None. The amount checks are skipped, since applying the grade's
        // pay uses none of the three fields.
        m_nChangeKind = -1;
        return;
    }
    // No old pay of "<<ALL>>" here: the grade's own pay is the old pay.
    ExchangeChangeAmounts(pDX, m_dGradePay, 0);
}

CGradeChangeCriteria CPayChangeGrade::Criteria() const
{
    CGradeChangeCriteria c;
    c.grade = m_strGrade;
    c.gradePay = m_dGradePay;
    c.changeGradePay = m_nGradeMode == 1;
    c.kind = static_cast<EPayChangeKind>(m_nChangeKind);
    c.absolutePay = m_dAbsolute;
    c.amount = m_dAmount;
    c.percentage = m_dPercentage;
    c.effectiveDate = m_strEffectiveDate;
    // The day of the run, kept apart from the effective date, which the user may set to another
    // day.
    c.today = DbDate::OfDay(QDate::currentDate());
    return c;
}

QString CPayChangeGrade::CriteriaLines(int* criteriaCount) const
{
    *criteriaCount = 4;
    // In apply mode the kind is None and ChangeEcho would return nothing, so the line shows the
    // pay being applied.
    const QString change = m_nGradeMode == 0 ? QStringLiteral("#E#Update Grade to: ") + FormatNumber(m_dGradePay, false)
                                             : ChangeEcho(static_cast<EPayChangeKind>(m_nChangeKind));
    return QStringLiteral("#E#Grade: ") + m_strGrade + u'\n' + change + QStringLiteral("\n#E#Effective Date: ")
        + DbDateToDisplay(m_strEffectiveDate) + QStringLiteral("\n\n");
}

CPayChangePlan CPayChangeGrade::Plan(CDatabase& db) const
{
    return PlanGradeChange(db, Criteria(), SignedOnEmployeeAccess());
}

CPayChangeWrite CPayChangeGrade::Write(const CPayChangePlan& plan) const
{
    CPayChangeWrite write;
    write.effectiveDate = m_strEffectiveDate;
    write.gradeCode = m_strGrade;
    write.updateGradeAmount = m_nGradeMode == 1;
    write.newGradePay = plan.newGradePay;
    // The same m_dGradePay that Criteria gave to the plan. It must not be refreshed between Plan
    // and Write, or ApplyPayChange would compare the stored amount with a value the plan never
    // used.
    write.oldGradePay = m_dGradePay;
    return write;
}

bool CPayChangeGrade::ShowsDecrease(const CPayChangePlan& plan) const
{
    // The margin of 0.001 makes an equal pay count as no decrease: 1250 is more than 1249.999, so
    // the caption is "Increase", while 1200 against 1250 gives "Decrease".
    return !(plan.newGradePay > m_dGradePay - 0.001);
}

void CPayChangeGrade::AfterUpdate()
{
    // The grade now holds its new amount: the next run compares the employees with it.
    OnSelChangeGrade();
}
