#pragma once
// The drawings a browsing benchmark's libraries name: each with a preview
// of its own colour and the comment "Detail i", written by mkdwg.
#include "mkdwg.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QStringList>

// Writes detail-0.dwg .. detail-<count - 1>.dwg into `folder`; their paths.
inline QStringList writeDetailDrawings(const QString &folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        mkdwg::Drawing d;
        d.preview = QImage(180, 130, QImage::Format_RGB32);
        d.preview.fill(QColor::fromHsv(i % 360, 180, 220));
        d.properties.comments = QStringLiteral("Detail %1").arg(i);
        const QString path = QDir(folder).filePath(QStringLiteral("detail-%1.dwg").arg(i));
        mkdwg::write(path, d);
        paths << path;
    }
    return paths;
}
