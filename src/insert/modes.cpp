#include "insert/modes.h"

#include <algorithm>
#include <array>

namespace insert {
namespace {

constexpr Takes kAll{true, true, true};
constexpr Takes kNone{};

// One row a mode, in the order of their stored numbers.
constexpr std::array<ModeRow, 4> kModes{{
    {Mode::Block, 0, kAll, true, false, StoredScaleUse::WithAutoScale, &blockStep, "Insert as Block",
     {"Option1", "As Block", nullptr, {1080, 540, 1815, 195}}, "&Insert", "Insert as Block", 18, 15, 16,
     {"Option2", "Block Insert", nullptr, {120, 720, 1605, 375}}, "_Insert", 2},
    {Mode::Xref, 1, kNone, true, true, StoredScaleUse::Always, nullptr, "Insert as Xref",
     {"Option2", "As Xref", nullptr, {1080, 780, 1815, 195}}, "&Xref", "Insert Drawing as Xref", 17, 19, 20,
     {"Option1", "Xref Insert", nullptr, {120, 180, 1500, 195}}, "_Insert", 2},
    {Mode::Open, 2, kNone, true, true, StoredScaleUse::Never, nullptr, "Open/Copy",
     {"Option3", "Open/Copy", nullptr, {1080, 1020, 1815, 195}}, "&Open", "Open Selected File or Copy File then Open", 19,
     17, 18,
     {"Option3", "Open/Copy", "Open the Selected dwg with copy option", {120, 480, 1455, 195}}, "_Insert", 2},
    // Queued, never logged: the log records what reached the CAD program.
    {Mode::Queue, 3, kNone, false, false, StoredScaleUse::Never, &queueStep, "",
     {"Option4", "Add Queue", nullptr, {1080, 1260, 1395, 195}}, "&Add", "Add to Drawing Queue", 20, 13, 14,
     {"Option4", "&Create Queue", nullptr, {120, 1200, 1665, 375}}, "_Add", 18},
}};

} // namespace

std::span<const ModeRow> modes() { return kModes; }

const ModeRow &modeRow(Mode mode)
{
    return *std::find_if(kModes.begin(), kModes.end(), [mode](const ModeRow &r) { return r.mode == mode; });
}

std::optional<Mode> storedMode(int value)
{
    const auto row = std::find_if(kModes.begin(), kModes.end(), [value](const ModeRow &r) { return r.stored == value; });
    return row == kModes.end() ? std::nullopt : std::optional<Mode>(row->mode);
}

} // namespace insert
