#include "app/helpchm.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QFile>
#include <QtEndian>

#ifdef QUORVEL_HAVE_CHMLIB
#include <chm_lib.h>
#endif

#include <vector>

namespace {
QString objectPath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

// Entities in attribute values ("&amp;", "&quot;", "&#233;") as text.
QString unescape(const QString &value)
{
    return value.contains(QLatin1Char('&')) ? QTextDocumentFragment::fromHtml(value).toPlainText() : value;
}
} // namespace

ChmFile::~ChmFile()
{
#ifdef QUORVEL_HAVE_CHMLIB
    if (m_chm)
        chm_close(m_chm);
#endif
}

bool ChmFile::open(const QString &path)
{
#ifdef QUORVEL_HAVE_CHMLIB
    if (m_chm)
        chm_close(m_chm);
    m_chm = chm_open(QFile::encodeName(path).constData());
    m_path = path;
    if (m_chm)
        readSystemRecord();
#else
    Q_UNUSED(path);
#endif
    return m_chm != nullptr;
}

QByteArray ChmFile::read(const QString &path, bool *ok) const
{
    if (ok)
        *ok = false;
#ifdef QUORVEL_HAVE_CHMLIB
    chmUnitInfo ui;
    if (!m_chm || chm_resolve_object(m_chm, objectPath(path).toUtf8().constData(), &ui) != CHM_RESOLVE_SUCCESS)
        return {};
    // A help file is small; refuse an object that claims to be huge.
    if (ui.length > 64u * 1024 * 1024)
        return {};
    QByteArray data(qsizetype(ui.length), Qt::Uninitialized);
    const LONGINT64 got = chm_retrieve_object(m_chm, &ui, reinterpret_cast<unsigned char *>(data.data()), 0,
                                              LONGINT64(ui.length));
    if (got < 0)
        return {};
    data.truncate(qsizetype(got));
    if (ok)
        *ok = got == LONGINT64(ui.length);
    return data;
#else
    Q_UNUSED(path);
    return {};
#endif
}

bool ChmFile::contains(const QString &path) const
{
    bool ok = false;
    read(path, &ok);
    return ok;
}

// The "#SYSTEM" object: a version number, then records of a 16-bit code, a
// 16-bit length and that many bytes. Codes 0, 2 and 3 hold the contents
// file, the first page and the title, each ending in a NUL.
void ChmFile::readSystemRecord()
{
    const QByteArray sys = read(QStringLiteral("/#SYSTEM"));
    qsizetype pos = 4;
    while (pos + 4 <= sys.size()) {
        const quint16 code = qFromLittleEndian<quint16>(sys.constData() + pos);
        const quint16 len = qFromLittleEndian<quint16>(sys.constData() + pos + 2);
        pos += 4;
        if (pos + len > sys.size())
            break;
        const QString text = QString::fromLatin1(sys.mid(pos, len).constData());  // up to the NUL
        if (code == 0)
            m_contents = text;
        else if (code == 2)
            m_topic = text;
        else if (code == 3)
            m_title = text;
        pos += len;
    }
}

std::vector<HelpTopic> parseContents(const QString &sitemap)
{
    // Tokens: list openings and closings, and each sitemap object.
    static const QRegularExpression token(
        QStringLiteral(R"(<\s*(/?)\s*ul\b[^>]*>|<\s*object\b[^>]*>(.*?)<\s*/\s*object\s*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(
        QStringLiteral(R"re(<\s*param\s+name\s*=\s*"([^"]*)"\s+value\s*=\s*"([^"]*)")re"),
        QRegularExpression::CaseInsensitiveOption);

    std::vector<HelpTopic> top;
    // Where new entries go: the list of each open level.
    std::vector<std::vector<HelpTopic> *> levels{&top};
    for (auto it = token.globalMatch(sitemap); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart(2) < 0) {
            if (m.captured(1).isEmpty()) {
                // A list opens: it holds the children of the entry just read
                // (the first list, with no entry before it, is the top level).
                std::vector<HelpTopic> *cur = levels.back();
                levels.push_back(cur->empty() ? cur : &cur->back().children);
            } else if (levels.size() > 1) {
                levels.pop_back();
            }
            continue;
        }
        HelpTopic t;
        for (auto p = param.globalMatch(m.captured(2)); p.hasNext();) {
            const auto pm = p.next();
            const QString name = pm.captured(1).toLower();
            if (name == QLatin1String("name"))
                t.name = unescape(pm.captured(2));
            else if (name == QLatin1String("local"))
                t.local = unescape(pm.captured(2));
        }
        if (!t.name.isEmpty())
            levels.back()->push_back(std::move(t));
    }
    return top;
}
