// The editor's modes: which library is edited, and the table of controls
// each way into a mode switches on and off.
#include "libedit/newlib.h"

#include "dwg/dwgthumbnail.h"
#include "libedit/drawingpreview.h"
#include "libedit/liblist.h"
#include "libedit/librarybox.h"
#include "platform/filelists.h"
#include "platform/folderchooser.h"
#include "library/index.h"
#include "platform/listbox.h"
#include "libedit/pathlist.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
const char kGreyed[] = "greyed";
}

bool Newlib::isGreyed(const QWidget *control)
{
    return control->property(kGreyed).toBool();
}

void Newlib::setGrey(QWidget *control, bool grey)
{
    control->setProperty(kGreyed, grey);
    QPalette p = control->palette();
    p.setColor(QPalette::Base, grey ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white));
    control->setPalette(p);
}

// On and Off change both the state and the colour; OnKeep and OffKeep only
// the state; Grey only the colour.
void Newlib::apply(std::initializer_list<Switch> table)
{
    for (const auto &[control, look] : table) {
        if (look != Look::Grey)
            control->setEnabled(look == Look::On || look == Look::OnKeep);
        if (look == Look::On || look == Look::Off || look == Look::Grey)
            setGrey(control, look != Look::On);
    }
}

// The editing area as load and Reset leave it.
void Newlib::switchEditingOff()
{
    using L = Look;
    apply({{relabelButton, L::OffKeep}, {labelBox, L::Off},      {folderChooser, L::Off},
           {fileList, L::Off},          {drawingList, L::Off},   {renameButton, L::OffKeep}, {deleteButton, L::OffKeep},
           {addButton, L::OffKeep},     {removeButton, L::OffKeep}, {removeAllButton, L::OffKeep},
           {moveUpButton, L::OffKeep},  {moveDownButton, L::OffKeep}});
}

void Newlib::newNameChanged()
{
    clearList();
    m_totalKb = 0;
    m_list = {};
    using L = Look;
    apply({{relabelButton, L::OnKeep}, {labelBox, L::On},    {folderChooser, L::On},
           {fileList, L::On},          {drawingList, L::On}, {deleteBox, L::Off}, {editBox, L::Off},
           {renameBox, L::Off},        {renameToBox, L::Off}, {deleteButton, L::OffKeep}, {renameButton, L::OffKeep}});
    m_mode = Mode::NewName;
}

void Newlib::editBoxFocused()
{
    newNameBox->clear();
    apply({{newNameBox, Look::Off}});
}

void Newlib::editBoxTyped()
{
    m_mode = Mode::Existing;
}

void Newlib::openChosenLibrary()
{
    using L = Look;
    apply({{labelBox, L::OnKeep}, {relabelButton, L::OnKeep}, {drawingList, L::On}});
    newNameBox->clear();
    apply({{newNameBox, L::Off}, {renameBox, L::Off}, {deleteBox, L::Off}});
    renameBox->setLocked(true);
    deleteBox->setLocked(true);
    renameToBox->clear();
    apply({{renameToBox, L::Off}, {renameButton, L::OffKeep}, {deleteButton, L::OffKeep},
           {folderChooser, L::On}, {fileList, L::On}});
    commentsBox->clear();
    keywordsBox->clear();
    thumbnail->setDwgFileName({});
    const QString name = editBox->currentText();
    m_mode = Mode::Existing;
    const library::ListFile list = library::ListFile::ofLibrary(master(), name);
    if (list.isNone()) {
        clearList();
        m_list = {};
        refuseLibrary(name);
        return;
    }
    loadList(list);
}

void Newlib::renameChosen()
{
    using L = Look;
    newNameBox->clear();
    apply({{newNameBox, L::Off}, {editBox, L::Grey}, {deleteBox, L::Off}});
    editBox->setLocked(true);
    deleteBox->setLocked(true);
    renameToBox->clear();
    apply({{fileList, L::Off},  {folderChooser, L::Off}, {drawingList, L::Off},
           {deleteButton, L::OffKeep}, {relabelButton, L::OffKeep}, {addButton, L::OffKeep},
           {removeButton, L::OffKeep}, {removeAllButton, L::OffKeep}, {renameButton, L::OnKeep}});
    renameToBox->setFocus();
}

void Newlib::deleteChosen()
{
    using L = Look;
    apply({{editBox, L::Off}, {renameBox, L::Off}});
    newNameBox->clear();
    renameToBox->clear();
    apply({{newNameBox, L::Grey}, {renameToBox, L::Grey},
           {renameButton, L::OffKeep}, {relabelButton, L::OffKeep}, {addButton, L::OffKeep},
           {removeButton, L::OffKeep}, {removeAllButton, L::OffKeep}, {deleteButton, L::OnKeep},
           {fileList, L::Off}, {folderChooser, L::Off}, {drawingList, L::Off}});
}

void Newlib::reset()
{
    newNameBox->clear();
    using L = Look;
    apply({{newNameBox, L::On}, {editBox, L::On}, {deleteBox, L::On}, {renameBox, L::On}, {renameToBox, L::On}});
    m_savemode = false;
    switchEditingOff();
    for (QLineEdit *box : {renameToBox, fileSizeBox, labelBox, totalFilesBox, totalSizeBox})
        box->clear();
    commentsBox->clear();
    keywordsBox->clear();
    for (libedit::LibraryBox *box : {renameBox, editBox, deleteBox})
        box->setEditText({});
    clearList();
    m_list = {};
    m_totalKb = 0;
    m_mode = Mode::NoLibrary;
}

QString Newlib::nameBeingEdited() const
{
    switch (m_mode) {
    case Mode::NewName:
    case Mode::NewWithList:
        return newNameBox->text();
    case Mode::Existing:
        return editBox->currentText();
    case Mode::NoLibrary:
        break;
    }
    return {};
}

library::ListFile Newlib::editedList() const
{
    const QString name = nameBeingEdited();
    return name.isEmpty() ? library::ListFile() : library::ListFile::ofLibrary(master(), name);
}

void Newlib::fillLibraryBoxes(const QStringList &names)
{
    QStringList sorted = names;
    library::sortNames(sorted);
    for (libedit::LibraryBox *box : {renameBox, editBox, deleteBox})
        box->setNames(sorted);
}

QStringList Newlib::libraryNames() const
{
    return editBox->names();
}
