#pragma once

// What the employee window's source files share among themselves; not for other code.

#include "employee/EmpWindowRules.h"

#include <QPointer>

class CEmpView;
class QWidget;

namespace EmpViewDetail {

// The view whose load or save is running: the pages it calls reach their own window
// through GetActiveEmpDoc, whichever window the user has in front meanwhile.
QPointer<CEmpView>& WorkingView();

class CWorkingViewScope {
public:
    explicit CWorkingViewScope(CEmpView* view);
    ~CWorkingViewScope();
    CWorkingViewScope(const CWorkingViewScope&) = delete;
    CWorkingViewScope& operator=(const CWorkingViewScope&) = delete;

private:
    QPointer<CEmpView> m_previous;
};

inline qlonglong Id(long id)
{
    return static_cast<qlonglong>(id);
}

// Brings the window holding the view to the front and gives the view the focus.
void ActivateWindowOf(QWidget* view);

} // namespace EmpViewDetail
