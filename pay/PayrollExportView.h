#pragma once

#include "pay/PayrollExportRun.h"
#include "reportengine/ReportView.h"

// The payroll export window: a profile, a text qualifier, all or only changed employees and
// whether future starters go too. "Export" writes the file the user chooses and shows the
// audit of what it wrote.
inline const QString kPayrollNotInUseMessage =
    QStringLiteral("The Payroll is not currently in use. Please check the System Parameter settings.");
inline const QString kPayrollNoProfileMessage =
    QStringLiteral("You must define a Payroll Export profile before the export can be run.");

// The file the payroll export writes (`import` false) or the import reads, as the user
// chooses it from the window `view`: only while the payroll is in use and the profile leaves
// the payroll interface on (checked at the run as well as on the menu: the window may have
// opened before the profile changed), and once the form reads back. Empty when refused or
// cancelled.
QString ChoosePayrollFile(CReportView& view, bool import);

// The report's own second title line while it is written; the window keeps its title.
class PayrollReportTitle {
public:
    PayrollReportTitle(CBaseView& view, const QString& title);
    ~PayrollReportTitle();
    PayrollReportTitle(const PayrollReportTitle&) = delete;
    PayrollReportTitle& operator=(const PayrollReportTitle&) = delete;

private:
    CBaseView& m_view;
    QString m_title;
};

class CPayrollExport : public CReportView {
    KESTRO_REPORT_VIEW(CPayrollExport, 332)
    enum : int {
        IDC_MODE_ALL = 1149,
        IDC_PROFILE = 1468,
        IDC_MODE_CHANGES = 1469,
        IDC_EXPORT_RUN = 1470,
        IDC_QUALIFIER = 1472,
        IDC_FUTURE_STARTERS = 1476,
    };

    // The export button: the checks, the file, the run, then the audit in print preview.
    void OnExport();
    // Runs the export into `path`; false (after saying why) when nothing was recorded.
    bool RunExport(const QString& path);

    QString m_strProfile;
    int m_nMode = 0; // 0 all, 1 changes
    int m_bFutureStarters = 0;
    // The last completed run, for the audit.
    int m_nNew = 0;
    int m_nUpdated = 0;
    int m_nLeft = 0;
    int m_nDeleted = 0;
    QString m_strFrequency;
    QStringList m_refused;

    // The qualifier chosen: "'", "\"" or empty for "None".
    QString Qualifier() const;
    // What a finished run says: complete, whether anyone was exported, and who was not and why.
    static QString CompletionText(int exported, const QStringList& notExported);

protected:
    void InitialiseForm() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};
