#pragma once
// The help window: the table of contents beside the page, with Back,
// Forward and Home. Pages, pictures and style sheets come from the
// compiled help file, so links and images work as written in the sources.
#include "app/helpchm.h"

#include <QTextBrowser>
#include <QWidget>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(const ChmFile *chm, QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    const ChmFile *m_chm;
};

class HtmlHelpWindow : public QWidget {
    Q_OBJECT
public:
    HtmlHelpWindow();

    // Reads the help file; false when it is missing or not a help file.
    bool openFile(const QString &path);
    QString fileName() const { return m_chm.fileName(); }

    // Shows the window on the help file's first page with its contents.
    void showContents();
    // Opens a page by its path inside the help file ("/options.html",
    // "options.html#ok").
    void showPage(const QString &page);

    HelpBrowser *browser() const { return m_browser; }
    QTreeWidget *contents() const { return m_contents; }
    // The first page, as the help file names it ("/index.html" by default).
    QString firstPage() const;

private:
    void nameControls();
    void showFirstPage();
    void showContentsItem(QTreeWidgetItem *item);
    void fillContents(const std::vector<HelpTopic> &topics, QTreeWidgetItem *parent);
    void syncContents(const QUrl &url);
    void fitContentsPane();
    void fitToScreen();

    ChmFile m_chm;
    HelpBrowser *m_browser;
    QTreeWidget *m_contents;
    QSplitter *m_split;
    QToolButton *m_back, *m_forward, *m_home;
};
