// A program's application object with fontconfig loading meanwhile, made and ended five times
// over: the odd rounds end before anything was measured, while the load may still run; the even
// ones print the width of a text at the application's font. Exits 0 when every round ended.
//
// With --under-way: the application object made once, its first text measured while the load is
// still running on its thread, after the program's wait for a load under way; prints the width,
// then "loaded once", or "loaded twice" when Qt's own load ran beside the thread's. The thread's
// load is held (up to a second) until the main thread has either begun a load of its own or
// stayed waiting.

#include "platform/ui/Application.h"

#include <QFontMetrics>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace {

std::thread::id g_main;
std::atomic<bool> g_hold = false;
std::atomic<int> g_loading = 0;
std::atomic<bool> g_twice = false;
std::atomic<bool> g_preloadLoading = false;
std::atomic<bool> g_mainLoading = false;

} // namespace

// fontconfig's load, watched: the thread's load and Qt's own both call it.
extern "C" FcBool FcInit()
{
    static const auto load = reinterpret_cast<FcBool (*)()>(dlsym(RTLD_NEXT, "FcInit"));
    if (g_loading++ > 0)
        g_twice = true;
    if (std::this_thread::get_id() == g_main) {
        g_mainLoading = true;
    } else if (g_hold) {
        g_preloadLoading = true;
        for (int wait = 0; wait < 100 && !g_mainLoading; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const FcBool loaded = load ? load() : FcFalse;
    --g_loading;
    return loaded;
}

int main(int argc, char** argv)
{
    g_main = std::this_thread::get_id();
    if (argc > 1 && std::strcmp(argv[1], "--under-way") == 0) {
        g_hold = true;
        CApplication app(argc, argv, CApplication::Fonts::LoadMeanwhile);
        while (!g_preloadLoading)
            std::this_thread::yield();
        CApplication::WaitForFontsUnderWay();
        const int width = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Kestro Personnel"));
        std::printf("%d\n%s\n", width, g_twice ? "loaded twice" : "loaded once");
        return 0;
    }
    for (int round = 0; round < 5; ++round) {
        CApplication app(argc, argv, CApplication::Fonts::LoadMeanwhile);
        if (round % 2 == 0)
            std::printf("%d\n", QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Kestro Personnel")));
    }
    return 0;
}
