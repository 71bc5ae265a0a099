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

// The layers as the build declares them: each layer (a folder, or a part
// of one) and the layers it uses, from "insert: cad dwg platform" lines; and
// the files of each part, from "filecore = platform/folder ..." lines, by
// class ("folder/name", see classOf()).
struct Layers {
    QMap<QString, QStringList> uses;
    QMap<QString, QString> partOf;   // class -> the part it belongs to

    bool contains(const QString &layer) const { return uses.contains(layer); }
    // The layer of "folder/file": its part, or its folder.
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
        if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals >= 0) {
            for (const QString &member : line.mid(equals + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                layers.partOf[member] = line.left(equals).trimmed();
            continue;
        }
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
    return partOf.value(classOf(file), folderOf(file));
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
        for (const QString &part : layers.partOf)
            QVERIFY2(layers.contains(part), qPrintable(part + QStringLiteral(" holds files but is in no layer")));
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

    // The library layer and the file core of platform/ show no window and
    // run no event loop, so a write in progress waits for nobody: what the
    // user must be told goes back to the window, which tells it after.
    void windowlessLayersShowNoWindow()
    {
        QVERIFY(layers.partOf.contains(QStringLiteral("platform/filelock")));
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
        const Layers tiers{{{"low", {}}, {"high", {"low"}}}, {}};
        QCOMPARE(upwardIncludes(tiers, tree), QStringList{"low/a.h includes high/b.h"});
        QCOMPARE(includeLoops(tree), QStringList{"high/b low/a low/c"});

        // A part of a folder below the rest of it: the part may not include
        // the rest, nor show a window; the rest may include the part.
        writeFile(root + "/mixed/core.cpp", "#include \"mixed/widget.h\"\nvoid f() { QEventLoop().exec(); }\n");
        writeFile(root + "/mixed/widget.h", "#include \"mixed/core.h\"\n");
        writeFile(root + "/mixed/core.h", "");
        const Layers parted{{{"core", {}}, {"mixed", {"core"}}}, {{"mixed/core", "core"}}};
        QCOMPARE(upwardIncludes(parted, readIncludes(root)).filter("mixed/"), QStringList{"mixed/core.cpp includes mixed/widget.h"});
        QCOMPARE(windowsShown(parted, root, {"core"}), (QStringList{"mixed/core.cpp: QEventLoop", "mixed/core.cpp: .exec("}));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "test_layers.moc"
