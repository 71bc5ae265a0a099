#include "libedit/drawingpreview.h"

#include "dwg/dwgpropsx.h"
#include "dwg/dwgthumbnail.h"
#include "filecore/paths.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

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
    return qint64(std::nearbyint(value));   // the default rounding mode: to nearest, ties to even
}

qint64 fileLength(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isFile() ? fi.size() : 0;
}

DrawingPreview::DrawingPreview(DwgThumbnail *thumbnail, QLineEdit *sizeBox, QPlainTextEdit *commentsBox,
                               QPlainTextEdit *keywordsBox)
    : m_thumbnail(thumbnail), m_size(sizeBox), m_comments(commentsBox), m_keywords(keywordsBox)
{
}

DrawingPreview::~DrawingPreview() = default;

QString DrawingPreview::sizeText(qint64 bytes)
{
    return QString::number(roundHalfEven(double(bytes) / 1000.0)) + QStringLiteral(" KB");
}

void DrawingPreview::clear()
{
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

bool DrawingPreview::showThumbnail(const QString &path)
{
    return m_thumbnail->setDwgFileName(path);
}

void DrawingPreview::showSize(const QString &path)
{
    m_size->setText(sizeText(fileLength(path)));
}

bool DrawingPreview::showProperties(const QString &path, const QString &shownName)
{
    const QString heading = QStringLiteral("Drawing Name: ") + shownName + QStringLiteral("\r\n\r\n");
    if (!m_properties)
        m_properties = std::make_unique<DwgPropsX>();
    try {
        m_properties->LoadDwg(path);
        m_comments->setPlainText(heading + m_properties->Comments());
        m_keywords->setPlainText(m_properties->Keywords());
        return true;
    } catch (const dwg::Error &) {
        m_comments->setPlainText(heading);
        m_keywords->clear();
        return false;
    }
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
