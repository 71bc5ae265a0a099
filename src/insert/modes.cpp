#include "insert/modes.h"

#include <algorithm>

namespace insert {

std::span<const ModeRow> modes() { return kModes; }

const ModeRow &modeRow(Mode mode) { return *std::ranges::find(kModes, mode, &ModeRow::mode); }

std::optional<Mode> storedMode(int value)
{
    const auto row = std::ranges::find(kModes, value, &ModeRow::stored);
    return row == std::ranges::end(kModes) ? std::nullopt : std::optional<Mode>(row->mode);
}

} // namespace insert
