// The layers of src/, checked on the sources: each layer's files (a
// folder's, or a part's of one) include only their own layer's headers and
// those of the layers below it, as the build declares them, and files of
// different classes never include each other in a loop, directly or
// through others. The build refuses an upward include in a file it
// compiles; this also sees the headers nothing compiles yet, and the loops,
// which no build refuses. The layers that show no window are read for
// anything that would show one or wait in an event loop.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The layers as the build declares them: each layer (a folder) and the
// layers it uses, from "insert: cad dwg platform" lines.
struct Layers {
    QMap<QString, QStringList> uses;

    bool contains(const QString &layer) const { return uses.contains(layer); }
    // The layer of "folder/file": its folder.
    QString of(const QString &file) const;
};
// "folder/file" -> the "folder/file" names it includes.
using Includes = QMap<QString, QStringList>;

Layers readLayers(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read the layers table %s", qPrintable(path));
    Layers layers;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        layers.uses[line.left(colon).trimmed()] = line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return layers;
}

// The quoted includes of every header and source one folder deep in `root`;
// an include without a folder names its includer's own.
Includes readIncludes(const QString &root)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    Includes includes;
    const QDir dir(root);
    for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString &name : QDir(dir.filePath(folder)).entryList({"*.h", "*.cpp"}, QDir::Files)) {
            QFile file(dir.filePath(folder + QLatin1Char('/') + name));
            if (!file.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(file.fileName()));
            QStringList &named = includes[folder + QLatin1Char('/') + name];
            for (const auto &m : include.globalMatch(QString::fromUtf8(file.readAll())))
                named << (m.captured(1).contains(QLatin1Char('/')) ? m.captured(1) : folder + QLatin1Char('/') + m.captured(1));
        }
    }
    return includes;
}

QString folderOf(const QString &file) { return file.section(QLatin1Char('/'), 0, 0); }

// A class's files share the name before the first "_": quorvel.h,
// quorvel.cpp and quorvel_startup.cpp are all "app/quorvel".
QString classOf(const QString &file)
{
    const QString name = file.section(QLatin1Char('/'), 1);
    return folderOf(file) + QLatin1Char('/') + name.left(name.indexOf(QRegularExpression(QStringLiteral("[_.]"))));
}

// What `from` reaches along `edges`, itself only through a loop.
QSet<QString> reach(const QMap<QString, QSet<QString>> &edges, const QString &from)
{
    QSet<QString> seen;
    QStringList todo(edges.value(from).values());
    while (!todo.isEmpty()) {
        const QString next = todo.takeLast();
        if (!seen.contains(next)) {
            seen.insert(next);
            todo << edges.value(next).values();
        }
    }
    return seen;
}

QString Layers::of(const QString &file) const
{
    return folderOf(file);
}

QMap<QString, QSet<QString>> layerEdges(const Layers &layers)
{
    QMap<QString, QSet<QString>> edges;
    for (auto it = layers.uses.cbegin(); it != layers.uses.cend(); ++it)
        edges[it.key()] = QSet<QString>(it.value().cbegin(), it.value().cend());
    return edges;
}

// "insert/x.cpp includes app/y.h" for each include outside the includer's
// own layer and the layers below it.
QStringList upwardIncludes(const Layers &layers, const Includes &includes)
{
    const auto edges = layerEdges(layers);
    QStringList upward;
    for (auto it = includes.cbegin(); it != includes.cend(); ++it) {
        const QString layer = layers.of(it.key());
        const QSet<QString> below = reach(edges, layer);
        for (const QString &included : it.value()) {
            if (layers.of(included) != layer && !below.contains(layers.of(included)))
                upward << it.key() + QStringLiteral(" includes ") + included;
        }
    }
    return upward;
}

// "library/x.cpp: QEventLoop" for each file of the layers that show no
// window and wait for none, and what in it would: a message box, an input
// or file dialog, an event loop run or entered.
QStringList windowsShown(const Layers &layers, const QString &root, const QStringList &windowless)
{
    static const QRegularExpression shows(QStringLiteral(
        "\\b(QMessageBox|MessageBox|InputBox|QInputDialog|QFileDialog|GetOpenFileName|GetSaveFileName|QEventLoop|"
        "QDialog|processEvents)\\b|[.>]exec\\s*\\("));
    QStringList found;
    const QDir dir(root);
    for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString &name : QDir(dir.filePath(folder)).entryList({"*.h", "*.cpp"}, QDir::Files)) {
            const QString file = folder + QLatin1Char('/') + name;
            if (!windowless.contains(layers.of(file)))
                continue;
            QFile text(dir.filePath(file));
            if (!text.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(text.fileName()));
            for (const auto &m : shows.globalMatch(QString::fromUtf8(text.readAll())))
                found << file + QStringLiteral(": ") + m.captured(0);
        }
    }
    return found;
}

// Each group of classes that include one another round a loop, as
// "a/x -> b/y" sorted names joined by " ".
QStringList includeLoops(const Includes &includes)
{
    QMap<QString, QSet<QString>> edges;
    for (auto it = includes.cbegin(); it != includes.cend(); ++it) {
        for (const QString &included : it.value()) {
            if (classOf(included) != classOf(it.key()))
                edges[classOf(it.key())].insert(classOf(included));
        }
    }
    QSet<QString> groups;
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        const QSet<QString> reached = reach(edges, it.key());
        if (!reached.contains(it.key()))
            continue;
        QStringList group;
        for (const QString &other : reached) {
            if (reach(edges, other).contains(it.key()))
                group << other;
        }
        group.sort();
        groups.insert(group.join(QLatin1Char(' ')));
    }
    QStringList sorted = groups.values();
    sorted.sort();
    return sorted;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT
    const Layers layers = readLayers(QStringLiteral(QUORVEL_LAYERS_TABLE));
    const Includes includes = readIncludes(QStringLiteral(QUORVEL_SOURCE_TREE));

private slots:
    // Every folder of src/ sits in a layer, uses only folders that are
    // layers, and never reaches itself through them.
    void everyFolderIsALayer()
    {
        const QStringList folders = QDir(QStringLiteral(QUORVEL_SOURCE_TREE)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(!folders.isEmpty());
        for (const QString &folder : folders)
            QVERIFY2(layers.contains(folder), qPrintable(folder + QStringLiteral(" is in no layer")));
        const auto edges = layerEdges(layers);
        for (auto it = layers.uses.cbegin(); it != layers.uses.cend(); ++it) {
            for (const QString &used : it.value())
                QVERIFY2(layers.contains(used), qPrintable(it.key() + QStringLiteral(" uses ") + used));
            QVERIFY2(!reach(edges, it.key()).contains(it.key()), qPrintable(it.key() + QStringLiteral(" is above itself")));
        }
    }

    void noIncludeReachesUp()
    {
        QVERIFY(includes.contains(QStringLiteral("app/quorvel.h")));
        const QStringList upward = upwardIncludes(layers, includes);
        QVERIFY2(upward.isEmpty(), qPrintable(upward.join(QLatin1Char('\n'))));
    }

    // The library layer and the file core show no window and
    // run no event loop, so a write in progress waits for nobody: what the
    // user must be told goes back to the window, which tells it after.
    void windowlessLayersShowNoWindow()
    {
        QVERIFY(layers.contains(QStringLiteral("filecore")));
        const QStringList shown = windowsShown(layers, QStringLiteral(QUORVEL_SOURCE_TREE), {"library", "filecore"});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
    }

    void noIncludeLoopsBetweenClasses()
    {
        const QStringList loops = includeLoops(includes);
        QVERIFY2(loops.isEmpty(), qPrintable(loops.join(QLatin1Char('\n'))));
    }

    // The checks on a small tree: an upward include is named, a loop
    // through a third class is found, and a class split over files of one
    // name is no loop.
    void checksFindTheFaults()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        writeFile(root + "/low/a.h", "#include \"high/b.h\"\n");
        writeFile(root + "/low/c.cpp", "#include \"a.h\"\n");
        writeFile(root + "/low/c.h", "");
        writeFile(root + "/high/b.h", "#include \"low/c.h\"\n#include \"high/b_part.h\"\n");
        writeFile(root + "/high/b_part.h", "");
        writeFile(root + "/high/b_part.cpp", "#include \"high/b.h\"\n");
        const Includes tree = readIncludes(root);
        const Layers tiers{{{"low", {}}, {"high", {"low"}}}};
        QCOMPARE(upwardIncludes(tiers, tree), QStringList{"low/a.h includes high/b.h"});
        QCOMPARE(includeLoops(tree), QStringList{"high/b low/a low/c"});

        // A windowless layer below a window layer: it may not include the
        // windows, nor show one; the windows may include it.
        writeFile(root + "/core/core.cpp", "#include \"windows/widget.h\"\nvoid f() { QEventLoop().exec(); }\n");
        writeFile(root + "/windows/widget.h", "#include \"core/core.h\"\n");
        writeFile(root + "/core/core.h", "");
        const Layers stacked{{{"core", {}}, {"windows", {"core"}}}};
        QCOMPARE(upwardIncludes(stacked, readIncludes(root)).filter("core/"), QStringList{"core/core.cpp includes windows/widget.h"});
        QCOMPARE(windowsShown(stacked, root, {"core"}), (QStringList{"core/core.cpp: QEventLoop", "core/core.cpp: .exec("}));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "test_layers.moc"
