#pragma once

#include "reports/ChartRules.h"

#include "platform/ui/Dialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <vector>

class CCheckListBox;

// What an options dialog of a chart asks for, beyond the report date.
struct CChartDlgSpec {
    int idd = 0;
    QString caption;
    bool choices = false; // department and location
    QString levelGroup;   // the caption of the level radios (none when empty)
    bool ethnic = false;  // the ethnic categories' check list
    bool ages = false;    // the age cut-off list
};

// The options dialog of a chart: its criteria, reset each time it opens, and for the ethnic
// and age charts the statements they count with, prepared when it is confirmed. There is
// one of each for the whole run (ChartOptions<Dlg>()); the chart window that its command
// opens reads what was last confirmed.
class CChartOptionsDlg : public CDialog {
public:
    enum : int {
        IDC_REPORT_DATE = 1095,
        IDC_REPORT_DATE_CALENDAR = 1366,
        IDC_DEPT = 1199,
        IDC_LOC = 1203,
        IDC_LEVEL_COMPANY = 1367,
        IDC_LEVEL_DEPT = 1368,
        IDC_LEVEL_LOC = 1369,
        IDC_ETHNIC = 1374,
        IDC_AGES = 1375,
        IDC_AGE = 1096,
        IDC_ADD_AGE = 1395,
        IDC_REMOVE_AGES = 4,
    };

    explicit CChartOptionsDlg(const CChartDlgSpec& spec, QWidget* parent = nullptr);

    const CChartDlgSpec& Spec() const { return m_spec; }
    // Today as the dialog sees it (tests pin it): the report date's default and the day
    // ages are measured back from.
    static void SetToday(const QDate& today);
    static QDate Today();

    // "<<" and ">>" of the age list.
    void OnAddAge();
    void OnRemoveAges();
    CCheckListBox* EthnicList() const;
    // The cut-off ages of the list, in its (ascending) order.
    QList<int> Ages() const;

    // ---- what was confirmed ----------------------------------------------------------
    QString m_strDate; // yyyy-mm-dd
    QString m_strDept;
    QString m_strLoc;
    int m_nLevel = 0;
    // The ethnic chart's statement (312), and the company and level statements of the
    // ethnic chart by level (311; the level statement is empty at company level).
    CChartQuery m_strSql;
    CChartQuery m_strCompanySql;
    CChartQuery m_strLevelSql;
    // The age chart's bands (314): one statement and one label each.
    std::vector<CChartQuery> m_arrSql;
    QStringList m_arrLabels;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void BuildStatements();
    void FillChoice(int id, const QString& sql);
    CChartDlgSpec m_spec;
};

// The eight options dialogs, each with its dialog id (also its chart's help id, so that F1
// shows the chart's topic before its window opens).
#define KESTRO_CHART_DIALOG(Class, dialogId)                                                                                     \
    class Class : public CChartOptionsDlg {                                                                                      \
    public:                                                                                                                      \
        enum : int { IDD = dialogId };                                                                                           \
        static const CChartDlgSpec& DlgSpec();                                                                                   \
        explicit Class(QWidget* parent = nullptr) : CChartOptionsDlg(DlgSpec(), parent) { m_nIDHelp = IDD; }                     \
    };

KESTRO_CHART_DIALOG(CChartGenderMixDlg, 305)
KESTRO_CHART_DIALOG(CChartGenderMixDeptLocDlg, 308)
KESTRO_CHART_DIALOG(CChartDisabledDlg, 309)
KESTRO_CHART_DIALOG(CChartDisabledDeptLocDlg, 310)
KESTRO_CHART_DIALOG(CChartEthnicDeptLocDlg, 311)
KESTRO_CHART_DIALOG(CChartEthnicDlg, 312)
KESTRO_CHART_DIALOG(CChartEthnicMixDlg, 313)
KESTRO_CHART_DIALOG(CChartAgeDlg, 314)
#undef KESTRO_CHART_DIALOG

// The one options dialog of its class for the whole run, made when first asked for and
// ended when the program quits.
template <typename Dlg>
Dlg& ChartOptions()
{
    static QPointer<Dlg> instance;
    if (!instance) {
        instance = new Dlg;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                         [made = QPointer<Dlg>(instance)] { delete made.data(); });
    }
    return *instance;
}

// The messages of the options dialogs.
inline const QString kAgeNotAboveZeroMessage = QStringLiteral("You must specify an age cut-off point greater than zero");
inline const QString kAgeInListMessage = QStringLiteral("This age is already in the list.");
inline const QString kNoAgeCutOffsMessage = QStringLiteral("There are no age cut-offs defined.");
