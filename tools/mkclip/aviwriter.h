#pragma once
// Writes frames as an uncompressed AVI clip: one video stream of 24-bit
// bottom-up RGB frames ("00db" chunks) with an index, the simplest form
// every AVI player reads.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace mkclip {

// All frames must have the size of the first; `fps` is at least 1.
QByteArray aviFromFrames(const QList<QImage> &frames, int fps);

// Writes the clip to `path`; false when it cannot be written.
bool writeAvi(const QString &path, const QList<QImage> &frames, int fps);

} // namespace mkclip
