#pragma once
// The exact bare writers of the leaver reports, the phone list by department or location and
// the employment, job and pay details: each writes the very file its report writes, from the
// rows of the very statements the report ran, read through the backend's client library.

#include "BareReportText.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Runs the statements through `open` (a statement's rows) and gives each row set to the
// writer with the statement's place among them; the writer then saves the file.
template <typename Writer, typename Open>
qsizetype RunBareInTurn(const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file, Open open)
{
    Writer writer(shape);
    for (size_t k = 0; k < statements.size(); ++k) {
        auto rows = open(statements[k]);
        writer.Read(k, statements.size(), *rows);
    }
    return writer.Save(file);
}

// ---- cells, as a report line writes them ---------------------------------------------------

// A text cell, made fit.
void BareTextCell(QString& out, QStringView text)
{
    BareClean(out, text, true);
    out.append(u'|');
}

// A stored date as day/month/year, taken by position ("" where the text is too short), and
// "" for no date: an empty text, "//", or the stored "no date" (1899-12-30, at midnight).
void BareDateText(QString& out, QStringView stored)
{
    const QStringView trimmed = stored.trimmed();
    if (trimmed.startsWith(u"1899-12-30")) {
        const QStringView time = trimmed.sliced(10);
        if (time.isEmpty()
            || ((time[0] == u' ' || time[0] == u'T') && (time.sliced(1) == u"00:00:00" || time.sliced(1) == u"00:00")))
            return;
    }
    const auto part = [stored](qsizetype from, qsizetype length) {
        return from < stored.size() ? stored.sliced(from, std::min(length, stored.size() - from)) : QStringView();
    };
    const qsizetype start = out.size();
    out.append(part(8, 2));
    out.append(u'/');
    out.append(part(5, 2));
    out.append(u'/');
    out.append(stored.left(4));
    if (out.size() - start == 2) // "//": nothing of a date
        out.truncate(start);
}

// A column's stored date as a cell, as a report line writes it from the library's text: its
// first ten characters taken by position when they are plain ASCII (the stored "no date" an
// empty cell), any other text as BareDateText gives it, made fit.
template <typename Rows>
void BareDateColumnCell(QString& out, const Rows& q, int c, QString& scratch)
{
    const std::string_view b = q.IsNull(c) ? std::string_view() : q.Bytes(c);
    if (b.size() >= 10 && BarePlain(b.substr(0, 10))) {
        if (b.substr(0, 10) != "1899-12-30") {
            const char cell[] = {b[8], b[9], '/', b[5], b[6], '/', b[0], b[1], b[2], b[3]};
            out.append(QLatin1StringView(cell, sizeof cell));
        }
        out.append(u'|');
        return;
    }
    scratch.resize(0);
    AppendUtf8(scratch, b.data(), qsizetype(b.size()));
    QString date;
    BareDateText(date, scratch);
    BareTextCell(out, date);
}

// A column's text, decoded ("" for NULL).
template <typename Rows>
void BareColumnText(const Rows& q, int c, QString& out)
{
    out.resize(0);
    if (!q.IsNull(c)) {
        const std::string_view b = q.Bytes(c);
        AppendUtf8(out, b.data(), qsizetype(b.size()));
    }
}

// A column's stored date as BareDateText gives it.
template <typename Rows>
QString BareColumnDate(const Rows& q, int c, QString& scratch)
{
    BareColumnText(q, c, scratch);
    QString out;
    BareDateText(out, scratch);
    return out;
}

// ---- the leaver analysis -------------------------------------------------------------------
// A line for each leaver of the range, in the order read: number, name, start and leaving
// dates, reason.
class BareLeavers {
public:
    explicit BareLeavers(const BareShape& shape) : m_text(BareBuffer(shape.header)) { }
    template <typename Rows>
    void Read(size_t, size_t, Rows& q)
    {
        while (q.Next()) {
            m_text.append(QLatin1StringView("#L#"));
            BareRightNumber(m_text, q.Int(0));
            BareNameCell(m_text, q, 1, 2, false, m_scratch);
            BareDateColumnCell(m_text, q, 3, m_scratch);
            BareDateColumnCell(m_text, q, 4, m_scratch);
            BareColumnCell(m_text, q, 5, m_scratch);
            m_text.append(u'\n');
        }
    }
    qsizetype Save(const QString& path) const { return SaveBareText(m_text, path); }

private:
    QString& m_text;
    QString m_scratch;
};

// ---- the leaver analysis summary ----------------------------------------------------------
// For the whole company (as the bench runs it): the counts by reason as read, an empty reason
// (none or "") merged with the empty ones straight after it into one "<<BLANK>>" row of their
// sum, then the grand total.
class BareLeaverSummary {
public:
    // The fixed text: up to the end of the captions line (the report of no leavers has its
    // total after it).
    explicit BareLeaverSummary(const BareShape& shape) : m_text(BareBuffer(Captioned(shape.header))) { }
    template <typename Rows>
    void Read(size_t, size_t, Rows& q)
    {
        while (q.Next()) {
            BareColumnText(q, 0, m_scratch);
            const qint64 count = q.Int(1);
            if (!m_scratch.isEmpty()) {
                m_rows.push_back({m_scratch, count});
                m_merging = false;
            } else if (m_merging) {
                m_rows.back().count += count;
            } else {
                m_rows.push_back({QStringLiteral("<<BLANK>>"), count});
                m_merging = true;
            }
        }
    }
    qsizetype Save(const QString& path)
    {
        qint64 total = 0;
        for (const Row& row : m_rows) {
            m_text.append(QLatin1StringView("#L#"));
            BareTextCell(m_text, row.reason);
            BareRightNumber(m_text, row.count);
            m_text.append(u'\n');
            total += row.count;
        }
        m_text.append(QLatin1StringView("#O#|>"));
        BareNumber(m_text, total);
        m_text.append(QLatin1StringView("|\n"));
        return SaveBareText(m_text, path);
    }

private:
    struct Row {
        QString reason;
        qint64 count = 0;
    };
    static QString Captioned(const QString& header)
    {
        const qsizetype captions = header.indexOf(u"\n#C#");
        return captions < 0 ? header : header.left(header.indexOf(u'\n', captions + 1) + 1);
    }
    QString& m_text;
    QString m_scratch;
    std::vector<Row> m_rows;
    bool m_merging = false;
};

// ---- the phone list by department ----------------------------------------------------------
// As the bench runs it (by department, by employee number, no break between departments): the
// descriptions of the codes first; then a line for each employee, ordered by code: the code
// and its description ("<<BLANK>>" for none), marked as a repeat within a code, the number,
// the name, the extension and the mobile.
class BarePhoneDeptLoc {
public:
    explicit BarePhoneDeptLoc(const BareShape& shape) : m_text(BareBuffer(shape.header)) { }
    template <typename Rows>
    void Read(size_t k, size_t count, Rows& q)
    {
        if (k + 1 < count) {
            while (q.Next()) {
                QString code, description;
                BareColumnText(q, 0, code);
                BareColumnText(q, 1, description);
                m_descriptions[code] = std::move(description);
            }
            return;
        }
        bool first = true;
        while (q.Next()) {
            BareColumnText(q, 5, m_code);
            const bool newGroup = first || m_code != m_current;
            first = false;
            m_text.append(QLatin1StringView("#L#"));
            if (!newGroup)
                m_text.append(QChar(0x00AC));
            if (m_code.isEmpty()) {
                m_text.append(QLatin1StringView("<<BLANK>>|"));
            } else {
                BareClean(m_text, m_code, true);
                m_text.append(QLatin1StringView(" - "));
                if (const auto it = m_descriptions.find(m_code); it != m_descriptions.end())
                    BareClean(m_text, it->second, true);
                m_text.append(u'|');
            }
            if (newGroup)
                m_current = m_code;
            BareRightNumber(m_text, q.Int(0));
            BareNameCell(m_text, q, 1, 2, false, m_scratch);
            BareColumnCell(m_text, q, 3, m_scratch);
            BareColumnCell(m_text, q, 4, m_scratch);
            m_text.append(u'\n');
        }
    }
    qsizetype Save(const QString& path) const { return SaveBareText(m_text, path); }

private:
    QString& m_text;
    QString m_scratch, m_code, m_current;
    std::unordered_map<QString, QString> m_descriptions;
};

// ---- the employment details ----------------------------------------------------------------
// For a user who may see pay (as the bench's is): the pay in force today of each employee (the
// last row read); then the job rows, by employee and latest first: an employee's line from the
// first, the start of the unbroken run of rows in that post from those after it.
class BareEmployment {
public:
    explicit BareEmployment(const BareShape& shape) : m_text(BareBuffer(shape.header)) { }
    template <typename Rows>
    void Read(size_t k, size_t count, Rows& q)
    {
        if (k + 1 < count) {
            while (q.Next()) {
                Pay& pay = m_pays[q.Int(0)];
                pay.amount = q.Double(1);
                BareColumnText(q, 2, pay.grade);
            }
            return;
        }
        while (q.Next()) {
            const qint64 id = q.Int(0);
            if (id != m_pending.id) {
                Flush();
                m_pending.id = id;
                BareColumnText(q, 5, m_pending.name);
                m_pending.name.append(u',');
                BareColumnText(q, 6, m_scratch);
                m_pending.name.append(m_scratch);
                m_pending.dob = BareColumnDate(q, 3, m_scratch);
                BareColumnText(q, 2, m_pending.post);
                BareColumnText(q, 4, m_pending.type);
                m_pending.postStart = BareColumnDate(q, 1, m_scratch);
                m_pending.employed = BareColumnDate(q, 7, m_scratch);
                m_pending.fixedEnd = BareColumnDate(q, 8, m_scratch);
                m_pending.runEnded = false;
                continue;
            }
            if (m_pending.runEnded)
                continue;
            BareColumnText(q, 2, m_scratch);
            if (m_scratch == m_pending.post)
                m_pending.postStart = BareColumnDate(q, 1, m_scratch);
            else
                m_pending.runEnded = true;
        }
        Flush();
    }
    qsizetype Save(const QString& path) const { return SaveBareText(m_text, path); }

private:
    struct Pay {
        double amount = 0;
        QString grade;
    };
    void Flush()
    {
        if (m_pending.id < 0)
            return;
        static const Pay none;
        const auto it = m_pays.find(m_pending.id);
        const Pay& pay = it == m_pays.end() ? none : it->second;
        m_text.append(QLatin1StringView("#L#"));
        BareRightNumber(m_text, m_pending.id);
        BareTextCell(m_text, m_pending.name);
        BareTextCell(m_text, m_pending.dob);
        BareTextCell(m_text, m_pending.post);
        BareMoney(m_text, pay.amount);
        BareTextCell(m_text, m_pending.type);
        BareTextCell(m_text, m_pending.postStart);
        BareTextCell(m_text, m_pending.employed);
        BareTextCell(m_text, pay.grade);
        BareTextCell(m_text, m_pending.fixedEnd);
        m_text.append(u'\n');
    }
    QString& m_text;
    QString m_scratch;
    std::unordered_map<qint64, Pay> m_pays;
    struct {
        qint64 id = -1;
        QString name, dob, post, type, postStart, employed, fixedEnd;
        bool runEnded = false;
    } m_pending;
};

// ---- the job and pay details ---------------------------------------------------------------
// Without leavers and their history, for a user who may see pay (as the bench runs them): every
// partner row of the employees (pay rows for the job details, jobs for the pay details), by
// employee and newest first; then a line for each row listed, with the newest partner in force
// during it, the employee's number and name marked as repeats after the employee's first line.
class BareJobPay {
public:
    explicit BareJobPay(const BareShape& shape) : m_text(BareBuffer(shape.header)), m_jobs(shape.kind == BareKind::JobDetails) { }
    template <typename Rows>
    void Read(size_t k, size_t count, Rows& q)
    {
        if (k + 1 < count) {
            while (q.Next()) {
                Partner partner;
                BareColumnText(q, 1, partner.from);
                BareColumnText(q, 2, partner.to);
                BareColumnText(q, 4, partner.first);
                BareColumnText(q, 5, partner.second);
                partner.amount = q.Double(3);
                m_partners[q.Int(0)].push_back(std::move(partner));
            }
            return;
        }
        bool written = false;
        qint64 last = -1;
        while (q.Next()) {
            const qint64 id = q.Int(0);
            BareColumnText(q, 3, m_from);
            BareColumnText(q, 4, m_to);
            const Partner* partner = nullptr;
            if (const auto it = m_partners.find(id); it != m_partners.end())
                for (const Partner& p : it->second)
                    if (InForce(p, m_from, m_to)) {
                        partner = &p;
                        break;
                    }
            const bool repeat = written && id == last;
            written = true;
            last = id;
            m_text.append(QLatin1StringView("#L#"));
            if (repeat)
                m_text.append(QChar(0x00AC));
            BareRightNumber(m_text, id);
            if (repeat)
                m_text.append(QChar(0x00AC));
            BareNameCell(m_text, q, 1, 2, false, m_scratch);
            if (m_jobs) {
                BareColumnCell(m_text, q, 5, m_scratch);
                BareDateColumnCell(m_text, q, 3, m_scratch);
                BareDateColumnCell(m_text, q, 4, m_scratch);
                BareTextCell(m_text, partner ? QStringView(partner->second) : QStringView());
                BareMoney(m_text, partner ? partner->amount : 0.0);
                BareTextCell(m_text, partner ? QStringView(partner->first) : QStringView());
            } else {
                BareMoney(m_text, q.Double(6));
                BareColumnCell(m_text, q, 7, m_scratch);
                BareDateColumnCell(m_text, q, 3, m_scratch);
                BareDateColumnCell(m_text, q, 4, m_scratch);
                BareTextCell(m_text, partner ? QStringView(partner->first) : QStringView(u"No Job Record"));
                BareTextCell(m_text, partner ? QStringView(partner->second) : QStringView());
            }
            m_text.append(u'\n');
        }
    }
    qsizetype Save(const QString& path) const { return SaveBareText(m_text, path); }

private:
    struct Partner {
        QString from, to, first, second;
        double amount = 0;
    };
    // A stored date's day ("" for the stored "no date").
    static QStringView Day(QStringView text)
    {
        const QStringView day = text.left(10);
        return day == u"1899-12-30" ? QStringView() : day;
    }
    // Whether the partner was in force during the row from `from` to `to`: started by the
    // row's end or, for a row without one, ending on or after its start or not at all.
    static bool InForce(const Partner& p, QStringView from, QStringView to)
    {
        if (const QStringView end = Day(to); !end.isEmpty())
            return Day(p.from) <= end;
        const QStringView partnerEnd = Day(p.to);
        return partnerEnd.isEmpty() || partnerEnd >= Day(from);
    }
    QString& m_text;
    const bool m_jobs;
    QString m_scratch, m_from, m_to;
    std::unordered_map<qint64, std::vector<Partner>> m_partners;
};

} // namespace
