// Arbitrary bytes as an object template, as a downloaded bundle hands one over: the loader must
// never crash or hang, and a template it accepts must be a tree (every child index inside the
// node list, each node reached once from the root).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/RegisterEngineComponents.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    // The engine's own components (transforms, images, texts, buttons): what a bundle's UI and
    // scene templates are built of.
    engine::RegisterEngineComponents(engine::ClassRegistry::Global());
    // A template the input names is looked for in no folder: the input alone is fuzzed.
    engine::Assets::SetRoot("/nonexistent/template-loader-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (bool isScene : {false, true}) {
        auto asset = engine::TemplateAsset::Parse(text, "Bundle/Fuzz", "Bundle/Fuzz.json", isScene);
        if (!asset) continue;
        const auto& nodes = asset->nodes();
        std::vector<int> reached(nodes.size(), 0);
        std::vector<int32_t> open(asset->roots().begin(), asset->roots().end());
        while (!open.empty()) {
            const int32_t index = open.back();
            open.pop_back();
            if (index < 0 || static_cast<size_t>(index) >= nodes.size()) std::abort();
            if (++reached[static_cast<size_t>(index)] > 1) std::abort();
            for (int32_t child : nodes[static_cast<size_t>(index)].children) open.push_back(child);
        }
    }
    return 0;
}
