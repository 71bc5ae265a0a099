#pragma once
// The folders on the way to a folder in which others than the user may
// rename what they hold. Whoever may rename there may put another folder,
// or a link, in the place of the folder asked about or of one on the way
// to it, and the next time the path is opened it names theirs.
//
// The user and root are trusted, and so is the owner of a folder that
// belongs to either; anyone else may rename in a folder that:
// - belongs to someone else, who may change it as they like;
// - its group, or everyone, may write in, without the sticky bit that keeps
//   each entry to its owner;
// - is sticky and written by others, where the entry on the way belongs to
//   someone else, who may rename their own entry.
#include <QList>
#include <QString>

namespace platform {

struct OpenParent {
    enum Why { AnotherOwns, EveryoneWrites, GroupWrites, AnotherOwnsEntry };
    QString folder;
    Why why = AnotherOwns;
    // Who may: the owner (AnotherOwns, AnotherOwnsEntry) or the group
    // (GroupWrites), by name; by number where it has none ("user 1042").
    QString who;
    // AnotherOwnsEntry: the name on the way that `who` owns.
    QString entry;
};

// Each folder in which a name on the way to `path` is looked up, from the
// one holding `path` itself up to the root, that others may rename in;
// nearest first, each once. Links on the way are followed as the system
// follows them, so the folders holding a link and those its target lies in
// are both looked at. The walk ends where a name cannot be looked up.
QList<OpenParent> openParents(const QString &path);

} // namespace platform
