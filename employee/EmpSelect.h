#pragma once

#include "employee/EmpTreeFillThread.h"
#include "platform/ui/PropertySheet.h"

#include <functional>
#include <memory>

class CEmpSelectSheet;
class CEmpTreeModel;
class QTreeView;

// The "Employee Tree" page of the employee lookup: every employee the user may see, by
// surname, by forename and by id, filled on a worker thread while the window stays in
// use. Stop, Refresh, Select and Close act on it.
class CEmpSelect : public CPropertyPage {
public:
    enum : int {
        IDD = 163,
        IDC_TREE = 1072,
        IDC_CURRENT = 1191,
        IDC_LEFT = 1193,
        IDC_STOP = 1238,
        IDC_REFRESH = 1213,
        IDC_SELECT = 1004,
        IDC_CLOSE = 1003,
        IDC_ANIMATE = 1211,
    };

    explicit CEmpSelect(QWidget* parent = nullptr);
    // Stops this page's fill and waits for its thread before anything of the page goes.
    ~CEmpSelect() override;

    CEmpSelectSheet* m_pSheet = nullptr;
    // Set until the first fill starts.
    bool m_bFirstActivation = true;

    bool OnSetActive() override;

    // IDOK: opens or hands back the employee of the selected item.
    void OnSelect();
    // A double-click and the Select button post IDOK.
    void OnDblclkTree();
    void OnSelectButton();
    void OnStop();
    void OnRefresh();
    void OnClose();

    QTreeView* Tree() const { return m_tree; }
    CEmpTreeModel* Model() const { return m_model; }
    // This page's fill thread is running.
    bool IsFilling() const;
    // Hands the page what this page's fill sends, as it comes, until the fill has ended;
    // at most `ms`. True when the fill's end has reached the page.
    bool WaitForFill(int ms);
    // Called on the fill thread after each row of the fills started from now on.
    void SetFillRowHook(std::function<void(int rowsAdded)> hook) { m_rowHook = std::move(hook); }

protected:
    bool OnCommand(int id, int code) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Starts a fill unless one runs already (anywhere in the program); false then.
    bool StartFill();
    void OnRowsReady(const CEmpTreeBatch& batch);
    void OnFillEnded(quint64 generation, int end, int current, int left, const QString& error);
    void ShowCounts(int current, int left);

    CEmpTreeModel* m_model;
    QTreeView* m_tree;
    std::unique_ptr<CEmpTreeFillThread> m_thread;
    quint64 m_generation = 0;
    quint64 m_endedGeneration = 0; // the last fill whose end has reached the page
    std::function<void(int)> m_rowHook;
};
