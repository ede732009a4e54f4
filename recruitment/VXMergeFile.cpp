/*
 * Builds the comma-separated text that letters are merged from, writes it to disk and hands
 * letters to the mail-merge wizard. WriteVXMergeDataFile has WriteVXMergeData fill a CVXMergeFile
 * in memory, then commits its bytes in one go. WriteVXMergeRecord serves for names and values
 * alike: the header mode decides which come out, so it is set before a record begins.
 * ProduceLetters works apart from this, grouping actions by template and passing each group to the
 * installed opener.
 */
#include "VXMergeFile.h"

#include "RecruitmentLogging.h"
#include "VXDatabase.h"

#include "platform/ui/UserMessage.h"
#include "reportengine/PrivateFile.h"
#include "reportengine/ReportHost.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

// The separator goes in front of a field, not behind it, so no comma or line feed is left at the
// end. The count starts again at 1 with a record's first field and so still holds the finished
// record's total after EndRecord. As a kDate, 2024-03-05 09:30 is written as "2024-03-05"; in
// header mode the name is written uncut.
void CVXMergeFile::WriteField(const QString& name, const QString& value, int type)
{
    if (m_bStartOfRecord) {
        if (!m_bFirstRecord)
            m_text += u'\n';
        m_nFieldCount = 1;
    } else {
        m_text += u',';
        ++m_nFieldCount;
    }
    m_text += Quote(m_bHeaderMode ? name : (type == kDate ? value.left(10) : value));
    m_bStartOfRecord = false;
}

void CVXMergeFile::WriteNumber(const QString& name, long value, int type)
{
    WriteField(name, m_bHeaderMode ? QString() : QString::number(value), type);
}

// Writes nothing itself: the line feed comes with the next record's first field, which is why the
// last record has none after it.
void CVXMergeFile::EndRecord()
{
    m_bFirstRecord = false;
    m_bStartOfRecord = true;
}

// An empty text still gives a pair of quotes, and say "hi" becomes "say ""hi""".
QString CVXMergeFile::Quote(const QString& text)
{
    QString quoted = u"\""_s;
    for (const QChar c : text) {
        quoted += c;
        if (c == u'"')
            quoted += c;
    }
    return quoted + u'"';
}

QByteArray CVXMergeFile::Bytes() const
{
    // Written as text: every line feed, also one inside a value, reaches the file as CR LF.
    QString text = m_text;
    // The replacement works on a copy: done in m_text, a second call would turn each CR LF into CR
    // CR LF.
    text.replace(u'\n', u"\r\n"_s);
    return text.toUtf8();
}

// The order of these calls is the column order of header and data alike, so a field added or moved
// here shifts both together. The total is 18 fields before the events, 4 events of 5 and 2
// referees of 11: 18 + 20 + 22 = 60.
void WriteVXMergeRecord(CVXMergeFile& file, const CVXApplicant& a, const CVXVacancy& vacancy)
{
    constexpr int T = CVXMergeFile::kText;
    constexpr int D = CVXMergeFile::kDate;
    file.WriteNumber(u"Applicant ID"_s, a.ApplicantID, T);
    file.WriteField(u"Vacancy Reference"_s, a.VacancyRef, T);
    file.WriteField(u"Vacancy Post"_s, a.Post, T);
    file.WriteField(u"Title"_s, a.Title, T);
    file.WriteField(u"Surname"_s, a.Surname, T);
    file.WriteField(u"Forename"_s, a.Forename, T);
    file.WriteField(u"Other Names"_s, a.OtherNames, T);
    file.WriteField(u"Known As"_s, a.KnownAs, T);
    file.WriteField(u"Enquiry Date"_s, a.EnquiryDate, D);
    file.WriteField(u"Vacancy Closing Date"_s, vacancy.ClosingDate, D);
    const QString* address[] = {&a.Address1, &a.Address2, &a.Address3, &a.Address4, &a.Address5};
    for (int i = 0; i < 5; ++i)
        file.WriteField(u"Address %1"_s.arg(i + 1), *address[i], T);
    file.WriteField(u"Postcode"_s, a.Postcode, T);
    file.WriteField(u"Work Email"_s, a.WorkEmail, T);
    file.WriteField(u"Home Email"_s, a.HomeEmail, T);
    struct Event {
        const QString &date, &time, &type, &location, &participants;
    };
    const Event events[] = {
        {a.Event1Date, a.Event1Time, a.Event1Type, a.Event1Location, a.Event1Participants},
        {a.Event2Date, a.Event2Time, a.Event2Type, a.Event2Location, a.Event2Participants},
        {a.Event3Date, a.Event3Time, a.Event3Type, a.Event3Location, a.Event3Participants},
        {a.Event4Date, a.Event4Time, a.Event4Type, a.Event4Location, a.Event4Participants},
    };
    for (int i = 0; i < 4; ++i) {
        const QString prefix = u"Event %1 "_s.arg(i + 1);
        file.WriteField(prefix + u"Date"_s, events[i].date, D);
        file.WriteField(prefix + u"Time"_s, events[i].time, T);
        file.WriteField(prefix + u"Type"_s, events[i].type, T);
        file.WriteField(prefix + u"Location"_s, events[i].location, T);
        file.WriteField(prefix + u"Participants"_s, events[i].participants, T);
    }
    struct Referee {
        const QString &surname, &forenames, &title, &position, &organisation, &a1, &a2, &a3, &a4, &a5, &postcode;
    };
    const Referee referees[] = {
        {a.Ref1Surname, a.Ref1Forenames, a.Ref1Title, a.Ref1Position, a.Ref1Organisation, a.Ref1Address1, a.Ref1Address2,
         a.Ref1Address3, a.Ref1Address4, a.Ref1Address5, a.Ref1Postcode},
        {a.Ref2Surname, a.Ref2Forenames, a.Ref2Title, a.Ref2Position, a.Ref2Organisation, a.Ref2Address1, a.Ref2Address2,
         a.Ref2Address3, a.Ref2Address4, a.Ref2Address5, a.Ref2Postcode},
    };
    for (int i = 0; i < 2; ++i) {
        const Referee& r = referees[i];
        const QString prefix = u"Reference %1 "_s.arg(i + 1);
        file.WriteField(prefix + u"Surname"_s, r.surname, T);
        file.WriteField(prefix + u"Forenames"_s, r.forenames, T);
        file.WriteField(prefix + u"Title"_s, r.title, T);
        file.WriteField(prefix + u"Position"_s, r.position, T);
        file.WriteField(prefix + u"Organisation"_s, r.organisation, T);
        const QString* lines[] = {&r.a1, &r.a2, &r.a3, &r.a4, &r.a5};
        for (int line = 0; line < 5; ++line)
            file.WriteField(prefix + u"Address %1"_s.arg(line + 1), *lines[line], T);
        file.WriteField(prefix + u"Postcode"_s, r.postcode, T);
    }
    file.EndRecord();
}

void WriteVXMergeData(CVXMergeFile& file, const QList<CVXMergeItem>& items, bool withData, int* written)
{
    if (written)
        *written = 0;
    file.SetHeaderMode(true);
    WriteVXMergeRecord(file, CVXApplicant(), CVXVacancy());
    if (withData) {
        file.SetHeaderMode(false);
        for (const CVXMergeItem& item : items) {
            CVXApplicant applicant;
            CVXVacancy vacancy;
            // The vacancy is found through the reference just read from the applicant, so the
            // applicant comes first. Both are read before a field is written, so a missing one
            // leaves no half record behind.
            if (!CVXDatabase::ReadApplicant(item.ApplicantID, applicant)
                || !CVXDatabase::ReadVacancy(applicant.VacancyRef, vacancy)) {
                qCInfo(lcRecruitment) << "The merge data stop at applicant" << item.ApplicantID
                                      << ": applicant or vacancy missing";
                return;
            }
            WriteVXMergeRecord(file, applicant, vacancy);
            if (written)
                ++*written;
        }
        return;
    }
    // Taken before the sample record starts: its first field sets the count back to 1, and a loop
    // asking GetFieldCount each time would stop after one value.
    const int count = file.GetFieldCount();
    file.SetHeaderMode(false);
    for (int i = 0; i < count; ++i)
        file.WriteField(QString(), u"XXXXX"_s, CVXMergeFile::kText);
    file.EndRecord();
}

// Stopping early at a missing applicant or vacancy still gives true and a shorter file; a caller
// who needs every letter compares `written` with the number of items.
bool WriteVXMergeDataFile(const QString& path, const QList<CVXMergeItem>& items, bool withData, int* written)
{
    CVXMergeFile file;
    WriteVXMergeData(file, items, withData, written);
    const QFileInfo info(path);
    CPrivateFile out;
    if (!EnsurePrivateDirectory(info.absolutePath()) || !out.Open(info.absolutePath(), info.fileName())
        || !out.Commit(file.Bytes())) {
        qCWarning(lcRecruitment).noquote() << "The merge data file could not be written:" << path;
        if (written)
            *written = 0;
        return false;
    }
    return true;
}

QString VXMergeFilePath()
{
    return QDir::cleanPath(CReportHost::Get().PrivateDirectory()) + u'/' + kVXMergeFileName;
}

QString VXMergeTemporaryPath()
{
    const QString directory = QDir::cleanPath(CReportHost::Get().PrivateDirectory());
    if (directory.isEmpty() || !EnsurePrivateDirectory(directory))
        return {};
    // A name is VXM, eight upper-case hexadecimal digits and .tmp, such as VXM1A2B3C4D.tmp. When
    // 16 names in a row are taken, the result is empty too.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = directory + u"/VXM"_s + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper() + u".tmp"_s;
        if (!QFileInfo::exists(path))
            return path;
    }
    return {};
}

void CVXMergeTemplateMap::Add(const QString& templateName, const CVXMergeItem& item)
{
    // The two lists run in parallel: m_items[i] holds the letters of m_templates[i], so a new
    // template adds an entry to both.
    int index = int(m_templates.indexOf(templateName));
    if (index < 0) {
        m_templates << templateName;
        m_items.append(QList<CVXMergeItem>());
        index = int(m_templates.size()) - 1;
    }
    m_items[index].append(item);
}

CVXMailMergeOpener& MailMergeOpener()
{
    // Made on the first call, so it is ready whatever the order of start-up; the reference lets a
    // caller install an opener by assignment.
    static CVXMailMergeOpener opener;
    return opener;
}

bool ProduceLetters(const QList<long>& actionIDs)
{
    CVXMergeTemplateMap map;
    {
        CWaitCursor wait;
        for (long id : actionIDs) {
            CVXApplicantAction action;
            if (!CVXDatabase::LoadApplicantAction(id, action))
                return false;
            map.Add(action.DocTemplate, CVXMergeItem{action.DocTemplate, action.ApplicantID, action.ID});
        }
    }
    // An empty std::function would throw when called; with none installed the result is still
    // true.
    if (!MailMergeOpener())
        return true;
    for (int i = 0; i < map.GetCount(); ++i)
        MailMergeOpener()(map.GetItems(i));
    return true;
}
