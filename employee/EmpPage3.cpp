#include "EmpPage3.h"

#include "employee/EmpDoc.h"
#include "employee/EmpPageData.h"
#include "employee/EmpPageRules.h"
#include "employee/EmpView.h"
#include "framework/FilterEdits.h"
#include "framework/RecordExchange.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UserMessage.h"
#include "session/Session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>

#include <algorithm>
#include <iterator>

namespace {

// Holds the control ids of one next of kin, so that layout, completion and copying can use the
// same code for either person. line1 to line3 are the address edits.
struct NokIds {
    int group, name, rel, line1, line2, line3, home, work;
    int labels[5]; // name, relationship, address, home phone, work phone
};
constexpr NokIds kNok1 = {CEmpPage3::IDC_NOK1_GROUP,    CEmpPage3::IDC_NOK1_NAME,       CEmpPage3::IDC_NOK1_REL,
                          CEmpPage3::IDC_NOK1_ADDRESS1, CEmpPage3::IDC_NOK1_ADDRESS2,   CEmpPage3::IDC_NOK1_ADDRESS3,
                          CEmpPage3::IDC_NOK1_HOME_PHONE, CEmpPage3::IDC_NOK1_WORK_PHONE, {1304, 1295, 1296, 1297, 1298}};
constexpr NokIds kNok2 = {CEmpPage3::IDC_NOK2_GROUP,    CEmpPage3::IDC_NOK2_NAME,       CEmpPage3::IDC_NOK2_REL,
                          CEmpPage3::IDC_NOK2_ADDRESS1, CEmpPage3::IDC_NOK2_ADDRESS2,   CEmpPage3::IDC_NOK2_ADDRESS3,
                          CEmpPage3::IDC_NOK2_HOME_PHONE, CEmpPage3::IDC_NOK2_WORK_PHONE, {1299, 1300, 1301, 1302, 1303}};

// Lays out one block from a given top, and needs five captions in the order of NokIds::labels. The
// group is 98 high, so the first block, at 4, ends at 102 and the second can start at 106.
void AddNextOfKin(CEmpPageTemplate& t, const NokIds& ids, int top, const QString& group, const QStringList& captions)
{
    t.Add(ids.group, ControlKind::Group, QRect(5, top, 320, 98), group)
        .Field(ids.labels[0], captions[0], 12, top + 12, 58, ids.name, ControlKind::Custom, 150, {}, CapitalEditFactory(35))
        .Field(ids.labels[1], captions[1], 12, top + 27, 58, ids.rel, ControlKind::Custom, 100, {}, LookupComboFactory(), 80)
        .Field(ids.labels[2], captions[2], 12, top + 42, 58, ids.line1, ControlKind::Custom, 200, {}, CapitalEditFactory(50))
        .Add(ids.line2, ControlKind::Custom, QRect(70, top + 56, 200, 12), QString(), {}, CapitalEditFactory(50))
        .Add(ids.line3, ControlKind::Custom, QRect(70, top + 70, 200, 12), QString(), {}, CapitalEditFactory(50))
        .Field(ids.labels[3], captions[3], 12, top + 84, 58, ids.home, ControlKind::Edit, 80, ControlOptions{.maxLength = 15})
        .Field(ids.labels[4], captions[4], 160, top + 84, 50, ids.work, ControlKind::Edit, 80, ControlOptions{.maxLength = 15});
}

CDlgTemplate NextOfKinTemplate()
{
    RegisterEmpPageStrings();
    CEmpPageTemplate t(CEmpPage3::IDD, LoadString(IDS_TAB_NEXT_OF_KIN), 330, 210);
    AddNextOfKin(t, kNok1, 4, QStringLiteral("Next Of Kin - 1:"),
                 {QStringLiteral("N&ame:"), QStringLiteral("Re&lationship:"), QStringLiteral("Addre&ss:"), QStringLiteral("Ho&me Phone:"),
                  QStringLiteral("Wor&k Phone:")});
    // The template's second "Name" caption, which it keeps hidden.
    t.Add(1294, ControlKind::Static, QRect(12, 18, 54, 8), QStringLiteral("N&ame:"), ControlOptions{.hidden = true});
    AddNextOfKin(t, kNok2, 106, QStringLiteral("Next Of Kin - 2:"),
                 {QStringLiteral("Nam&e:"), QStringLiteral("Relat&ionship:"), QStringLiteral("Address:"), QStringLiteral("Home &Phone:"),
                  QStringLiteral("W&ork Phone:")});
    return t;
}

const NokIds& IdsOfLine1(int id)
{
    return id == CEmpPage3::IDC_NOK1_ADDRESS1 ? kNok1 : kNok2;
}
const NokIds& OtherOfLine1(int id)
{
    return id == CEmpPage3::IDC_NOK1_ADDRESS1 ? kNok2 : kNok1;
}

} // namespace

CEmpPage3::CEmpPage3(QWidget* parent) : CEmpPageBase(NextOfKinTemplate(), parent)
{
    SetTitle(LoadString(IDS_TAB_NEXT_OF_KIN));
    // Only the two first lines are watched, as Enter, Backspace and Delete get special handling
    // there alone.
    for (int id : {IDC_NOK1_ADDRESS1, IDC_NOK2_ADDRESS1})
        if (QWidget* w = GetDlgItem(id))
            w->installEventFilter(this);
}

bool CEmpPage3::OnInitDialog()
{
    CWaitCursor wait;
    CEmpPageBase::OnInitDialog();
    // Both lists are filled before UpdateData(false), or the stored relationship codes would have
    // no entry to select.
    FillCodeCombo(Item<QComboBox>(IDC_NOK1_REL), QStringLiteral("[v-relation]"));
    FillCodeCombo(Item<QComboBox>(IDC_NOK2_REL), QStringLiteral("[v-relation]"));
    UpdateData(false);
    ApplyProfileReadOnly(Session().PageAccess(&CProfileSet::m_NOK));
    return true;
}

void CEmpPage3::DoDataExchange(CDataExchange* pDX)
{
    const CLoadGuard loading(this, pDX);
    // Keeps each length check directly behind the exchange of its field. The limits 50, 35 and 15
    // match those given to the edits in AddNextOfKin.
    auto text = [pDX](int id, QString& value, int maxChars) {
        DDX_Text(pDX, id, value);
        DDV_MaxChars(pDX, value, maxChars);
    };
    const int nok1Lines[3] = {kNok1.line1, kNok1.line2, kNok1.line3};
    const int nok2Lines[3] = {kNok2.line1, kNok2.line2, kNok2.line3};
    for (int i = 0; i < 3; ++i)
        text(nok1Lines[i], m_strNok1Address[i], 50);
    text(IDC_NOK1_NAME, m_strNok1Name, 35);
    for (int i = 0; i < 3; ++i)
        text(nok2Lines[i], m_strNok2Address[i], 50);
    text(IDC_NOK2_NAME, m_strNok2Name, 35);
    text(IDC_NOK1_HOME_PHONE, m_strNok1HomePhone, 15);
    text(IDC_NOK1_WORK_PHONE, m_strNok1WorkPhone, 15);
    text(IDC_NOK2_HOME_PHONE, m_strNok2HomePhone, 15);
    text(IDC_NOK2_WORK_PHONE, m_strNok2WorkPhone, 15);
    DDX_CodeCombo(pDX, IDC_NOK1_REL, 0, m_strNok1Rel);
    DDX_CodeCombo(pDX, IDC_NOK2_REL, 0, m_strNok2Rel);
    ExchangeEmpUserFields(*this, pDX);
}

void CEmpPage3::OnChangeNok1Address1()
{
    // Marking comes first because the completion can return early, and a change counts even when
    // nothing is completed.
    MarkEmployeeChanged();
    CompleteAddressLine(IDC_NOK1_ADDRESS1);
}

void CEmpPage3::OnChangeNok2Address1()
{
    MarkEmployeeChanged();
    CompleteAddressLine(IDC_NOK2_ADDRESS1);
}

void CEmpPage3::CompleteAddressLine(int id)
{
    auto* edit = Item<CCapitalEdit>(id);
    // The completion's own change, and the capitalising edit's, are not typing.
    if (!edit || m_bCompleting || !edit->m_bUserChange || IsLoadingControls())
        return;
    // eventFilter sets this flag on Backspace or Delete. Without it, deleting the completed tail
    // could bring the same tail straight back. It is tested after the guards above, so that a
    // change made by the program does not use it up.
    if (m_bCompletionSuppressed) {
        m_bCompletionSuppressed = false;
        return;
    }
    const QString typed = edit->text();
    if (typed.isEmpty())
        return;
    const CEmpDoc* doc = GetEmpDoc();
    // The leading :: picks the free function; without it the name would resolve to this member.
    const QString chosen = ::CompleteAddressLine(
        typed, {GetDlgItemText(OtherOfLine1(id).line1), doc ? doc->GetHomeAddress1() : QString()});
    if (chosen == typed)
        return;
    // setText raises a change that can come back here through OnCommand, and the flag stops that
    // second round.
    m_bCompleting = true;
    edit->setText(chosen);
    // Selecting the added part lets the next key replace it. With "12 H" typed and "12 HIGH
    // STREET" chosen, the selection starts at 4 and covers 14 - 4 = 10 characters. This relies on
    // the chosen text beginning with the typed text.
    edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(chosen.size() - typed.size()));
    m_bCompleting = false;
}

void CEmpPage3::CopyMatchingLines(int line1Id)
{
    const NokIds& own = IdsOfLine1(line1Id);
    const NokIds& other = OtherOfLine1(line1Id);
    const CEmpDoc* doc = GetEmpDoc();
    const AddressLines home = doc ? AddressLines{doc->GetHomeAddress1(), doc->GetHomeAddress2(), doc->GetHomeAddress3()} : AddressLines{};
    const auto copy = AddressLinesToCopy({GetDlgItemText(own.line1), GetDlgItemText(own.line2), GetDlgItemText(own.line3)}, home,
                                         {GetDlgItemText(other.line1), GetDlgItemText(other.line2), GetDlgItemText(other.line3)});
    if (!copy)
        return;
    SetDlgItemText(own.line2, copy->line2);
    SetDlgItemText(own.line3, copy->line3);
}

bool CEmpPage3::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == GetDlgItem(IDC_NOK1_ADDRESS1) || watched == GetDlgItem(IDC_NOK2_ADDRESS1))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The read-only state of the first next of kin's line decides for both lines; when it is
        // read-only, Enter goes on to the base class.
        const auto* first = Item<QLineEdit>(IDC_NOK1_ADDRESS1);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && first && !first->isReadOnly()) {
            CopyMatchingLines(watched == GetDlgItem(IDC_NOK1_ADDRESS1) ? IDC_NOK1_ADDRESS1 : IDC_NOK2_ADDRESS1);
            return true; // neither moves the focus nor presses a default button
        }
        // The key is only noted here; the event goes on so that the edit still deletes.
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            m_bCompletionSuppressed = true;
    }
    return CEmpPageBase::eventFilter(watched, event);
}

// Stores the members, so an exchange must have read the controls before; array positions 0 to 2 go
// to address columns 1 to 3.
void CEmpPage3::SaveToRecord()
{
    CEmpDoc* doc = GetEmpDoc();
    if (!doc)
        return;
    CEmpSet& set = doc->m_set;
    set.m_nok1address1 = m_strNok1Address[0];
    set.m_nok1address2 = m_strNok1Address[1];
    set.m_nok1address3 = m_strNok1Address[2];
    set.m_nok2address1 = m_strNok2Address[0];
    set.m_nok2address2 = m_strNok2Address[1];
    set.m_nok2address3 = m_strNok2Address[2];
    set.m_nok1name = m_strNok1Name;
    set.m_nok2name = m_strNok2Name;
    set.m_nok1rel = m_strNok1Rel;
    set.m_nok2rel = m_strNok2Rel;
    set.m_nok1homeph = m_strNok1HomePhone;
    set.m_nok1workph = m_strNok1WorkPhone;
    set.m_nok2homeph = m_strNok2HomePhone;
    set.m_nok2workph = m_strNok2WorkPhone;
}

// A null document is still passed to the base class, but the members then keep their values.
void CEmpPage3::LoadFromRecord(CEmpDoc* document)
{
    CEmpPageBase::LoadFromRecord(document);
    if (!document)
        return;
    const CEmpSet& set = document->m_set;
    m_strNok1Address[0] = set.m_nok1address1;
    m_strNok1Address[1] = set.m_nok1address2;
    m_strNok1Address[2] = set.m_nok1address3;
    m_strNok2Address[0] = set.m_nok2address1;
    m_strNok2Address[1] = set.m_nok2address2;
    m_strNok2Address[2] = set.m_nok2address3;
    m_strNok1Name = set.m_nok1name;
    m_strNok2Name = set.m_nok2name;
    m_strNok1Rel = set.m_nok1rel;
    m_strNok2Rel = set.m_nok2rel;
    m_strNok1HomePhone = set.m_nok1homeph;
    m_strNok1WorkPhone = set.m_nok1workph;
    m_strNok2HomePhone = set.m_nok2homeph;
    m_strNok2WorkPhone = set.m_nok2workph;
}

bool CEmpPage3::OnCommand(int id, int code)
{
    // The two first lines are handled apart from the list below because they also start the
    // completion.
    if (code == EN_CHANGE && id == IDC_NOK1_ADDRESS1) {
        OnChangeNok1Address1();
        return true;
    }
    if (code == EN_CHANGE && id == IDC_NOK2_ADDRESS1) {
        OnChangeNok2Address1();
        return true;
    }
    static constexpr int kChangeIds[] = {IDC_NOK1_NAME,       IDC_NOK1_ADDRESS2,   IDC_NOK1_ADDRESS3, IDC_NOK1_HOME_PHONE,
                                         IDC_NOK1_WORK_PHONE, IDC_NOK2_NAME,       IDC_NOK2_ADDRESS2, IDC_NOK2_ADDRESS3,
                                         IDC_NOK2_HOME_PHONE, IDC_NOK2_WORK_PHONE};
    const bool edit = code == EN_CHANGE && std::find(std::begin(kChangeIds), std::end(kChangeIds), id) != std::end(kChangeIds);
    if (edit || (code == CBN_SELCHANGE && (id == IDC_NOK1_REL || id == IDC_NOK2_REL))) {
        MarkEmployeeChanged();
        return true;
    }
    return CEmpPageBase::OnCommand(id, code);
}
