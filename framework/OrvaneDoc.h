#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class CDocTemplate;
class CMDIChildWnd;
class QWidget;

// A document: what one or more windows of one template show. Its template made it and
// removes it when its last window closes.
class CDocument : public QObject {
public:
    CDocument();
    ~CDocument() override;

    // A new, empty document; false keeps the window from opening.
    virtual bool OnNewDocument() { return true; }
    // A document opened under a path name (a record key for the windows that use one).
    virtual bool OnOpenDocument(const QString& pathName)
    {
        Q_UNUSED(pathName);
        return true;
    }
    // Asked before one of its windows closes; false keeps it open.
    virtual bool CanCloseFrame(CMDIChildWnd* frame)
    {
        Q_UNUSED(frame);
        return true;
    }
    // Asked by the exit guard before the program ends: a document with changes not yet
    // stored offers to save them; false keeps the program running.
    virtual bool SaveModified() { return true; }

    QString GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }
    QString GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& pathName) { m_strPathName = pathName; }
    CDocTemplate* GetDocTemplate() const { return m_pTemplate; }

    // The windows of the document, in the order they opened.
    const QList<CMDIChildWnd*>& GetFrames() const { return m_frames; }
    // The view of its first window (none when it has no window).
    QWidget* GetFirstView() const;
    // Closes every window of the document.
    void OnCloseDocument();

private:
    friend class CDocTemplate;
    void AddFrame(CMDIChildWnd* frame);
    void OnFrameDestroyed(CMDIChildWnd* frame);

    CDocTemplate* m_pTemplate = nullptr;
    QString m_strTitle;
    QString m_strPathName;
    QList<CMDIChildWnd*> m_frames;
};

// The document of the lookup, report and list windows: the mode the employee selection
// window was opened in, and the employee whose attendance record or holiday card the
// window shows.
class COrvaneDoc : public CDocument {
    Q_OBJECT
public:
    COrvaneDoc();
    ~COrvaneDoc() override;

    // The document of the main frame's active window, when it is a COrvaneDoc.
    static COrvaneDoc* GetActive();

    bool CanCloseFrame(CMDIChildWnd* frame) override;

    QString m_strMode;
    long m_nEmpId = 0;
};
