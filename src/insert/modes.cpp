/*
 * Looks modes up in the kModes table, by Mode value and by the number the settings store. A Mode
 * without a row ends the program through qFatal, while an unknown stored number gives none.
 */
#include "insert/modes.h"

#include <QtGlobal>

#include <algorithm>

namespace insert {

std::span<const ModeRow> modes() { return kModes; }

const ModeRow &modeRow(Mode mode)
{
    const auto row = std::ranges::find(kModes, mode, &ModeRow::mode);
    if (row == std::ranges::end(kModes))
        qFatal("insert::modeRow: %d names no insert mode", int(mode));
    return *row;
}

std::optional<Mode> storedMode(int value)
{
    const auto row = std::ranges::find(kModes, value, &ModeRow::stored);
    return row == std::ranges::end(kModes) ? std::nullopt : std::optional<Mode>(row->mode);
}

} // namespace insert
