/*
 * Shows the personnel action diary as a list, lets the user change it and prints it. m_filter
 * decides what is listed: opening the window, sorting and filtering set it, and FillList reads the
 * rows for it from the database. Each row carries its action's id as item data, and the handlers
 * use that id to reach the stored record. Add, edit and delete then touch just the rows concerned,
 * while reassigning reads the whole list again. Printing starts from the listed rows but fetches
 * their notes afresh, because the list shows no more than a first line.
 */
#include "DiaryView.h"

#include "diary/DiaryActionSheet.h"
#include "diary/DiaryFilterSheet.h"

#include "employee/EmpDoc.h"
#include "employee/EmpView.h"
#include "framework/DateText.h"
#include "framework/ListCtrlEX.h"
#include "framework/OrvaneDoc.h"
#include "lookups/SystemParameters.h"
#include "platform/db/DbException.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportHost.h"
#include "reportengine/ReportRenderer.h"
#include "session/Session.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

namespace {

// The order matters beyond the headings: SetRow, OnReassign, OnSelect and WriteReport address
// these columns by index, and OnColumnClick passes the index on as the sort column.
const QString kColumns =
    QStringLiteral("#75#Action Date,#75#Action Time,#100#Action,#75#Actioned By,#130#Employee,#50#Open,Notes,");
// Indexed by sort column. Notes, column 6, has no entry, so EchoLines must bring the index into
// range before it looks here.
const char* const kSortCaptions[] = {"Action Date", "Action Time", "Action", "Actioned By", "Employee", "Open"};

// "dd/mm/yyyy" of a text that begins yyyy-mm-dd.
QString DayMonthYear(const QString& text)
{
    // "2005-03-07 00:00:00" becomes "07/03/2005". A text shorter than ten characters comes back
    // unchanged.
    return text.size() < 10 ? text : text.mid(8, 2) + u'/' + text.mid(5, 2) + u'/' + text.left(4);
}

// A caption padded with blanks to the width of its column.
QString Caption(const char* text, int width)
{
    // A width of 0 adds no blanks, and a caption longer than its width is not cut. The comma ends
    // the caption, and WriteReport splits on it to measure the columns.
    return QString::fromLatin1(text).leftJustified(width) + u',';
}

} // namespace

// ---- Reassign -------------------------------------------------------------------------------

CReassignActionDlg::CReassignActionDlg(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(QStringLiteral("Reassign Action"));
    AddControls({
        {-1, ControlKind::Static, QStringLiteral("Current User:")},
        {IDC_CURRENT_USER, ControlKind::Edit, QString(), ControlOptions{.readOnly = true}},
        {-1, ControlKind::Static, QStringLiteral("&New User:")},
        {IDC_NEW_USER, ControlKind::ComboList},
        {IDOK, ControlKind::DefButton, QStringLiteral("&Save")},
        {IDCANCEL, ControlKind::Button, QStringLiteral("&Cancel")},
    });
}

bool CReassignActionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool several = m_strCurrentUser.isEmpty();
    SetDlgItemText(IDC_CURRENT_USER, several ? kMultipleSelected : m_strCurrentUser);
    auto* users = Item<QComboBox>(IDC_NEW_USER);
    users->clear();
    users->addItems(DiaryUsers(several ? QString() : m_strCurrentUser));
    // With no users to offer the index is -1, the current text is then empty, and OnOK refuses to
    // close.
    users->setCurrentIndex(users->count() > 0 ? 0 : -1);
    return true;
}

void CReassignActionDlg::OnOK()
{
    m_strNewUser = Item<QComboBox>(IDC_NEW_USER)->currentText();
    if (m_strNewUser.isEmpty()) {
        AfxMessageBox(kAssignUser, MB_ICONEXCLAMATION);
        // Returning without EndDialog keeps the dialog open, so the user can choose someone or
        // cancel.
        return;
    }
    EndDialog(IDOK);
}

// ---- the window ---------------------------------------------------------------------------------

long& CDiaryActionPersonnelView::NextEmployeeFilter()
{
    // Handed out by reference, so a caller assigns to it before opening a window. OnInitialUpdate
    // reads it and does not set it back to 0.
    static long empId = 0;
    return empId;
}

int& CDiaryActionPersonnelView::LastClickedColumn()
{
    static int column = 0;
    return column;
}

CDiaryActionPersonnelView::CDiaryActionPersonnelView(QWidget* parent) : CBaseView(IDD, parent)
{
    RegisterDiaryStrings();
    AddControls({
        {IDC_LIST,
         ControlKind::Custom,
         QString(),
         {},
         [this](QWidget* p) {
             // The list is made inside AddControls, which must have run this function by the time
             // it returns, since the lines after it already use m_pList.
             m_pList = new CListCtrlEX(p);
             return m_pList;
         }},
        {IDOK, ControlKind::Button, QStringLiteral("&Print")},
        {IDC_FILTER, ControlKind::Button, QStringLiteral("F&ilter")},
        {IDC_REASSIGN, ControlKind::Button, QStringLiteral("Reassi&gn")},
        {IDC_ADD_ACTION, ControlKind::Button, QStringLiteral("&Add")},
        {IDC_EDIT_ACTION, ControlKind::Button, QStringLiteral("&Edit")},
        {IDC_DELETE_ACTION, ControlKind::Button, QStringLiteral("De&lete")},
        {IDC_SELECT, ControlKind::DefButton, QStringLiteral("&Select")},
        {IDC_EXIT, ControlKind::Button, QStringLiteral("E&xit")},
    });
    m_pList->SetMultiSelect(true);
    m_pList->setMinimumSize(760, 320);
    // QHeaderView reports clicks on a section only while its sections are clickable, and sorting
    // depends on that signal.
    m_pList->header()->setSectionsClickable(true);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    // A double-click selects, as the Select button does.
    connect(m_pList, &CListCtrlEX::commandRequested, this, [this](int) { OnSelect(); });
    m_nIDHelp = IDD;
}

void CDiaryActionPersonnelView::OnInitialUpdate()
{
    CWaitCursor wait;
    m_pList->SetColumns(kColumns);
    // The columns are in place and the filter is complete before FillList runs, as it reads
    // m_filter and writes cells by column index.
    m_filter = DefaultDiaryFilter(Session().UserInitials(), NextEmployeeFilter(), m_today);
    FillList();
    CBaseView::OnInitialUpdate();
}

// Writes one action into the list, either as a new row at the given index or over the row already
// there. Column 0 tells the list which is meant, so it has to be written first.
void CDiaryActionPersonnelView::SetRow(int row, const CDiaryAction& a, const QString& employee, bool insert)
{
    if (insert)
        m_pList->SetItemString(row, 0, a.actionDate, ListCellType::Date);
    else
        m_pList->SetItemString(row, CListCtrlEX::kFirstColumnOfExistingRow, a.actionDate, ListCellType::Date);
    m_pList->SetItemString(row, 1, a.actionTime, ListCellType::String);
    m_pList->SetItemString(row, 2, a.actionType, ListCellType::String);
    m_pList->SetItemString(row, 3, a.userId, ListCellType::String);
    // An existing row keeps its employee text. OnEdit relies on this when it passes an empty
    // employee.
    if (insert)
        m_pList->SetItemString(row, 4, employee, ListCellType::String);
    // The column is headed Open, so the closed flag is turned round: a closed action shows "No".
    m_pList->SetItemString(row, 5, a.closed ? QStringLiteral("No") : QStringLiteral("Yes"), ListCellType::String);
    m_pList->SetItemString(row, 6, FirstLine(a.narrative), ListCellType::String);
    // The id is the row's link to its stored action; editing, deleting, reassigning and printing
    // read it back. It travels as 32 unsigned bits.
    m_pList->SetItemData(row, static_cast<std::uint32_t>(a.id));
}

// Rebuilds the list from the database for the current filter. Rows are appended in the order read,
// so the sorting is done by the query, and any selection is lost.
void CDiaryActionPersonnelView::FillList()
{
    m_pList->DeleteAllItems();
    const CDiaryList list = ReadDiaryList(m_filter, m_today, GetSystemParameters());
    int row = 0;
    for (const CDiaryListRow& r : list.rows)
        SetRow(row++, r.action, r.employee, true);
    // Done before the message, so the buttons already match the list while the message box waits.
    EnableButtons();
    if (list.truncated)
        AfxMessageBox(kDiaryListStopped, MB_ICONINFORMATION);
}

void CDiaryActionPersonnelView::EnableButtons()
{
    // The test is for rows, not for a selection, so the handlers still have to cope with nothing
    // being selected.
    const bool rows = m_pList->GetItemCount() > 0;
    for (int id : {IDC_DELETE_ACTION, IDC_EDIT_ACTION, IDC_REASSIGN, IDC_SELECT})
        EnableItem(id, rows);
}

QList<int> CDiaryActionPersonnelView::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_pList->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no particular order. OnDelete needs ascending rows, as it walks
    // them backwards.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CDiaryActionPersonnelView::OnCommand(int id, int code)
{
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_FILTER:
            OnFilter();
            return true;
        case IDC_ADD_ACTION:
            OnAdd();
            return true;
        case IDC_EDIT_ACTION:
            OnEdit();
            return true;
        case IDC_DELETE_ACTION:
            OnDelete();
            return true;
        case IDC_REASSIGN:
            OnReassign();
            return true;
        case IDC_SELECT:
            OnSelect();
            return true;
        case IDC_EXIT:
            OnClose();
            return true;
        default:
            break;
        }
    }
    // Commands without a case go to the base class, among them the Print button, whose id is IDOK.
    return CBaseView::OnCommand(id, code);
}

void CDiaryActionPersonnelView::OnColumnClick(int column)
{
    // A second click on the same heading turns the order round, and another heading starts
    // ascending. Clicking Employee twice after Action Date gives ascending, then descending. The
    // comparison must come before LastClickedColumn is overwritten below.
    m_filter.ascending = column == LastClickedColumn() ? !m_filter.ascending : true;
    m_filter.sortColumn = column;
    LastClickedColumn() = column;
    FillList();
}

void CDiaryActionPersonnelView::OnFilter()
{
    CDiaryActionPersonnelFilterSheet sheet(this);
    sheet.m_datePage.m_today = m_today;
    sheet.SetFilter(m_filter);
    if (sheet.DoModal() != IDOK)
        return;
    // Reached after OK only, so a cancelled sheet leaves the filter and the list as they were.
    sheet.GetFilter(&m_filter);
    FillList();
}

void CDiaryActionPersonnelView::OnAdd()
{
    CDiaryActionSheet sheet(kAddActionTitle, this);
    sheet.SetMode(QStringLiteral("ADD"));
    // SaveAction runs only when the sheet was closed with OK. If it fails, the list stays
    // unchanged.
    if (sheet.DoModal() != IDOK || !sheet.SaveAction())
        return;
    // The row added is shown at the top, whatever the filter.
    const CDiaryAction& a = sheet.Action();
    // Inserting at 0 moves the other rows down. The next FillList puts the action in its sorted
    // place, or leaves it out if the filter does not select it.
    SetRow(0, a, ReadDiaryEmployeeText(a.empId), true);
    EnableButtons();
}

void CDiaryActionPersonnelView::OnEdit()
{
    // With several rows selected, just the first is edited.
    const int row = m_pList->GetFirstSelected();
    if (row < 0) {
        AfxMessageBox(kSelectLine);
        return;
    }
    CDiaryActionSheet sheet(kEditActionTitle, this);
    sheet.SetMode(QStringLiteral("EDIT"));
    // The action is loaded by its id instead of from the cells, which hold only the first line of
    // the narrative.
    if (!sheet.LoadAction(static_cast<long>(m_pList->GetItemData(row))))
        return;
    if (sheet.DoModal() != IDOK || !sheet.SaveAction())
        return;
    // The row is rewritten where it stands, even if the edit changed its sort position or took it
    // out of the filter; the next FillList settles that.
    SetRow(row, sheet.Action(), QString(), false);
}

void CDiaryActionPersonnelView::OnDelete()
{
    CWaitCursor wait;
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        AfxMessageBox(kSelectLine);
        return;
    }
    if (AfxMessageBox(kDeleteActionsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The ids are collected while the row numbers still fit the list, before any row is removed.
    QList<long> ids;
    for (int row : rows)
        ids << static_cast<long>(m_pList->GetItemData(row));
    QString error;
    if (!DeleteDiaryActionsById(ids, &error)) {
        AfxMessageBox(error, MB_ICONEXCLAMATION);
        return;
    }
    // Rows go from the bottom up, so the remaining numbers stay valid. For rows 1 and 3, removing
    // 1 first would turn row 3 into row 2.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        m_pList->DeleteItem(*it);
    EnableButtons();
}

void CDiaryActionPersonnelView::OnReassign()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        AfxMessageBox(kSelectLine);
        return;
    }
    CReassignActionDlg dialog(this);
    // With several rows the current user stays empty, which makes the dialog show the text for
    // multiple items.
    if (rows.size() == 1)
        dialog.m_strCurrentUser = m_pList->GetItemText(rows.first(), 3);
    if (dialog.DoModal() == IDOK) {
        CWaitCursor wait;
        QList<long> ids;
        for (int row : rows)
            ids << static_cast<long>(m_pList->GetItemData(row));
        QString error;
        if (!ReassignDiaryActions(ids, dialog.m_strNewUser, &error))
            AfxMessageBox(error, MB_ICONEXCLAMATION);
    }
    // The list is read again after OK, Cancel or an error alike. A reassigned action may no longer
    // belong under the filter's user.
    FillList();
}

void CDiaryActionPersonnelView::OnSelect()
{
    CWaitCursor wait;
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        AfxMessageBox(kSelectLine);
        return;
    }
    // One message covers all unlinked rows of a selection, so the user is not stopped at each of
    // them.
    bool toldNotLinked = false;
    int opened = 0;
    for (int row : rows) {
        // Only windows really opened count towards the limit. With twelve linked rows selected and
        // their employees present, the first ten open and the last two are passed over.
        if (opened >= kMaxEmployeeWindows)
            break;
        const QString employee = m_pList->GetItemText(row, 4);
        if (employee.isEmpty()) {
            if (!toldNotLinked)
                AfxMessageBox(kActionNotLinked, MB_ICONEXCLAMATION);
            toldNotLinked = true;
            continue;
        }
        // The cell reads like "1 - Ann Ash"; the part before " -" is the employee's number, here
        // 1.
        const long empId = employee.section(QStringLiteral(" -"), 0, 0).toLong();
        // The employee is looked up again because the list may have been read some time ago and
        // the record may be gone since.
        if (ReadDiaryEmployeeText(empId).isEmpty()) {
            AfxMessageBox(kEmployeeGone.arg(empId));
            continue;
        }
        // The action type picks the page to open the employee at; a type that is no system action
        // gives a null kind and passes -1.
        const CSystemActionKind* kind = SystemActionByType(m_pList->GetItemText(row, 2));
        OpenEmployee(empId, kind ? static_cast<int>(kind->pageCaptionId) : -1);
        ++opened;
    }
}

// ---- the printed diary -------------------------------------------------------------------------

QString CDiaryActionPersonnelView::EchoLines(int* count) const
{
    // One printed line goes into this list for each condition in force. The count returned must
    // equal the lines written, because WriteReport turns it into height.
    QStringList lines;
    const auto chosen = [](const QString& v) { return !v.isEmpty() && v != kDiaryAll; };
    if (chosen(m_filter.action))
        lines << QStringLiteral("#S#Action Type: ") + m_filter.action;
    if (chosen(m_filter.user))
        lines << QStringLiteral("#S#Actioned By: ") + m_filter.user;
    if (m_filter.empId != 0) {
        const QString employee = ReadDiaryEmployeeText(m_filter.empId);
        if (!employee.isEmpty())
            lines << QStringLiteral("#S#Employee: ") + employee;
    }
    if (m_filter.includeClosed)
        lines << QStringLiteral("#S#Including Closed Actions");
    if (m_filter.includeOverdue)
        lines << QStringLiteral("#S#Including Overdue Actions");
    const QString start = m_filter.startDate.trimmed();
    const QString end = m_filter.endDate.trimmed();
    if (!start.isEmpty() && !end.isEmpty())
        lines << QStringLiteral("#S#Actions from %1 until %2").arg(DayMonthYear(start), DayMonthYear(end));
    else if (!start.isEmpty())
        lines << QStringLiteral("#S#Actions from %1").arg(DayMonthYear(start));
    else if (!end.isEmpty())
        lines << QStringLiteral("#S#Actions up to %1").arg(DayMonthYear(end));
    // Sort columns outside 1 to 5, the Notes column among them, are described as Action Date
    // order.
    const int sort = m_filter.sortColumn >= 1 && m_filter.sortColumn <= 5 ? m_filter.sortColumn : 0;
    lines << QStringLiteral("#S#Listed in %1 %2 order")
                 .arg(m_filter.ascending ? QStringLiteral("ascending") : QStringLiteral("descending"),
                      QLatin1StringView(kSortCaptions[sort]));
    *count = static_cast<int>(lines.size());
    return lines.join(u'\n') + u'\n';
}

void CDiaryActionPersonnelView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // The report is written only when m_bRegenerate is set; otherwise printing just continues. If
    // writing fails, nothing is continued.
    if (m_bRegenerate && !WriteReport(pDC, pInfo))
        return;
    ContinuePrinting(pDC, pInfo);
}

void CDiaryActionPersonnelView::FitFontsToPage(CDC* pDC, int printableWidth, const QStringList& captions,
                                               const QStringList& notes)
{
    // The report's own sizes first: a later print starts from them again.
    const CReportFonts base;
    const std::pair<CReportFont*, const CReportFont*> fonts[] = {
        {&m_fontNormal, &base.normal},   {&m_fontBold, &base.bold},
        {&m_fontTotal, &base.total},     {&m_fontTitle, &base.title},
        {&m_fontSection, &base.section}, {&m_fontCaption, &base.caption},
        {&m_fontFooter, &base.footer},   {&m_fontCaptionLine, &base.captionLine},
    };
    for (const auto& [font, size] : fonts)
        *font = *size;
    // Checked after the reset above, so the fonts return to their own sizes even when there is
    // nothing to measure.
    if (captions.isEmpty() || printableWidth <= 0)
        return;
    // The notes column starts where the captions before it end (as the heading lays the
    // columns out); the widest piece of notes must end inside the paper.
    auto needed = [&] {
        // Each caption before the last adds its text width, padding included, plus one average
        // character. The last caption is Notes, whose start is being computed, so the loop stops
        // short of it.
        pDC->SelectFont(m_fontCaption);
        const int aw = pDC->GetAverageCharWidth();
        int x = 1;
        for (qsizetype i = 0; i + 1 < captions.size(); ++i)
            x += aw + pDC->GetTextWidth(captions[i]);
        pDC->SelectFont(m_fontNormal);
        int widest = 0;
        for (const QString& piece : notes)
            widest = std::max(widest, pDC->GetTextWidth(piece));
        return x + widest;
    };
    // A wide diary is printed smaller, every font alike, until the notes fit.
    for (int width = needed(); width > printableWidth && m_fontNormal.height > 40; width = needed()) {
        // A width of 1200 on 1000 printable gives a scale of 0.833, so a height of 100 becomes 83.
        // The 0.98 cap makes each pass shrink the normal font, so the loop ends; the 0.5 floor
        // prevents more than halving at once. It also stops at a normal height of 40, even if the
        // notes are still too wide.
        const double scale = std::max(0.5, std::min(0.98, double(printableWidth) / width));
        for (const auto& [font, size] : fonts) {
            Q_UNUSED(size);
            font->height = std::max(20, int(font->height * scale));
        }
    }
}

bool CDiaryActionPersonnelView::WriteReport(CDC* pDC, CPrintInfo* pInfo)
{
    const QString titles = QStringLiteral("#T#") + ReportCompanyName() + QStringLiteral("\n#T#Kestro Personnel Action Diary\n\n");
    // The same text serves as the printed heading and, split at its commas, as the column widths
    // for FitFontsToPage, so both work from the same padding.
    const QString captions = Caption("Action Date", 0) + Caption("Action Time", 0) + Caption("Action", 52)
        + Caption("Actioned By", 22) + Caption("Employee", 51) + Caption("Open", 0) + Caption("Notes", 123);
    const QString heading = QStringLiteral("\n#C#") + captions + u'\n';

    // The notes whole, read once for the listed actions, and cut into their printed pieces.
    QList<long> ids;
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        ids << static_cast<long>(m_pList->GetItemData(row));
    const QHash<long, QString> notes = ReadDiaryNarratives(ids);
    QList<QStringList> wrapped;
    QStringList allPieces;
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        // ids was filled in row order, so ids[row] belongs to this row. An action without stored
        // notes gives an empty text and therefore no pieces.
        wrapped << WrapDiaryNotes(notes.value(ids[row]));
        allPieces << wrapped.last();
    }
    // The fonts are fitted before the report begins; the line heights used for paging are read
    // after that.
    FitFontsToPage(pDC, pInfo->m_rectDraw.right - pInfo->m_rectDraw.left, captions.split(u',', Qt::SkipEmptyParts), allPieces);

    CReportWriter* file = BeginReport(pDC, pInfo);
    if (!file)
        return false;
    const int T = m_nTitleLineHeight;
    const int L = m_nLineHeight;
    const int C = m_nCaptionLineHeight;
    const int S = m_nSectionLineHeight;
    const int reserve = 4 * m_nFooterLineHeight;
    int echoes = 0;
    const QString echo = EchoLines(&echoes);
    WriteText(file, titles + echo + heading);
    // The height of the text just written: two title lines, a blank line after them and one before
    // the captions, the caption line, and the echo lines. Changing titles or heading means
    // changing this sum.
    file->SetY(2 * T + 2 * L + C + echoes * S);
    // Later pages repeat the titles and captions without the filter's echo lines, so their header
    // height leaves those out.
    file->SetRepeatHeader(titles + heading, 2 * T + 2 * L + C);

    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        file->BreakPageIfFull(L, reserve);
        QString line = QStringLiteral("#L#~");
        // Columns 0 to 5 come from the list. The seventh cell is added below from the wrapped
        // notes, not from the list's first line.
        for (int column = 0; column <= 5; ++column)
            line += CleanReportCell(m_pList->GetItemText(row, column)) + u'|';
        const QStringList& pieces = wrapped[row];
        if (pieces.isEmpty()) {
            WriteText(file, line + QStringLiteral("|\n"));
            file->AddHeight(L);
            continue;
        }
        for (int i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                file->BreakPageIfFull(L, reserve);
                // Six bars close six empty cells, so a continued piece of notes lands in the Notes
                // column.
                line = QStringLiteral("#L#||||||");
            }
            WriteText(file, line + CleanReportCell(pieces[i]) + QStringLiteral("|\n"));
            // Each line written is matched by its height, which the next BreakPageIfFull depends
            // on.
            file->AddHeight(L);
        }
    }
    return EndReport(pInfo);
}

#include "moc_DiaryView.cpp"
