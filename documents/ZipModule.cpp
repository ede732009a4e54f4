// The module kestro_zip.so: zip containers read and written by the zip library. Nothing but
// its entry is seen from outside.

#include "ZipContainer.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

// Turns zip bytes in memory into a list of entries and back, with QuaZip working over a QBuffer in
// both directions. Reading goes through the directory file by file; writing adds the entries in
// list order. Either direction gives nothing at its first failure rather than a partial result.
// Callers reach both through the function table that the exported entry returns.
std::optional<std::vector<ZipEntry>> ReadZip(const QByteArray& bytes, qint64 limit)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return std::nullopt;
    std::vector<ZipEntry> entries;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return std::nullopt;
        // The declared size counts before the file is unpacked: with a limit of 100, files of 60
        // and 50 bytes end the read at the second.
        total += static_cast<qint64>(info.uncompressedSize);
        if (total > limit)
            return std::nullopt;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        ZipEntry entry;
        entry.name = info.name;
        entry.compressed = info.method != 0;
        entry.data = file.read(static_cast<qint64>(info.uncompressedSize) + 1);
        file.close();
        // Checked after close, because the zip library reports a checksum mismatch only then.
        if (file.getZipError() != UNZ_OK || entry.data.size() != static_cast<qint64>(info.uncompressedSize))
            return std::nullopt;
        entries.push_back(std::move(entry));
    }
    // The loop also ends when moving on fails; the error code tells that from the end of the list.
    if (zip.getZipError() != UNZ_OK)
        return std::nullopt;
    zip.close();
    return entries;
}

std::optional<QByteArray> WriteZip(const std::vector<ZipEntry>& entries)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            return std::nullopt;
        for (const ZipEntry& e : entries) {
            QuaZipFile file(&zip);
            QuaZipNewInfo info(e.name);
            if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, e.compressed ? Z_DEFLATED : 0,
                           e.compressed ? Z_DEFAULT_COMPRESSION : 0))
                return std::nullopt;
            if (file.write(e.data) != e.data.size())
                return std::nullopt;
            file.close();
            if (file.getZipError() != ZIP_OK)
                return std::nullopt;
        }
        // Closing writes the zip's directory, so the result is known only afterwards.
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            return std::nullopt;
    }
    return bytes;
}

const CZipFunctions kFunctions{ReadZip, WriteZip};

} // namespace

// C linkage keeps the name unmangled, so a lookup by kZipModuleEntry finds it.
extern "C" __attribute__((visibility("default"))) const CZipFunctions* KestroZipFunctions()
{
    return &kFunctions;
}
