/*
 * Fills a vacancy with made-up applicants, and optional costs, for an administrator.
 * RunRandomApplicantGenerator checks the user, shows the dialog and, on OK, has the generator copy
 * the entered values into a settings struct for the engine, CVXRandomApplicants. The engine draws
 * names, addresses, amounts and dates through one number source and takes cost codes from lists
 * read before the dialog opens. A row that the database refuses does not end the run: the first
 * failure text is kept and shown at the end. The open recruitment windows are refreshed once,
 * after the whole run.
 */
#include "RandomApplicants.h"

#include "ApplicantCosts.h"
#include "ApplicantWindow.h"
#include "RecruitmentLogging.h"
#include "VXDatabase.h"

#include "framework/CalendarDlg.h"
#include "framework/CommonTexts.h"
#include "framework/LookupCombo.h"
#include "framework/MaskEdit.h"
#include "framework/RecordExchange.h"
#include "lookups/TabSets.h"
#include "platform/db/DbException.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserMessage.h"
#include "session/ProfileSet.h"
#include "session/Session.h"
#include "session/UserSet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// ---- The word tables the names and addresses are made of ----

const QStringList& RandomSurnames()
{
    // A repeated entry is a weight, because Pick chooses by position: Jones and Smith stand at
    // both ends of the table, so each comes up about twice as often as any other surname.
    static const QStringList words{
        u"Jones"_s,     u"Smith"_s,     u"Williams"_s, u"Taylor"_s,  u"Brown"_s,    u"Davies"_s,     u"Evans"_s,
        u"Wilson"_s,    u"Thomas"_s,    u"Johnson"_s,  u"Roberts"_s, u"Robinson"_s, u"Thompson"_s,   u"Wright"_s,
        u"Walker"_s,    u"White"_s,     u"Edwards"_s,  u"Hughes"_s,  u"Green"_s,    u"Hall"_s,       u"Lewis"_s,
        u"Harris"_s,    u"Clarke"_s,    u"Patel"_s,    u"Jackson"_s, u"Wood"_s,     u"Turner"_s,     u"Martin"_s,
        u"Cooper"_s,    u"Hill"_s,      u"Ward"_s,     u"Morris"_s,  u"Moore"_s,    u"Clark"_s,      u"Lee"_s,
        u"King"_s,      u"Baker"_s,     u"Harrison"_s, u"Morgan"_s,  u"Allen"_s,    u"James"_s,      u"Scott"_s,
        u"Phillips"_s,  u"Watson"_s,    u"Davis"_s,    u"Parker"_s,  u"Price"_s,    u"Bennett"_s,    u"Young"_s,
        u"Griffiths"_s, u"Mitchell"_s,  u"Kelly"_s,    u"Cook"_s,    u"Carter"_s,   u"Richardson"_s, u"Bailey"_s,
        u"Collins"_s,   u"Bell"_s,      u"Shaw"_s,     u"Murphy"_s,  u"Miller"_s,   u"Cox"_s,        u"Richards"_s,
        u"Khan"_s,      u"Marshall"_s,  u"Anderson"_s, u"Simpson"_s, u"Ellis"_s,    u"Adams"_s,      u"Singh"_s,
        u"Begum"_s,     u"Wilkinson"_s, u"Foster"_s,   u"Chapman"_s, u"Powell"_s,   u"Webb"_s,       u"Rogers"_s,
        u"Gray"_s,      u"Mason"_s,     u"Ali"_s,      u"Hunt"_s,    u"Hussain"_s,  u"Campbell"_s,   u"Matthews"_s,
        u"Owen"_s,      u"Palmer"_s,    u"Holmes"_s,   u"Mills"_s,   u"Barnes"_s,   u"Knight"_s,     u"Lloyd"_s,
        u"Butler"_s,    u"Russell"_s,   u"Barker"_s,   u"Fisher"_s,  u"Stevens"_s,  u"Jenkins"_s,    u"Murray"_s,
        u"Dixon"_s,     u"Harvey"_s,    u"Jones"_s,    u"Smith"_s,
    };
    return words;
}

const QStringList& RandomMaleForenames()
{
    static const QStringList words{
        u"Andrew"_s,      u"Eric"_s,    u"Simon"_s, u"Richard"_s, u"David"_s,   u"John"_s,    u"Peter"_s,  u"Michael"_s,
        u"Paul"_s,        u"Mark"_s,    u"James"_s, u"Robert"_s,  u"Stephen"_s, u"Richard"_s, u"Thomas"_s, u"William"_s,
        u"Christopher"_s, u"Anthony"_s, u"Brian"_s, u"Colin"_s,   u"Gary"_s,    u"Ian"_s,     u"Keith"_s,  u"Neil"_s,
    };
    return words;
}

const QStringList& RandomMaleOtherNames()
{
    // 21 single initials followed by the 24 male forenames, so a little under half of the draws
    // give an initial. The draw does not look at the forename, so both can be the same name.
    static const QStringList words{
        u"A"_s,       u"B"_s,       u"C"_s,       u"D"_s,      u"E"_s,       u"F"_s,           u"G"_s,       u"H"_s,
        u"I"_s,       u"J"_s,       u"K"_s,       u"L"_s,      u"M"_s,       u"N"_s,           u"O"_s,       u"P"_s,
        u"Q"_s,       u"R"_s,       u"S"_s,       u"T"_s,      u"W"_s,       u"Andrew"_s,      u"Eric"_s,    u"Simon"_s,
        u"Richard"_s, u"David"_s,   u"John"_s,    u"Peter"_s,  u"Michael"_s, u"Paul"_s,        u"Mark"_s,    u"James"_s,
        u"Robert"_s,  u"Stephen"_s, u"Richard"_s, u"Thomas"_s, u"William"_s, u"Christopher"_s, u"Anthony"_s, u"Brian"_s,
        u"Colin"_s,   u"Gary"_s,    u"Ian"_s,     u"Keith"_s,  u"Neil"_s,
    };
    return words;
}

const QStringList& RandomFemaleForenames()
{
    static const QStringList words{
        u"Sandra"_s, u"Sarah"_s,  u"Ruth"_s,     u"Susan"_s,  u"Margaret"_s, u"Elizabeth"_s, u"Helen"_s,  u"Karen"_s,
        u"Julie"_s,  u"Mary"_s,   u"Patricia"_s, u"Linda"_s,  u"Barbara"_s,  u"Jennifer"_s,  u"Alison"_s, u"Claire"_s,
        u"Emma"_s,   u"Joanne"_s, u"Rachel"_s,   u"Nicola"_s, u"Louise"_s,   u"Angela"_s,    u"Carol"_s,  u"Diane"_s,
        u"Janet"_s,  u"Lisa"_s,   u"Michelle"_s, u"Amanda"_s, u"Caroline"_s, u"Jane"_s,      u"Anne"_s,
    };
    return words;
}

const QStringList& RandomFemaleOtherNames()
{
    // Built like the male table: 21 initials, then the 31 female forenames.
    static const QStringList words{
        u"A"_s,      u"B"_s,        u"C"_s,         u"D"_s,      u"E"_s,      u"F"_s,      u"G"_s,      u"H"_s,
        u"I"_s,      u"J"_s,        u"K"_s,         u"L"_s,      u"M"_s,      u"N"_s,      u"O"_s,      u"P"_s,
        u"Q"_s,      u"R"_s,        u"S"_s,         u"T"_s,      u"W"_s,      u"Sandra"_s, u"Sarah"_s,  u"Ruth"_s,
        u"Susan"_s,  u"Margaret"_s, u"Elizabeth"_s, u"Helen"_s,  u"Karen"_s,  u"Julie"_s,  u"Mary"_s,   u"Patricia"_s,
        u"Linda"_s,  u"Barbara"_s,  u"Jennifer"_s,  u"Alison"_s, u"Claire"_s, u"Emma"_s,   u"Joanne"_s, u"Rachel"_s,
        u"Nicola"_s, u"Louise"_s,   u"Angela"_s,    u"Carol"_s,  u"Diane"_s,  u"Janet"_s,  u"Lisa"_s,   u"Michelle"_s,
        u"Amanda"_s, u"Caroline"_s, u"Jane"_s,      u"Anne"_s,
    };
    return words;
}

const QStringList& RandomStreetNames()
{
    static const QStringList words{
        u"Apple"_s, u"Pear"_s,    u"Cherry"_s, u"Park"_s,   u"North"_s,   u"South"_s,    u"East"_s,   u"West"_s,   u"Church"_s,
        u"Mill"_s,  u"Station"_s, u"High"_s,   u"Oak"_s,    u"Elm"_s,     u"Ash"_s,      u"Beech"_s,  u"Willow"_s, u"Chestnut"_s,
        u"Maple"_s, u"Cedar"_s,   u"Rose"_s,   u"Meadow"_s, u"Orchard"_s, u"Victoria"_s, u"Albert"_s, u"Queens"_s, u"Kings"_s,
        u"Manor"_s, u"Bridge"_s,  u"Castle"_s, u"Hill"_s,   u"Forest"_s,  u"Spring"_s,
    };
    return words;
}

const QStringList& RandomStreetTypes()
{
    static const QStringList words{
        u"Grove"_s,    u"Lane"_s,    u"Avenue"_s, u"Drive"_s, u"View"_s,    u"Way"_s,  u"Road"_s, u"Street"_s, u"Close"_s,
        u"Crescent"_s, u"Gardens"_s, u"Place"_s,  u"Court"_s, u"Terrace"_s, u"Walk"_s, u"Rise"_s, u"Mews"_s,   u"Square"_s,
    };
    return words;
}

const QStringList& RandomTowns()
{
    static const QStringList words{
        u"Aeron"_s,      u"Aldershot"_s,   u"Alnwick"_s,   u"Ambleside"_s, u"Arundel"_s,    u"Ashford"_s,    u"Banbury"_s,
        u"Barnstaple"_s, u"Bath"_s,        u"Bedford"_s,   u"Beverley"_s,  u"Bicester"_s,   u"Bideford"_s,   u"Blandford"_s,
        u"Bodmin"_s,     u"Boston"_s,      u"Bourne"_s,    u"Bridport"_s,  u"Brixham"_s,    u"Buxton"_s,     u"Chard"_s,
        u"Chester"_s,    u"Cirencester"_s, u"Clitheroe"_s, u"Cromer"_s,    u"Darlington"_s, u"Dorchester"_s, u"Dover"_s,
        u"Ely"_s,        u"Exeter"_s,      u"Falmouth"_s,  u"Frome"_s,     u"Grantham"_s,   u"Halifax"_s,    u"Harrogate"_s,
        u"Hexham"_s,     u"Kendal"_s,      u"Keswick"_s,   u"Ledbury"_s,   u"Lewes"_s,      u"Ludlow"_s,     u"Malton"_s,
        u"Marlow"_s,     u"Newbury"_s,     u"Oakham"_s,    u"Otley"_s,     u"Penrith"_s,    u"Ripon"_s,      u"Romsey"_s,
        u"Rye"_s,        u"Salisbury"_s,   u"Settle"_s,    u"Sherborne"_s, u"Skipton"_s,    u"Stamford"_s,   u"Taunton"_s,
        u"Thirsk"_s,     u"Totnes"_s,      u"Truro"_s,     u"Wells"_s,     u"Whitby"_s,     u"Yeovil"_s,     u"York"_s,
        u"Zelah"_s,
    };
    return words;
}

const QStringList& RandomCounties()
{
    static const QStringList words{
        u"Avon"_s,       u"Bedfordshire"_s,    u"Berkshire"_s,    u"Buckinghamshire"_s, u"Cambridgeshire"_s, u"Cheshire"_s,
        u"Cornwall"_s,   u"Cumbria"_s,         u"Derbyshire"_s,   u"Devon"_s,           u"Dorset"_s,         u"Durham"_s,
        u"Essex"_s,      u"Gloucestershire"_s, u"Hampshire"_s,    u"Herefordshire"_s,   u"Hertfordshire"_s,  u"Kent"_s,
        u"Lancashire"_s, u"Leicestershire"_s,  u"Lincolnshire"_s, u"Norfolk"_s,         u"Oxfordshire"_s,    u"Somerset"_s,
        u"Suffolk"_s,    u"Surrey"_s,
    };
    return words;
}

const QStringList& RandomMaleTitles()
{
    // The repeats set the odds: Mr five times in six, Dr once in six.
    static const QStringList words{
        u"Mr"_s, u"Mr"_s, u"Mr"_s, u"Mr"_s, u"Mr"_s, u"Dr"_s,
    };
    return words;
}

const QStringList& RandomFemaleTitles()
{
    // Of seven entries Ms has three, Mrs two, and Miss and Dr one each.
    static const QStringList words{
        u"Ms"_s, u"Ms"_s, u"Ms"_s, u"Miss"_s, u"Mrs"_s, u"Mrs"_s, u"Dr"_s,
    };
    return words;
}

// The code lists of the costs, as the cost sheet offers them (codes in use).
QStringList RandomCodeList(const QString& sql)
{
    QStringList codes;
    try {
        // The codes are read through the set's keyfield member, which is why the statements passed
        // in rename their code column to KeyField. A new statement has to do the same.
        CTabSet set;
        if (!CBaseSet::OpenSet(sql, &set, CRecordset::forwardOnly, CRecordset::readOnly))
            return codes;
        for (; !set.IsEOF(); set.MoveNext())
            codes << set.m_keyfield;
        set.Close();
    } catch (const CDBException& e) {
        // The costs then take empty codes; the run itself is not refused for it.
        qCWarning(lcRecruitment).noquote() << "Reading the cost codes for random applicants failed:" << e.m_strError;
    }
    // After an exception midway this still returns the codes read up to that point.
    return codes;
}

} // namespace

// ---- CVXRandomApplicants ----------------------------------------------------------------

CVXRandomApplicants::CVXRandomApplicants(Source source) : m_source(std::move(source))
{
}

// Scales a draw from 0 to 32767 down to 0 to n - 1. With n = 2, a draw of 16383 gives 32766 /
// 32767 = 0 and one of 16384 gives 32768 / 32767 = 1. Without a source, or with n at zero or
// below, the result is 0. A source with another range would need another divisor.
int CVXRandomApplicants::Random(int n) const
{
    if (n <= 0)
        return 0;
    const int r = m_source ? m_source() : 0;
    // Multiplied in 64 bits, because 32767 times a large n leaves the range of int.
    const int value = int(qint64(r) * n / 32767);
    // The top draw, 32767, divides out to exactly n, which would be one past the end when Pick
    // uses it as an index.
    return value > n - 1 ? n - 1 : value;
}

// An empty list gives an empty text and uses up no draw, so a cost type list that could not be
// read leaves the field empty instead of failing.
QString CVXRandomApplicants::Pick(const QStringList& list) const
{
    return list.isEmpty() ? QString() : list.at(Random(int(list.size())));
}

// Makes the person only: Generate adds the vacancy and post, and the id is not set here. The order
// of the draws is part of the result, since the same sequence of source numbers gives the same
// applicant. Adding or moving a draw changes everything drawn after it.
CVXApplicant CVXRandomApplicants::MakeApplicant() const
{
    CVXApplicant applicant;
    applicant.Surname = Pick(RandomSurnames());
    // True stands for male. It is drawn before the names because it decides which tables the
    // forename, other names and title come from, which keeps the three consistent with each other.
    applicant.Sex = Random(2) == 1;
    if (applicant.Sex) {
        applicant.Forename = Pick(RandomMaleForenames());
        applicant.OtherNames = Pick(RandomMaleOtherNames());
        applicant.Title = Pick(RandomMaleTitles());
    } else {
        applicant.Forename = Pick(RandomFemaleForenames());
        applicant.OtherNames = Pick(RandomFemaleOtherNames());
        applicant.Title = Pick(RandomFemaleTitles());
    }
    applicant.KnownAs = applicant.Forename;
    // The + 1 turns 0 to 199 into house numbers 1 to 200.
    const int house = Random(200) + 1;
    const QString street = Pick(RandomStreetNames());
    applicant.Address1 = u"%1 %2 %3"_s.arg(house).arg(street, Pick(RandomStreetTypes()));
    applicant.Address2 = Pick(RandomTowns());
    applicant.Address3 = Pick(RandomCounties());
    // 0 gives A and 25 gives Z.
    const auto letter = [this] { return QChar(u'A' + Random(26)); };
    // Each part is drawn in its own statement, which fixes the order of the draws independently of
    // how the text below is put together.
    const QChar first = letter();
    const QChar second = letter();
    const int district = Random(30);
    const int sector = Random(10);
    const QChar unit1 = letter();
    const QChar unit2 = letter();
    // Letters A and B, district 7, sector 3 and letters C and D give "AB7 3CD". Only the shape is
    // that of a postcode: the district runs from 0 to 29 and nothing ties the letters to the town
    // or county drawn above.
    applicant.Postcode = u"%1%2%3 %4%5%6"_s.arg(first).arg(second).arg(district).arg(sector).arg(unit1).arg(unit2);
    // Made-up people must never pass for real ones in a list.
    applicant.Generated = true;
    return applicant;
}

// Returns the number of applicants written, which can be lower than the count asked for; costs are
// not counted. The failure text is empty when nothing went wrong and otherwise holds the first
// problem, which later ones do not replace. The progress callback may be empty.
int CVXRandomApplicants::Generate(const CVXRandomApplicantSettings& settings, const std::function<void(const QString&)>& progress,
                                  QString& failure) const
{
    failure.clear();
    const auto keepFirst = [&failure](const QString& text) {
        if (failure.isEmpty())
            failure = text;
    };
    // Looked up once, before the loop, since all applicants of a run go to the same vacancy and
    // share its post.
    const QString post = CVXDatabase::GetVacancyPost(settings.vacancyRef);
    // The span in days from which the cost dates are drawn. It stays 0 when costs are off or a
    // date is invalid. Equal dates also give 0, and Random(0) is 0, so each cost then falls on the
    // from date.
    const int days =
        settings.generateCosts && settings.from.isValid() && settings.to.isValid() ? int(settings.from.daysTo(settings.to)) : 0;
    CVXFirstAction firstAction;
    firstAction.Action = settings.firstAction;
    // The dialog asks for no date for the first action, so this choice is fixed for the whole run.
    firstAction.UseClosingDate = true;
    CVXDatabase db;
    int written = 0;
    for (int i = 0; i < settings.count; ++i) {
        CVXApplicant applicant = MakeApplicant();
        applicant.VacancyRef = settings.vacancyRef;
        applicant.Post = post;
        // Reported before the insert, so an applicant that then fails still moves the bar, and the
        // bar reaches its end whatever the outcome of the single rows.
        if (progress)
            progress(applicant.GetDisplayName());
        // The insert has to come before the costs: MakeApplicant leaves ApplicantID unset, and
        // each cost below takes it from this record after the call. A failed insert goes on to the
        // next applicant, so no cost is written without its applicant.
        if (const CResult added = db.InsertApplicant(applicant, firstAction); !added) {
            qCWarning(lcRecruitment).noquote() << "Adding a random applicant failed:" << added.Text();
            keepFirst(added.Text());
            continue;
        }
        ++written;
        if (!settings.generateCosts)
            continue;
        // The + 1 makes the maximum itself reachable: a maximum of 3 gives 0 to 3 costs, and a
        // maximum of 0 gives none.
        const int costs = Random(settings.maxCosts + 1);
        for (int c = 0; c < costs; ++c) {
            CVXApplicantCost cost;
            cost.ApplicantID = applicant.ApplicantID;
            cost.VacancyRef = settings.vacancyRef;
            cost.Date = DbDate::OfDay(settings.from.addDays(Random(days)));
            // Whole pence: 0.00 to 99.99, each the nearest double to its two decimals.
            cost.Cost = Random(10000) / 100.0;
            // The three codes are drawn independently, so a cost can combine codes that are each
            // in use but do not otherwise belong together.
            cost.CostType = Pick(m_costTypes);
            cost.AnalysisCode1 = Pick(m_analysisCodes1);
            cost.AnalysisCode2 = Pick(m_analysisCodes2);
            cost.Description = u"test description"_s;
            cost.Notes = u"test notes"_s;
            // A cost can fail in two ways, by a false result or by an exception. Both are noted
            // and the loop goes on, and the applicant stays written and counted. Catching inside
            // the loop is what lets the remaining costs and applicants be tried.
            try {
                if (!CVXDatabase::AddApplicantCost(cost))
                    keepFirst(u"No new cost number could be had."_s);
            } catch (const CDBException& e) {
                qCWarning(lcRecruitment).noquote() << "Adding a random applicant's cost failed:" << e.m_strError;
                keepFirst(e.m_strError);
            }
        }
    }
    return written;
}

// ---- The dialog ---------------------------------------------------------------------------

CVXRandomApplicantDlg::CVXRandomApplicantDlg(QWidget* parent)
    : CDialog(u"Random Applicant Generator"_s,
              {
                  {IDC_NOTICE, ControlKind::Static, kRandomApplicantNotice},
                  {-1, ControlKind::Static, u"&Number of Applicants:"_s},
                  {IDC_COUNT, ControlKind::Edit, QString(), ControlOptions{.maxLength = 5}},
                  {-1, ControlKind::Static, u"&Vacancy Reference:"_s},
                  {IDC_VACANCY, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CLookupCombo(p); }},
                  {-1, ControlKind::Static, u"&First Action:"_s},
                  {IDC_FIRST_ACTION, ControlKind::Custom, QString(), {}, [](QWidget* p) { return new CLookupCombo(p); }},
                  {-1, ControlKind::Group, u"Costings"_s},
                  {IDC_GENERATE_COSTS, ControlKind::Check, u"&Generate random costs"_s},
                  {-1, ControlKind::Static, u"Maximum costs for each applicant:"_s},
                  {IDC_MAX_COSTS, ControlKind::Edit, QString(), ControlOptions{.maxLength = 3}},
                  {-1, ControlKind::Static, u"Date Range: From"_s},
                  {IDC_FROM,
                   ControlKind::Custom,
                   QString(),
                   {},
                   [](QWidget* p) {
                       // The mask is set while the control is being created, before the first
                       // exchange puts a date into it.
                       auto* edit = new CMaskEdit(p);
                       edit->SetMask(kDateMask);
                       return edit;
                   }},
                  {IDC_FROM_PICK, ControlKind::Button, u"..."_s},
                  {-1, ControlKind::Static, u"to"_s},
                  {IDC_TO,
                   ControlKind::Custom,
                   QString(),
                   {},
                   [](QWidget* p) {
                       auto* edit = new CMaskEdit(p);
                       edit->SetMask(kDateMask);
                       return edit;
                   }},
                  {IDC_TO_PICK, ControlKind::Button, u"..."_s},
                  {IDOK, ControlKind::DefButton, u"OK"_s},
                  {IDCANCEL, ControlKind::Button, u"Cancel"_s},
              },
              parent)
{
    // The base constructor has already built the controls from the list above, so the notice can
    // be found and styled here, before the dialog is shown.
    if (auto* notice = Item<QLabel>(IDC_NOTICE)) {
        notice->setWordWrap(true);
        notice->setFrameShape(QFrame::Box);
    }
}

// The order matters. The lists are filled before UpdateData(false), so that the values being shown
// have their entries to match, and the cost controls come last because their state is read from
// the check box that UpdateData has just set.
bool CVXRandomApplicantDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    QStringList vacancies;
    CVXDatabase::GetOpenVacancies(vacancies);
    if (auto* list = Item<CLookupCombo>(IDC_VACANCY))
        list->FillFromArray(vacancies, -1, false);
    if (auto* list = Item<CLookupCombo>(IDC_FIRST_ACTION)) {
        CTabSet set;
        list->FillFromQuery(&set, &set.m_keyfield, -1,
                            u"SELECT [Action] AS [keyfield] FROM [validVXAction] WHERE [InUse] = TRUE"_s, false, true);
    }
    UpdateData(false);
    UpdateCostControls();
    return true;
}

// Reads the check box and not m_bGenerateCosts, because the member changes only when data is
// exchanged and would be out of date right after a click.
void CVXRandomApplicantDlg::UpdateCostControls()
{
    const bool costs = IsDlgButtonChecked(IDC_GENERATE_COSTS) != 0;
    for (int id : {IDC_MAX_COSTS, IDC_FROM, IDC_FROM_PICK, IDC_TO, IDC_TO_PICK})
        EnableItem(id, costs);
}

// Runs in both directions. The required checks are limited to saving, since the fields may well be
// empty when the dialog is first filled.
void CVXRandomApplicantDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_FIRST_ACTION, m_strFirstAction);
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    DDX_CBString(pDX, IDC_VACANCY, m_strVacancyRef);
    DDX_CheckBox(pDX, IDC_GENERATE_COSTS, 0, m_bGenerateCosts);
    DDX_Text(pDX, IDC_MAX_COSTS, m_nMaxCosts);
    // This range holds whether or not costs are ticked. It also bounds the number of costs
    // Generate can write for one applicant to 100.
    DDV_MinMaxInt(pDX, m_nMaxCosts, 0, 100);
    if (pDX->m_bSaveAndValidate) {
        DDV_Required(pDX, IDC_VACANCY, kRandomVacancyRequired);
        DDV_Required(pDX, IDC_FIRST_ACTION, kRandomFirstActionRequired);
    }
    DDX_Date(pDX, IDC_FROM, m_strFrom, kInvalidDateMessage, false, true);
    DDX_Date(pDX, IDC_TO, m_strTo, kInvalidDateMessage, false, true);
    // m_bGenerateCosts was taken from the check box earlier in this same pass, so the two dates
    // are demanded only if costs are ticked now. The exchange of the check box must therefore stay
    // above this test.
    if (pDX->m_bSaveAndValidate && m_bGenerateCosts) {
        DDV_Required(pDX, IDC_FROM, kRandomFromRequired);
        DDV_Required(pDX, IDC_TO, kRandomToRequired);
    }
}

bool CVXRandomApplicantDlg::OnCommand(int id, int code)
{
    if (id == IDC_GENERATE_COSTS && code == BN_CLICKED) {
        UpdateCostControls();
        return true;
    }
    // Both calendar buttons share one branch, and the button's id decides which date edit the
    // calendar is attached to. Commands not handled here, OK and Cancel among them, go on to the
    // base class.
    if ((id == IDC_FROM_PICK || id == IDC_TO_PICK) && code == BN_CLICKED) {
        if (auto* edit = Item<CMaskEdit>(id == IDC_FROM_PICK ? IDC_FROM : IDC_TO)) {
            CCalendarDlg picker(this);
            picker.AttachEdit(edit, true);
            picker.DoModal();
        }
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// ---- The generator ------------------------------------------------------------------------

CVXRandomApplicantGenerator::CVXRandomApplicantGenerator(QWidget* parent)
    : CVXRandomApplicantDlg(parent), m_engine([] { return int(QRandomGenerator::global()->bounded(32768)); })
{
    // The source set above gives 0 to 32767, as bounded excludes its upper end, which is the range
    // Random divides by. The code lists are read once here, so codes changed while the dialog is
    // open are not picked up.
    m_engine.m_costTypes = RandomCodeList(u"SELECT [CostType] AS [KeyField] FROM [ValidVXCostType] WHERE [InUse] = TRUE"_s);
    m_engine.m_analysisCodes1 =
        RandomCodeList(u"SELECT [AnalysisCode1] AS [KeyField] FROM [ValidVXAnalysisCode1] WHERE [InUse] = TRUE"_s);
    m_engine.m_analysisCodes2 =
        RandomCodeList(u"SELECT [AnalysisCode2] AS [KeyField] FROM [ValidVXAnalysisCode2] WHERE [InUse] = TRUE"_s);
}

int CVXRandomApplicantGenerator::ShowDialog()
{
    // The dates are set before DoModal because OnInitDialog copies the members into the controls.
    // Opened on the 15th, the dialog proposes the 1st to the 29th.
    const QDate today = CVXDatabase::Today();
    m_strFrom = DbDate::OfDay(today.addDays(-14));
    m_strTo = DbDate::OfDay(today.addDays(14));
    return DoModal();
}

// Runs after the dialog has closed with OK and works from the members its last exchange filled.
void CVXRandomApplicantGenerator::Generate()
{
    // Checked where it runs: made-up applicants never reach a database for anyone else.
    if (!IsAdminUser(Session().UserInitials())) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CVXRandomApplicantSettings settings;
    settings.count = m_nCount;
    settings.vacancyRef = m_strVacancyRef;
    settings.firstAction = m_strFirstAction;
    settings.generateCosts = m_bGenerateCosts;
    settings.maxCosts = m_nMaxCosts;
    // The dialog holds its dates as text. They become days here because the engine counts and adds
    // days.
    settings.from = DbDate::DayOf(m_strFrom);
    settings.to = DbDate::DayOf(m_strTo);
    QString failure;
    {
        // The inner block ends the progress window and the wait cursor before the windows refresh
        // and any message appears. The progress window takes the dialog's parent, since the dialog
        // itself is already closed.
        CVXGenerateProgressDlg progress(parentWidget());
        // A negative count makes the engine's loop write nothing, and qMax keeps it from becoming
        // a negative upper end of the bar.
        progress.SetRange(qMax(0, settings.count));
        progress.show();
        // The run below holds the thread without returning to the event loop, so pending events
        // are handled here to let the window appear first.
        CVXGenerateProgressDlg::PumpMessages();
        CWaitCursor wait;
        // The returned count is not used: a shortfall reaches the user through the failure text.
        m_engine.Generate(
            settings,
            [&progress](const QString& name) {
                progress.StepIt();
                progress.SetText(u"Applicant: %1"_s.arg(name));
            },
            failure);
    }
    // Done even after a failure, since the applicants before or after the failed row may have been
    // written. No sender is passed, so no window is left out.
    UpdateAllRecruitmentWindows();
    // A run that could not write everything says so rather than passing for a whole one.
    if (!failure.isEmpty())
        AfxMessageBox(failure, MB_ICONEXCLAMATION);
}

// ---- The progress window --------------------------------------------------------------------

CVXGenerateProgressDlg::CVXGenerateProgressDlg(QWidget* parent) : QDialog(parent)
{
    // The window is modeless, so show() returns at once and the caller can go on to the run. The
    // labels and the bar are children of the dialog and are deleted with it.
    setWindowTitle(u"Progress..."_s);
    setModal(false);
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(u"Generating Applicants..."_s, this));
    m_pBar = new QProgressBar(this);
    column->addWidget(m_pBar);
    m_pText = new QLabel(this);
    m_pText->setMinimumWidth(300);
    column->addWidget(m_pText);
}

void CVXGenerateProgressDlg::SetRange(int maximum)
{
    m_pBar->setRange(0, maximum);
    // A new QProgressBar starts at -1, not 0. Without this line a run of three would step to 0, 1
    // and 2 and end one short of full.
    m_pBar->setValue(0);
}

// Expected once for each applicant, after SetRange has been given the same count.
void CVXGenerateProgressDlg::StepIt()
{
    m_pBar->setValue(m_pBar->value() + 1);
}

void CVXGenerateProgressDlg::SetText(const QString& text)
{
    m_pText->setText(text);
    // setText only schedules a paint, which would wait for the event loop until the run is over.
    // repaint draws the name at once.
    m_pText->repaint();
}

// Handles user input as well as painting, so whatever the user has clicked can run inside this
// call. Generate calls it before the first applicant is written, not between rows.
void CVXGenerateProgressDlg::PumpMessages()
{
    QCoreApplication::processEvents();
}

// The way in to the generator. The user is checked before the generator is constructed, so for
// anyone else neither the code lists are read nor the dialog shown.
void RunRandomApplicantGenerator(QWidget* parent)
{
    if (!IsAdminUser(Session().UserInitials())) {
        AfxMessageBox(kNoAccessMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The generator lives on the stack through both steps, because Generate reads the values the
    // dialog left in it. Any result other than IDOK writes nothing.
    CVXRandomApplicantGenerator generator(parent);
    if (generator.ShowDialog() == IDOK)
        generator.Generate();
}
