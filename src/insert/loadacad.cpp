#include "insert/loadacad.h"

#include "insert/logo.h"
#include "platform/animation.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "platform/services.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>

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

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 0, 1935, 1695));

    Label1 = new QLabel(QStringLiteral("Loading AutoCAD..."), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 210, 1695, 255));
    Label1->setFont(platform::verdana(8.25));

    Picture1 = new QFrame(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(480, 600, 855, 735));

    Animation1 = new platform::Animation(Picture1);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    Animation1->setGeometry(twipsRect(0, 0, 915, 735));

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

QString LoadAcad::clipPath()
{
    return platform::joinPath(platform::appPath(), QStringLiteral("Quorvel_Logo.avi"));
}

void LoadAcad::startClip()
{
    // A missing clip leaves the box empty; the start goes on regardless.
    Animation1->Open(clipPath());
    Animation1->setAutoPlay(true);
    Animation1->Play();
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
    // Let it paint before the thread waits for the CAD program.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

LoadingWindow::~LoadingWindow()
{
    platform::forms::unload<LoadAcad>();
}

} // namespace insert
