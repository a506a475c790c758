/*
 * Maps layer names to bit positions and masks. Project names live for the whole program and seed a
 * table that belongs to one engine, where AddLayer then fills free slots. Lookups read the current
 * engine's table, or a freshly built starting table when there is none, so templates can be parsed
 * without an engine.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"

namespace engine {
namespace {

using LayerNameTable = std::array<std::string, LayerMask::kMaxLayers>;

// A function-local static is built on first use, so the list is ready even if called during static
// initialization.
std::vector<std::string>& ProjectLayerNames() {
    static std::vector<std::string> names;
    return names;
}

// The built-in layers and the program's own.
LayerNameTable StartingLayerNames() {
    LayerNameTable names;
    names[LayerMask::kDefault] = "Default";
    names[LayerMask::kTransparentFX] = "TransparentFX";
    names[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
    names[LayerMask::kWater] = "Water";
    names[LayerMask::kUI] = "UI";
    size_t layer = LayerMask::kFirstUserLayer;
    for (const std::string& name : ProjectLayerNames()) {
        if (layer >= names.size()) break;
        names[layer++] = name;
    }
    return names;
}

// One engine's layer names, so names a test adds never leak into the next test.
struct LayerNames : EngineSystem {
    LayerNameTable names = StartingLayerNames();
};

const LayerNameTable& ReadNames() {
    Engine* e = Engine::CurrentOrNull();
    if (e) {
        if (auto* s = e->FindSystem<LayerNames>()) return s->names;
    }
    static LayerNameTable starting;
    // Refilled on each call, so a later SetProjectLayers is seen. The returned reference shares
    // this one table.
    starting = StartingLayerNames();
    return starting;
}

template <class Names>
int MaskOf(const Names& names) {
    int mask = 0;
    for (const auto& name : names) {
        int layer = LayerMask::NameToLayer(name);
        if (layer < 0) {
            Log::Error("Unknown layer name: '" + std::string(name) + "'");
            continue;
        }
        // Shifting an unsigned 1 keeps layer 31 well defined. "Water" and "UI" give 16 | 32 = 48.
        mask |= static_cast<int>(1u << layer);
    }
    return mask;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match slot 3.
    if (name.empty()) return -1;
    const auto& names = ReadNames();
    for (int i = 0; i < kMaxLayers; ++i) {
        if (names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kMaxLayers) return {};
    return ReadNames()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) { return MaskOf(names); }
int LayerMask::GetMask(const std::vector<std::string>& names) { return MaskOf(names); }

void LayerMask::Reflect(Fields& f) {
    std::vector<std::string> names;
    f("value", value);
    f("names", names);
    // Names are resolved only when reading. If all of them are unknown, the value becomes 0
    // instead of keeping the "value" field.
    if (f.GetMode() == Fields::Mode::Read && !names.empty()) value = GetMask(names);
}

void LayerMask::SetProjectLayers(std::vector<std::string> names) {
    // 32 - 8 leaves room for 24 names.
    const size_t room = static_cast<size_t>(kMaxLayers - kFirstUserLayer);
    if (names.size() > room) {
        Log::Error("Only " + std::to_string(room) + " layers can be named; the rest are left out");
        names.resize(room);
    }
    // Engines that already have their table keep it; the new list reaches tables built afterwards.
    ProjectLayerNames() = std::move(names);
}

int LayerMask::AddLayer(std::string_view name) {
    if (name.empty()) {
        Log::Error("A layer needs a name");
        return -1;
    }
    // Checked first, so repeating a name, even a built-in one, returns its index and uses no slot.
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        Log::Error("Cannot add layer '" + std::string(name) + "': no engine is running");
        return -1;
    }
    auto& names = e->GetSystem<LayerNames>().names;
    // With two non-empty project names in slots 8 and 9, the first added layer gets 10.
    for (int i = kFirstUserLayer; i < kMaxLayers; ++i) {
        if (names[static_cast<size_t>(i)].empty()) {
            names[static_cast<size_t>(i)] = std::string(name);
            return i;
        }
    }
    Log::Error("Cannot add layer '" + std::string(name) + "': all " + std::to_string(kMaxLayers) +
               " layers are taken");
    return -1;
}

} // namespace engine
