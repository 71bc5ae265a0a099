#pragma once
// One thumbnail cell: shows the preview stored in a drawing, scaled to the
// cell with its aspect ratio kept, on the cell's bitmap background colour.
// The preview is scaled once for the cell's size and stretch mode, into the
// cache its holder shares with it (a cache of its own when given none): a
// paint copies the picture, and showing a drawing again at that size costs
// no read and no scaling.
#include "dwg/previewcache.h"
#include "dwg/render.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class DwgThumbnail : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString DwgFileName READ DwgFileName WRITE setDwgFileName)
    Q_PROPERTY(quint32 BitmapBackColor READ BitmapBackColor WRITE setBitmapBackColor)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int StretchBltMode READ StretchBltMode WRITE setStretchBltMode)
    Q_PROPERTY(bool HasFocusRect READ HasFocusRect WRITE setHasFocusRect)

public:
    explicit DwgThumbnail(QWidget *parent = nullptr);

    // The cache its pictures are kept in, shared with the cells beside it.
    void setPreviewCache(std::shared_ptr<dwg::PreviewCache> cache) { m_cache = std::move(cache); }

    QString DwgFileName() const { return m_fileName; }
    // "" clears the cell. A drawing that cannot be read returns false,
    // leaves the cell empty and keeps the reason in loadError(); a valid
    // drawing without a stored image shows the "no preview" picture.
    // Slots call this, so it reports by its result and never throws.
    bool setDwgFileName(const QString &path);
    QString loadError() const { return m_error; }

    // setDwgFileName() in two halves, so that a holder can read drawings
    // away from the window's thread. `load` reads `path` as a cell whose
    // picture box is `box` in stretch mode `mode` shows it (an empty box:
    // the whole preview, fitted at the first paint); it touches no widget
    // and may run on any thread, keeping the picture in `cache`.
    // `showLoaded` shows what it gave, with the result setDwgFileName()
    // would give.
    static dwg::LoadedPreview load(dwg::PreviewCache &cache, const QString &path, QSize box, int mode);
    bool showLoaded(const QString &path, const dwg::LoadedPreview &loaded, QSize box, int mode);
    // What `load` would give this cell as it is now (its box and stretch
    // mode), when its cache holds it for the version of `path` read
    // last: no file is looked at.
    std::optional<dwg::LoadedPreview> kept(const QString &path) const;
    // The box a picture is made for now: empty while the cell is not shown.
    QSize pictureBoxNow() const;
    // The version of the drawing's file shown ("" when none).
    QString shownVersion() const { return m_version; }

    // Colours are OLE colours (0x00BBGGRR), as the cells pass them.
    quint32 BitmapBackColor() const { return m_bitmapBackColor; }
    void setBitmapBackColor(quint32 color);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    int StretchBltMode() const { return m_stretchMode; }
    void setStretchBltMode(int mode);
    bool HasFocusRect() const { return m_hasFocusRect; }
    void setHasFocusRect(bool on);

    // Whether the cell shows the "no preview" picture.
    bool showsNoPreview() const { return m_noPreview; }
    // The preview shown, whole (null when none or "no preview").
    QImage preview() const;
    // Where the picture is drawn inside the cell.
    QRect pictureRect() const;

signals:
    void clicked();
    void doubleClicked();
    void gotFocus();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Where the pictures go: the cell inside its focus margin.
    QRect pictureBox() const;
    void clearShown();
    // The picture for the cell as it is now, made or fetched when its
    // size, stretch mode or (for "no preview") background changed.
    const QImage &picture();

    std::shared_ptr<dwg::PreviewCache> m_cache = std::make_shared<dwg::PreviewCache>();
    QString m_fileName;
    QString m_version;          // the drawing's file as it was read
    QSize m_storedSize;         // the stored preview's size; invalid when none is drawn
    QImage m_stored;            // the stored preview, when this cell read it: fitted again on a resize without a read
    bool m_noPreview = false;
    QString m_error;
    QImage m_picture;           // what the cell draws: the preview fitted, or the "no preview" picture
    QSize m_pictureSize;        // the box it was made for
    int m_pictureMode = 0;      // its stretch mode
    quint32 m_pictureBack = 0;  // its background ("no preview" only)
    // White until the holder colours it: an empty preview box, and the "no
    // preview" picture in it, look as the main window's selected cell does.
    quint32 m_bitmapBackColor = dwg::kSheetColor;
    quint32 m_backColor = dwg::kSheetColor;
    int m_stretchMode = 2;
    bool m_hasFocusRect = true;
};
