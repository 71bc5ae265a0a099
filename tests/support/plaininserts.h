#pragma once
// Insertions a test can check from what they leave: a headless CAD program
// that answers the point and text prompts of `inserts` insertions, and the
// main window inserting plainly (no name check, the activity log in the
// test's scratch folder, no AutoScale, no Explode, scale 1).
#include "appenv.h"
#include "cad_host.h"
#include "controls.h"

#include "app/quorvel.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>

inline bool startAnswering(cadtest::CadHost &host, int inserts)
{
    QJsonArray input;
    for (int i = 0; i < inserts; ++i)
        input << cadtest::point(i, 0, 0) << cadtest::text({});
    host.script()["input"] = input;
    return host.start();
}

inline void insertPlainly(Quorvel *q, const AppEnv &env)
{
    insert::Options &o = q->insertOptions();
    o.nameCheck = false;
    o.writeLog = true;
    o.logFile = env.tempDir() + QStringLiteral("/log.csv");
    child<QCheckBox>(q, "Check1")->setChecked(false);
    child<QCheckBox>(q, "Check4")->setChecked(false);
    child<QLineEdit>(q, "x")->setText(QStringLiteral("1"));
}
