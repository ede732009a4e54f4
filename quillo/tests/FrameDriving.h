#pragma once

#include "quillo/FieldView.h"
#include "quillo/GridView.h"
#include "quillo/MainFrame.h"

#include <QAction>
#include <QListWidget>

#include <gtest/gtest.h>

// Shows the window, opens the dictionary's first table by Add Table(s) and makes its first
// `fields` fields query columns by double-clicks, as a person does.
inline void ChooseFirstTableFields(quillo::CMainFrame& frame, int fields)
{
    frame.resize(1280, 800);
    frame.show();
    frame.OnInitialUpdate();
    CModalDriver::Push([](CDialog& dialog) {
        auto* list = dialog.Item<QListWidget>(quillo::CInsertTablesDlg::IDC_TABLES);
        list->setCurrentRow(0);
        emit list->itemDoubleClicked(list->item(0));
        dialog.Click(quillo::CInsertTablesDlg::IDC_FINISH);
    });
    frame.Action(quillo::ID_ADD_TABLES)->trigger();
    quillo::CTableWnd* window = nullptr;
    for (const auto& slot : frame.GetFieldView()->m_aTableWnds)
        if (slot && !slot->m_strGroupKey.isEmpty())
            window = slot;
    ASSERT_NE(window, nullptr);
    for (int k = 0; k < fields; ++k) {
        window->List()->setCurrentRow(0);
        emit window->List()->itemDoubleClicked(window->List()->item(0));
    }
    ASSERT_EQ(frame.GetGridView()->Grid()->GetColCount(), fields);
}
