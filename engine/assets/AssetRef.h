#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TemplateAsset;

// What a field that names an asset by path points at; templates check that template and text
// paths exist, and the skeleton prints the kind.
enum class AssetKind : uint8_t { Template, Sprite, Text, Material, Other };

// A field naming an asset by its resource path ("UI/Widgets/RewardItemView", "Icons/Coin").
// Only the path is kept: the asset is loaded when the owner asks for it.
struct AssetRef {
    std::string path;

    AssetRef() = default;
    explicit AssetRef(std::string p) : path(std::move(p)) {}
    bool empty() const noexcept { return path.empty(); }
    explicit operator bool() const noexcept { return !path.empty(); }
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.path == b.path; }
};

// Another template, by resource path.
struct TemplateRef : AssetRef {
    static constexpr AssetKind kKind = AssetKind::Template;
    using AssetRef::AssetRef;
    // The parsed template, or null (logged) when the path is empty, absent or broken.
    std::shared_ptr<const TemplateAsset> Load() const;
};

// A sprite, by path; the renderer decides how a path becomes pixels.
struct SpriteRef : AssetRef {
    static constexpr AssetKind kKind = AssetKind::Sprite;
    using AssetRef::AssetRef;
};

// A text asset (.csv, .txt, .json under assets/resources), by path.
struct TextAssetRef : AssetRef {
    static constexpr AssetKind kKind = AssetKind::Text;
    using AssetRef::AssetRef;
    // The file's text, or none when the path is empty or absent.
    std::optional<std::string> Load() const;
};

// A material, by name; the renderer keeps the table of materials.
struct MaterialRef : AssetRef {
    static constexpr AssetKind kKind = AssetKind::Material;
    using AssetRef::AssetRef;
};

} // namespace engine
