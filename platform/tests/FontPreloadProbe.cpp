// A program's application object with fontconfig loading meanwhile, made and ended five times
// over: the odd rounds end before anything was measured, while the load may still run; the even
// ones print the width of a text at the application's font. Exits 0 when every round ended.

#include "platform/ui/Application.h"

#include <QFontMetrics>

#include <cstdio>

int main(int argc, char** argv)
{
    for (int round = 0; round < 5; ++round) {
        CApplication app(argc, argv, CApplication::Fonts::LoadMeanwhile);
        if (round % 2 == 0)
            std::printf("%d\n", QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Kestro Personnel")));
    }
    return 0;
}
