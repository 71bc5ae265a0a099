#include "insert/filedia.h"

namespace insert {
namespace {

const QString kFiledia = QStringLiteral("Filedia");

// Runs one call; a failure is passed over or goes on to the caller.
template <typename Call> void attempt(Filedia::OnFailure onFailure, Call call)
{
    try {
        call();
    } catch (const cad::Error &) {
        if (onFailure == Filedia::OnFailure::Throw)
            throw;
    }
}

// Once `call` is answered, or has failed, `next`.
void passOver(QFuture<QJsonValue> call, QObject *context, const Filedia::Done &next)
{
    cad::onAnswer(call, context, [next](const QJsonValue &) { next(); }, [next](const cad::Error &) { next(); });
}

} // namespace

void Filedia::switchOff(const cad::Document &doc, bool keepFiledia, OnFailure onFailure)
{
    m_doc = doc;
    m_saved = false;
    if (keepFiledia)
        attempt(onFailure, [&] { doc.SetVariable(QStringLiteral("filedia"), 1); });
    attempt(onFailure, [&] {
        m_value = doc.GetVariable(QStringLiteral("filedia"));
        m_saved = true;
    });
    attempt(onFailure, [&] { doc.SetVariable(kFiledia, 0); });
}

void Filedia::restore() const
{
    if (!m_saved)
        return;
    attempt(OnFailure::PassOver, [&] { m_doc->SetVariable(kFiledia, m_value); });
}

void Filedia::closeOut(bool keepFiledia) const
{
    if (!m_saved)
        return;
    restore();
    if (keepFiledia)
        attempt(OnFailure::PassOver, [&] { m_doc->SetVariable(kFiledia, 1); });
}

void Filedia::finish(bool keepFiledia, bool beforeWindow, const std::function<void()> &windowStep) const
{
    if (beforeWindow)
        restore();
    windowStep();
    closeOut(keepFiledia);
}

void Filedia::switchOff(const cad::Document &doc, bool keepFiledia, QObject *context, Done done)
{
    m_doc = doc;
    m_saved = false;
    const Done switchOff = [this, context, done] { passOver(m_doc->SetVariableAsync(kFiledia, 0), context, done); };
    const Done keep = [this, context, switchOff] {
        cad::onAnswer(
            m_doc->GetVariableAsync(QStringLiteral("filedia")), context,
            [this, switchOff](const QVariant &value) {
                m_value = value;
                m_saved = true;
                switchOff();
            },
            [switchOff](const cad::Error &) { switchOff(); });
    };
    if (keepFiledia)
        passOver(doc.SetVariableAsync(QStringLiteral("filedia"), 1), context, keep);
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
    if (beforeWindow)
        restore(context, rest);
    else
        rest();
}

} // namespace insert
