/*
 * Keeps the properties of one drawing read by dwg::readProperties() and hands out single ones.
 * Every getter goes through requireLoaded(), so each one throws until a LoadDwg() has succeeded.
 */
#include "dwg/dwgpropsx.h"

#include <QDir>

void DwgPropsX::LoadDwg(const QString &path)
{
    // Cleared before the read, so a throw leaves the object unloaded instead of holding the
    // previous drawing.
    m_loaded = false;
    m_properties = {};
    m_properties = dwg::readProperties(path);
    m_path = path;
    m_loaded = true;
}

void DwgPropsX::requireLoaded() const
{
    if (!m_loaded)
        throw dwg::Error(QStringLiteral("No drawing is loaded"));
}

const dwg::Properties &DwgPropsX::properties() const
{
    requireLoaded();
    return m_properties;
}

QString DwgPropsX::Comments() const { return properties().comments; }

QString DwgPropsX::Keywords() const { return properties().keywords; }

int DwgPropsX::PropertyCount() const { return int(properties().custom.size()); }

QString DwgPropsX::PropertyText(int index) const
{
    const auto &custom = properties().custom;
    if (index < 0 || index >= custom.size())
        throw dwg::Error(QStringLiteral("%1: the drawing has no property %2")
                             .arg(QDir::toNativeSeparators(m_path)).arg(index));
    return custom[index].first + QLatin1Char('=') + custom[index].second;
}
