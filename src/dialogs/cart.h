#pragma once
// Cart, "Drawing Queue": the user's drawing queue, with a preview of the
// entry clicked, Remove, Reset, Save & Close, Cancel, and Copy, which copies
// every queued drawing into a folder picked in CartCopy. Opened by the main
// window's View button; the main window stays disabled until it closes.
#include "platform/forms.h"

#include <QString>
#include <QStringList>

#include <functional>

class DwgThumbnail;
class FolderPicker;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace platform {
class ListBox;
class Resizer;
}

class Cart : public platform::Form {
    Q_OBJECT
public:
    Cart();

    // The View button's work: the main window disabled, the queue loaded,
    // pinned on top and shown.
    static Cart *openFromView();

    // Where the copied drawings are shown; tests replace it.
    using FolderShower = std::function<bool(const QString &folder)>;
    static void setFolderShower(FolderShower shower);
    static bool showCopiedFolder(const QString &folder);

    // The queue file's entries: lines ended by CR LF, LF or a lone CR;
    // lines of one character or less are left out.
    static QStringList readQueue(const QString &file);

    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    void Form_Terminate() override;

    void List1_Click();
    void Command2_Click();    // Save & Close
    void Command3_Click();    // Cancel
    void Command5_Click();    // Remove
    void Command1_Click();    // Reset
    void Command11_Click();   // Copy

    // The queue copy into `folder` (CartCopy's Ok): every entry copied,
    // asking before a file there is replaced; the folder shown; the closing
    // question reports what failed and offers to clear the list.
    void copyQueue(const QString &folder, FolderPicker *picker);

    QStringList entries() const;

    QGroupBox *Frame1, *Frame2;
    DwgThumbnail *DwgThumbnail1;
    QPlainTextEdit *Text1;
    platform::ListBox *List1;
    platform::Resizer *Resizer1;
    QPushButton *Command2, *Command3, *Command11, *Command5, *Command1;
    QLabel *Picture2;

private:
    void clearPreview();
};
