#pragma once
// Xattach, "Insert Xref": attaches or overlays one drawing as an external
// reference in the running CAD program, typed or prompted insertion point,
// scale and rotation, an AutoScale factor, and an optional copy into the
// project folder first. Opened by the xref hand-over of the main window or
// the search window, which gives the screen back as the dialog closes.
//
// Each control's objectName is its designer name, set from the one table
// in xattach.cpp.
#include "cad/cad.h"
#include "dialogs/host.h"
#include "dialogs/xrefcommand.h"
#include "platform/forms.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class DwgThumbnail;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dialogs {
class CadRun;
}
namespace dwg {
class DetailsReader;
struct Details;
}

class Xattach : public platform::Form {
    Q_OBJECT
public:
    // What an opener hands the dialog, at its load or when it is open
    // already.
    struct Args {
        dialogs::Host host;
        QString drawing;
        QString storedScale;   // the drawing's stored scale text, empty when it has none
        // The CAD session of the insertion that opens the dialog, if any:
        // the load reads the drawing scale through it.
        std::optional<cad::Application> session = {};
        // Records the insertion that opens the dialog once the CAD program
        // has taken the attach; none: nothing is recorded.
        std::function<void()> record = {};
    };

    // The load reads the settings and the drawing scale, then shows the
    // drawing, its scale preset and AutoScale from the stored scale text.
    explicit Xattach(Args args);
    // An open dialog opened again works for the host it is handed now, on
    // the drawing and stored scale handed with it.
    void reopen(Args args);

    void Form_Load() override;
    // Whether the drawing handed over is being read, its size and preview
    // not shown yet.
    bool isReadingDrawing() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    // Names and wires the controls from the one table; wire() the rest.
    void nameControls();
    void wire();

    // Handlers
    void promptPointToggled();
    void promptRotationToggled();
    void autoScaleToggled();
    void projectCopyToggled();
    void presetPicked(int index);
    void factorTyped();
    void browseProjectFolder();
    void projectFolderChosen(const QString &folder);
    void showHelp();
    void cancel();
    void insertClicked();

    // What Insert acts on: the dialog's entries as the button was pressed.
    struct Press {
        dialogs::XrefEntries entries;
        QString drawing;
        QString projectFolder;
        bool copying = false;   // into the project folder first
        std::function<void()> record;   // the insertion's record, once attached
    };

    // The drawing handed over, its scale preset and AutoScale.
    void showHandedDrawing();
    void loadProjectControls();
    // The active drawing's DIMSCALE into the drawing scale box, then
    // `done`; the answers are taken while `context` lives.
    void readDimscale(QObject *context, std::function<void()> done);
    // The preset and AutoScale from a stored scale text (the hand-over).
    void presetScale(const QString &storedScale);
    // Path box, size and thumbnail for `path`.
    void showDrawing(const QString &path);
    void showDrawingRead(const dwg::Details &read);
    dialogs::XrefEntries entries() const;
    // The entries checked and the run started, then the copy and the command.
    void startRun(dialogs::CadRun *run, const Press &press);
    // The copy into the project folder, then `copied` with the file to attach.
    void copyToProject(dialogs::CadRun *run, const Press &press, std::function<void(const QString &path)> copied);

    dialogs::Host m_host;
    // The drawing and stored scale handed over, shown by the load or reopen.
    QString m_drawing, m_storedScale;
    // The opener's CAD session, until the load's scale reading has used it.
    std::optional<cad::Application> m_session;
    // The record of the insertion that opened the dialog.
    std::function<void()> m_record;
    // Whether the installation offers the project copy at all.
    bool m_projectOffered = false;
    dwg::DetailsReader *m_details;   // the drawing shown, read off the window's thread

    QGroupBox *drawingFrame, *autoScaleFrame, *insertionFrame, *scaleFrame, *rotationFrame, *typeFrame,
        *projectFrame, *previewFrame, *commandFrame;
    QLabel *drawingLabel, *presetLabel, *drawingScaleLabel, *angleLabel, *sizeLabel;
    std::array<QLabel *, 3> pointLabels, scaleLabels;       // X, Y, Z
    QLineEdit *drawingBox, *factorBox, *drawingScaleBox, *angleBox, *projectFolderBox, *sizeBox;
    std::array<QLineEdit *, 3> pointBoxes, scaleBoxes;      // X, Y, Z
    QCheckBox *autoScaleBox, *promptPointBox, *promptScaleBox, *promptRotationBox, *projectCopyBox;
    QRadioButton *attachOption, *overlayOption;
    QComboBox *presetBox;
    QPushButton *browseButton, *insertButton, *cancelButton;
    DwgThumbnail *thumbnail;
};
