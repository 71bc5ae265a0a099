#pragma once
// The scale a drawing stores: its first custom property ("Scale=48"), read
// before an insert and carried in its request.
#include <QString>

namespace insert {

struct StoredScale {
    QString text;    // the property as stored; empty when the drawing stores none
    QString error;   // why it could not be read; empty when it was read
};

// Reads it; never throws (an unreadable drawing gives `error`).
StoredScale readStoredScale(const QString &path);

} // namespace insert
