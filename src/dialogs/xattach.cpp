/*
 * Builds the fixed-layout Insert Xref dialog from twip coordinates, gives each control its
 * designer name and handler through one table, and keeps each group's enabled and white state in
 * step with its checkboxes. The constructor must run build, nameControls and wire in that order,
 * since the table and the connections need the widgets to exist. Form_Load then sets defaults,
 * reads the project settings, starts an asynchronous DIMSCALE reading and shows the handed
 * drawing; reopen repeats only the last step for a new hand-over. The drawing's size and preview
 * arrive later from a DetailsReader, and entries() snapshots the boxes for Insert.
 */
#include "dialogs/xattach.h"

#include "dialogs/appini.h"
#include "dialogs/folderpicker.h"
#include "dialogs/scaletable.h"
#include "dwg/detailsreader.h"
#include "dwg/dwgthumbnail.h"
#include "insert/blockcommand.h"
#include "insert/connectacad.h"
#include "platform/controltable.h"
#include "platform/dialogframe.h"
#include "platform/dialogkeys.h"
#include "platform/openover.h"
#include "platform/services.h"
#include "settings/settingsfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cmath>
#include <utility>

using platform::twipsRect;

namespace {

template <class W, class... A> W *place(QWidget *parent, int l, int t, int w, int h, A &&...args)
{
    // The widget is built from the given arguments followed by the parent, so the parent owns it
    // and later deletes it; the geometry is given in twips.
    auto *widget = new W(std::forward<A>(args)..., parent);
    widget->setGeometry(twipsRect(l, t, w, h));
    return widget;
}

QGroupBox *group(QWidget *parent, const char *caption, int l, int t, int w, int h)
{
    return place<QGroupBox>(parent, l, t, w, h, QString::fromUtf8(caption));
}

QLineEdit *box(QWidget *parent, const char *text, int l, int t, int w)
{
    // Every line edit is 285 twips high, 30 more than a label, so a box starts 15 twips above the
    // label beside it to stay centred on it.
    return place<QLineEdit>(parent, l, t, w, 285, QString::fromUtf8(text));
}

QLabel *label(QWidget *parent, const char *text, int l, int t, int w)
{
    return place<QLabel>(parent, l, t, w, 255, QString::fromUtf8(text));
}

// The "Prompt:" box of a group above its X, Y and Z rows.
QCheckBox *xyzGroup(QGroupBox *g, std::array<QLabel *, 3> &labels, std::array<QLineEdit *, 3> &boxes, const char *text)
{
    static const char *const kAxes[] = {"X:", "Y:", "Z:"};
    // Rows are 420 twips apart: Y's label sits at 1180 and its box at 1165, Z's at 1600 and 1585.
    for (std::size_t i = 0; i < 3; ++i) {
        labels[i] = label(g, kAxes[i], 120, 760 + 420 * int(i), 300);
        boxes[i] = box(g, text, 420, 745 + 420 * int(i), 960);
    }
    return place<QCheckBox>(g, 120, 300, 1300, 255, QStringLiteral("Prompt:"));
}

void setReadOnlyGrey(QLineEdit *e)
{
    e->setReadOnly(true);
    platform::setWhite(e, false);
}

template <class Boxes> void enableBoxes(const Boxes &boxes, bool on)
{
    for (QWidget *b : boxes) {
        b->setEnabled(on);
        // Only line edits and combo boxes change colour; a button or checkbox is just enabled or
        // disabled.
        if (qobject_cast<QLineEdit *>(b) || qobject_cast<QComboBox *>(b))
            platform::setWhite(b, on);
    }
}
// The template cannot deduce its type from a braced list of mixed widgets, so this overload fixes
// the type.
void enableBoxes(std::initializer_list<QWidget *> boxes, bool on) { enableBoxes<std::initializer_list<QWidget *>>(boxes, on); }

template <class Labels> void enableLabels(const Labels &labels, bool on)
{
    for (QLabel *l : labels)
        l->setEnabled(on);
}

// A file's size in KB, an exact half going to the even neighbour.
QString sizeText(qint64 bytes)
{
    // Example: 1536 bytes is 1.5 KB and 2560 bytes is 2.5 KB, and both come out as "2 KB"; an
    // empty file shows "0 KB".
    return QString::number(qint64(std::rint(double(bytes) / 1024.0))) + QStringLiteral(" KB");
}

// One reading of the active drawing's DIMSCALE into the drawing scale box,
// then `done`. A child of `context`, which takes it along when it goes: it
// holds the CAD program's connection until its answers are in, and lets it
// go with itself, never from within an answer.
class DimscaleReading : public QObject {
public:
    // As a QObject child of context, the reading is deleted along with it; m_box is a QPointer, so
    // a box destroyed before the answer arrives is simply not written.
    DimscaleReading(QObject *context, QLineEdit *box, std::function<void()> done)
        : QObject(context), m_box(box), m_done(std::move(done))
    {
    }

    void start(std::optional<cad::Application> session)
    {
        // A handed session is used at once; otherwise runningCad looks for one, and when none is
        // found the reading still ends through finish, so `done` runs.
        if (session)
            return read(*session);
        insert::runningCad(this, [this](std::optional<cad::Application> app) {
            if (!app)
                return finish();
            read(*app);
        });
    }

private:
    // No drawing open, or a call refused: the box stays empty, as without
    // a CAD program.
    void read(const cad::Application &app)
    {
        // The application and, next, the document are kept in members so they stay alive for the
        // callbacks that use them after read has returned.
        m_app = app;
        cad::onAnswer(
            m_app->ActiveDocumentAsync(), this,
            [this](const cad::Document &doc) {
                m_doc = doc;
                // The program is made visible first; DIMSCALE is asked only after it answers, and
                // a refusal ends the reading without a value.
                cad::onAnswer(
                    m_app->setVisibleAsync(true), this, [this](const QJsonValue &) { scale(); },
                    [this](const cad::Error &) { finish(); });
            },
            [this](const cad::Error &) { finish(); });
    }

    void scale()
    {
        cad::onAnswer(
            m_doc->GetVariableAsync(QStringLiteral("dimscale")), this,
            [this](const QVariant &v) {
                const double scale = v.toDouble();
                if (m_box)
                    m_box->setText(scale == 0 ? QStringLiteral("1") : cad::number(scale));
                finish();
            },
            [this](const cad::Error &) { finish(); });
    }

    void finish()
    {
        // Every path ends here once, whether on success, a refusal or no program, so `done` runs
        // once per reading; deleteLater leaves the deletion to the event loop.
        if (m_done)
            m_done();
        deleteLater();
    }

    QPointer<QLineEdit> m_box;
    std::function<void()> m_done;
    std::optional<cad::Application> m_app;
    std::optional<cad::Document> m_doc;
};

} // namespace

// Each dialog gets its own preview cache; the reader uses the host's jobs and before-read hook and
// is a child of the dialog.
Xattach::Xattach(Args args)
    : m_host(std::move(args.host)), m_drawing(std::move(args.drawing)), m_storedScale(std::move(args.storedScale)),
      m_session(std::move(args.session)), m_record(std::move(args.record)),
      m_details(new dwg::DetailsReader(*m_host.jobs, std::make_shared<dwg::PreviewCache>(), m_host.beforeDrawingRead, this))
{
    build();
    nameControls();
    wire();
}

void Xattach::build()
{
    setWindowTitle(QStringLiteral("Insert Xref"));
    // All sizes here are twips; the frame is fixed at 9585 by 4080.
    platform::fixedDialogFrame(this, 9585, 4080);

    drawingFrame = group(this, "Xref Drawing File", 60, 30, 6840, 3150);
    drawingLabel = label(drawingFrame, "Drawing:", 120, 300, 840);
    drawingBox = box(drawingFrame, "", 960, 285, 5760);
    autoScaleFrame = group(drawingFrame, "AutoScale", 120, 660, 2040, 2370);
    autoScaleBox = place<QCheckBox>(autoScaleFrame, 120, 300, 760, 255, QStringLiteral("ON"));
    factorBox = box(autoScaleFrame, "", 900, 285, 1020);
    presetLabel = label(autoScaleFrame, "Xref Scale:", 120, 720, 1800);
    presetBox = place<QComboBox>(autoScaleFrame, 120, 960, 1800, 330);
    drawingScaleLabel = label(autoScaleFrame, "Drawing Scale:", 120, 1440, 1800);
    drawingScaleBox = box(autoScaleFrame, "", 120, 1680, 1800);
    insertionFrame = group(drawingFrame, "Insertion", 2220, 660, 1500, 2370);
    promptPointBox = xyzGroup(insertionFrame, pointLabels, pointBoxes, "0.00");
    scaleFrame = group(drawingFrame, "Scale", 3780, 660, 1500, 2370);
    promptScaleBox = xyzGroup(scaleFrame, scaleLabels, scaleBoxes, "1.00");
    rotationFrame = group(drawingFrame, "Rotation", 5340, 660, 1410, 1230);
    promptRotationBox = place<QCheckBox>(rotationFrame, 120, 300, 1200, 255, QStringLiteral("Prompt:"));
    angleLabel = label(rotationFrame, "Angle:", 120, 760, 560);
    angleBox = box(rotationFrame, "0.00", 680, 745, 620);
    typeFrame = group(drawingFrame, "Xref Type", 5340, 1950, 1410, 1080);
    attachOption = place<QRadioButton>(typeFrame, 120, 300, 1200, 255, QStringLiteral("&Attach"));
    overlayOption = place<QRadioButton>(typeFrame, 120, 660, 1200, 255, QStringLiteral("&Overlay"));
    projectFrame = group(this, "", 60, 3210, 6840, 810);
    projectCopyBox = place<QCheckBox>(projectFrame, 120, 90, 6600, 270,
                                      QStringLiteral("Copy Xref to Project Folder, then Xref from Project Folder"));
    browseButton = place<QPushButton>(projectFrame, 120, 390, 1050, 360, QStringLiteral("&Browse..."));
    projectFolderBox = box(projectFrame, "", 1260, 420, 5460);
    previewFrame = group(this, "Preview", 6960, 30, 2565, 3990);
    // The size's caption has a row of its own above its box: beside the box
    // it needs more than the column's width and ran into it.
    thumbnail = place<DwgThumbnail>(previewFrame, 120, 270, 2325, 1500);
    sizeLabel = label(previewFrame, "Drawing File Size:", 120, 1830, 2325);
    sizeBox = box(previewFrame, "Text12", 120, 2100, 2325);
    commandFrame = group(previewFrame, "Command", 120, 2490, 2325, 1380);
    insertButton = place<QPushButton>(commandFrame, 120, 330, 1000, 900, QStringLiteral("&Insert"));
    cancelButton = place<QPushButton>(commandFrame, 1200, 330, 1000, 900, QStringLiteral("&Cancel"));

    QFont small = projectFolderBox->font();
    small.setPixelSize(9);
    projectFolderBox->setFont(small);
    promptPointBox->setChecked(true);
    attachOption->setChecked(true);
    // Items are added in table order, so a combo index equals a scaleTable index, which
    // presetPicked and presetScale rely on.
    for (const auto &p : dialogs::scaleTable())
        presetBox->addItem(QString::fromUtf8(p.entry));
    // The box is editable so its text can read "Custom" or a preset without a selected index.
    // NoInsert keeps typed text out of the list, and index -1 with empty text starts the box
    // blank.
    presetBox->setEditable(true);
    presetBox->setInsertPolicy(QComboBox::NoInsert);
    presetBox->setCurrentIndex(-1);
    presetBox->setEditText({});
    setReadOnlyGrey(drawingBox);
    setReadOnlyGrey(drawingScaleBox);
    setReadOnlyGrey(sizeBox);
    // Unlike the grey boxes above it, the factor box stays editable; only its background is set.
    platform::setWhite(factorBox, false);
    insertButton->setDefault(true);
    insertButton->setAutoDefault(true);
}

void Xattach::nameControls()
{
    // A box reacts to every real change of its value, the code's too.
    platform::nameAndWire(this, {
        {this, "Xattach"},
        {drawingFrame, "Frame1"}, {drawingLabel, "Label1"}, {drawingBox, "Text1"},
        {insertionFrame, "Frame4"},
        {promptPointBox, "Check1", &QCheckBox::stateChanged, &Xattach::promptPointToggled},   // Check1_Click
        {pointLabels[0], "Label2"}, {pointBoxes[0], "Text2"},
        {pointLabels[1], "Label4"}, {pointBoxes[1], "Text3"},
        {pointLabels[2], "Label3"}, {pointBoxes[2], "Text4"},
        {scaleFrame, "Frame5"}, {promptScaleBox, "Check2"},
        {scaleLabels[0], "Label5"}, {scaleBoxes[0], "Text5"},
        {scaleLabels[1], "Label7"}, {scaleBoxes[1], "Text6"},
        {scaleLabels[2], "Label6"}, {scaleBoxes[2], "Text7"},
        {rotationFrame, "Frame6"},
        {promptRotationBox, "Check3", &QCheckBox::stateChanged, &Xattach::promptRotationToggled},   // Check3_Click
        {angleLabel, "Label9"}, {angleBox, "Text10"},
        {typeFrame, "Frame3"}, {attachOption, "Option1"}, {overlayOption, "Option2"},
        {autoScaleFrame, "Frame7"},
        {autoScaleBox, "Check4", &QCheckBox::stateChanged, &Xattach::autoScaleToggled},   // Check4_Click
        {factorBox, "Text11"},                      // Text11_KeyUp: factorTyped (wire())
        {presetLabel, "Label8"},
        // Combo1_Click; Combo1_KeyDown/KeyUp: eventFilter (wire())
        {presetBox, "Combo1", &QComboBox::activated, &Xattach::presetPicked},
        {drawingScaleLabel, "Label10"}, {drawingScaleBox, "Text9"},
        {projectFrame, "Frame2"},
        {projectCopyBox, "Check5", &QCheckBox::stateChanged, &Xattach::projectCopyToggled},   // Check5_Click
        {browseButton, "Command1", &Xattach::browseProjectFolder},   // Command1_Click
        {projectFolderBox, "Text8"},
        {previewFrame, "Frame9"}, {thumbnail, "DwgThumbnail1"}, {sizeLabel, "Label11"}, {sizeBox, "Text12"},
        {commandFrame, "Frame8"},
        {insertButton, "Command3", &Xattach::insertClicked},   // Command3_Click
        {cancelButton, "Command2", &Xattach::cancel},          // Command2_Click
    });
}

// What the table cannot say: Enter and Esc, and the keys of the scale boxes.
void Xattach::wire()
{
    new platform::DialogKeys(this, insertButton, cancelButton);
    // Both the combo and its line edit are filtered, because keys typed into an editable combo
    // reach the line edit.
    presetBox->installEventFilter(this);
    presetBox->lineEdit()->installEventFilter(this);
    // The factor box is filtered for its key releases, which mark the preset as Custom.
    factorBox->installEventFilter(this);
    connect(m_details, &dwg::DetailsReader::detailsRead, this, &Xattach::showDrawingRead);
    // The typed boxes start enabled and white although the insertion's
    // "Prompt:" starts ticked: a group follows its "Prompt:" box only from
    // the box's first change on.
}

void Xattach::reopen(Args args)
{
    // The before-read hook switches to the new host's; m_session and the drawing scale box keep
    // what the load gave them.
    m_host = std::move(args.host);
    m_details->setBeforeRead(m_host.beforeDrawingRead);
    m_drawing = std::move(args.drawing);
    m_storedScale = std::move(args.storedScale);
    m_record = std::move(args.record);
    showHandedDrawing();
}

void Xattach::showHandedDrawing()
{
    presetScale(m_storedScale);
    showDrawing(m_drawing);
}

void Xattach::Form_Load()
{
    // These defaults apply only while the factor box is still empty; showHandedDrawing below sets
    // the preset and factor again from the stored scale.
    if (factorBox->text().isEmpty()) {
        presetBox->setEditText(QStringLiteral("Full"));
        factorBox->setText(QStringLiteral("1"));
    }
    platform::SetAlwaysOnTop(this, true);
    loadProjectControls();
    // The dialog is the reading's context and nothing waits on it, so the box fills whenever the
    // program answers.
    readDimscale(this, {});
    showHandedDrawing();
}

void Xattach::loadProjectControls()
{
    const platform::AppValues app = platform::AppSettings(dialogs::appIni()).read();
    // A projectFolder of 0 disables the whole project row; a projectFolder of 1 together with a
    // forceCopy of 1 makes the copy compulsory.
    const int projectFolder = app.projectFolder;
    const int forceCopy = app.forceCopy;
    m_projectOffered = projectFolder != 0;
    enableBoxes({projectCopyBox, browseButton, projectFolderBox}, m_projectOffered);
    if (projectFolder == 1 && forceCopy == 1) {
        // The copy is compulsory: checked, and the user's own choice is not read.
        projectCopyBox->setChecked(true);
        projectCopyBox->setEnabled(false);
        enableBoxes({browseButton, projectFolderBox}, true);
    } else {
        const int projectCopy = m_host.userSettings().projectCopy();
        // A stored value other than 0 or 1 leaves the checkbox as it is.
        if (projectCopy == 1 || projectCopy == 0)
            projectCopyBox->setChecked(projectCopy == 1);
    }
    projectFolderBox->setText(m_host.userSettings().projectPath());
    // Browse stays off while the copy is unticked, even where the project copy is offered.
    if (!projectCopyBox->isChecked())
        browseButton->setEnabled(false);
}

// The size and the preview follow once the drawing is read, off the
// window's thread; the dialog is usable meanwhile.
void Xattach::showDrawing(const QString &path)
{
    drawingBox->setText(path);
    dwg::DetailsRequest request = dwg::thumbnailRequest(*thumbnail, path);
    request.properties = false;
    m_details->read(request);
}

bool Xattach::isReadingDrawing() const
{
    return m_details->pending().has_value();
}

void Xattach::showDrawingRead(const dwg::Details &read)
{
    // When the path is not a file, the size box keeps its previous text.
    if (read.isFile)
        sizeBox->setText(sizeText(read.size));
    // An unreadable drawing leaves the preview empty.
    dwg::showThumbnail(*thumbnail, read);
}

// std::exchange hands the stored session over once and leaves nullopt, so every later reading
// looks for a running program afresh.
void Xattach::readDimscale(QObject *context, std::function<void()> done)
{
    // The insertion that opened the dialog has reached the CAD program
    // already; a later reading (Insert after a start) finds it afresh.
    (new DimscaleReading(context, drawingScaleBox, std::move(done)))->start(std::exchange(m_session, std::nullopt));
}

// Example: "1:50" goes into the factor box and selects preset 22; if parseNumber rejects it, the
// factor becomes "50", and AutoScale is ticked. Text that matches no token stays as typed, with
// AutoScale ticked. Empty text falls back to Full and 1 without ticking AutoScale.
void Xattach::presetScale(const QString &storedScale)
{
    factorBox->setText(storedScale);
    const int preset = dialogs::presetForStoredScale(storedScale);
    if (preset >= 0) {
        presetBox->setEditText(presetBox->itemText(preset));
        // A stored scale that is not a number takes its preset's factor.
        if (!insert::parseNumber(storedScale))
            factorBox->setText(dialogs::factorText(preset));
    }
    if (!factorBox->text().isEmpty()) {
        autoScaleBox->setChecked(true);
    } else {
        presetBox->setEditText(QStringLiteral("Full"));
        factorBox->setText(QStringLiteral("1"));
    }
}

void Xattach::promptPointToggled()
{
    // A ticked Prompt disables and greys the X, Y and Z boxes and their labels; unticked, it
    // enables them again.
    const bool prompt = promptPointBox->isChecked();
    enableBoxes(pointBoxes, !prompt);
    enableLabels(pointLabels, !prompt);
}

void Xattach::promptRotationToggled() { enableBoxes({angleBox}, !promptRotationBox->isChecked()); }

void Xattach::autoScaleToggled()
{
    const bool on = autoScaleBox->isChecked();
    // AutoScale replaces the manual scale: the Scale group and its Prompt are disabled and the
    // Prompt unticked, while the preset list is enabled; the choice is saved on every change.
    scaleFrame->setEnabled(!on);
    promptScaleBox->setEnabled(!on);
    if (on)
        promptScaleBox->setChecked(false);
    enableBoxes(scaleBoxes, !on);
    enableLabels(scaleLabels, !on);
    presetLabel->setEnabled(on);
    enableBoxes({presetBox}, on);
    m_host.userSettings().setAutoScale(on);
}

void Xattach::projectCopyToggled()
{
    const bool on = projectCopyBox->isChecked();
    // A checked box that is also disabled is the compulsory copy, so nothing is re-enabled or
    // saved.
    if (on && !projectCopyBox->isEnabled())
        return;
    enableBoxes({browseButton, projectFolderBox}, on);
    m_host.userSettings().setProjectCopy(on);
}

void Xattach::presetPicked(int index)
{
    // A negative index is stopped here, since factorText would throw on it. Example: picking
    // 1/4"=1' (index 8) puts "48" in the factor box, ticks AutoScale and saves index 8 with "48".
    if (index < 0)
        return;
    factorBox->setText(dialogs::factorText(index));
    autoScaleBox->setChecked(true);
    m_host.userSettings().setScalePreset(index, factorBox->text());
}

// Any key release marks the preset as Custom, arrow keys included, even when the text has not
// changed.
void Xattach::factorTyped() { presetBox->setEditText(QStringLiteral("Custom")); }

bool Xattach::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    // The factor box's key release is handled but not consumed, so it still reaches the base
    // filter below.
    if (watched == factorBox && type == QEvent::KeyRelease)
        factorTyped();
    // The scale box takes no keystrokes: a preset is picked with the mouse.
    // Ignored, the keys go on to the dialog, where Enter and Esc press its buttons.
    if (key && (watched == presetBox || watched == presetBox->lineEdit())) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Tab and Backtab pass through so that focus can still leave the combo.
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab)
            return false;
        // Returning true keeps the key from the combo, while ignore() leaves it unaccepted, so Qt
        // passes it on to the parent widgets.
        event->ignore();
        return true;
    }
    return platform::Form::eventFilter(watched, event);
}

// The picker opens where the last copy went, in the dialog's place; the
// dialog comes back when it closes, with the folder chosen in its box.
void Xattach::browseProjectFolder()
{
    // The picker gets the host's help through showHelp, and the chosen folder comes back through
    // projectFolderChosen.
    FolderPicker *picker = FolderPicker::open(FolderUse::XrefCopy, this, &Xattach::projectFolderChosen,
                                              &Xattach::showHelp);
    platform::openOver(this, picker, {platform::Cover::Hide});
}

void Xattach::projectFolderChosen(const QString &folder) { projectFolderBox->setText(folder); }

void Xattach::showHelp() { m_host.help(); }

void Xattach::cancel() { platform::forms::unload(this); }

dialogs::XrefEntries Xattach::entries() const
{
    dialogs::XrefEntries e;
    e.attach = attachOption->isChecked();
    e.promptPoint = promptPointBox->isChecked();
    e.promptScale = promptScaleBox->isChecked();
    e.promptRotation = promptRotationBox->isChecked();
    e.x = pointBoxes[0]->text();
    e.y = pointBoxes[1]->text();
    e.z = pointBoxes[2]->text();
    e.scaleX = scaleBoxes[0]->text();
    e.scaleY = scaleBoxes[1]->text();
    e.scaleZ = scaleBoxes[2]->text();
    e.angle = angleBox->text();
    e.autoScale = autoScaleBox->isChecked();
    // The drawing scale may still be empty if DIMSCALE has not been read yet; with AutoScale on,
    // Insert reads it again before starting.
    e.drawingScale = drawingScaleBox->text();
    // The xref scale is the factor box's text, not the preset list's.
    e.xrefScale = factorBox->text();
    return e;
}
