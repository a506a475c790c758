#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Fields;

// A set of layers as bits (bit i = layer i), and the names of the 32 layers. The names belong to
// the current engine: the built-ins are always there, the game adds its own by name at start-up.
struct LayerMask {
    static constexpr int kMaxLayers = 32;
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    // Layers the game adds get the first free index from here up.
    static constexpr int kFirstUserLayer = 8;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kMaxLayers && (static_cast<unsigned>(value) >> layer) & 1u;
    }

    // names
    // The layer's index, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; an unknown name is an error and adds nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    // Names a new layer (or returns the one that already has the name); -1 when all are taken.
    static int AddLayer(std::string_view name);
    // The layers every engine of this program starts with, from kFirstUserLayer up in the order
    // given. A game names the layers its templates use once at start-up, as it registers its
    // classes, so a template that names one parses in any engine: the game's, a test's, a tool's.
    static void SetProjectLayers(std::vector<std::string> names);

    // A mask field in a template: {"names": ["Ground", "Character"]} or {"value": 768}; names,
    // when given, replace the value.
    void Reflect(Fields& f);
};

} // namespace engine
