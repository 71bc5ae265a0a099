#include "search/scan.h"


#include <QCoreApplication>

#include <memory>

namespace search {

QList<Library> indexLibraries(const library::MasterFolder &master, const library::Index &index)
{
    QList<Library> out;
    for (const QString &name : index.names())
        out.append({name, library::ListFile::ofLibrary(master, name)});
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
    if (library.list.isNone()) {
        emit libraryRefused(library.name);
        return yield();
    }
    // A pipe in the list's place is told at once, never waited on.
    library::ListFile list = library.list;
    if (const platform::FileFault why = list.refresh(); !why.ok()) {
        emit listFailed(list.path(), why);
        return yield();
    }
    m_library = library.name.toUpper();
    bool stopped = false;
    list.lines().forEach(library::View::Drawings, [&](int, const library::ListEntry &entry) {
        // A line that names no drawing is passed over; the rest of the list
        // is still searched.
        if (const auto line = searchedLine(entry)) {
            m_drawing = line->path;
            if (m_matcher.matches(*line, m_stored))
                emit found(line->path);
        }
        stopped = yieldDue() && yield();
        return !stopped;
    });
    return stopped || yield();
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
