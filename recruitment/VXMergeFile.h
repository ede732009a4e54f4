#pragma once

#include "VXRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The data file recruitment letters are merged from: comma-separated text, every name and
// value in double quotes (a quote inside doubled), the 60 field names on the first line and
// one record per letter after it. Lines end with CR LF; none follows the last record.
//
// The writer builds the text in memory; the file is written whole (WriteVXMergeDataFile), in
// the signed-on user's private directory, since it holds applicants' personal details.
class CVXMergeFile {
public:
    enum : int { kText = 0, kDate = 1 };

    // Header mode: fields write their names instead of their values.
    void SetHeaderMode(bool headerMode) { m_bHeaderMode = headerMode; }
    int GetFieldCount() const { return m_nFieldCount; }

    // A date (kDate) writes the first 10 characters of its stored text, anything else the
    // whole value.
    void WriteField(const QString& name, const QString& value, int type);
    void WriteNumber(const QString& name, long value, int type);
    // Ends the record: the next field starts a new line.
    void EndRecord();

    static QString Quote(const QString& text);

    // What has been written, as the file holds it (UTF-8, CR LF line ends).
    QByteArray Bytes() const;

private:
    QString m_text;
    bool m_bHeaderMode = true;
    bool m_bFirstRecord = true;
    bool m_bStartOfRecord = true;
    int m_nFieldCount = 0;
};

// One letter's record: the 60 fields of the applicant and of the applicant's vacancy, then
// the end of the record. An empty applicant and vacancy in header mode write the names.
void WriteVXMergeRecord(CVXMergeFile& file, const CVXApplicant& applicant, const CVXVacancy& vacancy);

// Writes the header and then, with data, one record for each letter in order: its applicant
// and the applicant's vacancy, read afresh. Writing stops at the first letter whose
// applicant or vacancy can no longer be read; `written` tells how many letters have their
// record (all of them unless one was missing). Without data the header is followed by one
// record of "XXXXX" values, for editing the letters.
void WriteVXMergeData(CVXMergeFile& file, const QList<CVXMergeItem>& items, bool withData, int* written = nullptr);

// Writes the data file whole at `path` (in a private directory: the directory is made
// private when it is not); false, with nothing left behind, when it cannot be written.
bool WriteVXMergeDataFile(const QString& path, const QList<CVXMergeItem>& items, bool withData, int* written = nullptr);

// The fixed sample file the recruitment standard letters are edited against:
// "VXMerge.txt" in the signed-on user's private directory.
inline const QString kVXMergeFileName = QStringLiteral("VXMerge.txt");
QString VXMergeFilePath();
// A new, unused name for a merge's data file in the private directory, beginning with
// "VXM"; empty when the directory cannot be had.
QString VXMergeTemporaryPath();

// Letters grouped by template: the templates in the order first met (names compared
// exactly), each with its letters in the order added.
class CVXMergeTemplateMap {
public:
    void Add(const QString& templateName, const CVXMergeItem& item);
    int GetCount() const { return int(m_templates.size()); }
    int GetItemCount(int templateIndex) const { return int(m_items.value(templateIndex).size()); }
    CVXMergeItem GetItem(int templateIndex, int itemIndex) const { return m_items.value(templateIndex).value(itemIndex); }
    QString GetTemplate(int templateIndex) const { return m_templates.value(templateIndex); }
    QList<CVXMergeItem> GetItems(int templateIndex) const { return m_items.value(templateIndex); }

private:
    QStringList m_templates;
    QList<QList<CVXMergeItem>> m_items;
};

// Opens one mail-merge wizard on letters of one template. The documents area installs it
// at start-up; until then producing opens nothing.
using CVXMailMergeOpener = std::function<void(const QList<CVXMergeItem>& items)>;
CVXMailMergeOpener& MailMergeOpener();

// Produces the letters of the actions: each action is read again and the letters go, one
// wizard per template in the order the templates are first met, to the mail-merge wizard.
// When one action can no longer be read, no wizard opens and false is returned.
bool ProduceLetters(const QList<long>& actionIDs);
