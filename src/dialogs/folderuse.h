#pragma once
// What a folder picker picks a folder for. Each use is a window of its own
// to the user (its own captions, its own new-folder dialog), so each is its
// own instance of the one picker class: the use is its form variant.
enum class FolderUse {
    XrefCopy,   // the external reference's project folder (xrefcopy)
    DwgCopy,    // the open-and-copy dialog's copy folder (dwgcopy)
    CartCopy,   // the folder the whole drawing queue is copied into (CartCopy)
};
