#pragma once

#include "reportengine/ReportHost.h"

// A report host installed over the application's for the length of a test: it answers as the
// application's host does, so that a test replaces only the modal steps it catches. Installing
// gives the application's host back when it goes.
class ForwardingReportHost : public CReportHost {
public:
    ForwardingReportHost() : m_app(CReportHost::Install(this)) { }
    ~ForwardingReportHost() override { CReportHost::Install(m_app); }
    ForwardingReportHost(const ForwardingReportHost&) = delete;
    ForwardingReportHost& operator=(const ForwardingReportHost&) = delete;

    QString PrivateDirectory() const override { return m_app ? m_app->PrivateDirectory() : CReportHost::PrivateDirectory(); }
    QString CompanyName() const override { return m_app ? m_app->CompanyName() : CReportHost::CompanyName(); }
    bool IsAbsenceUpdateRunning() const override
    {
        return m_app ? m_app->IsAbsenceUpdateRunning() : CReportHost::IsAbsenceUpdateRunning();
    }
    void ShowHelp(int context) override { m_app ? m_app->ShowHelp(context) : CReportHost::ShowHelp(context); }

private:
    CReportHost* m_app;
};
