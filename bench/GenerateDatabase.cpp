/*
 * Builds a SQLite file of made-up employee records for benchmarking, or hands back an existing
 * file that already has the wanted sizes. GenerateDatabase first asks MatchesSizes about a kept
 * file; otherwise it deletes the old files, creates the tables through the program's schema code,
 * and then fills them over a bare SQLite connection. Generator writes the rows, using one Inserter
 * per table and a single Rng, employee by employee. Because that Rng is shared, adding, dropping
 * or reordering one draw changes the rows that follow it. The sizes go in last, inside the same
 * transaction as the rows, so their presence marks a file as complete.
 */
#include "GenerateDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/SchemaRunner.h"
#include "schema/Schema.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Raised whenever the rows this file writes change, so that an older file is rebuilt.
constexpr int kLayoutVersion = 2;

// The day the generated data treats as today, fixed so that every run writes the same rows.
constexpr int kTodayYear = 2025, kTodayMonth = 6, kTodayDay = 30;

// ---------------------------------------------------------------------------------------
// Random numbers: a fixed-seed splitmix64 rather than <random>, whose distributions differ
// between standard libraries, so that the same sizes give the same file everywhere.
class Rng {
public:
    // The seed is the whole starting state: two generators given the same seed return the same
    // sequence.
    explicit Rng(std::uint64_t seed) : m_state(seed) { }
    // The state only steps forward by a fixed odd constant, and the shifts and multiplications
    // scramble a copy of it. The arithmetic is unsigned 64-bit, so overflow wraps in a defined way
    // and gives the same values on every compiler.
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number from lo to hi inclusive.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    // Dropping 11 bits leaves 53, as many as a double holds exactly, and the scaling brings the
    // value to at least 0 and below 1. So a p of 0 is never true and a p of 1 is always true. One
    // draw is used whatever the answer.
    bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }
    // Returns a reference into the array. Some callers pass a temporary array, so the result must
    // be copied or used within the same statement. An entry listed twice in a pool is twice as
    // likely, which is how the pools below weight their values.
    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items)
    {
        return items[Next() % N];
    }

private:
    std::uint64_t m_state;
};

// ---------------------------------------------------------------------------------------
// Calendar days as day numbers (days since 1970-01-01), so that dates can be added to and
// compared; the civil conversion is the usual era-based one.
int DayNumber(int y, int m, int d)
{
    // January and February are counted as the end of the previous year, so that a leap day is the
    // last day of its year and does not shift the months after it.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted by 399 first to round down to
    // the right 400-year block.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Days since 1 March. For 30 June the month index is 3, so (153 * 3 + 2) / 5 = 92 days come
    // before June, and adding 30 - 1 gives 121.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2025-06-30 the block is 5 and the day within it is 25 * 365 + 6 - 0 + 121 = 9252, so the
    // result is 730485 + 9252 - 719468 = 20269.
    return era * 146097 + doe - 719468;
}

// The inverse of DayNumber, giving year-month-day text of fixed width, so that comparing two such
// texts as strings also puts the dates in order. Day 20269 gives block 5, day 9252 within it, year
// 25 of the block and day 121 from March, which comes out as 2025-06-30.
std::string DateText(int day)
{
    const int z = day + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    // Takes out the leap days passed so far before dividing by 365. For 9252 that is (9252 - 6 + 0
    // - 0) / 365 = 25; without the correction, days near the end of a year could land in the next
    // one.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    // January and February were counted with the year before, so they get their year back here.
    const int y = yoe + era * 400 + (m <= 2);
    // Written digit by digit: the dates here always have four-digit years.
    std::string s = "0000-00-00";
    s[0] = static_cast<char>('0' + y / 1000 % 10);
    s[1] = static_cast<char>('0' + y / 100 % 10);
    s[2] = static_cast<char>('0' + y / 10 % 10);
    s[3] = static_cast<char>('0' + y % 10);
    s[5] = static_cast<char>('0' + m / 10);
    s[6] = static_cast<char>('0' + m % 10);
    s[8] = static_cast<char>('0' + d / 10);
    s[9] = static_cast<char>('0' + d % 10);
    return s;
}

// 0 = Sunday, as the working-day columns are ordered.
int Weekday(int day)
{
    // Day 0 was a Thursday, and (0 + 11) % 7 = 4. The remainder of a negative day can be as low as
    // -6, so 11 is added rather than 4 to keep the sum positive: day -1 gives (-1 + 11) % 7 = 3, a
    // Wednesday.
    return ((day % 7) + 11) % 7;
}

// Day 20269, a Monday. It is worked out at program start, after the constants it uses, and stands
// in for the real clock throughout the generated rows.
const int kToday = DayNumber(kTodayYear, kTodayMonth, kTodayDay);

// ---------------------------------------------------------------------------------------
// The pools the values come from.
constexpr std::array<std::string_view, 64> kSurnames = {
    "Smith",    "Jones",     "Taylor",  "Brown",     "Williams", "Wilson",  "Johnson",  "Davies",   "Robinson", "Wright",
    "Thompson", "Evans",     "Walker",  "White",     "Roberts",  "Green",   "Hall",     "Wood",     "Jackson",  "Clarke",
    "Patel",    "Khan",      "Lewis",   "James",     "Phillips", "Mason",   "Mitchell", "Rose",     "Davis",    "Rodriguez",
    "Cox",      "Alexander", "Morgan",  "Moore",     "Hughes",   "Edwards", "Hill",     "Harris",   "Clark",    "Turner",
    "Scott",    "Cooper",    "Ward",    "Morris",    "King",     "Baker",   "Harrison", "Morrison", "Young",    "Allen",
    "Murphy",   "O'Brien",   "Kelly",   "MacDonald", "Campbell", "Stewart", "Anderson", "Watson",   "Shaw",     "Lloyd",
    "Ellis",    "Bennett",   "Chapman", "Nowak"};
constexpr std::array<std::string_view, 32> kMaleNames = {
    "James",  "John",   "Robert",   "Michael",     "David",   "William", "Richard", "Thomas", "Mark",   "Paul",   "Andrew",
    "Daniel", "Peter",  "Stephen",  "Christopher", "Matthew", "Gary",    "Simon",   "Ian",    "Neil",   "Oliver", "Harry",
    "Jack",   "George", "Mohammed", "Samuel",      "Joseph",  "Liam",    "Adam",    "Ryan",   "Tomasz", "Graham"};
constexpr std::array<std::string_view, 32> kFemaleNames = {
    "Mary",   "Susan", "Sarah",  "Karen",  "Helen",     "Elizabeth", "Claire",  "Emma", "Rachel",    "Louise", "Nicola",
    "Joanne", "Lisa",  "Julie",  "Amanda", "Catherine", "Olivia",    "Amelia",  "Isla", "Ava",       "Emily",  "Sophie",
    "Grace",  "Chloe", "Fatima", "Priya",  "Hannah",    "Lucy",      "Rebecca", "Zoe",  "Agnieszka", "Siobhan"};
constexpr std::array<std::string_view, 20> kStreets = {
    "High Street",   "Station Road", "Main Street", "Park Road",   "Church Road", "Church Street",   "London Road",
    "Victoria Road", "Green Lane",   "Manor Road",  "Church Lane", "Park Avenue", "The Avenue",      "Queens Road",
    "New Road",      "Grange Road",  "Kings Road",  "Mill Lane",   "Albert Road", "Springfield Road"};
// An employee's town, county and postcode area are taken from one entry, so the parts of an
// address agree with each other.
struct Place {
    std::string_view town, county, postArea;
};
// The extra pair of braces is for the plain array inside std::array, which the compiler needs
// spelled out when the elements are themselves braced.
constexpr std::array<Place, 16> kPlaces = {{
    {"Leeds", "West Yorkshire", "LS"},
    {"Bradford", "West Yorkshire", "BD"},
    {"York", "North Yorkshire", "YO"},
    {"Manchester", "Greater Manchester", "M"},
    {"Sheffield", "South Yorkshire", "S"},
    {"Nottingham", "Nottinghamshire", "NG"},
    {"Birmingham", "West Midlands", "B"},
    {"Bristol", "Avon", "BS"},
    {"Reading", "Berkshire", "RG"},
    {"Norwich", "Norfolk", "NR"},
    {"Exeter", "Devon", "EX"},
    {"Cardiff", "South Glamorgan", "CF"},
    {"Glasgow", "Lanarkshire", "G"},
    {"Newcastle upon Tyne", "Tyne and Wear", "NE"},
    {"Leicester", "Leicestershire", "LE"},
    {"London", "Greater London", "SE"},
}};
constexpr std::array<std::string_view, 8> kDistricts = {"Headingley", "Westfield", "Oakwood",   "Moortown",
                                                        "Hillside",   "Riverside", "Northgate", "Southbank"};
struct Code {
    std::string_view code, name;
};
// Used twice: Generator::Run writes the entries to the location table, and each employee takes a
// code from the same list, so an employee's LocCode has a matching row.
constexpr std::array<Code, 12> kLocations = {{
    {"LDS", "Leeds Head Office"},
    {"BFD", "Bradford Depot"},
    {"YRK", "York Branch"},
    {"MAN", "Manchester Branch"},
    {"SHF", "Sheffield Works"},
    {"NOT", "Nottingham Branch"},
    {"BHM", "Birmingham Branch"},
    {"BRS", "Bristol Branch"},
    {"RDG", "Reading Office"},
    {"GLA", "Glasgow Branch"},
    {"NCL", "Newcastle Depot"},
    {"LON", "London Office"},
}};
// Only the codes are used, on the employee row; Generator fills no lookup table for them.
constexpr std::array<std::string_view, 15> kDepartments = {"ACC", "ADM", "CS",  "DIST", "ENG",  "FAC", "FIN", "HR",
                                                           "IT",  "LEG", "MKT", "OPS",  "PROD", "PUR", "SAL"};
// As with the locations, Run writes these to the position table and AddJobs picks from them, so a
// job's position has a matching row. The text Director is also compared against in Run, so
// renaming that entry means changing the code there.
constexpr std::array<std::string_view, 24> kPositions = {"Accounts Assistant",
                                                         "Administrator",
                                                         "Customer Adviser",
                                                         "Driver",
                                                         "Engineer",
                                                         "Senior Engineer",
                                                         "Facilities Officer",
                                                         "Finance Manager",
                                                         "HR Adviser",
                                                         "HR Manager",
                                                         "IT Support Analyst",
                                                         "Developer",
                                                         "Legal Counsel",
                                                         "Marketing Executive",
                                                         "Operations Manager",
                                                         "Production Operative",
                                                         "Team Leader",
                                                         "Buyer",
                                                         "Sales Executive",
                                                         "Area Sales Manager",
                                                         "Warehouse Operative",
                                                         "Receptionist",
                                                         "Payroll Officer",
                                                         "Director"};
// Married is listed twice, so it is drawn for two in six employees.
constexpr std::array<std::string_view, 6> kStatus = {"Single", "Married", "Married", "Divorced", "Widowed", "Civil Partnership"};
// Five of the eight entries are the same, which makes British the value for five in eight
// employees.
constexpr std::array<std::string_view, 8> kNationality = {"British", "British", "British", "British",
                                                          "British", "Irish",   "Polish",  "Indian"};
constexpr std::array<std::string_view, 8> kEthnic = {"White British", "White British", "White British", "White Other",
                                                     "Asian British", "Black British", "Mixed",         "Not stated"};
constexpr std::array<std::string_view, 7> kReligion = {"Christian", "None", "None", "Muslim", "Hindu", "Sikh", "Not stated"};
constexpr std::array<std::string_view, 4> kHomeType = {"Owner", "Rented", "Council", "With parents"};
constexpr std::array<std::string_view, 5> kLeaveReason = {"Resigned", "Retired", "Redundancy", "Dismissed", "End of contract"};
constexpr std::array<std::string_view, 5> kRecruit = {"Advert", "Agency", "Referral", "Website", "Internal"};
constexpr std::array<std::string_view, 8> kBanks = {"Barclays",  "Lloyds",     "HSBC",    "NatWest",
                                                    "Santander", "Nationwide", "Halifax", "Yorkshire Bank"};
constexpr std::array<std::string_view, 6> kRelations = {"Wife", "Husband", "Mother", "Father", "Partner", "Sister"};
constexpr std::array<std::string_view, 6> kCarMakes = {"Ford Focus",    "Vauxhall Astra", "VW Golf",
                                                       "Skoda Octavia", "BMW 320d",       "Toyota Corolla"};
constexpr std::array<std::string_view, 5> kShifts = {"Day", "Day", "Early", "Late", "Night"};
// Half of the job rows get an Annual period; AddJobs converts the pay to whichever period is drawn
// here.
constexpr std::array<std::string_view, 4> kPeriods = {"Annual", "Annual", "Monthly", "Hourly"};
constexpr std::array<std::string_view, 6> kChangeReasons = {"Starter",     "Promotion",     "Transfer",
                                                            "Restructure", "Annual review", "Regrading"};
constexpr std::array<std::string_view, 6> kNoteCats = {"General", "Appraisal", "Disciplinary",
                                                       "Medical", "Training",  "Grievance"};
constexpr std::array<std::string_view, 8> kNoteTexts = {
    "Discussed objectives for the coming year; agreed to review in six months.",
    "Telephoned regarding return to work. Fit note received.",
    "Verbal warning for lateness recorded, to lapse after twelve months.",
    "Completed induction and health and safety briefing.",
    "Asked about flexible working; application form sent.",
    "Appraisal rating: meets expectations. Training need identified in reporting.",
    "Change of address notified by e-mail.",
    "Meeting held with union representative present; notes on file."};
// An absence type with its shortest and longest length in calendar days, both inclusive, and its
// share of the draw. The weight counts against the sum of all the weights rather than against 100.
struct Reason {
    std::string_view code;
    int minDays, maxDays;
    int weight;
};
// The weights add up to 96, so SICK makes up 50 in 96 absences, a little over half. The lengths
// are wishes: AddAbsences shortens one that does not fit the time available.
constexpr std::array<Reason, 10> kAbsenceReasons = {{
    {"SICK", 1, 5, 50},
    {"DOCTOR", 1, 1, 10},
    {"DENTIST", 1, 1, 6},
    {"FAMILY", 1, 3, 8},
    {"COMPASS", 1, 5, 4},
    {"UNPAID", 1, 10, 5},
    {"INJURY", 2, 20, 4},
    {"JURY", 5, 10, 2},
    {"STRESS", 5, 40, 6},
    {"MATERNITY", 60, 180, 1},
}};
constexpr std::array<std::string_view, 6> kAbsenceComments = {"Self certified.",
                                                              "Fit note received from GP.",
                                                              "Return to work interview held.",
                                                              "Phoned in before start of shift.",
                                                              "Hospital appointment letter seen.",
                                                              "Occupational health referral made."};

// In the order of Weekday, starting with Sunday, because AddEmployee uses one index for both the
// column name and the weight.
constexpr std::array<std::string_view, 7> kWeekdayColumns = {"WDSunday",   "WDMonday", "WDTuesday", "WDWednesday",
                                                             "WDThursday", "WDFriday", "WDSaturday"};

// The weight of one working-day text; an unset day counts on weekdays only.
double DayWeight(std::string_view text, int weekday)
{
    // Unset is tested first because it has its own rule: Monday to Friday count in full, Saturday
    // and Sunday not at all. A stored text applies as it stands, whichever day it is for.
    if (text.empty())
        return weekday >= 1 && weekday <= 5 ? 1.0 : 0.0;
    if (text == "Yes")
        return 1.0;
    if (text == "3/4 Day")
        return 0.75;
    if (text == "1/2 Day")
        return 0.5;
    if (text == "1/4 Day")
        return 0.25;
    // No lands here, as does any text not listed above.
    return 0.0;
}

// Returned as text, so that leading zeros survive: three draws of 0, 4 and 7 give 047. Each digit
// costs one draw.
std::string Digits(Rng& rng, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += static_cast<char>('0' + rng.Range(0, 9));
    return s;
}

char Letter(Rng& rng)
{
    return static_cast<char>('A' + rng.Range(0, 25));
}

// Capital letters from A to Z, one draw each.
std::string Letters(Rng& rng, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += Letter(rng);
    return s;
}

// Each part is drawn in turn: the operands of one expression are evaluated in no fixed
// order, and the same seed must give the same file from every compiler.
std::string CarRegistration(Rng& rng)
{
    std::string s = Letters(rng, 2);
    s += Digits(rng, 2);
    s += ' ';
    s += Letters(rng, 3);
    return s;
}

// The number is drawn before the street, in separate statements, for the same reason as in
// CarRegistration.
std::string HouseAddress(Rng& rng, int highest)
{
    std::string s = std::to_string(rng.Range(1, highest));
    s += ' ';
    s += rng.Pick(kStreets);
    return s;
}

// The area is followed by a district of 1 to 28, a space, a digit from 1 to 9 and two letters.
// With area LS and draws of 12, 4, Q and T the result is LS12 4QT.
std::string Postcode(Rng& rng, std::string_view area)
{
    std::string s(area);
    s += std::to_string(rng.Range(1, 28));
    s += ' ';
    s += static_cast<char>('0' + rng.Range(1, 9));
    s += Letter(rng);
    s += Letter(rng);
    return s;
}

// Five digits, a space and six digits, the first two set by the kind of number: 07123 456789 for a
// mobile one, 01123 456789 otherwise.
std::string Phone(Rng& rng, bool mobile)
{
    std::string s = mobile ? "07" : "01";
    s += Digits(rng, 3);
    s += ' ';
    s += Digits(rng, 6);
    return s;
}

// Makes a name fit for an e-mail address or licence number by dropping apostrophes and spaces:
// O'Brien becomes obrien. Only A to Z are lowered, by the fixed distance of 32 in ASCII, so the
// result does not depend on the locale.
std::string Lower(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != '\'' && c != ' ')
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return out;
}

// Rounds to two decimals, with halves going away from zero: 17000 / 1950 = 8.7179... becomes 8.72.
double Round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// ---------------------------------------------------------------------------------------
[[noreturn]] void Fail(sqlite3* db, const char* what)
{
    // SQLite's message belongs to the latest call on the connection, so this has to be reached
    // before any other call on it.
    throw CDBException(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

// For one-off statements that return nothing of interest; the rows themselves go through Inserter.
// Failure throws with the SQL text in front of the message.
void Run(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is allocated by SQLite and has to be freed by the caller. It is copied
        // first, because the throw below would otherwise leave it unfreed.
        const QString text = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        throw CDBException(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), text));
    }
}

// One INSERT, prepared once and run for every row: values are set by column name, and a
// column left unset is written as NULL.
class Inserter {
public:
    // The table must already exist with these columns, since preparing the statement checks them.
    // The index keeps views of the column names rather than copies, so the names must outlive the
    // object; the callers pass string literals, which do.
    Inserter(sqlite3* db, std::string_view table, std::vector<std::string_view> columns) : m_db(db), m_buffers(columns.size())
    {
        std::string sql = "INSERT INTO [" + std::string(table) + "] (";
        std::string marks;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // The brackets allow names such as e-jobs and recruit cost, which are not plain
            // identifiers in SQL.
            sql += (i ? ", [" : "[") + std::string(columns[i]) + "]";
            marks += i ? ", ?" : "?";
            // SQLite numbers its parameters from 1, so the first column is stored as 1.
            m_index.emplace(columns[i], static_cast<int>(i) + 1);
        }
        sql += ") VALUES (" + marks + ")";
        // The flag tells SQLite that the statement will be kept and run many times. If preparing
        // fails the destructor does not run, but SQLite has then set the statement to null, so
        // there is nothing left to release.
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
            Fail(db, sql.c_str());
    }
    // Has to run before the connection is closed, because sqlite3_close refuses while a statement
    // is still open.
    ~Inserter() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement twice and would leave bindings pointing into the
    // other object's buffers.
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // Setting a column twice before Insert keeps the later value. An empty text is stored as an
    // empty string and not as NULL, so a caller that wants NULL leaves the column alone.
    void Text(std::string_view column, std::string_view value)
    {
        const int at = Index(column);
        // The value is kept until the row is written, so SQLite need not copy it.
        std::string& buffer = m_buffers[at - 1];
        // Reusing the same string for the column in each row lets it keep its memory, so most rows
        // need no new allocation here. It must not change again between binding and Insert.
        buffer.assign(value);
        sqlite3_bind_text(m_stmt, at, buffer.data(), static_cast<int>(buffer.size()), SQLITE_STATIC);
    }
    void Int(std::string_view column, std::int64_t value) { sqlite3_bind_int64(m_stmt, Index(column), value); }
    void Bool(std::string_view column, bool value) { sqlite3_bind_int(m_stmt, Index(column), value ? 1 : 0); }
    void Double(std::string_view column, double value) { sqlite3_bind_double(m_stmt, Index(column), value); }
    // Dates are stored as text, so the column sorts by date as it stands.
    void Date(std::string_view column, int day) { Text(column, DateText(day)); }

    // Ends one row and makes the statement ready for the next, so the columns of a row must be set
    // after the previous Insert. An INSERT returns no rows, so anything other than done is an
    // error, for example a duplicate key.
    void Insert()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            Fail(m_db, "insert");
        sqlite3_reset(m_stmt);
        // Resetting alone keeps the old bindings. Without this line a column skipped in the next
        // row would repeat this row's value instead of becoming NULL.
        sqlite3_clear_bindings(m_stmt);
        ++m_rows;
    }
    std::int64_t Rows() const { return m_rows; }

private:
    // Compares by content, so a name put together at run time, as in AddNextOfKin, finds its
    // column too. The match is case-sensitive, unlike SQLite's own: empid and Surname must be
    // written as they are in the list.
    int Index(std::string_view column) const
    {
        const auto it = m_index.find(column);
        if (it == m_index.end())
            throw CDBException(
                QStringLiteral("No column %1 in the insert.").arg(QString::fromUtf8(column.data(), column.size())));
        return it->second;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::unordered_map<std::string_view, int> m_index;
    // One text per column, sized once in the constructor and never resized, because SQLite holds
    // pointers into these strings until the row is written.
    std::vector<std::string> m_buffers;
    std::int64_t m_rows = 0;
};

// Every name must exist in the Employee table, or preparing the insert fails. AddEmployee leaves
// some of them unset, such as homeadd5 and Password, and those are written as NULL.
const std::vector<std::string_view> kEmployeeColumns = {"empid",
                                                        "Surname",
                                                        "Firstname",
                                                        "Middle Names",
                                                        "title",
                                                        "dob",
                                                        "status",
                                                        "sex",
                                                        "NIno",
                                                        "Nochild",
                                                        "disabled",
                                                        "regdisno",
                                                        "nationality",
                                                        "ethnic",
                                                        "religion",
                                                        "drivlic",
                                                        "licno",
                                                        "carown",
                                                        "Carregno",
                                                        "homeadd1",
                                                        "homeadd2",
                                                        "homeadd3",
                                                        "homeadd4",
                                                        "homeadd5",
                                                        "homepost",
                                                        "homephone",
                                                        "homeemail",
                                                        "hometype",
                                                        "dateemploy",
                                                        "left",
                                                        "dateleft",
                                                        "leavereas",
                                                        "leavenotes",
                                                        "reemploy",
                                                        "employtype",
                                                        "holdays",
                                                        "howrecruit",
                                                        "recruit cost",
                                                        "intextno",
                                                        "coemail",
                                                        "pensche",
                                                        "pendateelig",
                                                        "pendatejoin",
                                                        "phi",
                                                        "phidetails",
                                                        "cocar",
                                                        "cocarreg",
                                                        "cocarmake",
                                                        "perspetrol",
                                                        "paidbonus",
                                                        "prp",
                                                        "portphone",
                                                        "portno",
                                                        "commissiondets",
                                                        "otherbens",
                                                        "bankname",
                                                        "bankadd1",
                                                        "bankadd2",
                                                        "bankadd3",
                                                        "bankadd4",
                                                        "bankpost",
                                                        "banksort",
                                                        "bankacc",
                                                        "nok1name",
                                                        "nok1rel",
                                                        "nok1address1",
                                                        "nok1address2",
                                                        "nok1address3",
                                                        "nok1address4",
                                                        "nok1post",
                                                        "nok1homeph",
                                                        "nok1workph",
                                                        "nok2name",
                                                        "nok2rel",
                                                        "nok2address1",
                                                        "nok2address2",
                                                        "nok2address3",
                                                        "nok2address4",
                                                        "nok2post",
                                                        "nok2homeph",
                                                        "nok2workph",
                                                        "picFileName",
                                                        "LocCode",
                                                        "DeptCode",
                                                        "SecLevel",
                                                        "ReportsTo",
                                                        "FixedTermEndDate",
                                                        "WDSunday",
                                                        "WDMonday",
                                                        "WDTuesday",
                                                        "WDWednesday",
                                                        "WDThursday",
                                                        "WDFriday",
                                                        "WDSaturday",
                                                        "KnownAs",
                                                        "BankAccountName",
                                                        "DoctorsName",
                                                        "SurgeryAddress1",
                                                        "SurgeryAddress2",
                                                        "SurgeryTelephone",
                                                        "UserDefChar1",
                                                        "UserDefChar2",
                                                        "UserDefChar3",
                                                        "UserDefChar4",
                                                        "UserDefChar5",
                                                        "UserDefChar6",
                                                        "UserDefChar7",
                                                        "UserDefChar8",
                                                        "UserDefChar9",
                                                        "UserDefChar10",
                                                        "UserDefNumber1",
                                                        "UserDefNumber2",
                                                        "UserDefNumber3",
                                                        "UserDefNumber4",
                                                        "UserDefNumber5",
                                                        "SurgeryTelephone2",
                                                        "PayrollID",
                                                        "IncludeInPayroll",
                                                        "HolProfile",
                                                        "PayrollNo",
                                                        "PayrollSystem",
                                                        "Password",
                                                        "PasswordExpiryDate",
                                                        "PasswordExpiryAttempts",
                                                        "Initials"};

// Shared by the job and pay history tables. The generator fills only UserDefChar1, on some job
// rows, and the others stay NULL.
const std::vector<std::string_view> kHistoryUserColumns = {"UserDefChar1",   "UserDefChar2",   "UserDefChar3",   "UserDefChar4",
                                                           "UserDefChar5",   "UserDefChar6",   "UserDefChar7",   "UserDefChar8",
                                                           "UserDefChar9",   "UserDefChar10",  "UserDefNumber1", "UserDefNumber2",
                                                           "UserDefNumber3", "UserDefNumber4", "UserDefNumber5"};

// Works on its own copy of the list and puts the shared names at the end; the order matters only
// for the parameter numbers, which Inserter keeps track of itself.
std::vector<std::string_view> WithUserColumns(std::vector<std::string_view> columns)
{
    columns.insert(columns.end(), kHistoryUserColumns.begin(), kHistoryUserColumns.end());
    return columns;
}

// The facts about one employee that the dependent rows need.
struct EmployeeFacts {
    int start = 0; // day employed
    int end = 0;   // day left, or today
    bool left = false;
    // How much of each weekday counts as work, from 0 to 1, indexed as Weekday does with Sunday as
    // 0. The array holds the same facts as the employee's stored working days, so the absence
    // totals agree with them.
    std::array<double, 7> weights{};
};

// Splits [from, to] into `parts` ascending, distinct start days, the first being `from`.
std::vector<int> StartDays(Rng& rng, int from, int to, int parts)
{
    std::vector<int> days{from};
    // Never less than one day per part, so that the slots below are at least one day wide and the
    // starts stay distinct even for an empty range.
    const int span = std::max(to - from, parts);
    for (int i = 1; i < parts; ++i) {
        const int slot = span / parts;
        // The shift is at most half a slot, so a start cannot reach the next one. From 0 to 100 in
        // 3 parts the slot is 33, and the later starts fall in 33 to 49 and 66 to 82. Slots of one
        // or two days are not shifted and use no draw.
        days.push_back(from + i * slot + (slot > 2 ? rng.Range(0, slot / 2) : 0));
    }
    return days;
}

// Holds everything one filling run shares: the random numbers, the prepared insert for each table
// and the running note number. It must be created after the tables exist and destroyed before the
// connection closes, since its inserts are prepared on that connection.
class Generator {
public:
    // The seed is fixed, so the content depends only on the sizes and on this code. The members
    // are initialised in the order they are declared at the end of the class.
    Generator(sqlite3* db, const BenchSizes& sizes)
        : m_rng(0x4B657374726F2025ull),
          m_sizes(sizes),
          m_employee(db, "Employee", kEmployeeColumns),
          m_job(db, "e-jobs",
                WithUserColumns({"empid", "datefrom", "dateto", "position", "Shift", "HoursPerWeek", "SalaryBand", "changereason",
                                 "notes", "pay", "period"})),
          m_pay(db, "e-payhist",
                WithUserColumns({"empid", "datefrom", "dateto", "notes", "changereason", "pay", "GradeCode", "period"})),
          m_note(db, "e-Notes", {"NoteID", "empid", "ndate", "NCat", "Details"}),
          m_absence(db, "e-absence", {"empid", "datefrom", "dateto", "noofdays", "absreason", "comments", "OpenEnded"}),
          m_location(db, "v-loc", {"LocCode", "LocDesc", "InUse"}),
          m_position(db, "v-position", {"keyfield", "reportsto", "number", "shares", "inuse"})
    {
    }

    // Fills the two lookup tables, then writes each employee with the rows that hang on it. The
    // row counts are reported through out because they come from random draws; the number of
    // absences is fixed by the request and needs no reporting.
    void Run(BenchDatabase& out)
    {
        for (const Code& loc : kLocations) {
            m_location.Text("LocCode", loc.code);
            m_location.Text("LocDesc", loc.name);
            m_location.Bool("InUse", true);
            m_location.Insert();
        }
        for (std::string_view post : kPositions) {
            m_position.Text("keyfield", post);
            m_position.Text("reportsto", post == "Director" ? " " : "Director");
            m_position.Int("number", 0);
            m_position.Int("shares", 1);
            m_position.Bool("inuse", true);
            m_position.Insert();
        }

        // Drawn for all employees before the first one is written, because the total must come out
        // exactly. It also means that a different absence count changes the draws behind every
        // employee.
        const std::vector<int> absenceCounts = AbsenceCounts();
        for (int id = 1; id <= m_sizes.employees; ++id) {
            // The employee comes first, as the other four calls need its dates and working days.
            const EmployeeFacts facts = AddEmployee(id);
            AddJobs(id, facts);
            AddPay(id, facts);
            AddNotes(id, facts);
            AddAbsences(id, facts, absenceCounts[id - 1]);
        }
        out.jobs = m_job.Rows();
        out.payRows = m_pay.Rows();
        out.notes = m_note.Rows();
    }

private:
    // How many absences each employee has: about the average each, varied, summing exactly
    // to the requested total.
    std::vector<int> AbsenceCounts()
    {
        // Draws each count from 0 to about twice the average, then corrects the sum one absence at
        // a time. For 100 employees and 250 absences the average is 2.5, so the counts start out
        // between 0 and 5.
        const int n = m_sizes.employees;
        std::vector<int> counts(n, 0);
        // Without employees there is nobody to give an absence to, and the average below would
        // divide by zero.
        if (n == 0)
            return counts;
        const double average = static_cast<double>(m_sizes.absences) / n;
        // At least 1, so that a very small average still gives a usable range.
        const int spread = std::max(1, static_cast<int>(std::ceil(2 * average)));
        std::int64_t total = 0;
        for (int& c : counts) {
            c = m_rng.Range(0, spread);
            total += c;
        }
        // At most one of these two loops does any work: this one stops exactly at the requested
        // total, which leaves the second nothing to do.
        while (total < m_sizes.absences) {
            ++counts[m_rng.Next() % n];
            ++total;
        }
        while (total > m_sizes.absences) {
            int& c = counts[m_rng.Next() % n];
            // An employee already at zero is passed over and another one drawn. The loop ends
            // because a total above the target means that some count is still above zero.
            if (c > 0) {
                --c;
                --total;
            }
        }
        return counts;
    }

    // Writes one employee row and returns the dates and working days that the other tables build
    // on. Many values depend on a chance; when it fails the column is left unset and becomes NULL.
    // Some draws happen only after an earlier one succeeds, so employees do not all use the same
    // number of draws.
    EmployeeFacts AddEmployee(int id)
    {
        Rng& r = m_rng;
        Inserter& e = m_employee;
        EmployeeFacts facts;
        const bool male = r.Chance(0.5);
        const std::string_view first = male ? r.Pick(kMaleNames) : r.Pick(kFemaleNames);
        const std::string_view surname = r.Pick(kSurnames);
        const Place& home = r.Pick(kPlaces);
        const int bornYear = r.Range(1958, 2005);
        const int bornMonth = r.Range(1, 12);
        // Days stop at 28, so that the date exists in every month, February included.
        const int born = DayNumber(bornYear, bornMonth, r.Range(1, 28));

        e.Int("empid", id);
        e.Text("Surname", surname);
        e.Text("Firstname", first);
        if (r.Chance(0.4))
            e.Text("Middle Names", male ? r.Pick(kMaleNames) : r.Pick(kFemaleNames));
        e.Text("title",
               male ? (r.Chance(0.97) ? "Mr" : "Dr") : r.Pick(std::array<std::string_view, 4>{"Mrs", "Ms", "Miss", "Dr"}));
        e.Date("dob", born);
        e.Text("status", r.Pick(kStatus));
        e.Bool("sex", male);
        // Two letters, six digits and a last letter from A to D, as in QX123456C, added step by
        // step to keep the draws in order.
        std::string nino = Letters(r, 2);
        nino += Digits(r, 6);
        nino += static_cast<char>('A' + r.Range(0, 3));
        e.Text("NIno", nino);
        e.Int("Nochild", r.Range(0, 4));
        const bool disabled = r.Chance(0.03);
        e.Bool("disabled", disabled);
        if (disabled)
            e.Text("regdisno", "RD" + Digits(r, 6));
        e.Text("nationality", r.Pick(kNationality));
        e.Text("ethnic", r.Pick(kEthnic));
        e.Text("religion", r.Pick(kReligion));
        const bool licence = r.Chance(0.78);
        e.Bool("drivlic", licence);
        if (licence) {
            // A shorter surname is simply taken whole. The cut comes before the clean-up, so
            // Thompson gives thomp, while O'Brien is cut to O'Bri and gives only obri.
            std::string number = Lower(surname.substr(0, 5));
            number += Digits(r, 6);
            number += Letters(r, 2);
            number += Digits(r, 2);
            e.Text("licno", number);
        }
        // Without a licence the chance is not even drawn, so a car owner in this data always has a
        // licence.
        const bool car = licence && r.Chance(0.8);
        e.Bool("carown", car);
        if (car)
            e.Text("Carregno", CarRegistration(r));

        e.Text("homeadd1", HouseAddress(r, 240));
        if (r.Chance(0.6))
            e.Text("homeadd2", r.Pick(kDistricts));
        e.Text("homeadd3", home.town);
        e.Text("homeadd4", home.county);
        const std::string post = Postcode(r, home.postArea);
        e.Text("homepost", post);
        e.Text("homephone", Phone(r, r.Chance(0.5)));
        if (r.Chance(0.7))
            e.Text("homeemail", Lower(first) + "." + Lower(surname) + std::to_string(r.Range(1, 99)) + "@example.net");
        e.Text("hometype", r.Pick(kHomeType));

        // Employed from the age of 17 onwards, never after today.
        const int earliest = std::max(born + 17 * 365, DayNumber(1985, 1, 1));
        // Those born early are held to 1985: for a birth in 1958 the age rule alone would allow
        // 1975. The upper bound is yesterday, so the range is never empty.
        facts.start = earliest >= kToday ? kToday - r.Range(0, 60) : r.Range(earliest, kToday - 1);
        // Only someone employed for more than 30 days can have left. That keeps the range on the
        // next line valid, since start + 30 is then before today; Range needs its upper end to be
        // no lower than its lower end.
        facts.left = r.Chance(0.1) && facts.start < kToday - 30;
        // A current employee is treated as ending today, so the job, pay, note and absence code
        // can use one period for everybody.
        facts.end = facts.left ? r.Range(facts.start + 30, kToday) : kToday;
        e.Date("dateemploy", facts.start);
        e.Bool("left", facts.left);
        if (facts.left) {
            e.Date("dateleft", facts.end);
            e.Text("leavereas", r.Pick(kLeaveReason));
            if (r.Chance(0.5))
                e.Text("leavenotes", "Exit interview held. Company property returned; final pay includes outstanding holiday.");
            e.Bool("reemploy", r.Chance(0.8));
        } else {
            e.Bool("reemploy", false);
        }
        const bool fixedTerm = r.Chance(0.06);
        e.Text("employtype",
               fixedTerm ? "Fixed Term"
                         : r.Pick(std::array<std::string_view, 4>{"Permanent", "Permanent", "Permanent", "Temporary"}));
        // At least 180 days after the start and never before the period's end: for a current
        // employee the contract runs out between today and a year ahead, or later if the start was
        // recent.
        if (fixedTerm)
            e.Date("FixedTermEndDate", std::max(facts.start + 180, facts.end + r.Range(0, 365)));
        // Half-day steps from 20 up to 33.
        e.Double("holdays", 20 + r.Range(0, 26) * 0.5);
        e.Text("howrecruit", r.Pick(kRecruit));
        e.Double("recruit cost", r.Chance(0.4) ? r.Range(100, 6000) : 0.0);
        e.Text("intextno", Digits(r, 4));
        e.Text("coemail", Lower(first) + "." + Lower(surname) + "@kestro.example");
        const bool pension = r.Chance(0.72);
        e.Bool("pensche", pension);
        if (pension) {
            e.Date("pendateelig", facts.start + 90);
            // Joining is never before eligibility, which falls 90 days after the start.
            e.Date("pendatejoin", facts.start + 90 + r.Range(0, 400));
        }
        const bool phi = r.Chance(0.15);
        e.Bool("phi", phi);
        if (phi)
            e.Text("phidetails", r.Chance(0.5) ? "Bupa, employee only" : "AXA PPP, family cover");
        const bool companyCar = r.Chance(0.1);
        e.Bool("cocar", companyCar);
        if (companyCar) {
            e.Text("cocarreg", CarRegistration(r));
            e.Text("cocarmake", r.Pick(kCarMakes));
        }
        e.Bool("perspetrol", companyCar && r.Chance(0.4));
        e.Bool("paidbonus", r.Chance(0.3));
        e.Bool("prp", r.Chance(0.1));
        const bool mobile = r.Chance(0.3);
        e.Bool("portphone", mobile);
        if (mobile)
            e.Text("portno", Phone(r, true));
        if (r.Chance(0.05))
            e.Text("commissiondets", "2% of sales over target, paid quarterly");
        if (r.Chance(0.1))
            e.Text("otherbens", "Cycle to work scheme");

        e.Text("bankname", r.Pick(kBanks));
        e.Text("bankadd1", HouseAddress(r, 90));
        e.Text("bankadd2", home.town);
        e.Text("bankpost", Postcode(r, home.postArea));
        std::string sortCode = Digits(r, 2);
        sortCode += '-';
        sortCode += Digits(r, 2);
        sortCode += '-';
        sortCode += Digits(r, 2);
        e.Text("banksort", sortCode);
        e.Text("bankacc", Digits(r, 8));
        // Gives J Smith for James Smith. Taking the first character relies on the name pools
        // having no empty entries.
        e.Text("BankAccountName", std::string(1, first[0]) + " " + std::string(surname));

        // The first contact shares the employee's surname and town; the second, present for four
        // in ten, gets a place and surname of its own.
        AddNextOfKin(e, "nok1", home, surname);
        if (r.Chance(0.4)) {
            const Place& place = r.Pick(kPlaces);
            AddNextOfKin(e, "nok2", place, r.Pick(kSurnames));
        }

        if (r.Chance(0.2))
            e.Text("picFileName", "photos/" + std::to_string(id) + ".jpg");
        e.Text("LocCode", r.Pick(kLocations).code);
        e.Text("DeptCode", r.Pick(kDepartments));
        e.Int("SecLevel", r.Range(1, 5));
        // The first 20 employees have 0 here, and the others point to a lower number: employee 21
        // to one of 1 to 20, employee 5000 to one of 1 to 2000. Since the number falls at each
        // step up, following the chain always ends and never loops.
        e.Int("ReportsTo", id > 20 ? r.Range(1, std::min(id - 1, 2000)) : 0);

        // Working days: most work Monday to Friday; some part-timers; some never set.
        const int pattern = r.Range(0, 99);
        for (int d = 0; d < 7; ++d) {
            std::string_view text;
            if (pattern < 80)
                text = d >= 1 && d <= 5 ? "Yes" : "No";
            else if (pattern < 92)
                text = d >= 1 && d <= 5 ? r.Pick(std::array<std::string_view, 5>{"Yes", "No", "1/2 Day", "1/4 Day", "3/4 Day"})
                                        : "No";
            else if (pattern < 95)
                text = r.Pick(std::array<std::string_view, 2>{"Yes", "No"});
            // An undecided day is not written, so its column stays NULL rather than holding an
            // empty text.
            if (!text.empty())
                e.Text(kWeekdayColumns[d], text);
            // Taken from the same text that was stored, including the unset case, where Monday to
            // Friday count as worked.
            facts.weights[d] = DayWeight(text, d);
        }

        // Names longer than four letters are cut, as Daniel to Dani, and shorter ones such as Ian
        // are kept whole.
        if (r.Chance(0.15))
            e.Text("KnownAs", first.substr(0, std::min<std::size_t>(first.size(), 4)));
        e.Text("DoctorsName", "Dr " + std::string(r.Pick(kSurnames)));
        e.Text("SurgeryAddress1", std::string(r.Pick(kDistricts)) + " Medical Centre");
        e.Text("SurgeryAddress2", home.town);
        e.Text("SurgeryTelephone", Phone(r, false));
        if (r.Chance(0.05))
            e.Text("SurgeryTelephone2", Phone(r, false));
        if (r.Chance(0.3))
            e.Text("UserDefChar1", r.Pick(std::array<std::string_view, 3>{"Union member", "First aider", "Fire warden"}));
        if (r.Chance(0.2))
            e.Text("UserDefChar2", "Size " + std::to_string(r.Range(8, 20)));
        if (r.Chance(0.1))
            e.Text("UserDefChar3", "Locker " + Digits(r, 3));
        if (r.Chance(0.25))
            e.Double("UserDefNumber1", r.Range(0, 40) * 0.5);
        if (r.Chance(0.1))
            e.Double("UserDefNumber2", r.Range(100, 5000));
        // Built from the employee number and therefore unique: employee 7 gets P100007 here and
        // 200007 as PayrollNo.
        e.Text("PayrollID", "P" + std::to_string(100000 + id));
        e.Bool("IncludeInPayroll", !facts.left);
        e.Text("HolProfile", pattern < 80 ? "STD" : "PT");
        e.Text("PayrollNo", std::to_string(200000 + id));
        // The braces make a string of these two characters, such as JS. Parentheses would select
        // the constructor that takes a count and a character.
        e.Text("Initials", std::string{first[0], surname[0]});
        e.Insert();
        return facts;
    }

    // Adds one contact to the employee row still being put together, so it must be called before
    // that row's Insert. The prefix nok1 or nok2 joined to each ending gives the column name, and
    // a combination that is not in the column list throws.
    void AddNextOfKin(Inserter& e, std::string_view prefix, const Place& place, std::string_view surname)
    {
        Rng& r = m_rng;
        const std::string p(prefix);
        e.Text(p + "name", std::string(r.Chance(0.5) ? r.Pick(kMaleNames) : r.Pick(kFemaleNames)) + " " + std::string(surname));
        e.Text(p + "rel", r.Pick(kRelations));
        e.Text(p + "address1", HouseAddress(r, 240));
        e.Text(p + "address2", place.town);
        e.Text(p + "address3", place.county);
        e.Text(p + "post", Postcode(r, place.postArea));
        e.Text(p + "homeph", Phone(r, false));
        if (r.Chance(0.6))
            e.Text(p + "workph", Phone(r, true));
    }

    // Writes an unbroken run of jobs from the first day of employment. Each job ends the day
    // before the next one starts; the last ends on the leaving day, or has no end date for someone
    // still employed.
    void AddJobs(int id, const EmployeeFacts& f)
    {
        Rng& r = m_rng;
        // At most one job for each full 30 days, but always at least one: somebody employed for 75
        // days gets no more than two. This also leaves StartDays enough room to keep the starts
        // inside the employment.
        const int count = std::min(r.Range(1, 4), std::max(1, (f.end - f.start) / 30));
        const std::vector<int> starts = StartDays(r, f.start, f.end, count);
        // Less than five full days from Monday to Friday counts as part-time, so four full days
        // and a half, 4.5, does. Weekend work is not looked at.
        const bool partTime = f.weights[1] + f.weights[2] + f.weights[3] + f.weights[4] + f.weights[5] < 5.0;
        double salary = r.Range(17, 45) * 1000.0;
        for (int i = 0; i < count; ++i) {
            Inserter& j = m_job;
            j.Int("empid", id);
            j.Date("datefrom", starts[i]);
            if (i + 1 < count)
                j.Date("dateto", starts[i + 1] - 1);
            else if (f.left)
                j.Date("dateto", f.end);
            j.Text("position", r.Pick(kPositions));
            j.Text("Shift", r.Pick(kShifts));
            j.Double("HoursPerWeek", partTime ? r.Range(16, 30) : 37.5);
            j.Text("SalaryBand", "B" + std::to_string(r.Range(1, 9)));
            j.Text("changereason", i == 0 ? "Starter" : r.Pick(kChangeReasons));
            if (r.Chance(0.2))
                j.Text("notes", "Agreed at interview; see offer letter.");
            const std::string_view period = r.Pick(kPeriods);
            // The salary is kept as a yearly figure and converted only for storing, so rounding
            // does not build up from job to job. A salary of 39000 is stored as 20.00 hourly,
            // 3250.00 monthly or 39000 annually.
            j.Double("pay", period == "Hourly" ? Round2(salary / 1950.0) : period == "Monthly" ? Round2(salary / 12.0) : salary);
            j.Text("period", period);
            if (r.Chance(0.15))
                j.Text("UserDefChar1", "Cost centre " + Digits(r, 3));
            j.Insert();
            // Each later job is based on 500 to 3000 more a year than the one before.
            salary += r.Range(1, 6) * 500.0;
        }
    }

    // Splits the employment in the same way as AddJobs, but with its own draws, so neither the
    // dates nor the amounts follow the job rows. The pay here is yearly in every row.
    void AddPay(int id, const EmployeeFacts& f)
    {
        Rng& r = m_rng;
        const int count = std::min(r.Range(1, 5), std::max(1, (f.end - f.start) / 30));
        const std::vector<int> starts = StartDays(r, f.start, f.end, count);
        double salary = r.Range(17, 45) * 1000.0;
        for (int i = 0; i < count; ++i) {
            Inserter& p = m_pay;
            p.Int("empid", id);
            p.Date("datefrom", starts[i]);
            // The last row has three endings: the leaving day for a leaver, and for a current
            // employee either NULL or, one time in five, the old marker date. Code reading this
            // table has to accept both as still running.
            if (i + 1 < count)
                p.Date("dateto", starts[i + 1] - 1);
            else if (f.left)
                p.Date("dateto", f.end);
            else if (r.Chance(0.2))
                p.Text("dateto", "1899-12-30"); // how older rows mark a running pay
            if (r.Chance(0.1))
                p.Text("notes", "Backdated to the start of the month.");
            p.Text("changereason", i == 0 ? "Starter" : r.Pick(kChangeReasons));
            p.Double("pay", salary);
            if (r.Chance(0.5))
                p.Text("GradeCode", "G" + std::to_string(r.Range(1, 12)));
            p.Text("period", "Annual");
            p.Insert();
            // A rise of 1.0 to 6.0 percent: with a draw of 25, 20000 becomes 20500. Rounding at
            // each step keeps the stored amounts to two decimals.
            salary = Round2(salary * (1.0 + r.Range(10, 60) / 1000.0));
        }
    }

    // None to three notes, dated anywhere from the first to the last day of the employment. The
    // dates are drawn independently, so they need not rise with the note number and may coincide.
    void AddNotes(int id, const EmployeeFacts& f)
    {
        Rng& r = m_rng;
        const int count = r.Range(0, 3);
        for (int i = 0; i < count; ++i) {
            Inserter& n = m_note;
            // The number runs on across all employees starting at 1, so it identifies a note by
            // itself.
            n.Int("NoteID", ++m_noteId);
            n.Int("empid", id);
            n.Date("ndate", r.Range(f.start, f.end));
            n.Text("NCat", r.Pick(kNoteCats));
            n.Text("Details", r.Pick(kNoteTexts));
            n.Insert();
        }
    }

    // Walks the table, taking off each weight until the draw falls inside one. A draw of 55 is
    // past SICK with 50, leaving 5, which is below the 10 of DOCTOR. The reference points into the
    // constant table, so it stays valid.
    const Reason& PickReason()
    {
        int total = 0;
        for (const Reason& x : kAbsenceReasons)
            total += x.weight;
        int at = m_rng.Range(0, total - 1);
        for (const Reason& x : kAbsenceReasons) {
            if (at < x.weight)
                return x;
            at -= x.weight;
        }
        // The draw is below the sum of the weights, so the loop always finds an entry; this line
        // only gives the function a value on its formal last path.
        return kAbsenceReasons[0];
    }

    // Both end days count. For a Monday to Friday employee, Friday to Monday is 1 + 0 + 0 + 1 = 2
    // days. An absence that touches no working day comes to 0.
    double DaysOff(const EmployeeFacts& f, int from, int to) const
    {
        double days = 0;
        for (int d = from; d <= to; ++d)
            days += f.weights[Weekday(d)];
        return Round2(days);
    }

    // Absences spread over the employment, none overlapping, each starting on its own day.
    void AddAbsences(int id, const EmployeeFacts& f, int count)
    {
        // Also protects the division by count below.
        if (count == 0)
            return;
        Rng& r = m_rng;
        // Two days or more for each absence, so a slot is never shorter than 2: one day to be
        // absent and one left free.
        const int span = std::max(f.end - f.start, count * 2);
        const int slot = span / count;
        // A current employee may be off now with no known end: the last absence, when recent.
        const bool openEnded = !f.left && r.Chance(0.03);
        for (int i = 0; i < count; ++i) {
            // Each absence stays within its own slot, and the slots follow one another. That is
            // what keeps the start days distinct, as the key on employee and start date requires.
            const int slotStart = f.start + i * slot;
            const Reason& reason = PickReason();
            // The last day of the slot is kept free, so absences in neighbouring slots never
            // touch. A slot of 10 days leaves 9 to use.
            const int room = std::max(1, slot - 1);
            // A long type is cut to fit: MATERNITY with 90 days drawn in a slot of 30 becomes 29.
            const int length = std::min(room, r.Range(reason.minDays, reason.maxDays));
            // The start is chosen so that the whole length fits in the room. The loop below then
            // moves it by up to six days, enough to reach any weekday, and stops as soon as
            // another step would push the end out of the room.
            int from = slotStart + r.Range(0, room - length);
            // An absence starts on a day the employee works, when the slot leaves room for it.
            for (int tries = 0; tries < 6 && f.weights[Weekday(from)] == 0 && from + length < slotStart + room; ++tries)
                ++from;
            // Both ends belong to the absence, so one of length 1 starts and ends on the same day.
            int to = from + length - 1;
            // The start must lie within the last 120 days and not after today, or the running
            // absence would be far too long or end before it began.
            const bool open = openEnded && i + 1 == count && from <= kToday && from >= kToday - 120;
            // Stretching the end to today can leave the slot, which is harmless because only the
            // last absence can be open. It has to happen before the days are counted below, so
            // that the total covers the time up to today.
            if (open)
                to = kToday;
            Inserter& a = m_absence;
            a.Int("empid", id);
            a.Date("datefrom", from);
            a.Date("dateto", to);
            a.Double("noofdays", DaysOff(f, from, to));
            a.Text("absreason", reason.code);
            if (r.Chance(0.3))
                a.Text("comments", r.Pick(kAbsenceComments));
            a.Bool("OpenEnded", open);
            a.Insert();
        }
    }

    // The one source of random values for every table; a second generator would be needed to make
    // one table's rows independent of another's.
    Rng m_rng;
    BenchSizes m_sizes;
    // Each holds a statement on the same connection for the whole run, and keeps its own count of
    // rows written.
    Inserter m_employee, m_job, m_pay, m_note, m_absence, m_location, m_position;
    // The last note number given out, carried from one employee to the next.
    std::int64_t m_noteId = 0;
};

// The sizes recorded in a finished file; they are written last, in the filling transaction.
bool MatchesSizes(const QString& path, const BenchSizes& sizes, BenchDatabase& out)
{
    // A missing file is the ordinary first run, not an error.
    if (!QFile::exists(path))
        return false;
    sqlite3* db = nullptr;
    bool match = false;
    // Opened read-only, so that looking at the file can neither change it nor create it.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        // An unfinished file, or one from elsewhere, lacks this table, so the statement cannot be
        // prepared and the answer is simply no match.
        if (sqlite3_prepare_v2(db, "SELECT layout, employees, absences, jobs, payrows, notes FROM [kestro-bench]", -1, &q,
                               nullptr)
                == SQLITE_OK
            && sqlite3_step(q) == SQLITE_ROW) {
            // Only the requested sizes and the layout are compared. The job, pay and note counts
            // are results of the generation, so they are copied out for the caller instead.
            match = sqlite3_column_int(q, 0) == kLayoutVersion && sqlite3_column_int64(q, 1) == sizes.employees
                && sqlite3_column_int64(q, 2) == sizes.absences;
            // Filled in even when the sizes differ. That does no harm, because a rebuild
            // overwrites all three.
            out.jobs = sqlite3_column_int64(q, 3);
            out.payRows = sqlite3_column_int64(q, 4);
            out.notes = sqlite3_column_int64(q, 5);
        }
        // Accepts a null statement, which is what a failed prepare leaves, and has to come before
        // the close.
        sqlite3_finalize(q);
    }
    // Needed even when opening failed, since SQLite usually hands back a connection then too, to
    // carry the error.
    sqlite3_close(db);
    return match;
}

// SQLite keeps its write-ahead log, shared memory and rollback journal in files beside the
// database. One left from the old database could be taken as belonging to the new one under the
// same name, so they are deleted with it. Files that do not exist are passed over, and one that
// cannot be removed stops the run.
void RemoveDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + QString::fromLatin1(suffix);
        if (QFile::exists(file) && !QFile::remove(file))
            throw CDBException(QStringLiteral("Cannot remove %1.").arg(file));
    }
}

} // namespace

QString AbsenceTableSql()
{
    // The key allows one absence per employee and start day, which AddAbsences respects by giving
    // each its own slot. The column names must stay in step with those listed for m_absence in
    // Generator. The statement fails if the table is already there, so callers check for it first.
    return QStringLiteral(R"(
-- One row per absence of an employee; an open-ended absence has been counted up to [dateto].
CREATE TABLE [e-absence] (
    [empid] LONG NOT NULL,
    [datefrom] DATE NOT NULL,
    [dateto] DATE,
    [noofdays] DOUBLE,
    [absreason] TEXT(255),
    [comments] MEMO,
    [OpenEnded] BOOL,
    PRIMARY KEY ([empid], [datefrom])
);
CREATE INDEX [ix_e-absence_absreason] ON [e-absence] ([absreason]);
)");
}

// Returns the path, the row counts and whether the file was reused. With rebuild set, a fitting
// file is thrown away and written again. The time is filled in only when the file was really
// generated. Failure at any stage throws CDBException and may leave a partly written file, which
// the next call does not reuse.
BenchDatabase GenerateDatabase(const QString& path, const BenchSizes& sizes, bool rebuild)
{
    BenchDatabase out;
    out.path = path;
    if (!rebuild && MatchesSizes(path, sizes, out)) {
        // A file kept from a run of an older build is brought to the program's schema level,
        // as an installed database is: the reports read the tables a later level added.
        CDatabase db;
        db.OpenSqliteFile(path);
        EnsureKestroSchema(db);
        db.Close();
        out.reused = true;
        return out;
    }
    // Started after the check for a reusable file, so the time covers deleting, creating the
    // tables and filling them.
    const auto started = std::chrono::steady_clock::now();
    RemoveDatabaseFiles(path);

    // The tables come from the program's own schema, as a new installation gets them.
    {
        CDatabase db;
        db.OpenSqliteFile(path);
        EnsureKestroSchema(db);
        // The schema may already bring this table, and creating it a second time would fail.
        if (!db.TableExists(QStringLiteral("[e-absence]")))
            CSchemaRunner::Apply(db, {{QStringLiteral("bench"), AbsenceTableSql()}});
        // Closed before the bare connection is opened, so that only one connection holds the file
        // while the journal mode is changed and the rows are written.
        db.Close();
    }

    // The rows go in through the bare library: one transaction, statements prepared once.
    sqlite3* db = nullptr;
    // Without the create flag, a file missing at this point is an error instead of a new, empty
    // database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The text belongs to the connection, so it is copied before the close releases it.
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw CDBException(error);
    }
    // From here on the connection is open and has no owner that would close it, so every exception
    // has to pass through the handler below.
    try {
        // A half-written file is never reused (its sizes are written last), so it needs no journal.
        Run(db, "PRAGMA journal_mode=OFF");
        // SQLite then does not wait for the disk. A crash of the machine could damage the file,
        // which costs only another generation.
        Run(db, "PRAGMA synchronous=OFF");
        // A negative size is in units of 1024 bytes, so this allows a page cache of 256 MiB.
        Run(db, "PRAGMA cache_size=-262144");
        // Without an open transaction every single insert would commit by itself, which is far
        // slower.
        Run(db, "BEGIN");
        {
            // The inner scope ends the generator, and with it the prepared statements, before the
            // connection is closed. The counts it leaves in out are needed for the record written
            // next.
            Generator generator(db, sizes);
            generator.Run(out);
        }
        Run(db,
            "CREATE TABLE [kestro-bench] (layout INTEGER, employees INTEGER, absences INTEGER, jobs INTEGER, payrows INTEGER, "
            "notes INTEGER)");
        // The values follow the column order of the table just created, since no names are given.
        // All of them are whole numbers, so they can be joined into the text without quoting.
        const std::string info = "INSERT INTO [kestro-bench] VALUES (" + std::to_string(kLayoutVersion) + ", "
            + std::to_string(sizes.employees) + ", " + std::to_string(sizes.absences) + ", " + std::to_string(out.jobs) + ", "
            + std::to_string(out.payRows) + ", " + std::to_string(out.notes) + ")";
        Run(db, info.c_str());
        Run(db, "COMMIT");
        // Gathers the statistics SQLite uses to choose indexes, which is only useful once all rows
        // are in.
        Run(db, "ANALYZE");
        // Left as the program keeps its files.
        Run(db, "PRAGMA journal_mode=WAL");
    } catch (...) {
        // The generator has already been destroyed on the way here, so no statement blocks the
        // close. Nothing is rolled back, as that cannot be relied on without a journal; the
        // exception then goes on unchanged.
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    // Taken after the close, so the work SQLite does on closing is included. The steady clock is
    // not moved by changes to the system time.
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return out;
}
