/*
 * Holds the fixed list of scale presets, each pairing a list entry with its factor text, and maps
 * either a stored scale text or a list index onto it. presetForStoredScale returns an index into
 * scaleTable, and factorText turns such an index into the text the factor box shows.
 */
#include "dialogs/scaletable.h"

#include <QLocale>

namespace dialogs {

const std::array<ScalePreset, 32> &scaleTable()
{
    // Order matters: a position here is the index that presetForStoredScale returns and that
    // factorText reads.
    static const std::array<ScalePreset, 32> table{{
        {"Full", "1"},        {"6\"=1'", "2"},      {"3\"=1'", "4"},      {"1-1/2\"=1'", "8"},
        {"1\"=1'", "12"},     {"3/4\"=1'", "16"},   {"1/2\"=1'", "24"},   {"3/8\"=1'", "32"},
        {"1/4\"=1'", "48"},   {"3/16\"=1'", "64"},  {"1/8\"=1'", "96"},   {"3/32\"=1'", "128"},
        {"1/16\"=1'", "192"}, {"1/32\"=1'", "384"}, {"1/64\"=1'", "768"}, {"1/128\"=1'", "1536"},
        {"100:1", "0.01"},    {"10:1", "0.1"},      {"8:1", "0.125"},     {"4:1", "0.25"},
        {"2:1", "0.5"},       {"1:100", "100"},     {"1:50", "50"},       {"1:40", "40"},
        {"1:30", "30"},       {"1:20", "20"},       {"1:16", "16"},       {"1:10", "10"},
        {"1:8", "8"},         {"1:4", "4"},         {"1:2", "2"},         {"1:1", "1"},
    }};
    return table;
}

int presetForStoredScale(const QString &scaleText)
{
    // Tested in this order; a later match replaces an earlier one, so "48"
    // ends at 1/4"=1' although "4" and "8" match first.
    struct Token {
        const char *text;
        int index;
    };
    static constexpr Token kTokens[] = {
        {"1", 0},     {"2", 1},     {"4", 2},     {"8", 3},      {"12", 4},    {"16", 5},   {"24", 6},
        {"32", 7},    {"48", 8},    {"64", 9},    {"96", 10},    {"128", 11},  {"192", 12}, {"384", 13},
        {"768", 14},  {"1536", 15}, {"0.01", 16}, {"0.1", 17},   {"0.125", 18}, {"0.25", 19}, {"0.5", 20},
        {"100", 21},  {"50", 22},   {"40", 23},   {"30", 24},    {"20", 25},   {"10", 27},
    };
    int found = -1;
    if (scaleText.isEmpty())
        return found;
    // Example "1:50": "1" gives 0, then "50" gives 22, and no later token matches, so 22 ("1:50")
    // is returned.
    for (const Token &t : kTokens) {
        if (scaleText.contains(QLatin1String(t.text), Qt::CaseInsensitive))
            found = t.index;
    }
    // "100" holds "10" too; the longer token decides.
    if (found == 27 && scaleText.contains(QLatin1String("100")))
        found = 21;
    return found;
}

QString factorText(int index)
{
    // at() throws std::out_of_range for an index outside 0..31, -1 included.
    const QString factor = QLatin1String(scaleTable().at(std::size_t(index)).factor);
    if (!factor.contains(QLatin1Char('.')))
        return factor;
    // Example: "0.125" becomes 0.125 and prints with the locale's separator, "0,125" where a comma
    // is the decimal mark.
    return QLocale().toString(factor.toDouble());
}

} // namespace dialogs
