#include "ClientLibraries.h"

#include "Database.h"
#include "DbException.h"

#include <dlfcn.h>

#include <cstring>

void OpenClientLibrary(const char* file, const char* what, std::initializer_list<std::pair<const char*, void*>> functions)
{
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw CDBException(QStringLiteral("The %1 library %2 cannot be loaded: %3")
                               .arg(QLatin1StringView(what), QLatin1StringView(file), QString::fromLocal8Bit(dlerror())));
    for (const auto& [name, slot] : functions) {
        // A definition the process already has takes the call, as it would a linked call:
        // one the program itself exports to watch what is sent, or the library when linked.
        void* address = dlsym(RTLD_DEFAULT, name);
        if (!address)
            address = dlsym(library, name);
        if (!address)
            throw CDBException(QStringLiteral("The %1 library %2 lacks the function %3.")
                                   .arg(QLatin1StringView(what), QLatin1StringView(file), QLatin1StringView(name)));
        // The slot is a function pointer, which has the size and form of an object pointer here.
        std::memcpy(slot, &address, sizeof address);
    }
}

namespace {

static_assert(sizeof(void (*)()) == sizeof(void*));

#define KESTRO_CLIENT_SLOT(name) {#name, static_cast<void*>(&functions.name)},

OdbcFunctions OpenOdbcLibrary()
{
    OdbcFunctions functions;
    OpenClientLibrary(kOdbcLibrary, "ODBC driver manager", {KESTRO_ODBC_FUNCTIONS(KESTRO_CLIENT_SLOT)});
    return functions;
}

PqFunctions OpenPqLibrary()
{
    PqFunctions functions;
    OpenClientLibrary(kPqLibrary, "PostgreSQL client", {KESTRO_PQ_FUNCTIONS(KESTRO_CLIENT_SLOT)});
    return functions;
}

#undef KESTRO_CLIENT_SLOT

} // namespace

// A static initialised by a call that throws is initialised again at the next call.
const OdbcFunctions& Odbc()
{
    static const OdbcFunctions functions = OpenOdbcLibrary();
    return functions;
}

bool OdbcAvailable()
{
    try {
        Odbc();
        return true;
    } catch (const CDBException&) {
        return false;
    }
}

const PqFunctions& Pq()
{
    static const PqFunctions functions = OpenPqLibrary();
    return functions;
}

CClientLibraryPreload::CClientLibraryPreload(const QString& dataSourceName)
    : m_thread([this, dataSourceName] {
          // Only the library: which data sources the driver manager knows is asked once, by the
          // connection.
          try {
              if (CDatabase::IsConnectionString(dataSourceName))
                  Pq();
              else if (!CDatabase::IsSqliteFilePath(dataSourceName))
                  OdbcAvailable();
          } catch (const CDBException&) {
              // Said by the connection that needs the library.
          }
          m_loaded.count_down();
      })
{
}

void CClientLibraryPreload::WaitUntilLoaded() const
{
    m_loaded.wait();
}

CClientLibraryPreload::~CClientLibraryPreload()
{
    m_thread.join();
}
