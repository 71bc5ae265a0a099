#pragma once
// The editor's view of one drawing: its thumbnail, file size, comments and
// keywords, read together as a job off the window's thread, so that the
// window answers while a share is slow to give the drawing. A drawing that
// cannot be shown gets the failure display: the placeholder thumbnail and
// "Error Loading: " with the name in red, "NA" for the keywords.
#include "jobs/jobs.h"

#include <QObject>
#include <QString>

#include <functional>

class DwgThumbnail;
class QLineEdit;
class QPlainTextEdit;
namespace dwg {
class DetailsReader;
struct Details;
}

namespace libedit {

class DrawingPreview : public QObject {
    Q_OBJECT
public:
    // Called on the reading thread before a drawing is read.
    using BeforeRead = std::function<void(const QString &path)>;
    using Then = std::function<void(const dwg::Details &details)>;

    DrawingPreview(jobs::Jobs &jobs, DwgThumbnail *thumbnail, QLineEdit *sizeBox, QPlainTextEdit *commentsBox,
                   QPlainTextEdit *keywordsBox, BeforeRead beforeRead = {});
    ~DrawingPreview() override;

    // "n KB" for a file: its length / 1000, halves to even.
    static QString sizeText(qint64 bytes);

    // Reads `path` for the preview (its thumbnail as the box shows it, its
    // size, its properties; its properties alone when `propertiesOnly`);
    // `then` runs on the window's thread with what was read, unless
    // another read or a clear() came first. The boxes are not touched
    // until then.
    void read(const QString &path, Then then, bool propertiesOnly = false);
    // Whether a read is asked and its answer not come yet.
    bool isReading() const;

    // Empties the boxes; a read under way is not shown.
    void clear();
    void setNormalColours();
    // The thumbnail read; false when it cannot be shown (nothing else changed).
    bool showThumbnail(const dwg::Details &details);
    // The size box (0 KB for a file that cannot be measured).
    void showSize(const dwg::Details &details);
    // "Drawing Name: " with `shownName`, two line breaks and the comments,
    // and the keywords. False (and the boxes as far as they got) when the
    // properties could not be read.
    bool showProperties(const dwg::Details &details, const QString &shownName);
    void showFailure(const QString &shownName);

private:
    DwgThumbnail *m_thumbnail;
    QLineEdit *m_size;
    QPlainTextEdit *m_comments;
    QPlainTextEdit *m_keywords;
    dwg::DetailsReader *m_reader;
    Then m_then;   // what the read asked for last goes on with
};

// Kilobytes of a file as the editor's totals count them (length / 1024).
double kilobytes(qint64 bytes);
// Rounds to a whole number, an exact half going to the even one.
qint64 roundHalfEven(double value);
// The length of a file, 0 when it cannot be measured.
qint64 fileLength(const QString &path);

} // namespace libedit
