#include "insert/loadacad.h"

#include "pictures/logo.h"
#include "platform/animation.h"
#include "platform/controltable.h"
#include "platform/fonts.h"
#include "filecore/paths.h"
#include "platform/services.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>

using platform::twipsRect;

LoadAcad::LoadAcad()
{
    setObjectName(QStringLiteral("LoadAcad"));
    setWindowTitle(QStringLiteral("AutoCAD Load"));
    setWindowIcon(QIcon(images::logo(64)));
    // A fixed dialog frame without minimise or maximise, kept off the taskbar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(platform::twips(2175), platform::twips(1815));

    frame = new QGroupBox(this);
    frame->setGeometry(twipsRect(120, 0, 1935, 1695));
    loadingLabel = new QLabel(QStringLiteral("Loading AutoCAD..."), frame);
    loadingLabel->setGeometry(twipsRect(120, 210, 1695, 255));
    loadingLabel->setFont(platform::verdana(8.25));
    clipBox = new QFrame(frame);
    clipBox->setGeometry(twipsRect(480, 600, 855, 735));
    clip = new platform::Animation(clipBox);
    clip->setGeometry(twipsRect(0, 0, 915, 735));
    nameControls();
}

// The window's one table of controls: each control's designer name (its
// objectName, by which tests find it). The window has no handlers of its own.
void LoadAcad::nameControls()
{
    platform::nameAndWire(this, {
        {frame, "Frame1"},
        {loadingLabel, "Label1"},
        {clipBox, "Picture1"},
        {clip, "Animation1"},
    });
}

QString LoadAcad::clipPath()
{
    return platform::joinPath(platform::appPath(), QStringLiteral("Quorvel_Logo.avi"));
}

void LoadAcad::startClip()
{
    // A missing clip leaves the box empty; the start goes on regardless.
    clip->Open(clipPath());
    clip->setAutoPlay(true);
    clip->Play();
}

void LoadAcad::Form_Load()
{
    platform::SetAlwaysOnTop(this, true);
    startClip();
}

namespace insert {

LoadingWindow::LoadingWindow()
{
    // A fresh load starts the clip in Form_Load; only one loaded already is
    // started again, so the clip file is read once.
    const bool wasLoaded = platform::forms::find<LoadAcad>() != nullptr;
    LoadAcad *w = platform::forms::get<LoadAcad>();
    w->show();
    if (wasLoaded)
        w->startClip();
}

LoadingWindow::~LoadingWindow()
{
    platform::forms::unload<LoadAcad>();
}

} // namespace insert
