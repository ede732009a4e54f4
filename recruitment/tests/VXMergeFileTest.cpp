/*
 * Checks the letter merge file that WriteVXMergeDataFile produces, down to its quoting and line
 * breaks. Rows go into the tables through the fixture, the writer looks them up by the applicant
 * ids in its items, and the file is read back as raw bytes and compared with lines built by
 * VXMergeTestLine. The writer's third argument chooses between real records (true) and the sample
 * file (false). One test covers the contents of full and nearly empty records; the other covers
 * records that cannot be found, the sample file and a path that cannot be written.
 */
#include "recruitment/tests/RecruitmentTestFixture.h"

#include "recruitment/VXMergeFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The header line as letters are edited against it.
const QStringList kVXMergeTestNames = {u"Applicant ID"_s,
                                       u"Vacancy Reference"_s,
                                       u"Vacancy Post"_s,
                                       u"Title"_s,
                                       u"Surname"_s,
                                       u"Forename"_s,
                                       u"Other Names"_s,
                                       u"Known As"_s,
                                       u"Enquiry Date"_s,
                                       u"Vacancy Closing Date"_s,
                                       u"Address 1"_s,
                                       u"Address 2"_s,
                                       u"Address 3"_s,
                                       u"Address 4"_s,
                                       u"Address 5"_s,
                                       u"Postcode"_s,
                                       u"Work Email"_s,
                                       u"Home Email"_s,
                                       u"Event 1 Date"_s,
                                       u"Event 1 Time"_s,
                                       u"Event 1 Type"_s,
                                       u"Event 1 Location"_s,
                                       u"Event 1 Participants"_s,
                                       u"Event 2 Date"_s,
                                       u"Event 2 Time"_s,
                                       u"Event 2 Type"_s,
                                       u"Event 2 Location"_s,
                                       u"Event 2 Participants"_s,
                                       u"Event 3 Date"_s,
                                       u"Event 3 Time"_s,
                                       u"Event 3 Type"_s,
                                       u"Event 3 Location"_s,
                                       u"Event 3 Participants"_s,
                                       u"Event 4 Date"_s,
                                       u"Event 4 Time"_s,
                                       u"Event 4 Type"_s,
                                       u"Event 4 Location"_s,
                                       u"Event 4 Participants"_s,
                                       u"Reference 1 Surname"_s,
                                       u"Reference 1 Forenames"_s,
                                       u"Reference 1 Title"_s,
                                       u"Reference 1 Position"_s,
                                       u"Reference 1 Organisation"_s,
                                       u"Reference 1 Address 1"_s,
                                       u"Reference 1 Address 2"_s,
                                       u"Reference 1 Address 3"_s,
                                       u"Reference 1 Address 4"_s,
                                       u"Reference 1 Address 5"_s,
                                       u"Reference 1 Postcode"_s,
                                       u"Reference 2 Surname"_s,
                                       u"Reference 2 Forenames"_s,
                                       u"Reference 2 Title"_s,
                                       u"Reference 2 Position"_s,
                                       u"Reference 2 Organisation"_s,
                                       u"Reference 2 Address 1"_s,
                                       u"Reference 2 Address 2"_s,
                                       u"Reference 2 Address 3"_s,
                                       u"Reference 2 Address 4"_s,
                                       u"Reference 2 Address 5"_s,
                                       u"Reference 2 Postcode"_s};

// Builds one line as the file should hold it: each cell in quotes, inner quotes doubled, commas
// between, in UTF-8. The cells O"Neil and an empty one give "O""Neil","". No line end is added;
// callers put "\r\n" between lines, so the last line has none.
QByteArray VXMergeTestLine(const QStringList& cells)
{
    QStringList quoted;
    for (const QString& c : cells)
        quoted << u'"' + QString(c).replace(u"\""_s, u"\"\""_s) + u'"';
    return quoted.join(u',').toUtf8();
}

// Opens without text mode so that "\r\n" is not translated and stays visible to the comparison. A
// file that cannot be opened gives a marker text, which cannot be mistaken for an empty file.
QByteArray VXMergeTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class VXMergeFileTest : public RecruitmentTest {
protected:
    // Each test runs on its own fixture object and so gets its own directory, which is removed
    // with its files when the object is destroyed.
    QTemporaryDir m_dir;
};

TEST_P(VXMergeFileTest, TheDataFileForTwoApplicantsIsWrittenByteForByte)
{
    // V1 has a closing date and V2 has none, so the two records cover both a filled and an empty
    // date cell.
    AddVacancy(u"V1"_s, u"OPEN"_s, u"2024-04-30"_s);
    AddVacancy(u"V2"_s, u"OPEN"_s);
    // Every field of the first applicant differs, so a field in the wrong place shows.
    QStringList columns = {u"[ApplicantID]"_s, u"[VacancyRef]"_s, u"[Post]"_s,    u"[Title]"_s,      u"[Surname]"_s,
                           u"[Forename]"_s,    u"[OtherNames]"_s, u"[KnownAs]"_s, u"[EnquiryDate]"_s};
    QVariantList values = {7, u"V1"_s, u"Clerk"_s, u"Mr"_s, u"O\"Neil"_s, u"Sean"_s, u"Pat"_s, u"Paddy"_s, u"2024-02-01"_s};
    // Columns and values are matched by position, so both lists grow together here; adding to one
    // alone would shift the values after it.
    const auto add = [&](const QString& column, const QVariant& value) {
        columns << column;
        values << value;
    };
    for (int i = 1; i <= 5; ++i)
        add(u"[Address%1]"_s.arg(i), u"Line %1"_s.arg(i));
    add(u"[Postcode]"_s, u"LS1 1AA"_s);
    add(u"[WorkEmail]"_s, u"sean@work"_s);
    add(u"[HomeEmail]"_s, u"sean@home"_s);
    add(u"[HomePhone]"_s, u"0113 999"_s); // not written
    // The type is added before the date and time, while the file has it after them, so the writer
    // cannot simply follow this order. Event 2, for example, gets "Type 2", 2024-03-22, 12:00,
    // "Room 2" and "P2".
    for (int e = 1; e <= 4; ++e) {
        add(u"[Event%1Type]"_s.arg(e), u"Type %1"_s.arg(e));
        add(u"[Event%1Date]"_s.arg(e), u"2024-03-2%1"_s.arg(e));
        add(u"[Event%1Time]"_s.arg(e), u"1%1:00"_s.arg(e));
        add(u"[Event%1Location]"_s.arg(e), u"Room %1"_s.arg(e));
        // Event 1 holds a comma and a bare line feed: the comma must stay inside its quoted cell,
        // and the line feed is expected in the file as "\r\n".
        add(u"[Event%1Participants]"_s.arg(e), e == 1 ? u"KL, MO\nand JB"_s : u"P%1"_s.arg(e));
    }
    for (int r = 1; r <= 2; ++r) {
        // Holds the opening bracket and the start of the name, "[Ref1" for the first; each call
        // below adds the rest, as in "[Ref1Surname]".
        const QString p = u"[Ref%1"_s.arg(r);
        add(p + u"Surname]"_s, u"RS%1"_s.arg(r));
        add(p + u"Forenames]"_s, u"RF%1"_s.arg(r));
        add(p + u"Title]"_s, u"RT%1"_s.arg(r));
        add(p + u"Position]"_s, u"RP%1"_s.arg(r));
        add(p + u"Organisation]"_s, u"RO%1"_s.arg(r));
        for (int i = 1; i <= 5; ++i)
            add(p + u"Address%1]"_s.arg(i), u"R%1A%2"_s.arg(r).arg(i));
        add(p + u"Postcode]"_s, u"RC%1"_s.arg(r));
        add(p + u"Phone]"_s, u"not written"_s);
    }
    // These three flags have no name in the header line either, so they must not appear in the
    // file.
    add(u"[Sex]"_s, true);
    add(u"[Rejected]"_s, false);
    add(u"[Accepted]"_s, false);
    // One placeholder per column, counted from the list, so the statement still fits when a column
    // is added above.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << u"?"_s;
    Exec(u"INSERT INTO [Applicant] (%1) VALUES (%2)"_s.arg(columns.join(u", "_s), marks.join(u", "_s)), values);
    // The second: only a name, on a vacancy without a closing date.
    Exec(u"INSERT INTO [Applicant] ([ApplicantID], [VacancyRef], [Surname], [Forename], [Sex], [Rejected], [Accepted]) "
         "VALUES (9, 'V2', 'Brown', 'Ann', FALSE, FALSE, FALSE)"_s);

    // Nothing here creates the "private" folder, so the write succeeds only if
    // WriteVXMergeDataFile creates it.
    const QString path = m_dir.filePath(u"private/VXM0001.tmp"_s);
    // Starts at a value no count can have, so a count that was not set shows up.
    int written = -1;
    ASSERT_TRUE(WriteVXMergeDataFile(path, {CVXMergeItem{u"Invite"_s, 7, 1}, CVXMergeItem{u"Invite"_s, 9, 2}}, true, &written));
    EXPECT_EQ(written, 2);

    // The cells follow the header's order, not that of the insert. "Clerk" is the applicant's own
    // post, as the vacancy's is "V1 post"; the closing date 2024-04-30 is stored only with the
    // vacancy.
    QStringList first = {u"7"_s,      u"V1"_s,     u"Clerk"_s,      u"Mr"_s,         u"O\"Neil"_s,   u"Sean"_s,
                         u"Pat"_s,    u"Paddy"_s,  u"2024-02-01"_s, u"2024-04-30"_s, u"Line 1"_s,    u"Line 2"_s,
                         u"Line 3"_s, u"Line 4"_s, u"Line 5"_s,     u"LS1 1AA"_s,    u"sean@work"_s, u"sean@home"_s};
    for (int e = 1; e <= 4; ++e)
        first << u"2024-03-2%1"_s.arg(e) << u"1%1:00"_s.arg(e) << u"Type %1"_s.arg(e) << u"Room %1"_s.arg(e)
              << (e == 1 ? u"KL, MO\r\nand JB"_s : u"P%1"_s.arg(e));
    for (int r = 1; r <= 2; ++r) {
        first << u"RS%1"_s.arg(r) << u"RF%1"_s.arg(r) << u"RT%1"_s.arg(r) << u"RP%1"_s.arg(r) << u"RO%1"_s.arg(r);
        for (int i = 1; i <= 5; ++i)
            first << u"R%1A%2"_s.arg(r).arg(i);
        first << u"RC%1"_s.arg(r);
    }
    // 18 personal cells, 4 events of 5 and 2 references of 11 make 60. This checks the test's own
    // list before it is compared with the file.
    ASSERT_EQ(first.size(), 60);
    // Only the id, vacancy, surname and forename are filled. The post stays empty although V2 has
    // one, because the applicant's row holds none.
    QStringList second(60, QString());
    second[0] = u"9"_s;
    second[1] = u"V2"_s;
    second[4] = u"Brown"_s;
    second[5] = u"Ann"_s;
    const QByteArray expected =
        VXMergeTestLine(kVXMergeTestNames) + "\r\n" + VXMergeTestLine(first) + "\r\n" + VXMergeTestLine(second);
    const QByteArray actual = VXMergeTestRead(path);
    EXPECT_EQ(actual, expected) << actual.toStdString();
    // The expected text comes from VXMergeTestLine, so a quoting mistake there could go unnoticed;
    // this check and the next spell out the bytes themselves.
    EXPECT_TRUE(actual.contains("\"O\"\"Neil\"")) << "a quote inside a value is doubled";
    EXPECT_TRUE(actual.contains(",\"\",")) << "an empty value is two quotes";
    // The mask keeps just the group and other read bits, so the owner's own permissions do not
    // affect the result.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions())
        << "only its owner may read the file";

    // A date stored with its time keeps the day only.
    Exec(u"UPDATE [Applicant] SET [EnquiryDate] = '2024-02-05 10:30:00' WHERE [ApplicantID] = 9"_s);
    // Writing to the same path again must replace the file, as the comparison expects a header and
    // one record. The count argument is left out here, so it is optional.
    ASSERT_TRUE(WriteVXMergeDataFile(path, {CVXMergeItem{u"Invite"_s, 9, 2}}, true));
    // Index 8 is "Enquiry Date"; the other cells keep their earlier values.
    second[8] = u"2024-02-05"_s;
    EXPECT_EQ(VXMergeTestRead(path), VXMergeTestLine(kVXMergeTestNames) + "\r\n" + VXMergeTestLine(second));
}

TEST_P(VXMergeFileTest, AMissingApplicantOrVacancyEndsTheRecordsAndTheSampleFileHasTwoLines)
{
    AddVacancy(u"V1"_s, u"OPEN"_s);
    AddApplicant(1, u"V1"_s);
    AddApplicant(2, u"V1"_s);
    {
        // Its vacancy no longer exists: a row an older program kept when the vacancy was deleted.
        const OwnerChecksOff olderProgram(Db());
        // The applicant itself can be found, so the case that starts with it tests the missing
        // vacancy alone.
        AddApplicant(3, u"GONE"_s);
    }
    const QString path = m_dir.filePath(u"VXM0002.tmp"_s);
    struct Case {
        const char* name;
        QList<long> applicants;
        int written;
    };
    // The records end at the first item whose applicant or vacancy is missing, and later items are
    // not tried: {1, 99, 2} gives one letter although applicant 2 exists, and {3, 1} gives none. A
    // repeated applicant gets a line each time, so {1, 2, 1} gives three.
    const Case cases[] = {
        {"all there", {1, 2, 1}, 3},
        {"applicant missing in the middle", {1, 99, 2}, 1},
        {"vacancy missing first", {3, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<CVXMergeItem> items;
        for (long id : c.applicants)
            items << CVXMergeItem{u"Invite"_s, id, id};
        // Reset for each case, so a count left over from the case before cannot pass.
        int written = -1;
        ASSERT_TRUE(WriteVXMergeDataFile(path, items, true, &written)) << "the file counts as written";
        EXPECT_EQ(written, c.written);
        const QList<QByteArray> lines = VXMergeTestRead(path).split('\n');
        // Splitting on the line feed gives one piece more than there are breaks: three letters
        // give four pieces, no letters just the header. A break after the last line would add an
        // empty piece and fail here.
        ASSERT_EQ(lines.size(), c.written + 1) << "the header and one line per letter written";
        // Starts at 1 to skip the header, so line i belongs to applicant i - 1 in the list. Only
        // the start is compared, which is enough to show that the letters keep the order of the
        // items.
        for (int i = 1; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith("\"" + QByteArray::number(qlonglong(c.applicants[i - 1])) + "\",\"V1\""));
    }

    // The sample file: the names, then 60 "XXXXX", no line break after.
    ASSERT_TRUE(WriteVXMergeDataFile(path, {}, false));
    // The same path held records a moment ago, so this also shows that the sample replaces them.
    // The 60 cells match the 60 names in the header.
    EXPECT_EQ(VXMergeTestRead(path), VXMergeTestLine(kVXMergeTestNames) + "\r\n" + VXMergeTestLine(QStringList(60, u"XXXXX"_s)));

    // A place that cannot be written reports it.
    EXPECT_FALSE(WriteVXMergeDataFile(u"/proc/no-such-place/VXM.tmp"_s, {}, false));
}

KESTRO_ALL_BACKENDS(VXMergeFileTest);

} // namespace
