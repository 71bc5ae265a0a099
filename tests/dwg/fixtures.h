/*
 * Finds the drawing fixtures and reads the checker's expected.json from beside them, as one JSON
 * object whose keys are file names. addFixtureRows turns each entry into a Qt Test data row of
 * full path and expected object, and skips the test when expected.json is absent.
 * expectedProperties maps an entry's summary information or DWGPROPS records onto dwg::Properties
 * so it can be compared with what the reader gives. toString lets QCOMPARE print those properties
 * when they differ.
 */
#pragma once
// The real drawings beside the project and what an independent checker
// read from each (expected.json).
#include "dwg/dwg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

inline QString fixturesDir()
{
    const QByteArray env = qgetenv("QUORVEL_FIXTURES");
    // An unset or empty QUORVEL_FIXTURES falls back to the compiled-in default directory.
    return env.isEmpty() ? QStringLiteral(QUORVEL_FIXTURES_DEFAULT) : QString::fromLocal8Bit(env);
}

// Skips the calling test, saying why, when the drawings are not beside the
// checkout (no ../shared/fixtures/dwg).
#define SKIP_WITHOUT_DWG_FIXTURES()                                                                        \
    do {                                                                                                   \
        if (!QFileInfo::exists(QDir(fixturesDir()).filePath(QStringLiteral("expected.json"))))             \
            QSKIP(qPrintable(QStringLiteral("The drawing fixtures are not beside the checkout: %1 is missing") \
                                 .arg(fixturesDir())));                                                    \
    } while (false)

inline QJsonObject expectedFixtures()
{
    QFile f(QDir(fixturesDir()).filePath(QStringLiteral("expected.json")));
    // An unreadable file gives an empty object, and so does invalid JSON, since fromJson then
    // returns a null document; either way addFixtureRows' count check fails.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

inline QString fixturePath(const QString &name)
{
    return QDir(fixturesDir()).filePath(name);
}

inline QByteArray fixtureBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Data rows "file" (full path) and "expected" (the checker's object), one
// for each of the twelve drawings.
inline void addFixtureRows()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QJsonObject>("expected");
    SKIP_WITHOUT_DWG_FIXTURES();
    const QJsonObject all = expectedFixtures();
    // Fails the data function, naming the directory, unless expected.json holds exactly twelve
    // drawings.
    QVERIFY2(all.size() == 12, qPrintable(fixturesDir()));
    // QJsonObject iterates its keys in sorted order, so the rows come in file-name order and each
    // is named after its file.
    for (auto it = all.begin(); it != all.end(); ++it)
        QTest::newRow(qPrintable(it.key())) << fixturePath(it.key()) << it.value().toObject();
}

// The properties the checker read, as dwg::Properties: the summary
// information of R2004 and later, the DWGPROPS record of R2000.
inline dwg::Properties expectedProperties(const QJsonObject &o)
{
    dwg::Properties p;
    if (o.contains(QLatin1String("summaryinfo"))) {
        const QJsonObject s = o.value(QLatin1String("summaryinfo")).toObject();
        p.title = s.value(QLatin1String("title")).toString();
        p.subject = s.value(QLatin1String("subject")).toString();
        p.author = s.value(QLatin1String("author")).toString();
        p.keywords = s.value(QLatin1String("keywords")).toString();
        p.comments = s.value(QLatin1String("comments")).toString();
        p.lastSavedBy = s.value(QLatin1String("lastsavedby")).toString();
        p.revisionNumber = s.value(QLatin1String("revision")).toString();
        p.hyperlinkBase = s.value(QLatin1String("hyperlinkbase")).toString();
        // Each custom entry is a two-element array of name and value.
        for (const QJsonValue &pair : s.value(QLatin1String("custom")).toArray())
            p.custom.append({pair[0].toString(), pair[1].toString()});
    }
    if (o.contains(QLatin1String("dwgprops"))) {
        // ones counts the code-1 records. The first is passed over, and every later one sets
        // hyperlinkBase: records [1,"a"], [1,"b"] give hyperlinkBase "b".
        int ones = 0;
        for (const QJsonValue &r : o.value(QLatin1String("dwgprops"))[QLatin1String("records")].toArray()) {
            const int code = r[0].toInt();
            const QString text = r[1].toString();
            switch (code) {
            case 1: if (ones++) p.hyperlinkBase = text; break;
            case 2: p.title = text; break;
            case 3: p.subject = text; break;
            case 4: p.author = text; break;
            case 6: p.comments = text; break;
            case 7: p.keywords = text; break;
            case 8: p.lastSavedBy = text; break;
            case 9: p.revisionNumber = text; break;
            default:
                // Codes 300 to 309 carry custom properties as "name=value", and a bare "=" is
                // dropped. The split is at the first '=', so "Client=A=B" gives name "Client" and
                // value "A=B".
                if (code >= 300 && code <= 309 && text != QLatin1String("="))
                    p.custom.append({text.section(QLatin1Char('='), 0, 0), text.section(QLatin1Char('='), 1)});
            }
        }
    }
    return p;
}

// Lists the fields separated by " / ", with custom pairs as name=value joined by '|'.
inline char *toString(const dwg::Properties &p)
{
    QStringList custom;
    for (const auto &[n, v] : p.custom)
        custom << n + QLatin1Char('=') + v;
    return QTest::toString(QStringList{p.title, p.subject, p.author, p.keywords, p.comments,
                                       p.lastSavedBy, p.revisionNumber, p.hyperlinkBase,
                                       custom.join(QLatin1Char('|'))}.join(QLatin1String(" / ")));
}
