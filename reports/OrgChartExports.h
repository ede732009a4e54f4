#pragma once

#include "reportengine/ReportView.h"

#include <QDate>
#include <QStringList>

#include <optional>

// The organisation chart exports: comma-delimited files for an organisation charting
// product, one of employees and their managers, one of posts and their positions. The
// lines are built apart from the windows so that they can be read without a file dialog.
//
//   command  view class     form  title
//   32850    CRepOrgPlus    276   "Export Organisation Chart"
//   32911    CRepPostOrg    353   "Export Post Organisation Chart"

inline const QString kOrgPlusDone = QStringLiteral("Employee organisational chart export complete.");
inline const QString kPostOrgDone = QStringLiteral("Post organisational chart export complete.");
inline const QString kNoSeniorPost = QStringLiteral("Cannot determine the most senior post.  Export cannot continue");
inline const QString kMostSeniorPost = QStringLiteral("<<Most Senior Post>>");

// A field of a comma-delimited line: quoted when asked, or when it holds a comma, a quote
// or a line break; a quote inside is doubled.
QString OrgChartField(const QString& text, bool quoted);

struct COrgPlusOptions {
    QString dept; // "<<ALL>>", "<<BLANK>>" or a code
    QString loc;
    bool jobTitles = false;
    bool reportsTo = false;
    QDate today;
};

// The employee export's lines (without line ends): the header, then each current employee
// the signed-on user may see, every manager written before the first of their reports and
// every employee once. A link that would close a loop of managers is left empty.
QStringList OrgPlusLines(const COrgPlusOptions& options);

struct CPostOrgOptions {
    QString startPost; // a post key, or "<<Most Senior Post>>"
    bool names = false;
    QDate today;
    QString companyName;
};

// The post export's lines: the header, the company, then one line for every position of
// the start post and every post below it, walked depth first; no post is walked twice.
// Holders the signed-on user may not see fill their positions without a name. Nothing when
// no post reports to nobody.
std::optional<QStringList> PostOrgLines(const CPostOrgOptions& options);

// Writes the lines, each ended by a carriage return and a line feed; false when the file
// cannot be written.
bool WriteOrgChartFile(const QString& path, const QStringList& lines);

class CRepOrgPlus : public CReportView {
    KESTRO_REPORT_VIEW(CRepOrgPlus, 276)
    enum : int { IDC_JOB_TITLES = 1357, IDC_REPORTS_TO = 1358, IDC_EXPORT_RUN = 1212 };
    // The export button: the file, the lines, the message.
    void OnExport();
    bool PrintsAReport() const override { return false; }

protected:
    bool OnCommand(int id, int code) override;
};

class CRepPostOrg : public CReportView {
    KESTRO_REPORT_VIEW(CRepPostOrg, 353)
    enum : int { IDC_START_FROM = 1555, IDC_NAMES = 1554, IDC_EXPORT_RUN = 1212 };
    void OnExport();
    bool PrintsAReport() const override { return false; }

protected:
    void InitialiseForm() override;
    bool OnCommand(int id, int code) override;
};
