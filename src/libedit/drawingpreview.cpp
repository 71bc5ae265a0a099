/*
 * Shows one drawing in the editor's boxes: read() asks a DetailsReader for the drawing's
 * thumbnail, size and properties, keeping only the latest callback, and that callback then uses
 * the show methods with what came back. clear() drops any answer still to come; showFailure()
 * turns the text red until setNormalColours().
 */
#include "libedit/drawingpreview.h"

#include "dwg/detailsreader.h"
#include "dwg/dwgthumbnail.h"
#include "filecore/paths.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>
#include <utility>

namespace libedit {
namespace {
void setTextColour(QPlainTextEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour);
    box->setPalette(p);
}
} // namespace

double kilobytes(qint64 bytes)
{
    return double(bytes) / 1024.0;
}

qint64 roundHalfEven(double value)
{
    // In the default mode, 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));   // the default rounding mode: to nearest, ties to even
}

qint64 fileLength(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() ? fi.size() : 0;
}

DrawingPreview::DrawingPreview(jobs::Jobs &jobs, DwgThumbnail *thumbnail, QLineEdit *sizeBox,
                               QPlainTextEdit *commentsBox, QPlainTextEdit *keywordsBox, BeforeRead beforeRead)
    : m_thumbnail(thumbnail), m_size(sizeBox), m_comments(commentsBox), m_keywords(keywordsBox),
      m_reader(new dwg::DetailsReader(jobs, std::make_shared<dwg::PreviewCache>(), std::move(beforeRead), this))
{
    // The callback is taken out before it runs, so a read() it starts keeps its own; an answer
    // that arrives with none set is ignored.
    connect(m_reader, &dwg::DetailsReader::detailsRead, this, [this](const dwg::Details &details) {
        if (const Then then = std::exchange(m_then, {}))
            then(details);
    });
}

DrawingPreview::~DrawingPreview() = default;

QString DrawingPreview::sizeText(qint64 bytes)
{
    // For example, 2500 bytes gives 2.5, rounded to "2 KB"; 3500 bytes gives "4 KB".
    return QString::number(roundHalfEven(double(bytes) / 1000.0)) + QStringLiteral(" KB");
}

void DrawingPreview::read(const QString &path, Then then, bool propertiesOnly)
{
    // A later read replaces this callback, so only the last one asked runs.
    m_then = std::move(then);
    dwg::DetailsRequest request = dwg::thumbnailRequest(*m_thumbnail, path);
    request.thumbnail = !propertiesOnly;
    m_reader->read(request);
}

bool DrawingPreview::isReading() const
{
    return m_reader->pending().has_value();
}

void DrawingPreview::clear()
{
    // Dropped first, so no answer still on its way reaches the emptied boxes.
    m_reader->drop();
    m_then = {};
    m_thumbnail->setDwgFileName({});
    m_size->clear();
    m_comments->clear();
    m_keywords->clear();
}

void DrawingPreview::setNormalColours()
{
    setTextColour(m_comments, Qt::black);
    setTextColour(m_keywords, Qt::black);
}

bool DrawingPreview::showThumbnail(const dwg::Details &details)
{
    return dwg::showThumbnail(*m_thumbnail, details);
}

void DrawingPreview::showSize(const dwg::Details &details)
{
    // A path that is not a file shows "0 KB".
    m_size->setText(sizeText(details.isFile ? details.size : 0));
}

bool DrawingPreview::showProperties(const dwg::Details &details, const QString &shownName)
{
    const QString heading = QStringLiteral("Drawing Name: ") + shownName + QStringLiteral("\r\n\r\n");
    // With unreadable properties, the comments box keeps only the heading and the keywords box is
    // emptied.
    if (!details.propertiesError.isEmpty()) {
        m_comments->setPlainText(heading);
        m_keywords->clear();
        return false;
    }
    m_comments->setPlainText(heading + details.properties.comments);
    m_keywords->setPlainText(details.properties.keywords);
    return true;
}

void DrawingPreview::showFailure(const QString &shownName)
{
    setTextColour(m_comments, Qt::red);
    setTextColour(m_keywords, Qt::red);
    m_comments->setPlainText(QStringLiteral("Error Loading: ") + shownName);
    m_keywords->setPlainText(QStringLiteral("NA"));
    // Should the placeholder itself be missing, the cell stays empty.
    m_thumbnail->setDwgFileName(platform::joinPath(platform::appPath(), QStringLiteral("failed.dwg")));
}

} // namespace libedit
