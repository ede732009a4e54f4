#include "PaintThreads.h"

#include <QColor>
#include <QImage>
#include <QPainter>

void StartPaintThreads()
{
    // A line a thread's share: a line one pixel wide, of a colour that blends, costs nothing to
    // fill. The pool takes the fill in shares of 64 lines and starts a thread for each share while
    // its threads are all busy, up to as many as the machine has processors.
    QImage picture(1, 4096, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 64));
}

CPaintThreadsStart::~CPaintThreadsStart()
{
    Wait();
}

void CPaintThreadsStart::Begin()
{
    Wait();
    m_thread = std::thread(StartPaintThreads);
}

void CPaintThreadsStart::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
