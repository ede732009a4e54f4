/*
 * Adapts the application object to the interface the main frame works with. The application is
 * held by reference and must outlive the adapter. The grid flag lives here instead, and the two
 * callbacks are public so that they can be filled after construction.
 */
#pragma once

#include "framework/ShellContext.h"

#include <functional>

class COrvaneApp;

// The application object as the main frame sees it.
class CAppShellContext : public CShellContext {
public:
    explicit CAppShellContext(COrvaneApp& app) : m_app(app) { }

    int ProfileFlag(const QString& column) const override;
    QString GetUserInitials() const override;
    QString GetDataSourceName() const override;
    void SetViewTitle(unsigned nID) override;
    QString GetViewTitle() const override;
    void SetViewParam(const QString& param) override;
    QString GetViewParam() const override;
    void SetLookupTable(const QString& table) override;
    void SetRecordId(long id) override;
    bool AbsenceUpdateRunning() const override;
    void StartAbsenceUpdate() override;
    QStringList OpenEndedAbsenceConflicts() const override;
    bool TreeFillRunning() const override;
    void SetTreeWindowClosing() override;
    void ForgetEmployeeWindows(long empId) override;
    bool GetShowGrid() const override { return m_bShowGrid; }
    void SetShowGrid(bool show) override { m_bShowGrid = show; }
    bool SaveAllModified() override;

    // Filled by the areas that own the work (the absence update, the employee windows).
    std::function<void()> startAbsenceUpdate;
    // Receives the employee's id; while it is empty, ForgetEmployeeWindows does nothing.
    std::function<void(long)> forgetEmployeeWindows;

private:
    COrvaneApp& m_app;
    // CMainFrame's constructor sets this to false as well, so a new frame does not inherit the
    // setting of an earlier one.
    bool m_bShowGrid = false;
};
