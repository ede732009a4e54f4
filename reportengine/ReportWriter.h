#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <utility>

// What a report's writer writes, and the page arithmetic every family of writers shares.
// The text, the page count and the page starts belong to the report view; the writer
// works on them in place, so that the view's renderer and export read what was written.
//
// Lengths are logical units of a thousandth of an inch. y is the height already used on
// the current page, measured from the top of the printable area.
class CReportWriter {
public:
    CReportWriter(QString* text, int* pageCount, QList<qint64>* pageStarts);

    // A new report: the text emptied, one page, y at 0, no repeated header.
    void Reset();

    // Appends the text exactly as given (a "%" is an ordinary character) and gives the
    // number of characters written.
    int Write(QStringView text);
    // Writes the line and its line feed, and adds its height to y.
    void WriteLine(QStringView line, int height);
    // The position the next character is written at: the file position of the text.
    qint64 GetPosition() const { return m_text->size(); }
    const QString& Text() const { return *m_text; }
    // Appends text as Write does, for a line that appends its cells straight from a reader.
    void Append(QStringView text)
    {
        RoomFor(text.size());
        m_text->append(text);
    }
    void Append(QChar c)
    {
        RoomFor(1);
        m_text->append(c);
    }
    void Append(QLatin1StringView text)
    {
        RoomFor(text.size());
        m_text->append(text);
    }

    // The printable height of a page (the drawing rectangle's bottom, negated).
    void SetPageHeight(int height) { m_pageHeight = height; }
    int GetPageHeight() const { return m_pageHeight; }
    // An export pass has no pages: it never breaks one.
    void SetExporting(bool exporting) { m_exporting = exporting; }
    bool IsExporting() const { return m_exporting; }

    int GetY() const { return m_y; }
    void SetY(int y) { m_y = y; }
    void AddHeight(int height) { m_y += height; }

    // The lines written again at the top of every page after the first, and their height.
    void SetRepeatHeader(const QString& text, int height);
    const QString& RepeatHeader() const { return m_header; }
    int RepeatHeaderHeight() const { return m_headerHeight; }

    // Whether a block of `height` no longer fits above `reserve` (the room kept for the
    // footer): y + height + reserve > page height. Equality still fits; an export pass is
    // never full.
    bool IsPageFull(int height, int reserve) const;
    // Ends the page: a form feed line, one page more, the new page's start recorded at the
    // position after the form feed line, then the repeated header; y restarts at its height.
    void NewPage();
    // NewPage when IsPageFull; true when the page was broken.
    bool BreakPageIfFull(int height, int reserve);

    // Called with the page count each time a page ends, while a preview or an export waits for
    // the report: it keeps its window answering and may stop the writer by throwing
    // CReportCancelled. None by default.
    void SetPageEnded(std::function<void(int pages)> pageEnded) { m_pageEnded = std::move(pageEnded); }

    int PageCount() const { return *m_pageCount; }
    // Where the heading line in force at the start of `page` begins (-1: none), recorded as
    // the pages are written so that drawing a page never searches the text before it.
    qint64 HeadingAtPageStart(int page) const { return page >= 0 && page < m_headings.size() ? m_headings[page] : -1; }

private:
    // Room for `more` characters, taken ahead once the text is long (ReportTextRoomAhead).
    void RoomFor(qsizetype more)
    {
        if (m_text->size() + more > m_text->capacity())
            GrowAhead(more);
    }
    void GrowAhead(qsizetype more);
    // The start of the last heading line in the text from `from` to `to`, or `inForce`.
    qint64 LastHeading(qint64 from, qint64 to, qint64 inForce) const;

    QString* m_text;
    int* m_pageCount;
    QList<qint64>* m_pageStarts;
    int m_pageHeight = 0;
    bool m_exporting = false;
    int m_y = 0;
    QString m_header;
    int m_headerHeight = 0;
    QList<qint64> m_headings{-1, -1};
    std::function<void(int)> m_pageEnded;
};

// The room a report's text takes when `needed` characters no longer fit in it, or 0 while the
// text is short enough to grow as any text does. A long report's text is moved in memory each
// time it grows, and moving a gigabyte stops the window's thread for longer than a person waits
// unawares: once the text is long, while moving it is still quick, it takes room for the
// longest report at once, so that even a report of hundreds of thousands of pages does not move
// again. Room not yet written is only an address range: it takes no memory until it is written.
qsizetype ReportTextRoomAhead(qsizetype needed);

// Thrown through a writer by its page-ended function when the person waiting for the report
// stops it; the report is then left unwritten.
struct CReportCancelled { };
