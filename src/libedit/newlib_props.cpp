// "&Edit": the drawing's stored properties, edited in the CAD program, then
// read afresh into the boxes.
#include "libedit/newlib.h"

#include "libedit/drawingpreview.h"
#include "libedit/propertiesedit.h"
#include "libedit/pathlist.h"
#include "platform/messagebox.h"
#include "platform/services.h"

void Newlib::editProperties()
{
    const QString drawing = drawingList->path(drawingList->currentRow());
    if (drawing.isEmpty()) {
        platform::SetAlwaysOnTop(this, false);
        platform::MessageBox(QStringLiteral("Please Select a Drawing File"), platform::vbInformation,
                             QStringLiteral("No File Selected"));
    } else {
        libedit::editPropertiesInCad(drawing, this);
    }
    m_preview->showProperties(drawing, drawing);
    m_links.applyPin(this);
}
