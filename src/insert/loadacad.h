#pragma once
// LoadAcad: the small window put up while the CAD program is being started,
// "Loading AutoCAD..." above the animated logo clip. Loading it pins it on
// top and starts the clip; the connection steps show and unload it. Its
// controls carry their designer names as objectName (nameControls()).
#include "platform/forms.h"

class QGroupBox;
class QLabel;
class QFrame;
namespace platform {
class Animation;
}

class LoadAcad : public platform::Form {
    Q_OBJECT
public:
    LoadAcad();
    void Form_Load() override;

    // The clip: the application folder's "Quorvel_Logo.avi".
    static QString clipPath();
    // Opens the clip, switches auto-play on and plays it, as the load does.
    void startClip();

private:
    void nameControls();

    QGroupBox *frame = nullptr;
    QLabel *loadingLabel = nullptr;   // "Loading AutoCAD..."
    QFrame *clipBox = nullptr;
    platform::Animation *clip = nullptr;
};

namespace insert {

// While it lives the loading window is loaded, shown and its clip running;
// it unloads the window when it goes (a window already closed by the user
// is left alone).
class LoadingWindow {
public:
    LoadingWindow();
    ~LoadingWindow();
    LoadingWindow(const LoadingWindow &) = delete;
    LoadingWindow &operator=(const LoadingWindow &) = delete;
};

} // namespace insert
