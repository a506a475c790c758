#pragma once
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace game {

// The text forms of positions inside save records.
//   vector: "(1.500, 0.000, -2.250)": three decimals each, a point as separator, whatever the locale.
//   map tile: "( 3, -2 )".
// Reading never throws: an empty text is zero; a malformed one is zero too, with a warning, so a
// damaged position costs a character its place, not the whole profile.
std::string VectorToRecordText(engine::Vector3 value);
engine::Vector3 RecordTextToVector(std::string_view text);

std::string TileToRecordText(engine::Vector2Int tile);
engine::Vector2Int RecordTextToTile(std::string_view text);

} // namespace game
