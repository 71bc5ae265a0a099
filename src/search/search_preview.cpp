// The preview of the result picked: the drawing as a thumbnail or in the
// enlarged viewer, its size, its name and comments, and its stored keywords.
#include "search/search.h"

#include "dwg/dwgthumbnail.h"
#include "dwg/dwgviewx.h"
#include "platform/displaytext.h"
#include "platform/listbox.h"
#include "filecore/paths.h"
#include "platform/services.h"

#include <QFileInfo>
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

void Search::showSelectedResult()
{
    const QString path = selectedResult();
    if (path.isEmpty())
        return;
    try {
        const QFileInfo file(path);
        if (!file.isFile())
            throw dwg::Error(QStringLiteral("%1 does not exist").arg(path));
        if (m_enlarged) {
            thumbnail->hide();
            platform::BusyCursor busy;
            viewer->hide();
            if (!viewer->setDrawingFile(path))
                throw dwg::Error(viewer->loadError());
            viewer->show();
            previewFrame->setTitle(kEnlargedCaption);
        } else {
            thumbnail->show();
            viewer->hide();
            if (!thumbnail->setDwgFileName(path))
                throw dwg::Error(thumbnail->loadError());
        }
        sizeText->setText(kilobytes(file.size()));
        m_properties.LoadDwg(path);
        description->setPlainText(QStringLiteral("Drawing Name: ") + path + QStringLiteral("\n\n")
                                  + m_properties.Comments());
        platform::showFromStart(storedKeywordsText, m_properties.Keywords());
        resultList->setFocus();
    } catch (const dwg::Error &) {
        showPreviewError(path);
    }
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
    platform::BusyCursor busy;
    m_enlarged = true;
    viewer->hide();
    if (!viewer->setDrawingFile(selectedResult()))
        return;   // the viewer stays hidden, the caption as it was
    viewer->show();
    viewer->raise();
    previewFrame->setTitle(kEnlargedCaption);
}

void Search::thumbnailPreview()
{
    previewFrame->setTitle(kThumbnailCaption);
    viewer->hide();
    thumbnail->show();
    if (!thumbnail->setDwgFileName(selectedResult()))
        thumbnail->setDwgFileName(placeholder());
    m_enlarged = false;
}
