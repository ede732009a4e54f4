/*
 * Answers the main frame mostly from the application object, with profile flags taken from the
 * session and two actions run through callbacks. Values are fetched anew at each call, so the
 * frame sees the current state.
 */
#include "AppShellContext.h"

#include "app/OrvaneApp.h"

int CAppShellContext::ProfileFlag(const QString& column) const
{
    return Session().ProfileFlag(column);
}

QString CAppShellContext::GetUserInitials() const
{
    return m_app.GetUserInitials();
}

QString CAppShellContext::GetDataSourceName() const
{
    return m_app.GetDataSourceName();
}

void CAppShellContext::SetViewTitle(unsigned nID)
{
    m_app.SetViewTitle(nID);
}

QString CAppShellContext::GetViewTitle() const
{
    return m_app.GetViewTitle();
}

void CAppShellContext::SetViewParam(const QString& param)
{
    m_app.SetViewParam(param);
}

QString CAppShellContext::GetViewParam() const
{
    return m_app.GetViewParam();
}

void CAppShellContext::SetLookupTable(const QString& table)
{
    m_app.SetLookupTable(table);
}

void CAppShellContext::SetRecordId(long id)
{
    m_app.SetRecordId(id);
}

bool CAppShellContext::AbsenceUpdateRunning() const
{
    // The event is set while no update runs, hence the negation; TreeFillRunning reads an event of
    // the opposite sense.
    return !m_app.m_absenceUpdateIdle.IsSet();
}

void CAppShellContext::StartAbsenceUpdate()
{
    // Calling an empty std::function throws, so until an area has filled the callback the request
    // does nothing.
    if (startAbsenceUpdate)
        startAbsenceUpdate();
}

QStringList CAppShellContext::OpenEndedAbsenceConflicts() const
{
    return m_app.m_openEndedAbsenceConflicts;
}

bool CAppShellContext::TreeFillRunning() const
{
    return m_app.m_treeFillRunning.IsSet();
}

void CAppShellContext::SetTreeWindowClosing()
{
    // Only signals the closing; it does not wait for a running fill to stop.
    m_app.m_treeWindowClosing.SetEvent();
}

void CAppShellContext::ForgetEmployeeWindows(long empId)
{
    if (forgetEmployeeWindows)
        forgetEmployeeWindows(empId);
}

bool CAppShellContext::SaveAllModified()
{
    return m_app.SaveAllModified();
}
