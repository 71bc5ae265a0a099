#pragma once
// Has the CAD program edit a drawing's stored properties: finds it (or,
// with the user's consent, starts it), opens the drawing there, runs the
// properties command and then the save command, each only once the CAD
// program is idle, and closes the drawing again only after both have
// finished and only when this edit opened it. The window that asked makes
// way while the CAD program has the drawing, and is back on screen when
// the edit ends, however it ends.
//
// The user takes their time in the properties dialog: the edit waits for
// the CAD program to be idle by a timer that asks it again, the window's
// event loop going on meanwhile, and tells its end by a signal.
#include "cad/cad.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QWidget;

namespace platform {
class MakingWay;
}

namespace libedit {

enum class PropertiesEdit {
    NotStarted,   // the user declined, or the CAD program could not be started (said so)
    Refused,      // the drawing could not be opened, the CAD program was busy or refused a command: said so
    Interrupted,  // the CAD program went away before the commands finished: not said yet
    Done,
};

class PropertiesEditRun : public QObject {
    Q_OBJECT
public:
    // The edit of `drawing`, asked for by `window`.
    PropertiesEditRun(const QString &drawing, QWidget *window, QObject *parent = nullptr);
    ~PropertiesEditRun() override;

    // Reaches the CAD program, opens the drawing there and sends the
    // properties command. ended() tells the end, perhaps before this returns.
    void start();

signals:
    // The window is back on screen.
    void ended(libedit::PropertiesEdit edit);

private:
    enum class Step { Properties, Save };
    // Sends the next command once the CAD program is idle; asks again a
    // little later while it is not.
    void advance();
    // A command the CAD program failed: its going away, or a refusal, told.
    PropertiesEdit commandFailed(const cad::Error &e) const;
    void finish(PropertiesEdit edit);

    QString m_drawing;
    QWidget *m_window;
    std::unique_ptr<platform::MakingWay> m_way;
    std::optional<cad::Application> m_app;
    std::optional<cad::Document> m_doc;
    bool m_startedHere = false;
    bool m_wasOpen = false;
    Step m_step = Step::Properties;
    QTimer m_idleCheck;
};

} // namespace libedit
