#include "app/helpwindow.h"

#include "platform/controltable.h"
#include "platform/linedelegate.h"
#include "platform/onscreen.h"

#include <QAction>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString chmScheme = QStringLiteral("chm");

// Pages are addressed as "chm:/<path inside the help file>", so relative
// links and pictures resolve against the page that holds them.
QUrl pageUrl(const QString &local)
{
    QUrl url(local.trimmed());
    QString path = url.path();
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    url.setScheme(chmScheme);
    url.setPath(path);
    return url;
}

QString pagePath(const QUrl &url) { return url.path().toLower(); }
} // namespace

HelpBrowser::HelpBrowser(const ChmFile *chm, QWidget *parent) : QTextBrowser(parent), m_chm(chm)
{
    // Links into the help file open here; any other link goes to the
    // desktop's own handler.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme() == chmScheme)
            setSource(url);
        else
            QDesktopServices::openUrl(url);
    });
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type);
    // Only what the help file holds: nothing is fetched from elsewhere.
    if (name.scheme() != chmScheme || name.path().isEmpty())
        return {};
    bool ok = false;
    const QByteArray data = m_chm->read(name.path(), &ok);
    return ok ? QVariant(data) : QVariant();
}

HtmlHelpWindow::HtmlHelpWindow() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("HtmlHelpWindow"));
    setWindowTitle(QStringLiteral("Quorvel Help"));
    resize(900, 640);
    // Esc closes it, as it closes the program's other windows.
    auto *closeAction = new QAction(QStringLiteral("Close"), this);
    closeAction->setShortcut(QKeySequence::Cancel);
    closeAction->setShortcutContext(Qt::WindowShortcut);
    addAction(closeAction);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);

    auto *tools = new QHBoxLayout;
    auto makeButton = [this, tools](const QString &text, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        tools->addWidget(b);
        return b;
    };
    m_back = makeButton(QStringLiteral("&Back"), QStyle::SP_ArrowBack);
    m_forward = makeButton(QStringLiteral("&Forward"), QStyle::SP_ArrowForward);
    m_home = makeButton(QStringLiteral("&Home"), QStyle::SP_DirHomeIcon);
    tools->addStretch();

    m_contents = new QTreeWidget(this);
    m_contents->setHeaderLabel(QStringLiteral("Contents"));
    m_contents->setItemDelegate(new platform::LineDelegate(m_contents));
    m_browser = new HelpBrowser(&m_chm, this);

    // The contents column is as wide as its longest entry, so the pane can
    // scroll sideways rather than cut an entry short.
    m_contents->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_contents->header()->setStretchLastSection(false);

    m_split = new QSplitter(this);
    m_split->addWidget(m_contents);
    m_split->addWidget(m_browser);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({280, 620});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    layout->addWidget(m_split, 1);

    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    nameControls();
}

// The window's one table of controls: each control's name (its objectName,
// by which tests find it) and the handler its signal runs.
void HtmlHelpWindow::nameControls()
{
    platform::nameAndWire(this, {
        {m_back, "Back"},
        {m_forward, "Forward"},
        {m_home, "Home", &HtmlHelpWindow::showFirstPage},
        {m_contents, "Contents", &QTreeWidget::itemClicked, &HtmlHelpWindow::showContentsItem},
        {m_browser, "Page", &QTextBrowser::sourceChanged, &HtmlHelpWindow::syncContents},
    });
    // Back and Forward are the page's own history: the page steps through
    // it and says when each way is open, with no method of the window between.
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
}

void HtmlHelpWindow::showFirstPage() { showPage(firstPage()); }

// A heading without a page of its own leaves the page as it is.
void HtmlHelpWindow::showContentsItem(QTreeWidgetItem *item)
{
    const QString local = item->data(0, Qt::UserRole).toString();
    if (!local.isEmpty())
        showPage(local);
}

bool HtmlHelpWindow::openFile(const QString &path)
{
    if (!m_chm.open(path))
        return false;
    if (!m_chm.title().isEmpty())
        setWindowTitle(m_chm.title());
    m_contents->clear();
    bool ok = false;
    const QByteArray toc = m_chm.read(m_chm.contentsFile(), &ok);
    if (ok)
        fillContents(parseContents(QString::fromUtf8(toc)), nullptr);
    m_contents->expandAll();
    fitContentsPane();
    return true;
}

QString HtmlHelpWindow::firstPage() const
{
    const QString topic = m_chm.defaultTopic();
    return pageUrl(topic.isEmpty() ? QStringLiteral("index.html") : topic).path();
}

void HtmlHelpWindow::showContents()
{
    showPage(firstPage());
    if (!isVisible())
        fitToScreen();
    show();
    raise();
    activateWindow();
}

void HtmlHelpWindow::showPage(const QString &page) { m_browser->setSource(pageUrl(page)); }

void HtmlHelpWindow::fillContents(const std::vector<HelpTopic> &topics, QTreeWidgetItem *parent)
{
    for (const HelpTopic &t : topics) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        item->setText(0, t.name);
        item->setToolTip(0, t.name);
        item->setData(0, Qt::UserRole, t.local.isEmpty() ? QString() : pageUrl(t.local).toString());
        const auto icon = t.children.empty() ? QStyle::SP_FileIcon : QStyle::SP_DirOpenIcon;
        item->setIcon(0, style()->standardIcon(icon));
        fillContents(t.children, item);
    }
}

// Marks the contents entry of the page on show, so the reader sees where
// a followed link led.
void HtmlHelpWindow::syncContents(const QUrl &url)
{
    const QString page = pagePath(url);
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        if (pagePath(QUrl((*it)->data(0, Qt::UserRole).toString())) == page) {
            m_contents->setCurrentItem(*it);
            return;
        }
    }
}

// Gives the contents pane room for its longest entry, up to half the
// window; beyond that the pane scrolls and each entry has its tooltip.
void HtmlHelpWindow::fitContentsPane()
{
    const int frame = 2 * m_contents->frameWidth() + m_contents->verticalScrollBar()->sizeHint().width() + 4;
    m_contents->header()->resizeSections(QHeaderView::ResizeToContents);
    const int wanted = m_contents->header()->sectionSize(0) + frame;
    const int total = width() - 12;
    const int pane = qBound(200, wanted, total / 2);
    m_split->setSizes({pane, qMax(1, total - pane)});
}

// Opens over the window whose Help button was pressed, no larger than the
// free area of its screen and wholly inside it, as every window does.
void HtmlHelpWindow::fitToScreen()
{
    platform::placeOnScreen(this);
    fitContentsPane();
}
