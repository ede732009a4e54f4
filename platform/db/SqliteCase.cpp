#include "SqliteCase.h"

#include <QChar>

#include <QMutex>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

// The next character of UTF-8 text (advancing `p`); a byte that starts no valid sequence
// stands for itself, so that any text still has one order.
char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int more = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        c = lead & 0x07;
    } else {
        return lead;
    }
    if (end - p < more)
        return lead;
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return lead;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += more;
    return c;
}

char32_t FoldCase(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

int NoCaseCollation(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    return SqliteUnicodeNoCaseCompare(a, aBytes, b, bBytes);
}

// `text` (`bytes` long) folded into `out`. Text ends at its first zero byte, if any, as C text does.
void FoldText(const unsigned char* text, int bytes, std::vector<char32_t>& out)
{
    out.clear();
    if (!text)
        return;
    const unsigned char* end = text + bytes;
    while (text < end && *text)
        out.push_back(FoldCase(NextCodePoint(text, end)));
}

// `pattern` (folded) LIKE-matches the UTF-8 `text`: "%" any run, "_" any one character, and
// the escape character (0: none) makes the character after it stand for itself. The text is
// read and folded a character at a time as the match goes: a search's pattern is mostly a
// prefix, settled by the first few characters of a row.
constexpr size_t kNoStar = size_t(-1);

bool LikeMatches(const std::vector<char32_t>& pattern, const unsigned char* text, const unsigned char* end, char32_t escape)
{
    size_t p = 0;
    const unsigned char* t = text;
    size_t starP = kNoStar;               // the pattern after the last "%"
    const unsigned char* starT = nullptr; // where that "%" has matched up to
    while (t < end && *t) {
        if (p < pattern.size()) {
            const unsigned char* next = t;
            const char32_t c = FoldCase(NextCodePoint(next, end));
            const char32_t pc = pattern[p];
            if (escape && pc == escape) {
                if (p + 1 < pattern.size() && pattern[p + 1] == c) {
                    p += 2;
                    t = next;
                    continue;
                }
            } else if (pc == U'%') {
                starP = ++p;
                starT = t;
                continue;
            } else if (pc == U'_' || pc == c) {
                ++p;
                t = next;
                continue;
            }
        }
        if (starP == kNoStar)
            return false;
        p = starP;
        NextCodePoint(starT, end);
        t = starT;
    }
    while (p < pattern.size() && pattern[p] == U'%' && !(escape && pattern[p] == escape))
        ++p;
    return p == pattern.size();
}

// A pattern folded once for all the rows of a statement: SQLite keeps it with the argument for
// as long as the argument's value stays the same.
struct FoldedPattern {
    std::vector<char32_t> chars;

    static void Delete(void* p) { delete static_cast<FoldedPattern*>(p); }
};

// like(pattern, text[, escape]): what "text LIKE pattern [ESCAPE escape]" calls.
void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        const unsigned char* end = e ? e + sqlite3_value_bytes(argv[2]) : e;
        const unsigned char* after = e;
        if (e < end && *e)
            escape = FoldCase(NextCodePoint(after, end));
        if (after == e || (after < end && *after)) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    auto* pattern = static_cast<FoldedPattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern) {
        auto folded = std::make_unique<FoldedPattern>();
        const unsigned char* p = sqlite3_value_text(argv[0]);
        FoldText(p, sqlite3_value_bytes(argv[0]), folded->chars);
        // SQLite may delete it at once instead of keeping it: it is asked for again.
        sqlite3_set_auxdata(context, 0, folded.release(), FoldedPattern::Delete);
        pattern = static_cast<FoldedPattern*>(sqlite3_get_auxdata(context, 0));
    }
    thread_local FoldedPattern once; // when SQLite keeps none: this row's own
    if (!pattern) {
        const unsigned char* p = sqlite3_value_text(argv[0]);
        FoldText(p, sqlite3_value_bytes(argv[0]), once.chars);
        pattern = &once;
    }
    const unsigned char* text = sqlite3_value_text(argv[1]);
    const unsigned char* end = text ? text + sqlite3_value_bytes(argv[1]) : text;
    sqlite3_result_int(context, LikeMatches(pattern->chars, text, end, escape) ? 1 : 0);
}

int InstallOnConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, NoCaseCollation, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr, nullptr);
    return rc;
}

} // namespace

int SqliteUnicodeNoCaseCompare(const void* a, int aBytes, const void* b, int bBytes)
{
    auto pa = static_cast<const unsigned char*>(a);
    auto pb = static_cast<const unsigned char*>(b);
    const unsigned char* endA = pa + aBytes;
    const unsigned char* endB = pb + bBytes;
    while (pa < endA && pb < endB) {
        const char32_t ca = FoldCase(NextCodePoint(pa, endA));
        const char32_t cb = FoldCase(NextCodePoint(pb, endB));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa < endA)
        return 1;
    return pb < endB ? -1 : 0;
}

namespace {
QMutex g_scopeLock;
int g_scopes = 0;
} // namespace

CSqliteUnicodeCaseScope::CSqliteUnicodeCaseScope()
{
    const QMutexLocker lock(&g_scopeLock);
    // The cast is the documented form: SQLite calls the entry with these three arguments.
    if (g_scopes++ == 0)
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstallOnConnection));
}

CSqliteUnicodeCaseScope::~CSqliteUnicodeCaseScope()
{
    const QMutexLocker lock(&g_scopeLock);
    if (--g_scopes == 0)
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstallOnConnection));
}
