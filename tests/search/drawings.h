#pragma once
// Small drawings with stored keywords and comments, for the search tests.
#include "mkdwg.h"

#include <QDir>
#include <QImage>

namespace searchtest {

inline QString writeDrawing(const QString &path, const QString &keywords, const QString &comments = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    mkdwg::Drawing d;
    d.preview = QImage(32, 24, QImage::Format_RGB32);
    d.preview.fill(Qt::black);
    d.properties.keywords = keywords;
    d.properties.comments = comments;
    mkdwg::write(path, d);
    return path;
}

} // namespace searchtest
