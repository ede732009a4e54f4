#pragma once

#include <QString>
#include <functional>

// Button and icon flags of a message box, and the answers it gives.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Every message box of the program goes through this one function, so that tests can
// script the answers and check what a user saw.
int AfxMessageBox(const QString& text, unsigned type = MB_OK);

// A responder sees each message box in place of the user: it gets the text and flags
// and returns the answer. An empty responder restores the real boxes.
using MessageResponder = std::function<int(const QString& text, unsigned type)>;
MessageResponder SetMessageResponder(MessageResponder responder);

// The product name shown in message box titles.
void SetMessageBoxTitle(const QString& title);
