#include "OrgChartExports.h"

#include "reports/ReportRules.h"

#include "platform/ui/MessageBox.h"
#include "reportengine/ExportFileDialog.h"
#include "reportengine/PrivateFile.h"
#include "reportengine/ReportExporter.h"
#include "reportengine/ReportHost.h"
#include "reportengine/ReportPieces.h"
#include "session/ProfileSet.h"
#include "session/Session.h"

#include <QComboBox>
#include <QHash>
#include <QSet>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One current employee the user may see.
struct COrgPlusEmployee {
    long id = 0;
    QString name;
    QString dept;
    QString loc;
    long reportsTo = 0;
};

// The department or location test of the selection: "<<ALL>>" takes everyone, "<<BLANK>>"
// an empty (or blank) code, a code that code, compared without regard to case as the
// database compares it.
bool OrgPlusChoiceHolds(const QString& choice, const QString& code)
{
    if (choice == kAllChoice)
        return true;
    if (choice == kBlankChoice)
        return code.trimmed().isEmpty();
    return code.compare(choice, Qt::CaseInsensitive) == 0;
}

// The part of an access condition after " WHERE ", for use inside a select list.
QString OrgAccessCondition(CReportSql& access)
{
    access.Access();
    const QString where = access.Where();
    return where.isEmpty() ? QStringLiteral("1 = 1") : where.mid(QStringLiteral(" WHERE ").size());
}

const QString kOrgChartFilter = u"Comma-delimited Text (*.txt)|*.txt|"_s;

// The Save As step of both exports; an empty path when the user cancels.
QString OrgChartAskFile(QWidget* parent, const QString& title)
{
    CExportFileDialog dialog(false, u"TXT"_s, u"*.txt"_s, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kOrgChartFilter, parent);
    dialog.SetTitle(title);
    for (const int id : {int(CExportFileDialog::IDC_COLUMN_TITLES), int(CExportFileDialog::IDC_CRITERIA)})
        if (QWidget* box = dialog.GetDlgItem(id))
            box->setVisible(false);
    if (dialog.DoModal() != IDOK)
        return QString();
    return dialog.GetPathName();
}

// Whether the signed-on user's profile shows employees' jobs: a profile that hides the
// job history, or shows names only, hides which post anyone holds.
bool OrgChartJobsShown()
{
    return !ProfileHidesRowsOf(u"[e-jobs]");
}

// Whether it shows whom employees report to: a profile that hides the Work page hides the
// reporting chain, both the column and the order the walk writes the employees in.
bool OrgChartReportsToShown()
{
    return !ProfileHidesEmployeeColumn(u"[ReportsTo]");
}

} // namespace

QString OrgChartField(const QString& text, bool quoted)
{
    // A text a spreadsheet would evaluate gets an apostrophe first, as every export writes it.
    const bool formula = CReportExporter::StartsLikeAFormula(text);
    const bool needs =
        quoted || formula || text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!needs)
        return text;
    QString out = formula ? u'\'' + text : text;
    out.replace(u"\""_s, u"\"\""_s);
    return u'"' + out + u'"';
}

bool WriteOrgChartFile(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return WriteExportFile(path, bytes);
}

// ---- Employees --------------------------------------------------------------------------

QStringList OrgPlusLines(const COrgPlusOptions& options)
{
    // Every current employee the user may see, read once: the selection and the managers
    // it climbs to. A manager the user may not see is one not found. A profile that hides
    // the reporting chain gets the file without it, as with the box unticked.
    const bool reportsToShown = options.reportsTo && OrgChartReportsToShown();
    CReportSql sql;
    sql.And(kNotLeftCondition);
    sql.Access();
    QList<COrgPlusEmployee> employees;
    QHash<long, qsizetype> byId;
    CReportView::RunQuery(u"SELECT [empid], [Firstname], [Surname], [DeptCode], [LocCode], "_s
                              + (reportsToShown ? u"[ReportsTo]"_s : u"0"_s) + u" FROM [Employee]"_s + sql.Where()
                              + u" ORDER BY [empid]"_s,
                          sql.Values(), [&](const CReportRow& q) {
                              COrgPlusEmployee e;
                              e.id = long(q.Int(0));
                              e.name = q.Text(1) + u' ' + q.Text(2);
                              e.dept = q.Text(3);
                              e.loc = q.Text(4);
                              e.reportsTo = long(q.Int(5));
                              byId.insert(e.id, employees.size());
                              employees << e;
                          });

    // The current job title of each employee: the earliest current job when there are several.
    // A profile that hides employees' jobs gets no titles at all.
    const bool jobTitles = options.jobTitles && OrgChartJobsShown();
    QHash<long, QString> titles;
    if (jobTitles) {
        CReportView::RunQuery(u"SELECT [e-jobs].[empid], [e-jobs].[position] FROM [e-jobs] WHERE "_s
                                  + CurrentJobCondition(u"[e-jobs]"_s) + u" ORDER BY [e-jobs].[empid], [e-jobs].[datefrom]"_s,
                              CurrentJobValues(options.today), [&](const CReportRow& q) {
                                  const long id = long(q.Int(0));
                                  if (!titles.contains(id))
                                      titles.insert(id, q.Text(1));
                              });
    }

    QStringList lines;
    QStringList header{u"Employee ID"_s};
    if (reportsToShown)
        header << u"Reports To"_s;
    header << u"Name"_s;
    if (jobTitles)
        header << u"Post"_s;
    lines << header.join(u',');

    const auto inSelection = [&](const COrgPlusEmployee& e) {
        return OrgPlusChoiceHolds(options.dept, e.dept) && OrgPlusChoiceHolds(options.loc, e.loc);
    };
    QSet<long> written;
    QSet<long> climbing; // the chain being written: a link back into it closes a loop
    const auto writeLine = [&](const COrgPlusEmployee& e, const QString& reportsTo) {
        written.insert(e.id);
        QStringList fields{QString::number(e.id)};
        if (reportsToShown)
            fields << reportsTo;
        fields << OrgChartField(e.name, true);
        if (jobTitles)
            fields << (titles.contains(e.id) ? OrgChartField(titles.value(e.id), true) : QString());
        lines << fields.join(u',');
    };
    // Whether the manager is written (now or before); their own managers first.
    std::function<bool(long)> writeManager = [&](long id) {
        if (written.contains(id))
            return true;
        if (climbing.contains(id) || !byId.contains(id))
            return false;
        const COrgPlusEmployee& manager = employees.at(byId.value(id));
        climbing.insert(id);
        QString reportsTo;
        if (inSelection(manager) && manager.reportsTo != 0 && writeManager(manager.reportsTo))
            reportsTo = QString::number(manager.reportsTo);
        climbing.remove(id);
        writeLine(manager, reportsTo);
        return true;
    };

    for (const COrgPlusEmployee& e : employees) {
        if (!inSelection(e) || written.contains(e.id))
            continue;
        QString reportsTo;
        if (reportsToShown && e.reportsTo != 0) {
            climbing.insert(e.id);
            if (writeManager(e.reportsTo))
                reportsTo = QString::number(e.reportsTo);
            climbing.remove(e.id);
        }
        writeLine(e, reportsTo);
    }
    return lines;
}

CRepOrgPlus::CRepOrgPlus(QWidget* parent) : CReportView({IDD, u"Export Organisation Chart"_s}, parent)
{
    AddControls({{-1, ControlKind::Static,
                  u"This option allows you to export your employee details ready for importing into an organisation charting "
                  "product which accepts comma-delimited records."_s}});
    AddControls(ChoiceControls());
    AddControls({
        {IDC_JOB_TITLES, ControlKind::Check, u"Export &Job Titles"_s},
        {IDC_REPORTS_TO, ControlKind::Check, u"E&xport Reports To"_s},
        {IDC_EXPORT_RUN, ControlKind::DefButton, u"&Export"_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
}

// The form exports only; it writes no report.
void CRepOrgPlus::WriteReport(CReportTable&)
{
}

bool CRepOrgPlus::OnCommand(int id, int code)
{
    if (id == IDC_EXPORT_RUN && code == BN_CLICKED) {
        OnExport();
        return true;
    }
    if (id == IDOK || id == ID_FILE_PRINT || id == ID_FILE_PRINT_PREVIEW)
        return true; // nothing to print
    return CReportView::OnCommand(id, code);
}

void CRepOrgPlus::OnExport()
{
    const QString path = OrgChartAskFile(this, u"Export Org Plus Data"_s);
    if (path.isEmpty())
        return;
    CWaitCursor wait;
    const QStringList lines =
        OrgPlusLines({DeptChoice(), LocChoice(), IsChecked(IDC_JOB_TITLES), IsChecked(IDC_REPORTS_TO), Today()});
    if (!WriteOrgChartFile(path, lines)) {
        AfxMessageBox(kCannotOpenExportFile, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox(kOrgPlusDone, MB_OK);
}

// ---- Posts ------------------------------------------------------------------------------

std::optional<QStringList> PostOrgLines(const CPostOrgOptions& options)
{
    struct CPost {
        QString key;
        QString reportsTo;
        qint64 number = 0;
        qint64 shares = 0;
    };
    QList<CPost> posts;
    QHash<QString, qsizetype> byKey;           // folded key: posts match as the database compares
    QHash<QString, QList<qsizetype>> children; // folded superior's key
    QString seniorKey;
    CReportView::RunQuery(u"SELECT [keyfield], [reportsto], [number], [shares] FROM [v-position] ORDER BY [keyfield]"_s, {},
                          [&](const CReportRow& q) {
                              CPost post{q.Text(0), q.Text(1), q.Int(2), q.Int(3)};
                              const qsizetype at = posts.size();
                              byKey.insert(post.key.toCaseFolded(), at);
                              if (post.reportsTo.trimmed().isEmpty()) {
                                  if (seniorKey.isNull())
                                      seniorKey = post.key;
                              } else {
                                  children[post.reportsTo.toCaseFolded()] << at;
                              }
                              posts << post;
                          });
    if (seniorKey.isNull())
        return std::nullopt;

    // Current holders in [EmpID] order; the name only of those the user may see. A profile
    // that hides which post anyone holds gets no holder column's content, neither a name nor
    // "Vacant": the jobs it cannot read would call every filled post vacant.
    const bool names = options.names && OrgChartJobsShown();
    QHash<QString, QStringList> holders;
    if (names) {
        CReportSql access;
        const QString visible = OrgAccessCondition(access);
        QVariantList values = access.Values();
        values << CurrentJobValues(options.today);
        CReportView::RunQuery(u"SELECT [e-jobs].[position], CASE WHEN "_s + visible
                                  + u" THEN 1 ELSE 0 END, [Employee].[FirstName], [Employee].[Surname] FROM [e-jobs], [Employee] "
                                    "WHERE [Employee].[EmpID] = [e-jobs].[EmpID] AND "_s
                                  + kNotLeftCondition + u" AND "_s + CurrentJobCondition(u"[e-jobs]"_s)
                                  + u" ORDER BY [e-jobs].[position], [e-jobs].[EmpID], [e-jobs].[datefrom]"_s,
                              values, [&](const CReportRow& q) {
                                  holders[q.Text(0).toCaseFolded()]
                                      << (q.Int(1) != 0 ? OrgChartField(q.Text(2) + u' ' + q.Text(3), true) : QString());
                              });
    }

    QStringList lines{u"Post ID,Reports To ID,Post,Employee"_s, u"0,,Company,"_s + OrgChartField(options.companyName, false)};
    const QString startKey = options.startPost == kMostSeniorPost ? seniorKey : options.startPost;
    if (!byKey.contains(startKey.toCaseFolded()))
        return lines;

    QHash<QString, int> firstRow; // exact key: the superior's first row
    QSet<qsizetype> walked;
    int rowId = 0;
    std::function<void(qsizetype, bool)> walk = [&](qsizetype at, bool start) {
        if (walked.contains(at))
            return; // a loop of reports-to links: each post once
        walked.insert(at);
        const CPost& post = posts.at(at);
        QString reportsTo = u"0"_s;
        if (!start && !post.reportsTo.trimmed().isEmpty())
            reportsTo = firstRow.contains(post.reportsTo) ? QString::number(firstRow.value(post.reportsTo)) : QString();
        const QStringList held = holders.value(post.key.toCaseFolded());
        const qint64 rows = PostPlaces(post.number, post.shares);
        for (qint64 i = 0; i < rows; ++i) {
            ++rowId;
            if (!firstRow.contains(post.key))
                firstRow.insert(post.key, rowId);
            QString employee;
            if (names)
                employee =
                    i < held.size() ? held.at(i) : OrgChartField(post.shares > 1 ? u"Vacant Job Share"_s : u"Vacant"_s, true);
            lines << QString::number(rowId) + u',' + reportsTo + u',' + OrgChartField(post.key, true) + u',' + employee;
        }
        for (const qsizetype child : children.value(post.key.toCaseFolded()))
            walk(child, false);
    };
    walk(byKey.value(startKey.toCaseFolded()), true);
    return lines;
}

CRepPostOrg::CRepPostOrg(QWidget* parent) : CReportView({IDD, u"Export Post Organisation Chart"_s}, parent)
{
    AddControls({
        {-1, ControlKind::Static,
         u"This option allows you to export your employee post details ready for importing into an organisation charting product "
         "which accepts comma-delimited records."_s},
        GroupControl(u"Selection Criteria:"_s),
        {-1, ControlKind::Static, u"&Start From:"_s},
        {IDC_START_FROM, ControlKind::ComboList},
        {IDC_NAMES, ControlKind::Check, u"E&xport Employee Names"_s},
        {IDC_EXPORT_RUN, ControlKind::DefButton, u"&Export"_s},
        {IDC_CLOSE, ControlKind::Button, u"C&lose"_s},
    });
}

void CRepPostOrg::WriteReport(CReportTable&)
{
}

void CRepPostOrg::InitialiseForm()
{
    auto* combo = Item<QComboBox>(IDC_START_FROM);
    if (!combo)
        return;
    combo->clear();
    combo->addItem(kMostSeniorPost);
    RunQuery(u"SELECT [keyfield] FROM [v-position] ORDER BY [keyfield]"_s, {},
             [combo](const CReportRow& q) { combo->addItem(q.Text(0)); });
    combo->setCurrentIndex(0);
}

bool CRepPostOrg::OnCommand(int id, int code)
{
    if (id == IDC_EXPORT_RUN && code == BN_CLICKED) {
        OnExport();
        return true;
    }
    if (id == IDOK || id == ID_FILE_PRINT || id == ID_FILE_PRINT_PREVIEW)
        return true; // nothing to print
    return CReportView::OnCommand(id, code);
}

void CRepPostOrg::OnExport()
{
    const auto* combo = Item<QComboBox>(IDC_START_FROM);
    CPostOrgOptions options{combo ? combo->currentText() : kMostSeniorPost, IsChecked(IDC_NAMES), Today(),
                            CReportHost::Get().CompanyName()};
    // The senior post is looked for before the file is asked for.
    std::optional<QStringList> lines = PostOrgLines(options);
    if (!lines) {
        AfxMessageBox(kNoSeniorPost, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QString path = OrgChartAskFile(this, u"Export Organisation Chart Data"_s);
    if (path.isEmpty())
        return;
    CWaitCursor wait;
    if (!WriteOrgChartFile(path, *lines)) {
        AfxMessageBox(kCannotOpenExportFile, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox(kPostOrgDone, MB_OK);
}
