/*
 * Implements DWGPROPS and QSAVE over the properties kept with each open drawing. The properties
 * are read from the drawing's file the first time they are needed and edited in that copy
 * afterwards. The command asks for comments and then keywords. Saving writes the file only when
 * edits are pending, and marks the drawing saved either way.
 */
#include "drawingprops.h"

#include "mkdwg.h"
#include "model.h"

namespace cadhost {
namespace {

// The properties the drawing holds now: edited ones, else its file's.
dwg::Properties &propertiesOf(Drawing &d)
{
    if (!d.properties) {
        try {
            // A drawing without a path, or one whose file cannot be read, starts with empty
            // properties; later calls reuse this copy.
            d.properties = d.path.isEmpty() ? dwg::Properties{} : dwg::readProperties(d.path);
        } catch (const dwg::Error &) {
            d.properties = dwg::Properties{};
        }
    }
    return *d.properties;
}

class PropertiesCommand : public Command {
public:
    PropertiesCommand(Model &model, qint64 drawing) : m_model(model), m_drawing(drawing) {}

    Step begin() override
    {
        if (!m_model.drawing(m_drawing))
            return {State::Failed, QStringLiteral("No drawing is open.")};
        return {};
    }

    QString prompt() const override
    {
        Drawing *d = m_model.drawing(m_drawing);
        const dwg::Properties p = d ? propertiesOf(*d) : dwg::Properties{};
        // The current value is shown as the default that Enter keeps.
        return m_step == 0 ? QStringLiteral("Comments <%1>:").arg(p.comments) : QStringLiteral("Keywords <%1>:").arg(p.keywords);
    }

    Step take(const QString &answer) override
    {
        Drawing *d = m_model.drawing(m_drawing);
        if (!d)
            return {State::Failed, QStringLiteral("The drawing was closed.")};
        QString &field = m_step == 0 ? propertiesOf(*d).comments : propertiesOf(*d).keywords;
        if (answer == QLatin1String("."))
            field.clear();
        else if (!answer.isEmpty())
            field = answer;
        // Any non-empty answer marks the properties edited, even "." or the same value.
        d->propertiesEdited = d->propertiesEdited || !answer.isEmpty();
        // Step 0 asks for comments and step 1 for keywords; the second answer ends the command.
        if (++m_step < 2)
            return {};
        emit m_model.changed();
        return {State::Done, QStringLiteral("Drawing properties of %1 set.").arg(d->name)};
    }

private:
    Model &m_model;
    qint64 m_drawing;
    int m_step = 0;
};

} // namespace

std::unique_ptr<Command> makePropertiesCommand(Model &model, qint64 drawing)
{
    return std::make_unique<PropertiesCommand>(model, drawing);
}

QString saveDrawing(Model &model, qint64 drawingId)
{
    Drawing *d = model.drawing(drawingId);
    if (!d)
        return {};
    if (d->propertiesEdited && !d->path.isEmpty()) {
        mkdwg::Drawing out;
        try {
            out.preview = dwg::readPreview(d->path);
        } catch (const dwg::Error &) {
            // no preview (or none we can read): the saved drawing has none either
        }
        out.properties = propertiesOf(*d);
        try {
            mkdwg::write(d->path, out);
        } catch (const dwg::Error &e) {
            return QStringLiteral("%1 could not be saved: %2").arg(d->name, e.message());
        }
        // Cleared only after a successful write, so a failed save leaves the edits pending and
        // skips markSaved.
        d->propertiesEdited = false;
    }
    model.markSaved(drawingId);
    return QStringLiteral("%1 saved.").arg(d->name);
}

} // namespace cadhost
