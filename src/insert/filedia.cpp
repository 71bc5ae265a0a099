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

} // namespace insert
