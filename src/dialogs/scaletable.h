#pragma once
// The external-reference dialog's scale presets, and the preset a drawing's
// stored scale chooses.
#include <QString>

#include <array>

namespace dialogs {

struct ScalePreset {
    const char *entry;    // the text in the scale box's list
    const char *factor;   // what picking it puts into the factor box
};

// The 32 presets in list order ("Full" .. "1:1").
const std::array<ScalePreset, 32> &scaleTable();

// The list entry a stored scale text selects: the last of the scale tokens
// ("1", "2", "4" ... "100", ... "10") that the text contains, compared
// without regard to case; -1 when the text is empty or matches none.
int presetForStoredScale(const QString &scaleText);

// The factor text as the factor box shows it: whole factors as they are,
// fractions with the user's decimal separator.
QString factorText(int index);

} // namespace dialogs
