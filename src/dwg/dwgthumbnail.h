#pragma once
// One thumbnail cell: shows the preview stored in a drawing, scaled to the
// cell with its aspect ratio kept, on the cell's bitmap background colour.
// Previews come from the shared cache, so showing a drawing again is free.
#include "dwg/previewcache.h"
#include "dwg/render.h"

#include <QImage>
#include <QWidget>

class DwgThumbnail : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString DwgFileName READ DwgFileName WRITE setDwgFileName)
    Q_PROPERTY(quint32 BitmapBackColor READ BitmapBackColor WRITE setBitmapBackColor)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int StretchBltMode READ StretchBltMode WRITE setStretchBltMode)
    Q_PROPERTY(bool HasFocusRect READ HasFocusRect WRITE setHasFocusRect)

public:
    explicit DwgThumbnail(QWidget *parent = nullptr);

    QString DwgFileName() const { return m_fileName; }
    // "" clears the cell. A drawing that cannot be read returns false,
    // leaves the cell empty and keeps the reason in loadError(); a valid
    // drawing without a stored image shows the "no preview" picture.
    // Slots call this, so it reports by its result and never throws.
    bool setDwgFileName(const QString &path);
    QString loadError() const { return m_preview.error; }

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
    bool showsNoPreview() const { return m_preview.noPreview; }
    // The preview shown (null when none or "no preview").
    QImage preview() const { return m_preview.image; }
    // Where the picture is drawn inside the cell.
    QRect pictureRect() const;

signals:
    void clicked();
    void doubleClicked();
    void gotFocus();
    void lostFocus();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void changed();

    QString m_fileName;
    dwg::LoadedPreview m_preview;
    QImage m_scaled;            // the preview fitted to the cell, made on demand
    // White until the holder colours it: an empty preview box, and the "no
    // preview" picture in it, look as the main window's selected cell does.
    quint32 m_bitmapBackColor = dwg::kSheetColor;
    quint32 m_backColor = dwg::kSheetColor;
    int m_stretchMode = 2;
    bool m_hasFocusRect = true;
};
