#pragma once

#include "VXRecords.h"

#include "platform/ui/Dialog.h"

#include <QDate>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;

// What one run of the random applicant generator makes: `count` applicants of the vacancy,
// each with the same first action and, when asked, up to `maxCosts` random costs dated from
// `from` up to the day before `to`.
struct CVXRandomApplicantSettings {
    int count = 1;
    QString vacancyRef;
    QString firstAction;
    bool generateCosts = false;
    int maxCosts = 1;
    QDate from;
    QDate to;
};

// The made-up applicants of a demonstration database. GUI-free: the random source and the
// code lists are given to it; every applicant it writes is marked as generated.
class CVXRandomApplicants {
public:
    // A source of values from 0 to 32767.
    using Source = std::function<int()>;
    explicit CVXRandomApplicants(Source source);

    // 0 to n - 1 (0 for n of 0 or less), evenly from the source's range.
    int Random(int n) const;
    // A random applicant: names, title and sex, and an address; marked as generated.
    CVXApplicant MakeApplicant() const;
    // The entry of the list at Random(size), or an empty text for an empty list.
    QString Pick(const QStringList& list) const;

    // Writes the applicants, their first actions and costs through the recruitment data layer.
    // `progress` is told each applicant's name before it is written. Gives how many applicants
    // were written; the first failure's text goes into `failure` (the run goes on after one).
    int Generate(const CVXRandomApplicantSettings& settings, const std::function<void(const QString&)>& progress,
                 QString& failure) const;

    QStringList m_costTypes;
    QStringList m_analysisCodes1;
    QStringList m_analysisCodes2;

private:
    Source m_source;
};

// "Random Applicant Generator": how many applicants, of which open vacancy, with which first
// action, and whether and how many random costs in which date range.
class CVXRandomApplicantDlg : public CDialog {
public:
    enum : int {
        IDD = 480,
        IDC_NOTICE = 1960,
        IDC_COUNT,
        IDC_VACANCY,
        IDC_FIRST_ACTION,
        IDC_GENERATE_COSTS,
        IDC_MAX_COSTS,
        IDC_FROM,
        IDC_FROM_PICK,
        IDC_TO,
        IDC_TO_PICK,
    };
    explicit CVXRandomApplicantDlg(QWidget* parent = nullptr);

    int m_nCount = 1;
    QString m_strVacancyRef;
    QString m_strFirstAction;
    bool m_bGenerateCosts = false;
    int m_nMaxCosts = 1;
    QString m_strFrom;
    QString m_strTo;

    // The maximum, the dates and their buttons are used only while costs are to be made.
    void UpdateCostControls();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnCommand(int id, int code) override;
};

// The generator: the dialog, then the run with a progress window. Only ADMIN may run it.
class CVXRandomApplicantGenerator : public CVXRandomApplicantDlg {
public:
    explicit CVXRandomApplicantGenerator(QWidget* parent = nullptr);

    int ShowDialog();
    // Runs the generation with the dialog's values; refused, and nothing written, for anyone
    // but ADMIN.
    void Generate();
    int Random(int n) const { return m_engine.Random(n); }
    CVXRandomApplicants& Engine() { return m_engine; }

private:
    CVXRandomApplicants m_engine;
};

// "Progress...": the applicant being written and how far the run is.
class CVXGenerateProgressDlg : public QDialog {
public:
    explicit CVXGenerateProgressDlg(QWidget* parent = nullptr);
    void SetRange(int maximum);
    void StepIt();
    void SetText(const QString& text);
    static void PumpMessages();

private:
    QProgressBar* m_pBar = nullptr;
    QLabel* m_pText = nullptr;
};

// Command 32941: ADMIN only, checked here whoever asks.
void RunRandomApplicantGenerator(QWidget* parent);

inline const QString kRandomApplicantNotice = QStringLiteral(
    "Please note that this feature is only for use by Nimbrel personnel to aid with software demonstrations. You must not use "
    "this feature in a live recruitment database. Random applicants are indistinguishable from real ones.");
inline const QString kRandomVacancyRequired = QStringLiteral("Vacancy Reference must be entered.");
inline const QString kRandomFirstActionRequired = QStringLiteral("First Action must be entered.");
inline const QString kRandomFromRequired = QStringLiteral("From Date must be entered.");
inline const QString kRandomToRequired = QStringLiteral("To Date must be entered.");
