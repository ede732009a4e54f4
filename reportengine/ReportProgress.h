#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// What a progress says while the report is written, `pages` pages of it so far.
QString PreparingPageText(int pages);
// What it says while an export's file is written.
inline const QString kWritingExportFileText = QStringLiteral("Writing the export file...");

// The progress of a report being written, with its Cancel: the row under a preview's pages,
// and the window a long export shows. The writer says where it is between its pages and rows
// (CBaseView::SetWritingProgress); once a slice of the window's time has passed, the window is
// given its turn, and a Cancel pressed meanwhile stops the writer (CReportCancelled).
class CReportProgress : public QWidget {
public:
    explicit CReportProgress(QWidget* parent = nullptr);

    // Whether the writer has had its slice since the window last answered.
    bool SliceOver() const;
    // The slice starts again from now.
    void Restart() { m_sinceEvents.restart(); }
    // Says `text`, lets the window answer, and starts the next slice; throws CReportCancelled
    // when Cancel was pressed.
    void Answer(const QString& text);
    void SetText(const QString& text);
    QString Text() const;

    // The owner says what Cancel does: as a rule, ask the writer to stop at its next turn.
    QPushButton* CancelButton() const { return m_cancel; }
    void RequestCancel() { m_cancelRequested = true; }
    bool CancelRequested() const { return m_cancelRequested; }

private:
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QElapsedTimer m_sinceEvents;
    bool m_cancelRequested = false;
};

// The window of a long export: the progress and its Cancel, modal to the program while it
// shows, so that nothing but Cancel reaches the program while the writer waits for its turn.
// Closing it cancels as Cancel does.
class CReportProgressDlg : public QDialog {
public:
    explicit CReportProgressDlg(QWidget* parent = nullptr);

    CReportProgress& Progress() const { return *m_progress; }
    // The writer's turn: once its slice has passed, the window shows, says `text`, and the
    // program answers. Throws CReportCancelled when Cancel was pressed.
    void Turn(const QString& text);

protected:
    void reject() override;

private:
    CReportProgress* m_progress;
};
