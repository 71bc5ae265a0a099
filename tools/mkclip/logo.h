#pragma once
// The frames of Quorvel's logo clip: a ring drawn as a "Q" whose bright arc
// goes round once over the clip, so it loops without a jump.
#include <QImage>
#include <QList>
#include <QSize>

namespace mkclip {

QList<QImage> logoFrames(QSize size, int count);

} // namespace mkclip
