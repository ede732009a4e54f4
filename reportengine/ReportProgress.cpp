#include "ReportProgress.h"

#include "ReportWriter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// How long the writer and the window's turn before it run before the window answers again, in
// milliseconds: well within the 50 ms a person notices, for a busy machine may take the
// processor away meanwhile.
constexpr int kWritingSlice = 20;
} // namespace

CReportProgress::CReportProgress(QWidget* parent) : QWidget(parent)
{
    m_text = new QLabel(this);
    // Wide enough for the longest it says, a long report's page count in it: a window sized as it
    // first shows would otherwise cut the words off once the count grows.
    m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(PreparingPageText(999999)));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 0); // how many pages the report will have is known once it is written
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(QStringLiteral("Progress"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_cancel);
    m_sinceEvents.start();
}

bool CReportProgress::SliceOver() const
{
    return m_sinceEvents.elapsed() >= kWritingSlice;
}

void CReportProgress::SetText(const QString& text)
{
    m_text->setText(text);
}

QString CReportProgress::Text() const
{
    return m_text->text();
}

void CReportProgress::Answer(const QString& text)
{
    SetText(text);
    m_sinceEvents.restart();
    QApplication::processEvents();
    if (m_cancelRequested)
        throw CReportCancelled();
}

CReportProgressDlg::CReportProgressDlg(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
    m_progress = new CReportProgress(this);
    connect(m_progress->CancelButton(), &QPushButton::clicked, this, [this] { m_progress->RequestCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    setMinimumWidth(420);
}

void CReportProgressDlg::Turn(const QString& text)
{
    if (!m_progress->SliceOver())
        return;
    // Shown before the program first answers: modal from then on, nothing but its Cancel
    // reaches the program (a window closed under the writer would take its report with it).
    if (!isVisible())
        show();
    m_progress->Answer(text);
}

void CReportProgressDlg::reject()
{
    m_progress->RequestCancel();
}

QString PreparingPageText(int pages)
{
    return QStringLiteral("Preparing page %1 of the report...").arg(pages + 1);
}
