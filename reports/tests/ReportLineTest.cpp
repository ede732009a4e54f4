#include "reportengine/ReportFormat.h"
#include "reportengine/ReportWriter.h"

#include "testsupport/reports/ReportsTest.h"

using namespace Qt::StringLiterals;

// A report line writes its cells straight from the query's row: texts of any alphabet,
// NULL and empty values, dates by position in every stored form, code descriptions, the
// repeat and alignment marks, and amounts as an export writes them.
class ReportLineTest : public ReportsTest {
protected:
    // The lines written for each employee, in the order of their numbers.
    QStringList Lines(const std::function<void(CReportLine&, const CReportRow&)>& write, bool exporting = true)
    {
        QString text;
        int pages = 0;
        QList<qint64> starts;
        CReportWriter writer(&text, &pages, &starts);
        writer.Reset();
        writer.SetExporting(exporting);
        EXPECT_TRUE(CReportView::RunQuery(
            u"SELECT [empid], [Surname], [Firstname], [dateemploy], [DeptCode] FROM [Employee] ORDER BY [empid]"_s, {},
            [&](const CReportRow& q) {
                CReportLine line(writer, 0);
                write(line, q);
            }));
        return text.split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_P(ReportLineTest, CellsComeStraightFromTheRow)
{
    const QString nul = u"\u00AC"_s; // the repeat marker
    AddEmployee(1, u"Zo\u00EB"_s, u"D1"_s);
    SetEmployee(1, u"[Firstname] = ?, [dateemploy] = ?"_s, {u"Ann"_s, u"2023-03-16"_s});
    AddEmployee(2, u"O'Neil"_s, u""_s);
    SetEmployee(2, u"[Firstname] = NULL, [dateemploy] = ?"_s, {u"2023-03-16 00:00:00"_s});
    AddEmployee(3, u"\u0141uk"_s, u"D9"_s);
    SetEmployee(3, u"[Firstname] = ?, [dateemploy] = ?"_s, {u""_s, u""_s});
    AddEmployee(4, u"Day"_s);
    SetEmployee(4, u"[Firstname] = ?, [dateemploy] = NULL, [DeptCode] = NULL"_s, {u"Bo"_s});
    AddEmployee(5, u"Eve"_s);
    SetEmployee(5, u"[Firstname] = ?, [dateemploy] = ?"_s, {u"Al"_s, u"2023-3"_s});

    const QHash<QString, QString> depts{{u"D1"_s, u"Sales"_s}};
    const QStringList lines = Lines([&](CReportLine& line, const CReportRow& q) {
        line.Employee(q, 0, 1, 2, q.Int(0) == 2).Date(q, 3).Code(q.Peek(4), depts).Flag(q.IsEmpty(2)).NoCut().Text(q, 1);
    });
    EXPECT_EQ(lines,
              (QStringList{
                  u"~1|Zo\u00EB,Ann|16/03/2023|D1 - Sales||^Zo\u00EB|"_s,
                  nul + u"~2|"_s + nul + u"O'Neil,|16/03/2023||Yes|^O'Neil|"_s,
                  u"~3|\u0141uk,||D9 - |Yes|^\u0141uk|"_s,
                  u"~4|Day,Bo||||^Day|"_s,
                  // Another form of date text keeps the rule by position.
                  u"~5|Eve,Al|/3/2023|D1 - Sales||^Eve|"_s,
              }));
}

TEST_P(ReportLineTest, TheStoredNoDateAndLineEndsNeverReachTheFileAsTheyAre)
{
    AddEmployee(1, u"Ash"_s);
    SetEmployee(1, u"[Firstname] = ?, [dateemploy] = ?"_s, {u"A\fB"_s, u"1899-12-30"_s});
    AddEmployee(2, u"Bell\u000bX"_s);
    SetEmployee(2, u"[Firstname] = ?, [dateemploy] = ?"_s, {u"\fAnn"_s, u"1899-12-30 00:00:00"_s});
    const QStringList lines = Lines([&](CReportLine& line, const CReportRow& q) { line.Name(q, 1, 2).Date(q, 3).Text(q, 2); });
    EXPECT_EQ(lines, (QStringList{u"Ash,A B||A B|"_s, u"Bell X, Ann|| Ann|"_s}));
}

TEST_P(ReportLineTest, AmountsAreExportedAsTwoDecimals)
{
    AddEmployee(1, u"Ash"_s);
    for (const double amount : {1234.5, -12.345, 0.005, -0.0, 1e9 + 0.125, 2.675}) {
        SCOPED_TRACE(amount);
        const QStringList lines = Lines([amount](CReportLine& line, const CReportRow&) { line.Money(amount); });
        EXPECT_EQ(lines, QStringList{u"~"_s + QString::asprintf("%.2f", amount) + u'|'});
        // Printing shows the regional format.
        EXPECT_EQ(Lines([amount](CReportLine& line, const CReportRow&) { line.Money(amount); }, false),
                  QStringList{u"~"_s + CBaseView::FormatNumber(amount, true) + u'|'});
    }
}

TEST_P(ReportLineTest, PiecesMakeOneCell)
{
    AddEmployee(7, u"Ash"_s);
    SetEmployee(7, u"[Firstname] = ?"_s, {u"Ann"_s});
    const QStringList lines = Lines([](CReportLine& line, const CReportRow& q) {
        line.Empty().Right().Part(q, 1).Part(u" (").Part(q, 2).Part(u")").Part(q.Int(0)).EndCell().Number(-42);
    });
    EXPECT_EQ(lines, QStringList{u"|~Ash (Ann)7|~-42|"_s});
}

// A text given whole (a cell, a piece of one, a code's description) is cleaned as a column's
// text is: the separator, NULs and every kind of line end, the repeat marker at its start.
TEST_P(ReportLineTest, TextsGivenWholeAreCleanedAsTheRowsTextsAre)
{
    AddEmployee(1, u"Ash"_s, u"D1"_s);
    const QString texts[] = {
        u"plain text"_s,     u"a|b"_s,           u"a\nb"_s,         u"a\r\nb"_s,       u"a\vb\fc\rd"_s,           u"a\u0085b"_s,
        u"a\u2028b\u2029"_s, QString(u"a\0b"_s), u"\u00ACrepeat"_s, u"mid\u00ACdle"_s, u"\u00E9t\u00E9 \u03A9"_s, u"tab\tkept"_s};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QHash<QString, QString> depts{{u"D1"_s, text}};
        const QStringList lines = Lines([&](CReportLine& line, const CReportRow& q) {
            line.Cell(text).Part(u"<"_s).Part(text).Part(u">"_s).EndCell().Code(q.Peek(4), depts);
        });
        const QString clean = CleanReportCell(text);
        EXPECT_EQ(lines, QStringList{clean + u"|<"_s + clean + u">|D1 - "_s + clean + u'|'});
    }
}

KESTRO_ALL_BACKENDS(ReportLineTest);
