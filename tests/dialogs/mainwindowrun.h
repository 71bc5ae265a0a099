#pragma once
// The real main window, started afresh for each test case, with the
// stand-in CAD program at hand (started by the cases that need it) and
// scripted message boxes. A test class derives from it and calls start()
// from init() and stop() from cleanup().
#include "../support/appenv.h"
#include "../support/cad_host.h"
#include "app/quorvel.h"
#include "platform/messagebox.h"

#include <memory>

struct MainWindowRun {
    std::unique_ptr<AppEnv> env;
    std::unique_ptr<cadtest::CadHost> host;
    std::unique_ptr<platform::ScriptedDialogs> boxes;
    Quorvel *q = nullptr;

    void start()
    {
        env = std::make_unique<AppEnv>();
        host = std::make_unique<cadtest::CadHost>();
        boxes = std::make_unique<platform::ScriptedDialogs>();
        q = env->startMain();
    }
    void stop()
    {
        boxes.reset();
        host.reset();
        env.reset();
    }
};
