/*
 * Turns positions and map tiles into bracketed text and back. Writing goes through AppendFixed3 or
 * std::to_string; reading splits at commas in Parts, then hands each piece to ParseNumber. The two
 * readers differ on a bad number: one rejects the entire vector, the other zeroes just that tile
 * coordinate.
 */
#include "data/saves/RecordText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/platform/Log.h"

namespace game {
namespace {

std::string_view TrimRecordPart(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The parts between the outer brackets, split at commas.
std::vector<std::string_view> Parts(std::string_view text) {
    std::vector<std::string_view> parts;
    if (text.size() < 2) return parts;
    std::string_view inner = text.substr(1, text.size() - 2);
    size_t start = 0;
    // The loop runs one step past the end so the last part is closed like the others: "(1, 2)"
    // gives "1" and " 2", and "()" gives one empty part.
    for (size_t i = 0; i <= inner.size(); ++i) {
        if (i == inner.size() || inner[i] == ',') {
            parts.push_back(inner.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

template <class T> bool ParseNumber(std::string_view text, T& out) {
    text = TrimRecordPart(text);
    // std::from_chars takes a minus sign but no plus, so a leading plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole part must be used up: for an int, "1.5" stops at the point and fails, though `out`
    // already holds 1.
    return ec == std::errc() && end == text.data() + text.size();
}

void AppendFixed3(std::string& out, float value) {
    if (!std::isfinite(value)) value = 0.f;
    // Room enough: the largest float takes 39 digits, plus sign, point and three decimals.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    std::string_view text = ec == std::errc() ? std::string_view(buffer, end - buffer) : "0.000";
    if (text == "-0.000") text = "0.000";   // a tiny negative value is still zero on screen and in files
    out += text;
}

} // namespace

std::string VectorToRecordText(engine::Vector3 value) {
    std::string text = "(";
    AppendFixed3(text, value.x);
    text += ", ";
    AppendFixed3(text, value.y);
    text += ", ";
    AppendFixed3(text, value.z);
    text += ')';
    return text;
}

engine::Vector3 RecordTextToVector(std::string_view text) {
    if (text.empty()) return {};
    std::vector<std::string_view> parts = Parts(text);
    float xyz[3] = {0.f, 0.f, 0.f};
    bool ok = parts.size() >= 3;
    // std::from_chars accepts "inf" and "nan" for floats, hence the finite check.
    for (size_t i = 0; ok && i < 3; ++i) ok = ParseNumber(parts[i], xyz[i]) && std::isfinite(xyz[i]);
    if (!ok) {
        engine::Log::Warning("Position text is malformed, using (0, 0, 0): " + std::string(text));
        return {};
    }
    return {xyz[0], xyz[1], xyz[2]};
}

std::string TileToRecordText(engine::Vector2Int tile) {
    return "( " + std::to_string(tile.x) + ", " + std::to_string(tile.y) + " )";
}

engine::Vector2Int RecordTextToTile(std::string_view text) {
    if (text.empty()) return {};
    std::vector<std::string_view> parts = Parts(text);
    if (parts.size() < 2) {
        engine::Log::Warning("Map tile text is malformed, using ( 0, 0 ): " + std::string(text));
        return {};
    }
    // A part that is not a whole number counts 0, as tile texts always have.
    int xy[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // A failed parse may have left a value behind, so "1.5" is reset from 1 to 0.
        if (!ParseNumber(parts[i], xy[i])) xy[i] = 0;
    }
    return {xy[0], xy[1]};
}

} // namespace game
