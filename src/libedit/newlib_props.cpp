// "&Edit": the drawing's stored properties, edited in the CAD program, then
// read afresh into the boxes.
#include "libedit/newlib.h"

#include "dwg/detailsreader.h"
#include "libedit/drawingpreview.h"
#include "libedit/propertiesedit.h"
#include "libedit/pathlist.h"
#include "platform/messagebox.h"
#include "platform/services.h"

void Newlib::editProperties()
{
    // One edit at a time: a press while one is under way asks for nothing.
    if (m_propertiesEdit)
        return;
    const QString drawing = drawingList->path(drawingList->currentRow());
    if (drawing.isEmpty()) {
        platform::SetAlwaysOnTop(this, false);
        platform::MessageBox(QStringLiteral("Please Select a Drawing File"), platform::vbInformation,
                             QStringLiteral("No File Selected"));
        propertiesEdited(drawing, libedit::PropertiesEdit::NotStarted);
        return;
    }
    m_propertiesEdit = new libedit::PropertiesEditRun(drawing, this, this);
    connect(m_propertiesEdit, &libedit::PropertiesEditRun::ended, this, [this, drawing](libedit::PropertiesEdit edit) {
        m_propertiesEdit->deleteLater();
        m_propertiesEdit = nullptr;
        propertiesEdited(drawing, edit);
    });
    m_propertiesEdit->start();
}

void Newlib::propertiesEdited(const QString &drawing, libedit::PropertiesEdit edit)
{
    // The boxes show what the drawing holds now, once it is read.
    m_preview->read(drawing, [this, drawing](const dwg::Details &read) { m_preview->showProperties(read, drawing); },
                    true);
    // An edit the CAD program cut
    // short is told here, beside them; every other end was told as it
    // happened (a refusal, a failed start) or was the user's (declined).
    if (edit == libedit::PropertiesEdit::Interrupted) {
        platform::SetAlwaysOnTop(this, false);
        platform::MessageBox(QStringLiteral("AutoCAD closed before the properties of %1 were saved.\r\n"
                                            "The comments and keywords shown are those the drawing holds.")
                                 .arg(drawing),
                             platform::vbOKOnly | platform::vbExclamation, QStringLiteral("AutoCAD Not Loaded"));
    }
    m_links.applyPin(this);
}
