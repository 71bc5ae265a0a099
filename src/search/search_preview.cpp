// The preview of the result picked: the drawing as a thumbnail or in the
// enlarged viewer, its size, its name and comments, and its stored keywords.
#include "search/search.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/displaytext.h"
#include "platform/listbox.h"
#include "filecore/paths.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
const QString kEnlargedCaption = QStringLiteral("Drawing Preview   Enlarged Mode");
const QString kThumbnailCaption = QStringLiteral("Drawing Preview   Thumbnail Mode");

QString placeholder() { return platform::joinPath(platform::appPath(), QStringLiteral("failed.dwg")); }
} // namespace

QString Search::kilobytes(qint64 bytes)
{
    // Whole kilobytes, a half going to the even neighbour.
    qint64 kb = bytes / 1024;
    const qint64 rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && kb % 2 == 1))
        ++kb;
    return QString::number(kb) + QStringLiteral(" KB");
}

QString Search::selectedResult() const
{
    const QListWidgetItem *item = resultList->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// The result picked shows at once with its texts empty; its picture, size,
// text and keywords once read, if it is still the one picked then.
void Search::showSelectedResult()
{
    const QString path = selectedResult();
    if (path.isEmpty())
        return;
    description->clear();
    sizeText->clear();
    storedKeywordsText->clear();
    viewer->hide();
    if (m_enlarged) {
        thumbnail->hide();
    } else {
        thumbnail->setDwgFileName(QString());
        thumbnail->show();
    }
    m_details->read({.path = path, .properties = true, .viewer = m_enlarged, .thumbnail = !m_enlarged,
                     .box = thumbnail->pictureBoxNow(), .mode = thumbnail->StretchBltMode()});
}

void Search::readPreview(bool enlarged)
{
    dwg::DetailsRequest request;
    request.path = selectedResult();
    if (const auto pending = m_details->pending(); pending && pending->path == request.path)
        request = *pending;
    request.viewer = enlarged;
    request.thumbnail = !enlarged;
    request.box = thumbnail->pictureBoxNow();
    request.mode = thumbnail->StretchBltMode();
    if (!request.path.isEmpty()) {
        m_details->read(request);
        return;
    }
    // No result picked: nothing to read, an empty picture.
    m_details->drop();
    dwg::Details nothing;
    nothing.request = request;
    onPreviewRead(nothing);
}

void Search::onPreviewRead(const dwg::Details &details)
{
    if (details.request.path != selectedResult())
        return;
    if (details.request.properties)
        showDetails(details);
    else if (!showPicture(details) && details.request.thumbnail)
        thumbnail->setDwgFileName(placeholder());
    // An Enlarge whose drawing cannot be shown leaves the viewer hidden and
    // the caption as it was.
    emit previewShown();
}

bool Search::showPicture(const dwg::Details &details)
{
    const QString &path = details.request.path;
    if (details.request.thumbnail)
        return thumbnail->showLoaded(path, details.thumbnail, details.request.box, details.request.mode);
    viewer->hide();
    if (!viewer->showLoaded(path, details.viewer))
        return false;
    viewer->show();
    viewer->raise();
    previewFrame->setTitle(kEnlargedCaption);
    return true;
}

void Search::showDetails(const dwg::Details &details)
{
    const QString &path = details.request.path;
    if (!details.isFile || !showPicture(details) || !details.propertiesError.isEmpty()) {
        showPreviewError(path);
        return;
    }
    sizeText->setText(kilobytes(details.size));
    description->setPlainText(QStringLiteral("Drawing Name: ") + path + QStringLiteral("\n\n")
                              + details.properties.comments);
    platform::showFromStart(storedKeywordsText, details.properties.keywords);
    resultList->setFocus();
}

void Search::showPreviewError(const QString &path)
{
    description->setPlainText(QStringLiteral("Error Loading: ") + path);
    // Without its placeholder file the thumbnail stays empty.
    thumbnail->setDwgFileName(placeholder());
    sizeText->setText(QStringLiteral("NA"));
    storedKeywordsText->clear();
}

void Search::enlargePreview()
{
    m_enlarged = true;
    viewer->hide();
    readPreview(true);
}

void Search::thumbnailPreview()
{
    previewFrame->setTitle(kThumbnailCaption);
    viewer->hide();
    thumbnail->setDwgFileName(QString());
    thumbnail->show();
    m_enlarged = false;
    readPreview(false);
}
