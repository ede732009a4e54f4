#pragma once

#include <QString>

#include <cstdint>

// How large a generated database is.
struct BenchSizes {
    int employees = 100000;
    std::int64_t absences = 1000000;
};

// What the generator left behind.
struct BenchDatabase {
    QString path;
    bool reused = false; // the file already held a complete database of these sizes
    double seconds = 0;  // time spent generating (0 when reused)
    // Rows of the dependent tables, whose counts follow from the employees.
    std::int64_t jobs = 0;
    std::int64_t payRows = 0;
    std::int64_t notes = 0;
};

// The absence table as the program's schema files would declare it. The schema does
// not hold it yet, so the bench adds it to a generated database on its own.
QString AbsenceTableSql();

// Fills the SQLite file at path with a realistic, always identical database of the given
// sizes: the whole program schema, [Employee] with [e-jobs], [e-payhist], [e-Notes] and
// [e-absence]. A file that already holds a complete database of the same sizes (and of
// this generator's layout) is kept as it is. Throws CDBException on failure.
BenchDatabase GenerateDatabase(const QString& path, const BenchSizes& sizes, bool rebuild = false);
