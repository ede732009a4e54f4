#pragma once

class CEmpDoc;

// The employee window the holiday pages and dialogs work for: the one a caller has named
// for the length of a scope (a page acting for a window not in front, a test), else the
// active employee window.
CEmpDoc* HolidayEmpDoc();
// Its employee id, 0 without a window.
long HolidayEmpId();

class CHolidayEmpDocScope {
public:
    explicit CHolidayEmpDocScope(CEmpDoc* document);
    ~CHolidayEmpDocScope();
    CHolidayEmpDocScope(const CHolidayEmpDocScope&) = delete;
    CHolidayEmpDocScope& operator=(const CHolidayEmpDocScope&) = delete;

private:
    CEmpDoc* m_previous;
};
