#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One file of a zip container, in the container's order; `compressed` false for a file
// stored as it is (an OpenDocument's "mimetype" must stay so, and first).
struct ZipEntry {
    QString name;
    QByteArray data;
    bool compressed = true;
};

// The zip library's reading and writing of containers, in the module kestro_zip.so: the
// library and what it brings are loaded by the first document opened or merged, not at
// every start.
struct CZipFunctions {
    // The files of a container; nothing when it is no zip, a file cannot be read whole, or
    // the files hold more than `limit` bytes unpacked.
    std::optional<std::vector<ZipEntry>> (*read)(const QByteArray& bytes, qint64 limit);
    // A container of the files, in their order; nothing when it cannot be written.
    std::optional<QByteArray> (*write)(const std::vector<ZipEntry>& entries);
};

inline constexpr char kZipModule[] = "kestro_zip.so";
inline constexpr char kZipModuleEntry[] = "KestroZipFunctions";
