// The help: the compiled help file that the build makes, its reader and
// contents parser, and the one help viewer that every Help button shares.
#include "app/help.h"
#include "app/helpchm.h"
#include "app/helpwindow.h"
#include "platform/messagebox.h"
#include "filecore/paths.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTextBlock>
#include <QTimer>
#include <QHeaderView>
#include <QTreeWidget>

using namespace platform;

namespace {
// Taken from the QUORVEL_APP_DIR environment variable; when it is unset this is empty and the help
// path becomes "/Quorvel.chm".
QString builtAppDir() { return qEnvironmentVariable("QUORVEL_APP_DIR"); }
QString builtHelp() { return builtAppDir() + QStringLiteral("/Quorvel.chm"); }

// The links and pictures a page refers to inside the help file, resolved
// against the page's own path.
QStringList referencesOf(const QString &page, const QString &html)
{
    // Captures a double-quoted href or src value up to any '#', so the fragment is dropped.
    static const QRegularExpression ref(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"#]*)(?:#[^"]*)?")re"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = ref.globalMatch(html); it.hasNext();) {
        const QString target = it.next().captured(1);
        // Pure in-page anchors give an empty target, and targets with a ':' carry a scheme (http:,
        // mailto:); both are skipped.
        if (target.isEmpty() || target.contains(QLatin1Char(':')))
            continue;
        // Resolved against the page, so "../img/p.png" on "/sub/a.html" gives "/img/p.png".
        out << QUrl(page).resolved(QUrl(target)).path();
    }
    return out;
}

// Position of the first link to `href` in the page shown.
QPoint linkPoint(QTextBrowser *b, const QString &href)
{
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == href) {
                QTextCursor c(b->document());
                // One character into the link, so the cursor rectangle lies inside the link text
                // rather than on its boundary with the text before it.
                c.setPosition(it.fragment().position() + 1);
                return b->cursorRect(c).center();
            }
    return {-1, -1};
}
// Where the first picture of the page shown is drawn.
QRect imageRect(QTextBrowser *b)
{
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                QTextCursor c(b->document());
                c.setPosition(it.fragment().position());
                const QRect r = b->cursorRect(c);
                // Takes the cursor's bottom as the image's bottom: a cursor rectangle ending at
                // y=120 and an image 50 high give a top of 71.
                return QRect(r.left(), r.bottom() - int(f.height()) + 1, int(f.width()), int(f.height()));
            }
    return {};
}

// Help opened as a window's Help button opens it: the window on its
// contents, on screen (null when it did not come up).
HtmlHelpWindow *shownContents()
{
    ShowHelpContents();
    HtmlHelpWindow *w = Globals::HelpViewer().HelpWindow;
    // Null when the window was not exposed within QTest's default wait.
    return QTest::qWaitForWindowExposed(w) ? w : nullptr;
}
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
    QTemporaryDir empty;

private slots:
    // Before each test: no viewer, and the application path at the build output where Quorvel.chm
    // is made.
    void init()
    {
        Globals::releaseHelpViewer();
        setAppPath(builtAppDir());
    }

    void contentsParserBuildsTheTree()
    {
        // Tags in both cases, params in either order, an object without a type, an &amp; entity,
        // an anchor in Local, and an entry with no Local. The test expects two top-level entries,
        // "Heading" coming after the nested list closes.
        const QString hhc = QStringLiteral(
            "<html><body><ul>"
            "<li><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Top &amp; more\">"
            "<param name=\"Local\" value=\"a.html\"></OBJECT>"
            "<UL><li><object type=\"text/sitemap\"><param name=\"Local\" value=\"b.html\">"
            "<param name=\"Name\" value=\"B\"></object>"
            "<ul><li><object><param name=\"Name\" value=\"C\"><param name=\"Local\" value=\"c.html#x\"></object></ul>"
            "</UL>"
            "<li><object><param name=\"Name\" value=\"Heading\"></object>"
            "</ul></body></html>");
        const auto top = parseContents(hhc);
        QCOMPARE(top.size(), std::size_t(2));
        QCOMPARE(top[0].name, QStringLiteral("Top & more"));
        QCOMPARE(top[0].local, QStringLiteral("a.html"));
        QCOMPARE(top[0].children.size(), std::size_t(1));
        QCOMPARE(top[0].children[0].name, QStringLiteral("B"));
        QCOMPARE(top[0].children[0].children[0].local, QStringLiteral("c.html#x"));
        QCOMPARE(top[1].name, QStringLiteral("Heading"));
        QVERIFY(top[1].local.isEmpty());
    }

    void builtHelpFileIsCompleteAndHasNoBrokenLinks()
    {
        if (!QFile::exists(builtHelp()))
            QSKIP("Quorvel.chm was not built (chmcmd missing)");
        ChmFile chm;
        QVERIFY(chm.open(builtHelp()));
        QCOMPARE(chm.title(), QStringLiteral("Quorvel Help"));
        QCOMPARE(chm.defaultTopic(), QStringLiteral("index.html"));
        bool ok = false;
        const auto toc = parseContents(QString::fromUtf8(chm.read(chm.contentsFile(), &ok)));
        QVERIFY(ok);

        // Every page the contents name exists.
        QStringList pending;
        // A std::function, so the lambda can call itself for the children; paths get a leading '/'
        // to match the file's internal paths.
        std::function<void(const std::vector<HelpTopic> &)> collect = [&](const auto &topics) {
            for (const HelpTopic &t : topics) {
                if (!t.local.isEmpty())
                    pending << QLatin1Char('/') + t.local;
                collect(t.children);
            }
        };
        collect(toc);
        for (const QString &page : pending)
            QVERIFY2(chm.contains(page), qPrintable(page));

        // Every link and picture of every page reached from the first page resolves.
        QSet<QString> seen;
        // Breadth-first from the first page; seen stops pages that link to each other from being
        // read forever.
        pending.prepend(QStringLiteral("/index.html"));
        while (!pending.isEmpty()) {
            const QString page = pending.takeFirst();
            if (seen.contains(page))
                continue;
            seen.insert(page);
            const QByteArray data = chm.read(page, &ok);
            QVERIFY2(ok, qPrintable(page));
            // Pictures and other non-HTML entries only need to be readable; they are not searched
            // for links.
            if (!page.endsWith(QLatin1String(".html")))
                continue;
            for (const QString &target : referencesOf(page, QString::fromUtf8(data))) {
                QVERIFY2(chm.contains(target), qPrintable(page + " -> " + target));
                pending << target;
            }
        }
        // One page a window, the settings files and the list formats.
        for (const char *page : {"/mainwindow.html", "/enlarge.html", "/inserting.html", "/xref.html",
                                 "/opencopy.html", "/folderpickers.html", "/queue.html", "/search.html",
                                 "/libeditor.html", "/masterfolder.html", "/mylib.html", "/printlib.html",
                                 "/options.html", "/fontpath.html", "/about.html", "/admin.html",
                                 "/listformat.html"})
            QVERIFY2(seen.contains(QString::fromLatin1(page)), page);
    }

    void firstClickCreatesTheViewerLaterClicksReuseIt()
    {
        if (!QFile::exists(builtHelp()))
            QSKIP("Quorvel.chm was not built (chmcmd missing)");
        // init released any viewer, so the first ShowHelpContents is what creates it.
        QVERIFY(!Globals::helpViewerIfCreated());
        ShowHelpContents();
        HTMLHelpViewer *viewer = Globals::helpViewerIfCreated();
        QVERIFY(viewer);
        QCOMPARE(viewer->HelpFile, builtHelp());
        QCOMPARE(appHelpFile(), builtHelp());
        QPointer<HtmlHelpWindow> first = viewer->HelpWindow;
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->browser()->source().path(), QStringLiteral("/index.html"));
        QVERIFY(first->contents()->topLevelItemCount() > 0);

        // Reading elsewhere, then Help again from another window: the same
        // viewer brings the same window back to the contents.
        first->showPage(QStringLiteral("/search.html"));
        ShowHelpContents();
        QCOMPARE(Globals::helpViewerIfCreated(), viewer);
        QCOMPARE(viewer->HelpWindow.data(), first.data());
        QCOMPARE(first->browser()->source().path(), QStringLiteral("/index.html"));

        // The program ends: the help window goes with it.
        Globals::releaseHelpViewer();
        QVERIFY(!Globals::helpViewerIfCreated());
        // QTRY processes events until the window object is destroyed.
        QTRY_VERIFY(!first);
    }

    void pagesShowPicturesAndFollowLinks()
    {
        if (!QFile::exists(builtHelp()))
            QSKIP("Quorvel.chm was not built (chmcmd missing)");
        ShowHelpContents();
        HtmlHelpWindow *w = Globals::HelpViewer().HelpWindow;
        QVERIFY(QTest::qWaitForWindowExposed(w));
        HelpBrowser *b = w->browser();
        // The logo is drawn where the page places it.
        const QImage logo = QImage::fromData(w->browser()->loadResource(QTextDocument::ImageResource,
                                                                         QUrl("chm:/images/quorvel-logo.png")).toByteArray());
        QVERIFY(!logo.isNull());
        const QRect at0 = imageRect(b);
        QVERIFY(at0.isValid());
        const QImage shown = b->viewport()->grab().toImage();
        // The centre pixel of the drawn rectangle must match the centre of the picture, which
        // holds when the page draws it at its own size.
        QCOMPARE(shown.pixelColor(at0.center()).name(), logo.pixelColor(logo.rect().center()).name());

        const QPoint at = linkPoint(b, QStringLiteral("options.html"));
        QVERIFY(at.x() >= 0);
        QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, at);
        // QTRY, because the page may change only after the click's events are handled.
        QTRY_COMPARE(b->source().path(), QStringLiteral("/options.html"));
        QVERIFY(b->toPlainText().contains(QLatin1String("Administrative Options")));
        // The contents tree follows the page that is shown.
        QCOMPARE(w->contents()->currentItem()->text(0), QStringLiteral("Administrative Options"));
        b->backward();
        QCOMPARE(b->source().path(), QStringLiteral("/index.html"));

        // Nothing outside the help file is fetched.
        QVERIFY(b->loadResource(QTextDocument::HtmlResource, QUrl("file:///etc/passwd")).isNull());
        QVERIFY(b->loadResource(QTextDocument::HtmlResource, QUrl("/index.html")).isNull());
        QVERIFY(b->loadResource(QTextDocument::HtmlResource, QUrl("chm:/nothere.html")).isNull());
    }

    // Back, Forward and Home move the page, each open only when it has
    // somewhere to go; a contents entry opens its page.
    void toolbarAndContentsMoveThePage()
    {
        if (!QFile::exists(builtHelp()))
            QSKIP("Quorvel.chm was not built (chmcmd missing)");
        HtmlHelpWindow *w = shownContents();
        QVERIFY(w);
        auto *back = w->findChild<QToolButton *>(QStringLiteral("Back"));
        auto *forward = w->findChild<QToolButton *>(QStringLiteral("Forward"));
        auto *home = w->findChild<QToolButton *>(QStringLiteral("Home"));
        QVERIFY(back && forward && home);
        HelpBrowser *b = w->browser();
        QTreeWidgetItem *options = nullptr;
        for (QTreeWidgetItemIterator it(w->contents()); *it && !options; ++it)
            if ((*it)->text(0) == QStringLiteral("Administrative Options"))
                options = *it;
        QVERIFY(options);
        // Scrolled first, so the item's rectangle is inside the viewport when it is clicked.
        w->contents()->scrollToItem(options);
        QTest::mouseClick(w->contents()->viewport(), Qt::LeftButton, {},
                          w->contents()->visualItemRect(options).center());
        QCOMPARE(b->source().path(), QStringLiteral("/options.html"));
        // After a single move Back has somewhere to go and Forward does not.
        QVERIFY(back->isEnabled() && !forward->isEnabled());
        back->click();
        QCOMPARE(b->source().path(), QStringLiteral("/index.html"));
        QVERIFY(forward->isEnabled());
        forward->click();
        QCOMPARE(b->source().path(), QStringLiteral("/options.html"));
        home->click();
        QCOMPARE(b->source().path(), QStringLiteral("/index.html"));
    }

    // The window opens inside the screen's free area even where that is
    // smaller than its usual size, and its contents pane shows each entry
    // whole ("Bringing drawings into the CAD program" was cut).
    void windowFitsTheScreenAndShowsEntriesWhole()
    {
        if (!QFile::exists(builtHelp()))
            QSKIP("Quorvel.chm was not built (chmcmd missing)");
        ShowHelpContents();
        HtmlHelpWindow *w = Globals::HelpViewer().HelpWindow;
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The frame geometry, border included, must fit inside the screen's available area.
        const QRect free = w->screen()->availableGeometry();
        QVERIFY2(free.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(
            w->frameGeometry().x()).arg(w->frameGeometry().y()).arg(w->frameGeometry().width()).arg(w->frameGeometry().height())));
        QTreeWidget *tree = w->contents();
        const int column = tree->header()->sectionSize(0);
        QVERIFY2(column <= tree->viewport()->width(), qPrintable(QString::number(column)));
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            // The entry's indented left edge plus its icon and text width must fit in column 0,
            // which itself must fit in the viewport.
            const int needed = tree->visualItemRect(*it).left() + tree->iconSize().width()
                               + tree->fontMetrics().horizontalAdvance((*it)->text(0));
            QVERIFY2(needed <= column, qPrintable((*it)->text(0)));
            // The tooltip repeats the entry's text.
            QCOMPARE((*it)->toolTip(0), (*it)->text(0));
        }
    }

    void aHelpWindowClosedByHandIsLeftAlone_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("close box") << false;
        QTest::newRow("Esc in the page") << true;
    }
    void aHelpWindowClosedByHandIsLeftAlone()
    {
        QFETCH(bool, byEsc);
        if (!QFile::exists(builtHelp()))
            QSKIP("Quorvel.chm was not built (chmcmd missing)");
        ShowHelpContents();
        // Guarded pointer, so the window's destruction can be seen.
        QPointer<HtmlHelpWindow> w = Globals::HelpViewer().HelpWindow;
        if (byEsc) {
            // Esc goes to the active window, so the test waits for activation before pressing it.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTest::keyClick(w->browser(), Qt::Key_Escape);
        } else {
            w->close();
        }
        QTRY_VERIFY(!w);
        // The viewer no longer points at the closed window, and the release afterwards must still
        // work.
        QVERIFY(!Globals::HelpViewer().HelpWindow);
        Globals::releaseHelpViewer();   // sends nothing, nothing to crash on
    }

    void missingHelpFileOpensNoWindow()
    {
        ScriptedDialogs dialogs;
        // An empty temporary folder, so there is no help file to find.
        setAppPath(empty.path());
        const int windows = QApplication::topLevelWidgets().size();
        ShowHelpContents();
        QVERIFY(Globals::helpViewerIfCreated());
        QVERIFY(!Globals::HelpViewer().HelpWindow);
        QCOMPARE(dialogs.boxes.size(), 1);
        // The message box names the path that was looked for.
        QVERIFY(dialogs.boxes[0].prompt.contains(empty.path() + "/Quorvel.chm"));
        // Destroys any widget whose deletion was deferred, so a window created and then dropped
        // does not change the count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    void programEndClosesTheHelpWindow()
    {
        if (!QFile::exists(builtHelp()))
            QSKIP("Quorvel.chm was not built (chmcmd missing)");
        ShowHelpContents();
        QPointer<HtmlHelpWindow> w = Globals::HelpViewer().HelpWindow;
        QVERIFY(w);
        // Queued, so quit runs inside exec() and exec() returns.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        // Once the event loop has ended, the viewer is expected to be gone and its window
        // destroyed.
        QVERIFY(!Globals::helpViewerIfCreated());
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
