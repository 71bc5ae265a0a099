/*
 * Runs the Filedia steps as a chain of CAD calls, each started from the answer to the one before
 * through cad::onAnswer on the given context. switchOff records the document and whether its value
 * was read. restore, closeOut and finish read that state and write back through the same document,
 * passing over any failure.
 */
#include "insert/filedia.h"

namespace insert {
namespace {

const QString kFiledia = QStringLiteral("Filedia");

// Once `call` is answered, or has failed, `next`.
void passOver(QFuture<QJsonValue> call, QObject *context, const Filedia::Done &next)
{
    // The answer's value and any error are both dropped, so the chain always goes on to `next`.
    cad::onAnswer(call, context, [next](const QJsonValue &) { next(); }, [next](const cad::Error &) { next(); });
}

} // namespace

void Filedia::switchOff(const cad::Document &doc, bool keepFiledia, QObject *context, Done done, Failed failed)
{
    m_doc = doc;
    // Cleared first, so that a value kept by an earlier switch is not written back when this read
    // fails.
    m_saved = false;
    // A failed call ends the switch with `failed`, or is passed over for `next`.
    const auto onFailure = [failed](const Done &next) {
        // With `failed` set, a failed call stops the chain there, and neither `next` nor `done`
        // runs.
        return [failed, next](const cad::Error &e) { failed ? failed(e) : next(); };
    };
    const auto call = [context, onFailure](QFuture<QJsonValue> f, const Done &next) {
        cad::onAnswer(f, context, [next](const QJsonValue &) { next(); }, onFailure(next));
    };
    // The lambdas capture `this`, so the Filedia must still exist when the CAD program answers.
    const Done switchOff = [this, call, done] { call(m_doc->SetVariableAsync(kFiledia, 0), done); };
    // Without `failed`, a failed read still goes on to set FILEDIA to 0, and m_saved stays false,
    // so restore and closeOut later do nothing.
    const Done keep = [this, context, switchOff, onFailure] {
        cad::onAnswer(
            m_doc->GetVariableAsync(QStringLiteral("filedia")), context,
            [this, switchOff](const QVariant &value) {
                m_value = value;
                m_saved = true;
                switchOff();
            },
            onFailure(switchOff));
    };
    // With keepFiledia the order is set 1, read, set 0, done; without it, read, set 0, done.
    if (keepFiledia)
        call(doc.SetVariableAsync(QStringLiteral("filedia"), 1), keep);
    else
        keep();
}

void Filedia::restore(QObject *context, Done done) const
{
    if (!m_saved)
        return done();
    passOver(m_doc->SetVariableAsync(kFiledia, m_value), context, done);
}

void Filedia::closeOut(bool keepFiledia, QObject *context, Done done) const
{
    if (!m_saved)
        return done();
    restore(context, [this, keepFiledia, context, done] {
        if (keepFiledia)
            passOver(m_doc->SetVariableAsync(kFiledia, 1), context, done);
        else
            done();
    });
}

void Filedia::finish(bool keepFiledia, bool beforeWindow, Done windowStep, QObject *context, Done done) const
{
    const Done rest = [this, keepFiledia, windowStep, context, done] {
        windowStep();
        closeOut(keepFiledia, context, done);
    };
    // With beforeWindow the kept value is written twice: once here before windowStep, and again
    // inside closeOut.
    if (beforeWindow)
        restore(context, rest);
    else
        rest();
}

} // namespace insert
