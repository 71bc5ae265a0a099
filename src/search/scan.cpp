#include "search/scan.h"

#include "platform/textcodec.h"
#include "platform/textfile.h"

#include <QCoreApplication>

#include <memory>

namespace search {

QList<Library> indexLibraries(const library::MasterFolder &master, const library::Index &index)
{
    QList<Library> out;
    for (const QString &name : index.names())
        out.append({name, library::listFilePath(master, name)});
    return out;
}

Scan::Scan(QList<Library> libraries, bool allLibraries, std::function<QStringList()> keywords,
           StoredKeywords &stored)
    : m_libraries(std::move(libraries)), m_allLibraries(allLibraries), m_keywords(std::move(keywords)),
      m_matcher(m_keywords()), m_stored(stored)
{
}

Scan::End Scan::run()
{
    m_running = true;
    m_sinceYield.start();
    bool ended = false;
    for (const Library &library : std::as_const(m_libraries)) {
        if ((m_allLibraries && yield()) || searchList(library)) {
            ended = true;
            break;
        }
    }
    m_running = false;
    return ended || m_stop ? End::Stopped : End::Finished;
}

bool Scan::searchList(const Library &library)
{
    if (library.listFile.isEmpty()) {
        emit libraryRefused(library.name);
        return yield();
    }
    platform::LineReader list(library.listFile);
    if (!list.isOpen()) {
        emit listFailed(library.listFile, list.fault());
        return yield();
    }
    m_library = library.name.toUpper();
    QString text;
    while (list.next(text)) {
        // A line that names no drawing is passed over; the rest of the list
        // is still searched.
        if (const auto line = parseListLine(text)) {
            m_drawing = line->path;
            if (m_matcher.matches(*line, m_stored))
                emit found(line->path);
        }
        if (yieldDue() && yield())
            return true;
    }
    // A list cut short by a read error is told, not taken for its end.
    if (!list.fault().ok())
        emit listFailed(library.listFile, list.fault());
    return yield();
}

bool Scan::yield()
{
    if (!m_drawing.isEmpty())
        emit scanning(m_library, m_drawing);
    QCoreApplication::processEvents();
    if (m_yieldHook)
        m_yieldHook(++m_yields);
    if (!m_stop)
        m_matcher = KeywordMatcher(m_keywords());
    m_sinceYield.start();
    return m_stop;
}

} // namespace search
