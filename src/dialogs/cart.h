#pragma once
// Cart, "Drawing Queue": the user's drawing queue, with a preview of the
// entry clicked, Remove, Reset, Save & Close, Cancel, and Copy, which copies
// every queued drawing into a folder picked in CartCopy (the queue's folder
// picker). Opened by the main
// window's View button; the main window stays disabled until it closes.
//
// Each control's objectName is its designer name, set from the one table
// in cart.cpp.
#include "dialogs/host.h"
#include "platform/forms.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class DwgThumbnail;
namespace dwg {
class DetailsReader;
struct Details;
}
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
    explicit Cart(dialogs::Host host);
    // An open queue opened again works for the host it is handed now.
    void reopen(dialogs::Host host);

    // The View button's work: the main window disabled, the queue loaded,
    // pinned on top and shown.
    static Cart *openFromView(const dialogs::Host &host);

    // Where the copied drawings are shown; tests replace it.
    using FolderShower = std::function<bool(const QString &folder)>;
    static void setFolderShower(FolderShower shower);
    static bool showCopiedFolder(const QString &folder);

    // The queue file's entries: lines ended by CR LF, LF or a lone CR;
    // lines of one character or less are left out. The file is made empty
    // first when there is none; `why` says, naming the file, why it could
    // not be made or read (then it holds none), and is empty otherwise.
    static QStringList readQueue(const QString &file, QString *why = nullptr);
    static QStringList queueEntries(const QStringList &lines);

    // What Save & Close writes: the entries the window shows, less those
    // another program took out of the file since it was `loaded`, plus those
    // added to it since (another Quorvel queueing a drawing), at the end.
    static QStringList savedQueue(const QStringList &loaded, const QStringList &shown, const QStringList &now);

    // The drawings the window lists, top to bottom.
    QStringList entries() const;
    // Whether the entry clicked is being read, its preview not shown yet.
    bool isPreviewing() const;

    void Form_Load() override;

private:
    void build();
    // Names and wires the controls from the one table.
    void nameControls();

    // Handlers
    void previewCurrentEntry();
    void showEntryRead(const dwg::Details &read);
    void saveAndClose();
    void cancel();
    void removeSelected();
    void enableRemove();
    void resetQueue();
    void copyClicked();
    void showHelp();

    // The queue copy into `folder` (CartCopy's Ok): every entry copied,
    // asking before a file there is replaced; the folder shown; the closing
    // question reports what failed and offers to clear the list.
    void copyQueue(const QString &folder);

    QString queueFile() const;
    void clearPreview();

    dialogs::Host m_host;
    dwg::DetailsReader *m_details;    // the entry clicked, read off the window's thread
    QStringList m_loaded;             // the queue as the window read it
    QPointer<FolderPicker> m_picker;

    QGroupBox *queueFrame, *selectionFrame;
    DwgThumbnail *thumbnail;
    QPlainTextEdit *commentsBox;
    platform::ListBox *queueList;
    platform::Resizer *resizer;
    QPushButton *okButton, *cancelButton, *copyButton, *removeButton, *resetButton;
    QLabel *previewLabel, *commentsLabel, *logo;
};
