/*
 * Remembers one named employee window in a QPointer, which turns null when that window is
 * destroyed, so lookups fall back to the active window; nested scopes restore the name they
 * replaced.
 */
#include "HolidayEmpDoc.h"

#include "employee/EmpDoc.h"
#include "employee/EmpView.h"

#include <QPointer>

namespace {

QPointer<CEmpDoc>& Named()
{
    static QPointer<CEmpDoc> document;
    return document;
}

} // namespace

CEmpDoc* HolidayEmpDoc()
{
    if (CEmpDoc* named = Named())
        return named;
    return GetActiveEmpDoc();
}

long HolidayEmpId()
{
    const CEmpDoc* document = HolidayEmpDoc();
    return document ? document->m_nEmpID : 0;
}

CHolidayEmpDocScope::CHolidayEmpDocScope(CEmpDoc* document) : m_previous(Named())
{
    Named() = document;
}

CHolidayEmpDocScope::~CHolidayEmpDocScope()
{
    Named() = m_previous;
}
