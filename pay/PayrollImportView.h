#pragma once

#include "pay/PayrollImportRun.h"
#include "reportengine/ReportView.h"

#include <memory>

// The payroll import window: a text qualifier and "Import", which reads the file the user
// chooses and applies its lines as it reads them, all in one run that Cancel undoes; the
// audit lists every line not applied and the counts.
class CPayrollImport : public CReportView {
    KESTRO_REPORT_VIEW(CPayrollImport, 333)
    enum : int { IDC_IMPORT_RUN = 1471, IDC_QUALIFIER = 1472 };

    void OnImport();
    // Reads and applies the file at `path`; false (after saying why) when nothing was applied.
    bool RunImport(const QString& path);
    // The qualifier chosen: "'", "\"" or empty for "None".
    QString Qualifier() const;
    // The last run (null before the first).
    const CPayrollImportRun* LastRun() const { return m_run.get(); }

    // Why a user who may not see salaries cannot import a file that carries them.
    static const QString kSalaryHiddenMessage;
    // Why a user whose profile hides a page cannot import a file whose lines write `column` of
    // it ("[table].[column]").
    static QString HiddenColumnMessage(const QString& column);

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;

private:
    std::unique_ptr<CPayrollImportRun> m_run;
};
