/*
 * Shows a message and returns the answer as an ID, letting several stages step in before a real
 * box. AfxMessageBox first offers a plain message to the current CHeldMessages, then tells the
 * watcher, then lets the responder answer; a QMessageBox is built only when none of these settles
 * it. The responder and the title are function-local statics, set through the two setters and read
 * on each call.
 */
#include "MessageBox.h"
#include "MessageWatch.h"

#include "WindowTitle.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

MessageResponder& Responder()
{
    static MessageResponder responder;
    return responder;
}

QString& Title()
{
    static QString title = QStringLiteral("Kestro Personnel");
    return title;
}

} // namespace

MessageResponder SetMessageResponder(MessageResponder responder)
{
    MessageResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}

void SetMessageBoxTitle(const QString& title)
{
    Title() = title;
}

int AfxMessageBox(const QString& text, unsigned type)
{
    // A held message returns before the watcher sees it; Release() sends it through here again,
    // and it is watched then.
    if (CHeldMessages* holder = CHeldMessages::Current(); holder && (type & 0xF) == MB_OK && holder->Hold(text, type))
        return IDOK;
    WatchMessage(text, type);
    if (Responder())
        return Responder()(text, type);
    // Without a QApplication no widget can be made, so a question is answered IDCANCEL, even
    // MB_YESNO, which has no Cancel button.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return (type & 0xF) == MB_OK ? IDOK : IDCANCEL;

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(Title());
    box.setText(text);
    // The icon is a number in four bits, not separate flags: 0x30 is also 0x10 | 0x20, so the
    // whole field is compared.
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Choice> choices;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Choice& c : choices)
        box.addButton(c.button);
    // MB_YESNO with MB_DEFBUTTON3 gives index 2 of two choices, and no default is set here.
    const std::size_t defaultIndex = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    if (defaultIndex < choices.size())
        box.setDefaultButton(choices[defaultIndex].button);
    // Escape takes the last choice, so under MB_YESNO it answers IDNO.
    if (choices.size() > 1)
        box.setEscapeButton(choices.back().button);
    // The box sizes itself to its text; a short text would leave the title cut.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(WindowTitleRoom(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Choice& c : choices)
        if (c.button == pressed)
            return c.answer;
    return choices.size() > 1 ? choices.back().answer : IDOK;
}
