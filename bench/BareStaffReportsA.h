#pragma once
// The bare writers of six staff reports (the benefits list, the company car report, the
// emergency contact list, the length of service report, the notes report and the internal
// phone list): each writes the very lines its report writes, from the rows of the statements
// the report ran, read through the backend's client library, with the same conversions,
// filters and checks, so that the bench can require the very same file.

#include "BareReportText.h"

#include <QChar>
#include <QHash>
#include <QLatin1StringView>
#include <QSet>
#include <QString>
#include <QStringView>

#include <vector>

namespace {

// ---- cells as the staff reports write them ----------------------------------------------

// A stored date's day/month/year taken by position; an empty cell for no date or the stored
// "no date".
template <typename Rows>
void BareDateA(QString& out, const Rows& q, int c, QString& scratch)
{
    const std::string_view b = q.IsNull(c) ? std::string_view() : q.Bytes(c);
    const char* p = b.data();
    if (b.size() >= 10 && BarePlain(b.substr(0, 10))) {
        if (!b.starts_with("1899-12-30")) {
            const char cell[] = {p[8], p[9], '/', p[5], p[6], '/', p[0], p[1], p[2], p[3]};
            out.append(QLatin1StringView(cell, sizeof cell));
        }
    } else if (!b.empty()) {
        const QString text = QString::fromUtf8(p, qsizetype(b.size()));
        if (!text.startsWith(u"1899-12-30")) {
            const QStringView t(text);
            const auto part = [&t](qsizetype from, qsizetype length) {
                return from < t.size() ? t.sliced(from, std::min(length, t.size() - from)) : QStringView();
            };
            scratch.resize(0);
            scratch.append(part(8, 2));
            scratch.append(u'/');
            scratch.append(part(5, 2));
            scratch.append(u'/');
            scratch.append(t.left(4));
            if (scratch != u"//")
                BareCleanPiece(out, QStringView(scratch));
        }
    }
    out.append(u'|');
}

// The employee's number and name, each with the repeat marker when the row repeats the
// employee above.
template <typename Rows>
void BareEmployeeA(QString& out, const Rows& q, bool repeat, QString& scratch)
{
    if (repeat)
        out.append(QChar(0x00AC));
    BareRightNumber(out, q.IsNull(0) ? 0 : q.Int(0));
    BareNameCell(out, q, 1, 2, repeat, scratch);
}

// A truth value as the library gives it (PostgreSQL's booleans as "t" or "f").
template <typename Rows>
bool BareTrueA(const Rows& q, int c)
{
    if (q.IsNull(c))
        return false;
    const std::string_view b = q.Bytes(c);
    if (!b.empty() && (b[0] == 't' || b[0] == 'f'))
        return b[0] == 't';
    return q.Int(c) != 0;
}

// Whether a statement is the one a writer lists: all of its names in the text, in any case
// (bracketed on SQLite, quoted and in lower case on PostgreSQL).
bool BareReadsA(const QByteArray& sql, std::initializer_list<const char*> names)
{
    const QByteArray lower = sql.toLower();
    return std::all_of(names.begin(), names.end(),
                       [&lower](const char* name) { return lower.contains(QByteArray(name).toLower()); });
}

// Reads the statements' rows through `open` and hands each statement's rows, with its text, to
// the writer; the writer then saves the file.
template <typename Writer, typename Open>
qsizetype RunBareStatementsA(const std::vector<QByteArray>& statements, const BareShape& shape, const QString& file, Open open)
{
    Writer writer(shape);
    for (const QByteArray& sql : statements) {
        auto rows = open(sql);
        if (writer.Lists(sql))
            while (rows->Next())
                writer.Row(*rows);
        else
            writer.Other(sql, *rows);
    }
    return writer.Save(file);
}

// What the six writers share: the report's text started with its fixed lines, whether the
// "Leaver?" column is shown, the repeat of the employee of the row above.
class BareStaffReportA {
public:
    explicit BareStaffReportA(const BareShape& shape)
        : m_text(BareBuffer(shape.header)), m_leavers(shape.header.contains(QLatin1StringView("Leaver?,")))
    {
    }
    template <typename Rows>
    void Other(const QByteArray&, Rows& rows)
    {
        while (rows.Next()) { }
    }
    qsizetype Save(const QString& path) const { return SaveBareText(m_text, path); }

protected:
    bool Repeats(qint64 id)
    {
        const bool same = m_written && id == m_last;
        m_last = id;
        m_written = true;
        return same;
    }
    template <typename Rows>
    void LeaverFlag(const Rows& q, int c)
    {
        if (m_leavers)
            m_text.append(BareTrueA(q, c) ? QLatin1StringView("Yes|") : QLatin1StringView("|"));
    }

    QString& m_text;
    QString m_scratch;
    const bool m_leavers;

private:
    qint64 m_last = -1;
    bool m_written = false;
};

// ---- Benefits List: a line for each benefit --------------------------------------------
class BareBenefits : public BareStaffReportA {
public:
    using BareStaffReportA::BareStaffReportA;
    static bool Lists(const QByteArray& sql) { return BareReadsA(sql, {"BenCode", "AnnualValue", "e-benefit"}); }
    template <typename Rows>
    void Row(const Rows& q)
    {
        m_text.append(QLatin1StringView("#L#"));
        BareEmployeeA(m_text, q, Repeats(q.Int(0)), m_scratch);
        BareColumnCell(m_text, q, 3, m_scratch);
        BareDateA(m_text, q, 4, m_scratch);
        BareDateA(m_text, q, 5, m_scratch);
        BareRightNumber(m_text, q.IsNull(6) ? 0 : q.Int(6));
        BareMoney(m_text, q.IsNull(7) ? 0.0 : q.Double(7));
        LeaverFlag(q, 8);
        m_text.append(u'\n');
    }
};

// ---- Company Car: a line for each car issued ----------------------------------------------
class BareCompanyCar : public BareStaffReportA {
public:
    using BareStaffReportA::BareStaffReportA;
    static bool Lists(const QByteArray& sql) { return BareReadsA(sql, {"DateIssued", "RegNo", "e-carhistory"}); }
    template <typename Rows>
    void Row(const Rows& q)
    {
        m_text.append(QLatin1StringView("#L#"));
        BareEmployeeA(m_text, q, Repeats(q.Int(0)), m_scratch);
        BareDateA(m_text, q, 3, m_scratch);
        for (int c : {4, 5, 6})
            BareColumnCell(m_text, q, c, m_scratch);
        BareDateA(m_text, q, 7, m_scratch);
        LeaverFlag(q, 8);
        m_text.append(u'\n');
    }
};

// ---- Emergency Contact List: a block for each employee --------------------------------------
// The first line: number, name, the first address line, each next of kin's name (with the
// relation in brackets) and the doctor; then the lines of four columns that hold anything
// (address lines, the next of kin's addresses and phones, the doctor's details), the next of
// kin's phones saying which they are; then a blank line.
class BareEmergencyContacts : public BareStaffReportA {
public:
    using BareStaffReportA::BareStaffReportA;
    static bool Lists(const QByteArray& sql) { return BareReadsA(sql, {"nok1name", "nok2homeph", "SurgeryTelephone2"}); }
    template <typename Rows>
    void Row(const Rows& q)
    {
        static constexpr int kMore[5][4] = {{4, 11, 18, 24}, {5, 12, 19, 25}, {6, 13, 20, 28}, {7, 14, 21, 26}, {8, 15, 22, 27}};
        m_text.append(QLatin1StringView("#L#"));
        BareRightNumber(m_text, q.IsNull(0) ? 0 : q.Int(0));
        BareNameCell(m_text, q, 1, 2, false, m_scratch);
        BareColumnCell(m_text, q, 3, m_scratch);
        for (const auto& [name, relation] : {std::pair{9, 10}, std::pair{16, 17}}) {
            BareColumnPiece(m_text, q, name, m_scratch);
            if (!BareIsEmpty(q, relation)) {
                m_text.append(QLatin1StringView(" ("));
                BareColumnPiece(m_text, q, relation, m_scratch);
                m_text.append(u')');
            }
            m_text.append(u'|');
        }
        BareColumnCell(m_text, q, 23, m_scratch);
        m_text.append(u'\n');
        for (int i = 0; i < 5; ++i) {
            const int* columns = kMore[i];
            if (std::all_of(columns, columns + 4, [&q](int c) { return BareIsEmpty(q, c); }))
                continue;
            m_text.append(QLatin1StringView("#L#||"));
            for (int k = 0; k < 4; ++k) {
                BareColumnPiece(m_text, q, columns[k], m_scratch);
                if (i >= 3 && (k == 1 || k == 2) && !BareIsEmpty(q, columns[k]))
                    m_text.append(i == 3 ? QLatin1StringView(" (Home)") : QLatin1StringView(" (Work)"));
                m_text.append(u'|');
            }
            m_text.append(u'\n');
        }
        m_text.append(u'\n');
    }
};

// ---- Length Of Service: each employee's years and months, then their average ---------------
class BareLengthOfService : public BareStaffReportA {
public:
    explicit BareLengthOfService(const BareShape& shape) : BareStaffReportA(shape)
    {
        const QDate today = QDate::currentDate();
        m_year = today.year();
        m_month = today.month();
    }
    static bool Lists(const QByteArray& sql) { return BareReadsA(sql, {"dateemploy", "Surname", "Firstname"}); }
    template <typename Rows>
    void Row(const Rows& q)
    {
        m_text.append(QLatin1StringView("#L#"));
        BareRightNumber(m_text, q.IsNull(0) ? 0 : q.Int(0));
        BareNameCell(m_text, q, 1, 2, false, m_scratch);
        BareDateA(m_text, q, 3, m_scratch);
        if (BareIsEmpty(q, 3)) {
            m_text.append(QLatin1StringView("|\n"));
            return;
        }
        const std::string_view start = q.Bytes(3);
        const int startYear = Number(start, 0, 4), startMonth = Number(start, 5, 2);
        int years = 0, months = 0;
        if (startYear <= m_year) {
            years = m_year - startYear;
            if (startMonth > m_month) {
                if (years != 0) {
                    --years;
                    months = m_month - startMonth + 12;
                }
            } else {
                months = m_month - startMonth;
            }
        }
        m_text.append(u'~');
        BareNumber(m_text, years);
        m_text.append(u'.');
        BareNumber(m_text, months);
        m_text.append(QLatin1StringView("|\n"));
        m_totalMonths += years * 12 + months;
        ++m_counted;
    }
    qsizetype Save(const QString& path)
    {
        if (m_counted > 0) {
            const auto months = static_cast<qint64>(double(m_totalMonths) / m_counted + 0.5);
            m_text.append(QLatin1StringView("\n#B#|Average Length of Service||~"));
            BareNumber(m_text, months / 12);
            m_text.append(u'.');
            BareNumber(m_text, months % 12);
            m_text.append(QLatin1StringView("|\n"));
        }
        return BareStaffReportA::Save(path);
    }

private:
    // The number at `from` of the stored date's text, 0 when it is none.
    int Number(std::string_view text, size_t from, size_t length)
    {
        if (from + length <= text.size()
            && std::all_of(text.begin() + from, text.begin() + from + length, [](char c) { return c >= '0' && c <= '9'; })) {
            int value = 0;
            std::from_chars(text.data() + from, text.data() + from + length, value);
            return value;
        }
        m_scratch = QString::fromUtf8(text.data(), qsizetype(text.size()));
        bool ok = false;
        const int value = QStringView(m_scratch).mid(qsizetype(from), qsizetype(length)).toInt(&ok);
        return ok ? value : 0;
    }
    int m_year = 0, m_month = 0;
    qint64 m_totalMonths = 0;
    int m_counted = 0;
};

// ---- Notes: each note the user may read, its text in lines under it, then a blank line -------
class BareNotesList : public BareStaffReportA {
public:
    using BareStaffReportA::BareStaffReportA;
    static bool Lists(const QByteArray& sql) { return BareReadsA(sql, {"e-Notes", "NCat", "Details"}); }
    template <typename Rows>
    void Row(const Rows& q)
    {
        // Whether the user may read the category, asked once for each (the bench's user may
        // read every one).
        BareValue(q, 4, m_category);
        auto it = m_readable.find(m_category);
        if (it == m_readable.end())
            it = m_readable.emplace(m_category, true).first;
        if (!it->second)
            return;
        m_text.append(QLatin1StringView("#L#"));
        BareEmployeeA(m_text, q, Repeats(q.Int(0)), m_scratch);
        BareDateA(m_text, q, 3, m_scratch);
        BareCleanPiece(m_text, m_category);
        m_text.append(u'|');
        LeaverFlag(q, 6);
        m_text.append(u'\n');
        BareWrap(BareValue(q, 5, m_details), [this](QStringView line) {
            m_text.append(QLatin1StringView("#L#|^"));
            BareCleanPiece(m_text, line);
            m_text.append(QLatin1StringView("|\n"));
        });
        m_text.append(u'\n');
    }

private:
    QString m_category, m_details;
    std::unordered_map<QString, bool> m_readable;
};

// ---- Internal Phone List: each employee's extension, mobile, department and location -------
// The departments' and locations' descriptions are read first, by their own statements.
class BarePhoneList : public BareStaffReportA {
public:
    explicit BarePhoneList(const BareShape& shape)
        : BareStaffReportA(shape), m_byName(shape.header.contains(QLatin1StringView("\n#C#Employee Name")))
    {
    }
    static bool Lists(const QByteArray& sql) { return BareReadsA(sql, {"intextno", "portno", "LocCode"}); }
    template <typename Rows>
    void Other(const QByteArray& sql, Rows& rows)
    {
        const bool depts = BareReadsA(sql, {"DeptCode", "DeptDesc", "v-dept"});
        const bool locs = BareReadsA(sql, {"LocCode", "LocDesc", "v-loc"});
        if (!depts && !locs) {
            BareStaffReportA::Other(sql, rows);
            return;
        }
        QHash<QString, QString>& descriptions = depts ? m_depts : m_locs;
        while (rows.Next())
            descriptions.insert(BareValue(rows, 0), BareValue(rows, 1));
    }
    template <typename Rows>
    void Row(const Rows& q)
    {
        m_text.append(QLatin1StringView("#L#"));
        if (m_byName) {
            BareNameCell(m_text, q, 1, 2, false, m_scratch);
            BareRightNumber(m_text, q.IsNull(0) ? 0 : q.Int(0));
        } else {
            BareRightNumber(m_text, q.IsNull(0) ? 0 : q.Int(0));
            BareNameCell(m_text, q, 1, 2, false, m_scratch);
        }
        BareColumnCell(m_text, q, 3, m_scratch);
        BareColumnCell(m_text, q, 4, m_scratch);
        Code(q, 5, m_depts);
        Code(q, 6, m_locs);
        m_text.append(u'\n');
    }

private:
    // "code - description", or an empty cell for no code.
    template <typename Rows>
    void Code(const Rows& q, int c, const QHash<QString, QString>& descriptions)
    {
        BareValue(q, c, m_code);
        if (!m_code.isEmpty()) {
            BareCleanPiece(m_text, m_code);
            m_text.append(QLatin1StringView(" - "));
            if (const auto it = descriptions.constFind(m_code); it != descriptions.constEnd())
                BareCleanPiece(m_text, *it);
        }
        m_text.append(u'|');
    }
    const bool m_byName;
    QString m_code;
    QHash<QString, QString> m_depts, m_locs;
};

} // namespace
