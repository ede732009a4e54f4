#pragma once

#include "documents/ZipContainer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The mail merge of stored templates, done by the program itself: the merge fields of an
// OpenDocument text (content.xml, styles.xml) or a Word XML document (document.xml, its
// headers and footers) are replaced by the values of one record of a merge data file. Every
// value is written as XML text, so "<", "&", quotes and line breaks never break the document;
// a result that is not well-formed is refused rather than stored.

// The kinds of stored document the merge and the desktop know.
enum class DocumentKind { Unknown, OpenDocumentText, WordXml };

// The kind by the document's own bytes (its zip container), whatever it is called.
DocumentKind DetectDocumentKind(const QByteArray& bytes);
// ".odt", ".docx", or empty for an unknown kind.
QString DocumentKindExtension(DocumentKind kind);

// The files of a zip container; nothing when it is no zip or a file cannot be read whole.
// Containers holding more than the stored-document limit, unpacked, are refused.
std::optional<std::vector<ZipEntry>> ReadZip(const QByteArray& bytes);
// A zip container of the files, in their order; nothing when it cannot be written.
std::optional<QByteArray> WriteZip(const std::vector<ZipEntry>& entries);

// A merge data file: the field names of its first line and one list of values per record.
struct MergeData {
    QStringList names;
    QList<QStringList> records;
    // The record's values by field name (names compared without regard to case).
    QHash<QString, QString> Record(int index) const;
};
// Reads comma-separated text: a value in double quotes may hold commas, doubled quotes and
// line breaks; lines end with CR LF or LF.
MergeData ParseMergeData(const QString& text);
// The file as written by the program (UTF-8); nothing when it cannot be read.
std::optional<MergeData> ReadMergeDataFile(const QString& path);

// Fills the merge fields of one XML part. `values` are keyed by lower-case field name; a
// field without a value becomes empty. Nothing when the part is not well-formed XML.
std::optional<QByteArray> MergeOpenDocumentXml(const QByteArray& xml, const QHash<QString, QString>& values);
std::optional<QByteArray> MergeWordXml(const QByteArray& xml, const QHash<QString, QString>& values);

// The merged document: every part that can hold fields merged, the other files unchanged.
// Nothing for a document of an unknown kind or one that cannot be read or merged.
std::optional<QByteArray> MergeDocument(const QByteArray& document, const QHash<QString, QString>& values);

// Every record's letter in one document, in the records' order, each letter after the first
// starting a new page. The body (content.xml, word/document.xml) is merged once for each
// record; the parts the letters share (styles, headers, footers) only with the values that are
// the same in every record ("CurrentDate", "UserName"), so that no letter shows another's
// values. A record whose letter cannot be made is left out and named in `failed`.
struct MergedLetters {
    std::optional<QByteArray> document; // nothing when no letter could be made
    int letters = 0;
    QList<int> failed; // the records left out, by index
};
MergedLetters MergeLetters(const QByteArray& document, const MergeData& data);

// The document's text, paragraphs on lines of their own, at most `maxChars` characters:
// what a preview shows. Empty for an unknown kind.
QString DocumentPreviewText(const QByteArray& document, int maxChars = 2000);

// A new, empty document of the kind, as the Create New of a standard document starts it.
QByteArray NewBlankDocument(DocumentKind kind);
