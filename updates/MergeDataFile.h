#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class CDatabase;

// The document merge's data file: a header naming the merge fields (the columns of
// [Employee], "CurrentDate", "UserName", the columns of [Employee2] after its key, each in
// double quotes) and one line for each employee of the list, in list order, every field in
// the form of its column. Values are quoted as RFC 4180 has it (a quote inside doubled) and
// a line break inside a value becomes a blank, so each employee stays on one line. Lines
// end with CR LF.

inline const QString kCannotCreateMergeFileText = QStringLiteral("Cannot create the merge file");

struct CMergeDataRequest {
    QList<long> ids;
    QString userName;
    QDate today;
    // The employees the user may see: a condition on [Employee]'s columns, empty for none.
    QString accessSql;
    QVariantList accessParams;
    // The columns (lower case) the user's profile hides: written as empty fields.
    QSet<QString> hiddenColumns;
    // Asked before each slice of employees is read and each line written; false stops the
    // writing (the user cancelled).
    std::function<bool()> keepGoing;
};

struct CMergeDataText {
    QByteArray text;        // the whole file (UTF-8), from BuildMergeData
    int employees = 0;      // lines written after the header
    int skipped = 0;        // employees that could not be read (gone, not visible, or refused)
    QList<long> skippedIds; // those employees, in list order
    bool cancelled = false;
    bool notWritten = false; // the file would not take its bytes: the writing stopped
};

// Takes the file's bytes a piece at a time, in order; false when they could not be written.
using CMergeDataSink = std::function<bool(QByteArrayView bytes)>;

// Writes the file's text to `sink` a piece at a time, holding no more than a few lines at
// once. An employee that cannot be read is skipped (logged when the database refused it); a
// header that cannot be read is passed on as CDBException.
CMergeDataText WriteMergeData(CDatabase& db, const CMergeDataRequest& request, const CMergeDataSink& sink);
// The file's text whole, in `text`.
CMergeDataText BuildMergeData(CDatabase& db, const CMergeDataRequest& request);

// A new, unused name "QXM" + hexadecimal + ".TMP" in `directory`; empty when the directory
// is not a private one.
QString MakeMergeDataFileName(const QString& directory);
