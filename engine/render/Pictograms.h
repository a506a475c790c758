#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// What a sprite path looks like when no image file stands for it: a colour pictogram of the
// emoji font, on its own or on a disc (a character's portrait on a disc of its shirt colour).
struct Pictogram {
    std::string glyphs;        // UTF-8, one pictogram (a joined sequence of code points counts as one); "" draws nothing
    std::optional<Color> disc; // drawn on a filled disc of this colour
    std::string word;          // the short English word of the square drawn when the font lacks it
};

// The table beside the sprites that maps sprite paths to pictograms, a JSON data file:
//
//   {"format": "pictograms",
//    "faces": {"id-character-gustav": {"disc": "#C0503C", "face": "🧔", "Glad": "😄"}},
//    "icons": {"Icons/Items/wood1": "🪵",
//              "Icons/Status/no-tool": {"pictogram": "🪓", "word": "tool"},
//              "Icons/Characters/gustav": {"face": "id-character-gustav"},
//              "Portraits/GustavGlad": {"face": "id-character-gustav", "emotion": "Glad"},
//              "Icons/Status/empty": {"blank": true}}}
//
// A face gives one look per emotion ("face" is the plain one) on one disc, so a character shows
// the same picture on every screen and another expression per dialogue emotion.
class PictogramTable {
public:
    static constexpr const char* kResourcePath = "Icons/Pictograms";

    // Reads the table's text; every fault is appended to `errors` ("icons.Icons/Items/x: ...")
    // and the entry at fault is left out, so one typo costs one icon, not all of them.
    static PictogramTable Parse(std::string_view json, std::vector<std::string>& errors);

    // None for a path the table lacks.
    const Pictogram* Find(std::string_view path) const;
    const std::map<std::string, Pictogram, std::less<>>& entries() const noexcept { return _entries; }
    // The disc colour of a face; none for a face the table lacks.
    std::optional<Color> FaceDisc(std::string_view face) const;
    bool empty() const noexcept { return _entries.empty(); }

private:
    std::map<std::string, Pictogram, std::less<>> _entries;
    std::map<std::string, Color, std::less<>> _faceDiscs;
};

// The short English word a square shows for a sprite path without a pictogram: the last part of
// the path without its kind prefix, level number or variant ("Icons/Items/tool-hammer1" is
// "hammer", "Icons/Buildings/storage-2-order" is "storage"); never empty.
std::string PictogramFallbackWord(std::string_view path);

} // namespace engine
