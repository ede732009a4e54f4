#include "EmpSelect.h"

#include "employee/EmpSelectSheet.h"
#include "employee/EmpTreeModel.h"
#include "employee/EmpWindowRules.h"
#include "employee/EmployeeLookupRules.h"
#include "employee/EmployeeSearchSql.h"
#include "framework/AppDatabase.h"
#include "framework/TreeFillEvents.h"
#include "platform/ui/MessageBox.h"
#include "session/DeptLoc.h"
#include "session/HiddenColumnRule.h"
#include "session/Session.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>

CEmpSelect::CEmpSelect(QWidget* parent)
    : CPropertyPage(QStringLiteral("Employee Tree"), parent), m_model(new CEmpTreeModel(this)), m_tree(nullptr)
{
    AddControls({
        CControlSpec(IDC_TREE, ControlKind::Custom, QString(), {},
                     [this](QWidget* p) {
                         auto* tree = new QTreeView(p);
                         tree->setHeaderHidden(true);
                         tree->setRootIsDecorated(true);
                         tree->setUniformRowHeights(true);
                         tree->setModel(m_model);
                         return tree;
                     }),
        CControlSpec(IDC_CURRENT, ControlKind::Static, CurrentEmployeesText(0)),
        CControlSpec(IDC_LEFT, ControlKind::Static, EmployeesLeftText(0)),
        CControlSpec(IDC_ANIMATE, ControlKind::Static, QString(), ControlOptions{.hidden = true}),
        CControlSpec(IDC_STOP, ControlKind::Button, QStringLiteral("St&op"), ControlOptions{.disabled = true}),
        CControlSpec(IDC_REFRESH, ControlKind::Button, QStringLiteral("Refre&sh"), ControlOptions{.disabled = true}),
        CControlSpec(IDC_SELECT, ControlKind::Button, QStringLiteral("S&elect")),
        CControlSpec(IDC_CLOSE, ControlKind::Button, QStringLiteral("C&lose")),
    });
    m_tree = Item<QTreeView>(IDC_TREE);
    connect(m_tree, &QTreeView::doubleClicked, this, [this] { OnDblclkTree(); });
}

CEmpSelect::~CEmpSelect()
{
    // The worker sees the request at its next row and closes its connection; nothing it
    // sends reaches this page once the page is gone.
    m_thread.reset();
}

bool CEmpSelect::IsFilling() const
{
    return m_thread && m_thread->IsFilling();
}

bool CEmpSelect::OnSetActive()
{
    if (m_bFirstActivation && !TreeFillEvents().running.IsSet()) {
        if (StartFill())
            m_bFirstActivation = false;
    }
    return CPropertyPage::OnSetActive();
}

bool CEmpSelect::StartFill()
{
    const CTreeFillEvents events = TreeFillEvents();
    if (events.running.IsSet())
        return false;
    EnableItem(IDC_REFRESH, false);
    EnableItem(IDC_STOP, true);

    // Only the employees the signed-on user may see; access that cannot be read lets nobody through.
    const CAccessFilter access = Session().AccessFilter();
    // Who has left is the Leaver page's, the middle names the Main page's: a profile hiding them
    // sees no leaver marked or counted, and no middle name shown or sorted by.
    CTreeWithheld withheld;
    withheld.leaver = SignedOnHidesWhoHasLeft();
    withheld.middleNames = SearchWithheld(SignedOnHidesColumn).middleNames;
    CSqlStatement statement = BuildTreeFillStatement(access.sql, access.params, withheld);

    m_model->Reset();
    ShowCounts(0, 0);

    // Requests left over from a fill that had already ended must not end this one.
    events.stop.ResetEvent();
    events.finished.ResetEvent();
    events.closing.ResetEvent();
    events.running.SetEvent();
    if (!m_thread) {
        // One worker serves this page's fills and keeps its connection between them.
        m_thread = std::make_unique<CEmpTreeFillThread>();
        connect(m_thread.get(), &CEmpTreeFillThread::rowsReady, this, &CEmpSelect::OnRowsReady);
        connect(m_thread.get(), &CEmpTreeFillThread::fillEnded, this, &CEmpSelect::OnFillEnded);
    }
    m_thread->Fill(CAppDatabase::GetDataSourceName(), Session().UserInitials(), std::move(statement), ++m_generation, m_rowHook);
    return true;
}

void CEmpSelect::OnRowsReady(const CEmpTreeBatch& batch)
{
    if (batch.generation != m_generation)
        return; // rows of a fill that has since been replaced
    m_model->AddEmployees(batch);
    if (m_thread)
        m_thread->BatchTaken();
    ShowCounts(batch.current, batch.left);
}

void CEmpSelect::OnFillEnded(quint64 generation, int end, int current, int left, const QString& error)
{
    if (generation != m_generation)
        return;
    m_endedGeneration = generation;
    // The last rows for the lists a view shows go in now, not at the next batch.
    m_model->PlaceWaiting();
    if (!error.isEmpty())
        AfxMessageBox(error);
    ShowCounts(current, left);
    switch (end) {
    case CEmpTreeFillThread::Closing:
        if (m_pSheet)
            m_pSheet->PostClose();
        break;
    case CEmpTreeFillThread::Abandoned:
        break;
    default:
        EnableItem(IDC_STOP, false);
        EnableItem(IDC_REFRESH, true);
        m_tree->viewport()->update();
        break;
    }
}

void CEmpSelect::ShowCounts(int current, int left)
{
    SetDlgItemText(IDC_CURRENT, CurrentEmployeesText(current));
    SetDlgItemText(IDC_LEFT, EmployeesLeftText(left));
}

bool CEmpSelect::WaitForFill(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (m_thread && m_endedGeneration != m_generation) {
        // Each signal of the thread is announced once it is queued for this page.
        if (!m_thread->m_sent.tryAcquire(1, int(qMax<qint64>(0, deadline.remainingTime()))))
            return false;
        QCoreApplication::sendPostedEvents(this);
    }
    return true;
}

void CEmpSelect::OnStop()
{
    if (IsFilling())
        TreeFillEvents().stop.SetEvent();
    EnableItem(IDC_STOP, false);
    EnableItem(IDC_REFRESH, true);
}

void CEmpSelect::OnRefresh()
{
    if (TreeFillEvents().running.IsSet())
        return;
    if (!StartFill())
        return;
    m_tree->setFocus();
    if (auto* refresh = Item<QPushButton>(IDC_REFRESH))
        refresh->setDefault(false);
}

void CEmpSelect::OnClose()
{
    if (IsFilling()) {
        // The fill sees it at its next row and closes the window itself.
        TreeFillEvents().closing.SetEvent();
        return;
    }
    if (!m_pSheet)
        return;
    if (m_pSheet->m_bModalLookup)
        m_pSheet->EndDialog(IDCANCEL);
    else
        m_pSheet->PostClose();
}

void CEmpSelect::OnSelectButton()
{
    QMetaObject::invokeMethod(
        this, [this] { OnSelect(); }, Qt::QueuedConnection);
}

void CEmpSelect::OnDblclkTree()
{
    QMetaObject::invokeMethod(
        this, [this] { OnSelect(); }, Qt::QueuedConnection);
}

void CEmpSelect::OnSelect()
{
    const long empId = m_model->ItemData(m_tree->currentIndex());
    if (empId == 0 || !m_pSheet)
        return; // no item, a root or a letter group
    m_pSheet->ChooseEmployee(empId, CEmpSelectSheet::LookupSource::Tree);
}

bool CEmpSelect::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return CPropertyPage::OnCommand(id, code);
    switch (id) {
    case IDC_SELECT:
        OnSelectButton();
        return true;
    case IDC_STOP:
        OnStop();
        return true;
    case IDC_REFRESH:
        OnRefresh();
        return true;
    case IDC_CLOSE:
        OnClose();
        return true;
    default:
        return CPropertyPage::OnCommand(id, code);
    }
}

void CEmpSelect::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();
        if (focus && focus == GetDlgItem(IDC_STOP))
            OnStop();
        else if (focus && focus == GetDlgItem(IDC_REFRESH))
            OnRefresh();
        else if (focus && focus == GetDlgItem(IDC_CLOSE))
            OnClose();
        else
            OnSelectButton();
        event->accept();
        return;
    }
    CPropertyPage::keyPressEvent(event);
}
