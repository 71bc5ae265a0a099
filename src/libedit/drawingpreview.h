#pragma once
// The editor's view of one drawing: its thumbnail, file size, comments and
// keywords. A drawing that cannot be shown gets the failure display: the
// placeholder thumbnail and "Error Loading: " with the name in red, "NA"
// for the keywords.
#include <QString>

#include <memory>

class DwgThumbnail;
class DwgPropsX;
class QLineEdit;
class QPlainTextEdit;

namespace libedit {

class DrawingPreview {
public:
    DrawingPreview(DwgThumbnail *thumbnail, QLineEdit *sizeBox, QPlainTextEdit *commentsBox,
                   QPlainTextEdit *keywordsBox);
    ~DrawingPreview();

    // "n KB" for a file: its length / 1000, halves to even.
    static QString sizeText(qint64 bytes);

    void clear();
    void setNormalColours();
    // Thumbnail first; false when it cannot be shown (nothing else changed).
    bool showThumbnail(const QString &path);
    // The size box (0 KB for a file that cannot be measured).
    void showSize(const QString &path);
    // "Drawing Name: " with `shownName`, two line breaks and the comments,
    // and the keywords. False (and the boxes as far as they got) on failure.
    bool showProperties(const QString &path, const QString &shownName);
    void showFailure(const QString &shownName);

private:
    DwgThumbnail *m_thumbnail;
    QLineEdit *m_size;
    QPlainTextEdit *m_comments;
    QPlainTextEdit *m_keywords;
    std::unique_ptr<DwgPropsX> m_properties;   // made on first use
};

// Kilobytes of a file as the editor's totals count them (length / 1024).
double kilobytes(qint64 bytes);
// Rounds to a whole number, an exact half going to the even one.
qint64 roundHalfEven(double value);
// The length of a file, 0 when it cannot be measured.
qint64 fileLength(const QString &path);

} // namespace libedit
