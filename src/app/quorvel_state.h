#pragma once
// The main window's window-level variables. They live outside the window so
// they keep their values when the window is unloaded and loaded again (the
// library editor does that); reach them with Quorvel::vars() or
// platform::state<QuorvelState>().
#include "insert/insertion.h"

#include <QString>

#include <array>
#include <memory>

class DwgPropsX;

struct QuorvelState {
    // Folders and files
    QString QVLpath;      // master libraries folder
    QString lpusername;   // the user's name ("User" when empty)
    QString tfolder;      // folder of the per-user files (the user's private data folder)
    QString tfile;        // personal library list: tfolder/<user>.lst
    QString tmpini;       // per-user settings file: tfolder/<user>.ini
    QString Fontpath;     // font folder handed to the viewer
    QString libname2;     // library the search window opens with
    // The list file of the library box's entry `name`: the personal list for
    // the user's own name (any letter case), else <QVLpath>/<name>.lst.
    QString libraryFile(const QString &name) const;
    // The settings file shared by every user, in the master folder (the
    // application folder until one is known).
    QString sharedIni() const;

    // The insertion options: read at start-up, changed by the window's
    // toggles and the options dialog, read by every insert.
    insert::Options options;
    int AOT = 0;          // 1: always on top
    int RibSet = 0;       // ribbon tab: 0 Main, 2 Settings
    int xmode = 0;        // 1 from a start-up in As Block mode until AutoScale/As Block is clicked
    int ViewCart = 0;     // 1 when the queue window was opened by the View button

    // Page state of the loaded library
    QString library;      // path of the loaded list file
    int ctr = 0;          // lines of the list (20 after a list of 20 lines or fewer)
    double groups = 0;    // pages
    int start = 0;        // list line shown in cell 1
    double panenbr = 0;   // page shown
    int grouplib = 0;     // page counter of the Next button
    int fwdctr = 0;
    int bwdctr = 0;
    int dtn = 0;          // selected cell, 1 to 20
    int emode = 0;        // 1 in Enlarge Mode
    int failure = 0;      // 1 while a cell is given the placeholder
    QString vvdwg;        // path of the selected drawing
    std::array<QString, 20> xyz;   // xyz[n - 1] is the drawing path of cell n (xyz1..xyz20)
    QString &xyzOf(int cell) { return xyz[std::size_t(cell - 1)]; }

    // Drawing-properties reader, created on first use.
    std::shared_ptr<DwgPropsX> o;
    // The reader, made if need be, loaded with the drawing at `path`
    // (raises dwg::Error as LoadDwg does).
    DwgPropsX &loadProperties(const QString &path);
};
