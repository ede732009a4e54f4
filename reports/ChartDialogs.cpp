/*
 * Drives every chart options dialog from its CChartDlgSpec, which decides what controls are made,
 * what fields are exchanged and what statements are prepared. Opening a dialog resets its fields
 * and refills its lists. OK validates through DoDataExchange, then BuildStatements turns the
 * ethnic ticks and the cut-off ages into counting queries before the dialog closes. The SQL itself
 * is put together by the chart rules. A control left out by the spec does not exist, so code that
 * reaches for an optional list tests for null first.
 */
#include "ChartDialogs.h"

#include "framework/AppControls.h"
#include "framework/CalendarDlg.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/TabSets.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/MessageBox.h"
#include "reportengine/ReportView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Stays null until SetToday gives it a date; while it is null or invalid, Today() follows the
// system clock.
QDate g_chartToday;

const QString kChartInvalidDate = QStringLiteral("Invalid date.");
const QString kAgeHelpText = QStringLiteral("Use the text box and buttons to construct a list of ages.\n\nThese will act as the "
                                            "upper bounds in each group of ages on the report.");

// The date comes first and OK and Cancel last whatever the spec holds. A section the spec leaves
// out creates no control, so looking up its id later finds nothing.
std::vector<CControlSpec> ChartControls(const CChartDlgSpec& spec)
{
    using Dlg = CChartOptionsDlg;
    std::vector<CControlSpec> controls{CControlSpec(-1, ControlKind::Group, QStringLiteral("Selection Criteria:"))};
    for (CControlSpec& c : CReportView::ReportDateControls(QStringLiteral("&Report Date:")))
        controls.push_back(std::move(c));
    if (spec.choices) {
        controls.emplace_back(-1, ControlKind::Static, QStringLiteral("&Department:"));
        controls.emplace_back(Dlg::IDC_DEPT, ControlKind::ComboList, QString(), ControlOptions{.sort = true});
        controls.emplace_back(-1, ControlKind::Static, QStringLiteral("&Location:"));
        controls.emplace_back(Dlg::IDC_LOC, ControlKind::ComboList, QString(), ControlOptions{.sort = true});
    }
    if (spec.ethnic) {
        controls.emplace_back(-1, ControlKind::Static, QStringLiteral("&Select Ethnic categories:"));
        controls.emplace_back(Dlg::IDC_ETHNIC, ControlKind::Custom, QString(), ControlOptions{}, [](QWidget* parent) {
            auto* list = new CCheckListBox(parent);
            list->setSortingEnabled(true);
            list->setMinimumHeight(120);
            return list;
        });
    }
    if (!spec.levelGroup.isEmpty()) {
        controls.emplace_back(-1, ControlKind::Group, spec.levelGroup);
        // The three radios must stay together and in this order: DDX_Radio counts from the first
        // of the group, and the resulting 0, 1 or 2 goes to TwoValueQuery as its level.
        controls.emplace_back(Dlg::IDC_LEVEL_COMPANY, ControlKind::Radio, QStringLiteral("C&ompany"),
                              ControlOptions{.group = true});
        controls.emplace_back(Dlg::IDC_LEVEL_DEPT, ControlKind::Radio, QStringLiteral("&Department"));
        controls.emplace_back(Dlg::IDC_LEVEL_LOC, ControlKind::Radio, QStringLiteral("&Location"));
    }
    if (spec.ages) {
        // The dialog's own caption "Age Cut-off Points:" names the age typed and the list it
        // builds: it stands beside the age, with "<<" that adds it, over the list and ">>".
        controls.emplace_back(-1, ControlKind::Static, QStringLiteral("Age Cut-off Points:"));
        controls.emplace_back(Dlg::IDC_AGE, ControlKind::Custom, QString(), ControlOptions{}, [](QWidget* parent) {
            auto* edit = new QLineEdit(parent);
            // At most two digits can be typed, so an age read from this box lies between 0 and 99.
            // An empty box reads as 0, which OnAddAge refuses.
            edit->setMaxLength(2);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
            return edit;
        });
        controls.emplace_back(Dlg::IDC_ADD_AGE, ControlKind::Custom, QString(), ControlOptions{}, [](QWidget* parent) {
            auto* button = new QPushButton(QStringLiteral("<<"), parent);
            button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("<<<")) + 32);
            button->setToolTip(QStringLiteral("Add the age to the list"));
            return button;
        });
        controls.emplace_back(Dlg::IDC_AGES, ControlKind::ListBox, QString(), ControlOptions{.multiSelect = true});
        controls.emplace_back(Dlg::IDC_REMOVE_AGES, ControlKind::Custom, QString(), ControlOptions{}, [](QWidget* parent) {
            auto* button = new QPushButton(QStringLiteral(">>"), parent);
            // Measured on the same text as the "<<" button, so that both come out equally wide.
            button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("<<<")) + 32);
            button->setToolTip(QStringLiteral("Take the selected ages off the list"));
            return button;
        });
        controls.emplace_back(-1, ControlKind::Custom, QString(), ControlOptions{},
                              [](QWidget* parent) { return NewNoteText(parent, kAgeHelpText); });
    }
    controls.emplace_back(IDOK, ControlKind::DefButton, QStringLiteral("OK"));
    controls.emplace_back(IDCANCEL, ControlKind::Button, QStringLiteral("Cancel"));
    return controls;
}

} // namespace

// The controls have to be added before GetDlgItem can find them and pair each edit box with its
// button.
CChartOptionsDlg::CChartOptionsDlg(const CChartDlgSpec& spec, QWidget* parent) : CDialog(parent), m_spec(spec)
{
    setWindowTitle(spec.caption);
    AddControls(ChartControls(spec));
    CReportView::AttachCalendarButton(this, GetDlgItem(IDC_REPORT_DATE), GetDlgItem(IDC_REPORT_DATE_CALENDAR));
    if (spec.ages) {
        // "<<" beside the age it adds to the list.
        CReportView::AttachCalendarButton(this, GetDlgItem(IDC_AGE), GetDlgItem(IDC_ADD_AGE));
    }
}

void CChartOptionsDlg::SetToday(const QDate& today)
{
    g_chartToday = today;
}

QDate CChartOptionsDlg::Today()
{
    return g_chartToday.isValid() ? g_chartToday : QDate::currentDate();
}

CCheckListBox* CChartOptionsDlg::EthnicList() const
{
    return Item<CCheckListBox>(IDC_ETHNIC);
}

// Does nothing in a dialog without the combo box, so OnInitDialog can call it whatever the spec.
// Empty codes are skipped, since kBlankChoice is offered for them.
void CChartOptionsDlg::FillChoice(int id, const QString& sql)
{
    auto* combo = Item<QComboBox>(id);
    if (!combo)
        return;
    combo->clear();
    // Every code is offered, whatever the user's access: the access limits what is counted.
    CReportView::RunQuery(sql, {}, [combo](const CReportRow& q) {
        if (!q.Text(0).isEmpty())
            combo->addItem(q.Text(0));
    });
    // Both go in at row 0, so the later one ends on top: kAllChoice, then kBlankChoice, then the
    // codes. Selecting row 0 as the default relies on this.
    combo->insertItem(0, kBlankChoice);
    combo->insertItem(0, kAllChoice);
    combo->setCurrentIndex(0);
    if (id == IDC_DEPT || id == IDC_LOC)
        WithholdHiddenChoice(combo, QStringLiteral("Employee"),
                             id == IDC_DEPT ? QStringLiteral("DeptCode") : QStringLiteral("LocCode"));
}

// The base class's own initialisation comes last, so that it finds the fields and the lists
// already set up.
bool CChartOptionsDlg::OnInitDialog()
{
    // Every option is reset each time the dialog opens.
    m_strDate = DbDate::OfDay(Today());
    m_strDept.clear();
    m_strLoc.clear();
    m_nLevel = 0;
    m_arrLabels.clear();
    m_arrSql.clear();
    FillChoice(IDC_DEPT, QStringLiteral("SELECT [DeptCode] FROM [v-dept] ORDER BY [DeptCode]"));
    FillChoice(IDC_LOC, QStringLiteral("SELECT [LocCode] FROM [v-loc] ORDER BY [LocCode]"));
    if (CCheckListBox* list = EthnicList()) {
        list->clear();
        // A temporary list takes the table's values and AddString carries each into the check
        // list. It has no parent and is destroyed at the end of the block.
        QListWidget codes;
        FillListFromTable(QStringLiteral("[v-ethnic]"), &codes);
        for (int i = 0; i < codes.count(); ++i)
            list->AddString(codes.item(i)->text());
        list->sortItems();
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            // With kBlankChoice and British unticked and the rest ticked, EthnicCondition yields 1
            // for employees who are British or have no category, and 0 for the others.
            list->SetCheck(i, text == kBlankChoice || text == QLatin1StringView("British") ? 0 : 1);
        }
    }
    if (auto* ages = Item<QListWidget>(IDC_AGES)) {
        ages->clear();
        // Must be ascending and without repeats, as OnAddAge and AgeBounds rely on that. These
        // five ages give seven bands: the blank one, "< 25", four between neighbours, and "> 65".
        ages->addItems(
            {QStringLiteral("25"), QStringLiteral("35"), QStringLiteral("45"), QStringLiteral("55"), QStringLiteral("65")});
    }
    if (auto* age = Item<QLineEdit>(IDC_AGE))
        age->clear();
    return CDialog::OnInitDialog();
}

// Exchanges only the fields whose controls the spec created. The checks on saving follow the DDX
// calls because they work on the values just read.
void CChartOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    if (m_spec.choices) {
        DDX_CBString(pDX, IDC_DEPT, m_strDept);
        DDX_CBString(pDX, IDC_LOC, m_strLoc);
    }
    if (!m_spec.levelGroup.isEmpty())
        DDX_Radio(pDX, IDC_LEVEL_COMPANY, m_nLevel);
    DDX_Date(pDX, IDC_REPORT_DATE, m_strDate, kChartInvalidDate, true, true);
    if (pDX->m_bSaveAndValidate) {
        // Ten characters are the length of yyyy-mm-dd, so anything after the day is dropped.
        m_strDate = m_strDate.left(10);
        // DDX_Radio gives -1 when no button is chosen; that is taken as company level.
        if (m_nLevel < 0)
            m_nLevel = 0;
        // Without cut-offs AgeBounds would produce the single band "> 0", so an empty list fails
        // the exchange. The edit box is named before Fail is called, so that the failure belongs
        // to it.
        if (m_spec.ages && Ages().isEmpty()) {
            AfxMessageBox(kNoAgeCutOffsMessage, MB_ICONEXCLAMATION);
            pDX->PrepareEditCtrl(IDC_AGE);
            pDX->Fail();
        }
    }
}

// The list is the only store of the ages, so it is read afresh on each call. Its entries come from
// OnInitDialog or OnAddAge and are plain numbers; without the list the result is empty.
QList<int> CChartOptionsDlg::Ages() const
{
    QList<int> ages;
    if (const auto* list = Item<QListWidget>(IDC_AGES))
        for (int i = 0; i < list->count(); ++i)
            ages << list->item(i)->text().toInt();
    return ages;
}

// A refused age stays in the box with the focus on it, ready to be corrected; the box is cleared
// only once the age is in the list.
void CChartOptionsDlg::OnAddAge()
{
    auto* edit = Item<QLineEdit>(IDC_AGE);
    auto* list = Item<QListWidget>(IDC_AGES);
    if (!edit || !list)
        return;
    const int age = edit->text().toInt();
    if (age <= 0) {
        AfxMessageBox(kAgeNotAboveZeroMessage, MB_ICONEXCLAMATION);
        edit->setFocus();
        return;
    }
    // Kept as the number, so that "05" and "5" are one age.
    const QList<int> ages = Ages();
    if (ages.contains(age)) {
        AfxMessageBox(kAgeInListMessage, MB_ICONEXCLAMATION);
        edit->setFocus();
        return;
    }
    // Stops at the first larger age, which keeps the list ascending: 30 against 25, 35, 45 goes in
    // at row 1, and 70 goes to the end. Numbers are compared because as text "5" would sort after
    // "25".
    int row = 0;
    while (row < ages.size() && ages[row] < age)
        ++row;
    list->insertItem(row, QString::number(age));
    edit->clear();
}

// Works from the last row up, because taking a row shifts the ones below it and a forward loop
// would skip some. takeItem hands the item over to the caller, hence the delete. The list may be
// emptied here; OK then refuses it.
void CChartOptionsDlg::OnRemoveAges()
{
    auto* list = Item<QListWidget>(IDC_AGES);
    if (!list)
        return;
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->item(i)->isSelected())
            delete list->takeItem(i);
}

// Returns true for the clicks it deals with itself. Other notifications and ids, OK and Cancel
// among them, go on to the base class.
bool CChartOptionsDlg::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case IDC_REPORT_DATE_CALENDAR: {
        CCalendarDlg dialog(this);
        dialog.AttachEdit(Item<CMaskEdit>(IDC_REPORT_DATE), true);
        dialog.DoModal();
        return true;
    }
    case IDC_ADD_AGE:
        OnAddAge();
        return true;
    case IDC_REMOVE_AGES:
        OnRemoveAges();
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

// When the exchange fails the dialog stays open and nothing is built. The statements are made
// before EndDialog, so they are complete by the time the dialog has closed.
void CChartOptionsDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    BuildStatements();
    EndDialog(IDOK);
}

// With neither ethnic nor ages in the spec no statement is prepared, and the dialog hands over
// only its fields. An ethnic dialog fills either m_strSql or the company and level pair, depending
// on whether it offers department and location.
void CChartOptionsDlg::BuildStatements()
{
    if (m_spec.ethnic) {
        std::vector<std::pair<QString, bool>> entries;
        if (CCheckListBox* list = EthnicList())
            for (int i = 0; i < list->count(); ++i)
                entries.emplace_back(list->item(i)->text(), list->GetCheck(i) != 0);
        const CChartCondition condition = EthnicCondition(entries);
        if (m_spec.choices) {
            m_strSql = TwoValueQuery(condition, ChartEmployees(m_strDate, m_strDept, m_strLoc));
        } else {
            m_strCompanySql = TwoValueQuery(condition, ChartEmployees(m_strDate));
            // The dialog object is reused through the run, so company level stores an empty query;
            // otherwise the level statement of an earlier OK would remain.
            m_strLevelSql = m_nLevel == 0 ? CChartQuery() : TwoValueQuery(condition, ChartEmployees(m_strDate), m_nLevel);
        }
    }
    if (m_spec.ages) {
        m_arrSql.clear();
        m_arrLabels.clear();
        // Ages are measured back from Today(), while the employees counted are those in post on
        // the report date. Query and label are added together, so one index serves both lists.
        for (const CAgeBand& band : AgeBands(Ages(), Today(), ChartEmployees(m_strDate, m_strDept, m_strLoc))) {
            m_arrSql.push_back(band.query);
            m_arrLabels << band.label;
        }
    }
}

// The variadic tail lets the commas between the initialisers through, and these must follow the
// member order of CChartDlgSpec. IDD resolves to the enum of the class named, as the body belongs
// to its member. The function is static because the constructor needs the spec before the dialog
// exists.
#define KESTRO_CHART_DIALOG_SPEC(Class, ...)                                                                                     \
    const CChartDlgSpec& Class::DlgSpec()                                                                                        \
    {                                                                                                                            \
        static const CChartDlgSpec spec{__VA_ARGS__};                                                                            \
        return spec;                                                                                                             \
    }

// Each dialog sets either choices or levelGroup, and BuildStatements tells the two ethnic dialogs
// apart by that. Members not named keep their defaults, off or empty.
KESTRO_CHART_DIALOG_SPEC(CChartGenderMixDlg, .idd = IDD, .caption = QStringLiteral("Gender Mix Chart"), .choices = true)
KESTRO_CHART_DIALOG_SPEC(CChartGenderMixDeptLocDlg, .idd = IDD, .caption = QStringLiteral("Gender Mix by Dept/Loc Chart"),
                         .levelGroup = QStringLiteral("Analysis Level:"))
KESTRO_CHART_DIALOG_SPEC(CChartDisabledDlg, .idd = IDD, .caption = QStringLiteral("Disabled Representation Chart"),
                         .choices = true)
KESTRO_CHART_DIALOG_SPEC(CChartDisabledDeptLocDlg, .idd = IDD,
                         .caption = QStringLiteral("Disabled Representation by Dept/Loc Chart"),
                         .levelGroup = QStringLiteral("Analysis Level:"))
KESTRO_CHART_DIALOG_SPEC(CChartEthnicDeptLocDlg, .idd = IDD, .caption = QStringLiteral("Ethnic Representation by Dept/Loc Chart"),
                         .levelGroup = QStringLiteral("Report Level:"), .ethnic = true)
KESTRO_CHART_DIALOG_SPEC(CChartEthnicDlg, .idd = IDD, .caption = QStringLiteral("Ethnic Representation Chart"), .choices = true,
                         .ethnic = true)
KESTRO_CHART_DIALOG_SPEC(CChartEthnicMixDlg, .idd = IDD, .caption = QStringLiteral("Ethnic Mix Chart"), .choices = true)
KESTRO_CHART_DIALOG_SPEC(CChartAgeDlg, .idd = IDD, .caption = QStringLiteral("Age Profile Chart"), .choices = true, .ages = true)
