/*
 * Edits one control descriptor in a tabbed dialog. The pages copy the descriptor into their
 * widgets or read it on activation, and the data goes back only when OK is pressed. On the General
 * page visibility carries meaning: activation shows the controls that suit the descriptor's kind,
 * and OK stores blanks or defaults for most of those left hidden. The column list needs the
 * database, so it is read the first time its tab is opened, and the sheet leaves the descriptor's
 * ordinal alone if that never happened.
 */
#include "DynPropSheet.h"

#include "ColumnTypes.h"
#include "DynODBC.h"
#include "designer/DesignerLogging.h"
#include "framework/AppDatabase.h"
#include "framework/ListCtrlEX.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kItemsHelp =
    QStringLiteral("Enter the list items that will appear in the list box. Enter CTRL+CARRIAGE RETURN at the end of each line, "
                   "including the last line. ");

// OnSetActive hides all of these before showing the ones it wants. The min and max pairs are not
// listed because they are created hidden and OnSetActive never shows them.
constexpr int kPage1Ids[] = {IDC_DYN_CAPTION,   IDC_DYN_CAPTION_LABEL, IDC_DYN_MASK,       IDC_DYN_MASK_LABEL,
                             IDC_DYN_MULTILINE, IDC_DYN_CHAR,          IDC_DYN_DATE,       IDC_DYN_DECIMAL,
                             IDC_DYN_ITEMS,     IDC_DYN_ITEMS_LABEL,   IDC_DYN_ITEMS_HELP, IDC_DYN_VISIBLE,
                             IDC_DYN_TABORDER,  IDC_DYN_TABORDER_LABEL};

} // namespace

// Uses one closed set for both texts. With 5 columns in the first text, column 2 of the second
// gets ordinal 7. A column that is left out still uses up its number, so list positions and
// ordinals can differ.
std::vector<CDynFieldRow> ListBindableColumns(const QString& sql1, const QString& sql2, const QStringList& hidden)
{
    std::vector<CDynFieldRow> rows;
    // Only the columns are wanted: the texts are described, not read.
    CDynODBC set(CAppDatabase::Get(true));
    set.Describe(sql1);
    // Taken before the second Describe, after which the set reports the columns of the other text.
    const int first = set.GetColumnCount();
    for (int i = 0; i < first; ++i) {
        const CDynField& f = set.GetFieldInfo(i);
        // The field name carries square brackets, so PlainName of it is what gets compared with
        // the hidden names, ignoring case. The row keeps the name as the set gave it.
        if (!IsSecretColumn(f.m_strTable, f.m_strName) && !hidden.contains(PlainName(f.m_strName), Qt::CaseInsensitive))
            rows.push_back({i, f.m_strName});
    }
    if (!sql2.isEmpty()) {
        set.Describe(sql2);
        for (int i = 0; i < set.GetColumnCount(); ++i) {
            const CDynField& f = set.GetFieldInfo(i);
            if (!IsSecretColumn(f.m_strTable, f.m_strName) && !hidden.contains(PlainName(f.m_strName), Qt::CaseInsensitive))
                rows.push_back({i + first, f.m_strName});
        }
    }
    return rows;
}

// ---- CDynPropPage1 ---------------------------------------------------------------

CDynPropPage1::CDynPropPage1(CDynPropSheet* sheet) : m_pSheet(sheet), m_table(this)
{
    setWindowTitle(QStringLiteral("General"));
    for (const CControlSpec& spec : {
             CControlSpec(IDC_DYN_CAPTION_LABEL, ControlKind::Static, QStringLiteral("&Label Text:")),
             CControlSpec(IDC_DYN_CAPTION, ControlKind::Edit, QString(), ControlOptions{.maxLength = 51}),
             CControlSpec(IDC_DYN_MASK_LABEL, ControlKind::Static, QStringLiteral("&Mask:")),
             CControlSpec(IDC_DYN_MASK, ControlKind::Edit, QString(), ControlOptions{.maxLength = 51}),
             CControlSpec(IDC_DYN_MULTILINE, ControlKind::Check, QStringLiteral("M&ulti Line")),
             CControlSpec(IDC_DYN_CHAR, ControlKind::Radio, QStringLiteral("&Char"), ControlOptions{.group = true}),
             CControlSpec(IDC_DYN_DATE, ControlKind::Radio, QStringLiteral("&Date")),
             CControlSpec(IDC_DYN_DECIMAL, ControlKind::Radio, QStringLiteral("D&ecimal")),
             CControlSpec(IDC_DYN_ITEMS_LABEL, ControlKind::Static, QStringLiteral("List &Box Items:")),
             CControlSpec(IDC_DYN_ITEMS, ControlKind::MultiEdit),
             CControlSpec(IDC_DYN_ITEMS_HELP, ControlKind::Static, kItemsHelp),
             CControlSpec(IDC_DYN_VISIBLE, ControlKind::Check, QStringLiteral("&Visible")),
             CControlSpec(IDC_DYN_TABORDER_LABEL, ControlKind::Static, QStringLiteral("&Tab Order:")),
             CControlSpec(IDC_DYN_TABORDER, ControlKind::Edit),
             CControlSpec(IDC_DYN_MIN_LABEL, ControlKind::Static, QStringLiteral("M&in:"), ControlOptions{.hidden = true}),
             CControlSpec(IDC_DYN_MIN, ControlKind::Edit, QString(), ControlOptions{.hidden = true}),
             CControlSpec(IDC_DYN_MAX_LABEL, ControlKind::Static, QStringLiteral("M&ax:"), ControlOptions{.hidden = true}),
             CControlSpec(IDC_DYN_MAX, ControlKind::Edit, QString(), ControlOptions{.hidden = true}),
         })
        m_table.Add(spec);
    // A plain text edit normally takes Tab as a character; with this setting Tab moves on to the
    // next control.
    if (auto* items = Item<QPlainTextEdit>(IDC_DYN_ITEMS)) {
        // Enter ends an item here rather than pressing OK; the items' own limit applies.
        items->setTabChangesFocus(true);
    }
    if (auto* help = Item<QLabel>(IDC_DYN_ITEMS_HELP))
        help->setWordWrap(true);

    // The sheet sets m_pData before it creates its pages, which this relies on. The widgets are
    // filled only here; later activations change visibility alone, so unsaved edits survive a
    // switch between tabs.
    const CDynCtrlData& d = *m_pSheet->m_pData;
    SetDlgItemText(IDC_DYN_CAPTION, d.Caption());
    SetDlgItemText(IDC_DYN_MASK, d.Mask());
    QString items = d.Items();
    // The descriptor's items may be separated by CR LF, while the edit box works with LF alone.
    // OnOK converts back.
    items.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    SetDlgItemText(IDC_DYN_ITEMS, items);
    CheckDlgButton(IDC_DYN_MULTILINE, d.MultiLine() ? 1 : 0);
    CheckDlgButton(IDC_DYN_VISIBLE, d.Visible() ? 1 : 0);
    // The value type is one letter: C, D or E. Any other letter leaves all three buttons
    // unchecked, and OnOK then stores C.
    CheckDlgButton(IDC_DYN_CHAR, d.ValueType() == 'C' ? 1 : 0);
    CheckDlgButton(IDC_DYN_DATE, d.ValueType() == 'D' ? 1 : 0);
    CheckDlgButton(IDC_DYN_DECIMAL, d.ValueType() == 'E' ? 1 : 0);
    SetDlgItemText(IDC_DYN_TABORDER, QString::number(d.TabOrder()));
}

// Starts from everything hidden, so the result depends only on the descriptor and not on an
// earlier activation. What is shown here also decides which values OnOK keeps.
void CDynPropPage1::OnSetActive()
{
    for (int id : kPage1Ids)
        ShowItem(id, false);
    const CDynCtrlData& d = *m_pSheet->m_pData;
    const int kind = d.Kind();
    const bool captioned = kind == CDynCtrlData::Label || kind == CDynCtrlData::GroupBox;
    ShowItem(IDC_DYN_VISIBLE, true);
    // A descriptor with a nonzero item id is not bound to a column here and offers only
    // visibility, tab order and, for a label or group box, its caption.
    if (d.ItemId() != 0) {
        m_pSheet->RemoveFieldsPage();
        if (captioned) {
            ShowItem(IDC_DYN_CAPTION_LABEL, true);
            ShowItem(IDC_DYN_CAPTION, true);
        }
    } else if (captioned) {
        m_pSheet->RemoveFieldsPage();
        ShowItem(IDC_DYN_CAPTION_LABEL, true);
        ShowItem(IDC_DYN_CAPTION, true);
    } else if (kind == CDynCtrlData::Edit) {
        for (int id : {IDC_DYN_MASK_LABEL, IDC_DYN_MASK, IDC_DYN_MULTILINE, IDC_DYN_CHAR, IDC_DYN_DATE, IDC_DYN_DECIMAL})
            ShowItem(id, true);
    } else if (kind == CDynCtrlData::ComboBox) {
        for (int id : {IDC_DYN_ITEMS_LABEL, IDC_DYN_ITEMS, IDC_DYN_ITEMS_HELP})
            ShowItem(id, true);
    }
    ShowItem(IDC_DYN_TABORDER_LABEL, true);
    ShowItem(IDC_DYN_TABORDER, true);
}

bool CDynPropPage1::OnOK()
{
    // The tab order is the one value that can be refused, so it is read before anything is
    // written. A refusal therefore leaves the descriptor untouched.
    CDataExchange dx(this, true);
    int tabOrder = 0;
    try {
        DDX_Text(&dx, IDC_DYN_TABORDER, tabOrder);
    } catch (const CUserException&) {
        return false;
    }
    // Asks isHidden, not isVisible: a control counts as shown unless it was hidden itself.
    // isVisible would also be false for the whole page while the other tab is in front, and OK
    // pressed there would blank the values.
    auto shown = [this](int id) {
        QWidget* w = GetDlgItem(id);
        return w && !w->isHidden();
    };
    CDynCtrlData& d = *m_pSheet->m_pData;
    d.SetCaption(shown(IDC_DYN_CAPTION) ? GetDlgItemText(IDC_DYN_CAPTION) : QString());
    QString items = shown(IDC_DYN_ITEMS) ? GetDlgItemText(IDC_DYN_ITEMS) : QString();
    // Reducing to LF first keeps an existing CR LF from becoming CR CR LF. "A\r\nB" turns into
    // "A\nB" and then "A\r\nB" again.
    items.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    items.replace(u'\n', QStringLiteral("\r\n"));
    d.SetItems(items);
    d.SetMask(shown(IDC_DYN_MASK) ? GetDlgItemText(IDC_DYN_MASK) : QString());
    d.SetMultiLine(shown(IDC_DYN_MULTILINE) && IsDlgButtonChecked(IDC_DYN_MULTILINE) == 1);
    // Needs no shown() test, since OnSetActive shows this box for each kind of control.
    d.SetVisible(IsDlgButtonChecked(IDC_DYN_VISIBLE) == 1);
    d.SetTabOrder(tabOrder);
    // C is the fallback: it is stored when Char is chosen and also when the radio buttons are
    // hidden.
    char type = 'C';
    if (shown(IDC_DYN_DATE) && IsDlgButtonChecked(IDC_DYN_DATE) == 1)
        type = 'D';
    else if (shown(IDC_DYN_DECIMAL) && IsDlgButtonChecked(IDC_DYN_DECIMAL) == 1)
        type = 'E';
    d.SetValueType(type);
    return true;
}

// ---- CDynPropPage2 ---------------------------------------------------------------

CDynPropPage2::CDynPropPage2(CDynPropSheet* sheet) : m_pSheet(sheet), m_table(this)
{
    setWindowTitle(QStringLiteral("Database Fields"));
    m_table.Add(CControlSpec(IDC_DYN_FIELDS, ControlKind::Custom, QString(), {},
                             [](QWidget* parent) { return new CListCtrlEX(parent); }));
    if (CListCtrlEX* list = List())
        list->SetColumns(QStringLiteral("Ordinal No.   ,Database Field                ,"));
}

CListCtrlEX* CDynPropPage2::List() const
{
    return qobject_cast<CListCtrlEX*>(m_table.Find(IDC_DYN_FIELDS));
}

// Fills the list once. The flag is set before the read, so a failed read is reported once and not
// repeated on later visits; the list then stays empty.
void CDynPropPage2::OnSetActive()
{
    if (m_bShown)
        return;
    m_bShown = true;
    CListCtrlEX* list = List();
    std::vector<CDynFieldRow> rows;
    try {
        rows = ListBindableColumns(m_pSheet->m_strSQL1, m_pSheet->m_strSQL2, m_pSheet->m_hiddenColumns);
    } catch (const CDBException& e) {
        qCWarning(lcDesigner).noquote() << "The user-defined fields could not be read:" << e.m_strError;
        AfxMessageBox(e.m_strError, MB_OK);
    }
    int selected = -1;
    for (const CDynFieldRow& row : rows) {
        const int at = list->GetItemCount();
        list->SetItemNumber(at, 0, row.ordinal, ListCellType::Number);
        list->SetItemString(at, 1, row.name, ListCellType::String);
        // The ordinal travels with the row because the row index cannot stand in for it: if column
        // 1 is left out, list row 1 holds ordinal 2.
        list->SetItemData(at, static_cast<std::uint32_t>(row.ordinal));
        if (row.ordinal == m_pSheet->m_pData->Ordinal())
            selected = at;
    }
    if (selected >= 0)
        list->SelectItem(selected);
}

// Stores the ordinal kept as the selected row's item data, or 0 when no row is selected. The list
// must have been filled first, which the sheet checks through WasShown.
bool CDynPropPage2::OnOK()
{
    const int row = List()->GetSelectedItem();
    m_pSheet->m_pData->SetOrdinal(row < 0 ? 0 : static_cast<int>(List()->GetItemData(row)));
    return true;
}

// ---- CDynPropSheet ---------------------------------------------------------------

CDynPropSheet::CDynPropSheet(CDynCtrlData* data, const QString& sql1, const QString& sql2, QWidget* parent)
    : CDialog(parent), m_pData(data), m_strSQL1(sql1), m_strSQL2(sql2)
{
    setWindowTitle(QStringLiteral("Control Properties"));
    AddControl(CControlSpec(IDC_DYN_TABS, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new QTabWidget(p); }));
    AddControl(CControlSpec(IDOK, ControlKind::DefButton, QStringLiteral("OK")));
    AddControl(CControlSpec(IDCANCEL, ControlKind::Button, QStringLiteral("Cancel")));
    // The base class lookup is named explicitly because this class's own GetDlgItem goes through
    // m_page1, which is still null here.
    m_tabs = qobject_cast<QTabWidget*>(CDialog::GetDlgItem(IDC_DYN_TABS));
    m_page1 = new CDynPropPage1(this);
    m_page2 = new CDynPropPage2(this);
    m_tabs->addTab(m_page1, m_page1->windowTitle());
    m_tabs->addTab(m_page2, m_page2->windowTitle());
    // Connected after the tabs are added, so adding the first tab activates nothing. Pages are
    // compared by pointer, not by index, because the second tab may be removed.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = m_tabs->widget(index);
        if (page == m_page1)
            m_page1->OnSetActive();
        else if (page == m_page2)
            m_page2->OnSetActive();
    });
}

CDynPropSheet::~CDynPropSheet() = default;

// Lets callers find a control by id wherever it lives: first page, second page, then the dialog
// itself. Controls of the second page are still found after its tab is removed.
QWidget* CDynPropSheet::GetDlgItem(int id) const
{
    if (QWidget* w = m_page1->GetDlgItem(id))
        return w;
    if (QWidget* w = m_page2->GetDlgItem(id))
        return w;
    return CDialog::GetDlgItem(id);
}

bool CDynPropSheet::OnInitDialog()
{
    m_tabs->setCurrentWidget(m_page1);
    // Called directly because the first page is normally current already, and selecting it again
    // emits no currentChanged.
    m_page1->OnSetActive();
    return true;
}

// An index without a tab is ignored, which includes 1 once the fields page has been removed.
void CDynPropSheet::SetActivePage(int index)
{
    if (index >= 0 && index < m_tabs->count())
        m_tabs->setCurrentIndex(index);
}

int CDynPropSheet::GetPageCount() const
{
    return m_tabs->count();
}

// May be called repeatedly; the tab is looked up each time. removeTab does not delete the page, so
// m_page2 stays valid.
void CDynPropSheet::RemoveFieldsPage()
{
    const int index = m_tabs->indexOf(m_page2);
    if (index >= 0)
        m_tabs->removeTab(index);
}

// A refusal by the first page keeps the dialog open. The second page is asked only if its tab was
// opened and still exists; otherwise its unfilled list has no selection and would overwrite the
// bound ordinal with 0.
void CDynPropSheet::OnOK()
{
    if (!m_page1->OnOK())
        return;
    if (m_page2->WasShown() && m_tabs->indexOf(m_page2) >= 0)
        m_page2->OnOK();
    EndDialog(IDOK);
}
