/*
 * Reads a drawing's first custom property as its stored scale, turning any std::exception from
 * loading into an error text.
 */
#include "insert/storedscale.h"

#include "dwg/dwgpropsx.h"

namespace insert {

StoredScale readStoredScale(const QString &path)
{
    try {
        DwgPropsX props;
        props.LoadDwg(path);
        return {props.PropertyCount() > 0 ? props.PropertyText(0) : QString(), {}};
    } catch (const std::exception &e) {
        return {{}, QString::fromUtf8(e.what())};
    }
}

} // namespace insert
