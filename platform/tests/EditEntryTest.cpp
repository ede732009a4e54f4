#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// A dialog with a text field and a number field, as a record dialog has them.
class CNumberDialog : public CDialog {
public:
    enum : int { IDC_NAME = 100, IDC_HOURS = 101, IDC_COUNT = 102 };
    CNumberDialog()
        : CDialog(QStringLiteral("Numbers"),
                  {{-1, ControlKind::Static, QStringLiteral("&Name:")},
                   {IDC_NAME, ControlKind::Edit},
                   {-1, ControlKind::Static, QStringLiteral("&Hours:")},
                   {IDC_HOURS, ControlKind::Edit},
                   {-1, ControlKind::Static, QStringLiteral("&Count:")},
                   {IDC_COUNT, ControlKind::Edit}})
    {
    }
    QString m_name = QStringLiteral("Jo");
    double m_hours = 40;
    int m_count = 5;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_HOURS, m_hours);
        DDX_Text(pDX, IDC_COUNT, m_count);
    }
};

// A number field is entered to be typed over: by a click anywhere in it, or by Tab. The
// text of a text field is left as it is, and a second click places the caret.
TEST(EditEntry, ANumberFieldEnteredByClickOrTabIsTypedOver)
{
    CNumberDialog dialog;
    dialog.UpdateData(false);
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    auto* name = dialog.Item<QLineEdit>(CNumberDialog::IDC_NAME);
    auto* hours = dialog.Item<QLineEdit>(CNumberDialog::IDC_HOURS);
    auto* count = dialog.Item<QLineEdit>(CNumberDialog::IDC_COUNT);
    ASSERT_EQ(hours->text(), QStringLiteral("40"));

    for (const QPoint at : {hours->rect().center(), QPoint(2, hours->height() / 2)}) {
        name->setFocus(Qt::OtherFocusReason);
        hours->setText(QStringLiteral("40"));
        QTest::mouseClick(hours, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(hours->hasFocus());
        QTest::keyClicks(hours, QStringLiteral("37.5"));
        EXPECT_EQ(hours->text(), QStringLiteral("37.5")) << at.x();
    }
    // In the field already: the click places the caret, typing goes there.
    QTest::mouseClick(hours, Qt::LeftButton, Qt::NoModifier, QPoint(hours->width() - 3, hours->height() / 2));
    EXPECT_FALSE(hours->hasSelectedText());
    QTest::keyClicks(hours, QStringLiteral("5"));
    EXPECT_EQ(hours->text(), QStringLiteral("37.55"));

    QTest::keyClick(hours, Qt::Key_Tab);
    ASSERT_TRUE(count->hasFocus());
    QTest::keyClicks(count, QStringLiteral("12"));
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_DOUBLE_EQ(dialog.m_hours, 37.55);
    EXPECT_EQ(dialog.m_count, 12);

    // A text field keeps the caret where the click put it.
    QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, QPoint(name->width() - 3, name->height() / 2));
    QTest::keyClicks(name, QStringLiteral("e"));
    EXPECT_EQ(name->text(), QStringLiteral("Joe"));
}

} // namespace
