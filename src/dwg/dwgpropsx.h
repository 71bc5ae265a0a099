#pragma once
// The drawing-properties object: load a drawing, then read its comments,
// keywords and custom properties. Every failure raises dwg::Error.
#include "dwg/dwg.h"

class DwgPropsX {
public:
    // Reads the properties of `path`; on failure nothing stays loaded.
    void LoadDwg(const QString &path);

    QString Comments() const;
    QString Keywords() const;
    // Custom property `index` as "name=value"; the first one is the
    // drawing's scale property when the drawing has one.
    QString PropertyText(int index) const;
    int PropertyCount() const;

    const dwg::Properties &properties() const;

private:
    void requireLoaded() const;

    QString m_path;
    dwg::Properties m_properties;
    bool m_loaded = false;
};
