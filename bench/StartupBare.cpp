// The bare side of the start-up benchmark: a Qt main window shown maximised after the same
// sign-on check the program makes (the administrator's stored Argon2id hash read from the file
// through SQLite's own API and verified with libsodium), and nothing else. It links only what
// that needs, so that the shared libraries loaded before main() are a bare program's.
// Arguments: the SQLite file and the password. Writes "shown <shared objects loaded> <the
// monotonic clock's nanoseconds at main()>" on stdout once the window has been shown and the
// event loop has begun, then ends.

#include <QApplication>
#include <QMainWindow>
#include <QMetaObject>

#include <cstdio>
#include <cstring>
#include <link.h>
#include <sodium.h>
#include <sqlite3.h>
#include <string>
#include <time.h>

namespace {

int LoadedObjects()
{
    int count = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* data) { return ++*static_cast<int*>(data), 0; }, &count);
    return count;
}

bool PasswordMatches(const char* path, const char* password)
{
    sqlite3* lite = nullptr;
    if (sqlite3_open_v2(path, &lite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "kestro_startup_bare: %s\n", sqlite3_errmsg(lite));
        sqlite3_close(lite);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    std::string hash;
    if (sqlite3_prepare_v2(lite, "SELECT Password FROM Users WHERE Initials = 'ADMIN'", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW) {
        if (const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
            hash.assign(p, size_t(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(lite);
    return sodium_init() >= 0 && crypto_pwhash_str_verify(hash.c_str(), password, std::strlen(password)) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    timespec atMain{};
    clock_gettime(CLOCK_MONOTONIC, &atMain);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestro_startup_bare FILE PASSWORD\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    QMainWindow window;
    if (!PasswordMatches(argv[1], argv[2])) {
        std::fprintf(stderr, "kestro_startup_bare: the password does not match\n");
        return 1;
    }
    window.showMaximized();
    QMetaObject::invokeMethod(
        &window,
        [atMain] {
            std::printf("shown %d %lld\n", LoadedObjects(), atMain.tv_sec * 1000000000LL + atMain.tv_nsec);
            std::fflush(stdout);
            QApplication::quit();
        },
        Qt::QueuedConnection);
    return QApplication::exec();
}
