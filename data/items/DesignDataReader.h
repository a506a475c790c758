#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"
#include "engine/reflect/Fields.h"

namespace game {

// What went wrong while reading the design data: every error makes the load fail; warnings
// (a repeated id, a text id the localisation table lacks) do not. Each is logged when it is found.
struct DesignDataReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

    void Error(std::string message);
    void Warning(std::string message);
    bool ok() const { return errors.empty(); }
};

// One JSON object (or the file's root) of a design-data file, read field by field. Every problem
// names the file and the key path ("Items.json: Items[3].EquipmentType: ..."). A key the object
// lacks leaves the field at its default; a value of the wrong type or an unknown enum name is an
// error and leaves the default too; keys nobody read are errors at Finish (a misspelt key would
// otherwise be ignored in silence). Keys starting with "//" are comments.
class DesignDataNode {
public:
    DesignDataNode(const nlohmann::ordered_json& json, std::string path, DesignDataReport& report, bool isFileRoot);

    const std::string& path() const { return _path; }
    DesignDataReport& report() const { return _report; }
    bool Has(std::string_view key) const;
    // The number of entries of an array field; 0 when it is absent or not an array.
    size_t ArraySize(std::string_view key) const;
    std::string KeyPath(std::string_view key) const;

    // fields
    void Read(std::string_view key, bool& out);
    void Read(std::string_view key, int& out);
    void Read(std::string_view key, float& out);
    void Read(std::string_view key, std::string& out);
    void Read(std::string_view key, engine::Vector3& out);
    void Read(std::string_view key, engine::Vector2Int& out);
    void Read(std::string_view key, engine::Vector3Int& out);
    void Read(std::string_view key, engine::AssetRef& out);
    template <engine::NamedEnum E> void Read(std::string_view key, E& out) {
        std::string name;
        if (!ReadEnumName(key, name)) return;
        if (!engine::ParseEnum(name, out)) Error(key, "'" + name + "' is not a value of " + EnumValuesText<E>());
    }
    // A text that must be there and not be empty.
    std::string RequiredString(std::string_view key);
    std::vector<std::string> StringArray(std::string_view key);
    std::vector<int> IntArray(std::string_view key);
    // The objects of an array field; none when the key is absent.
    std::vector<DesignDataNode> Array(std::string_view key);
    // The object of an object field; none when the key is absent (or, reported, not an object).
    std::optional<DesignDataNode> Object(std::string_view key);

    void Error(std::string_view key, std::string_view message);
    void Warning(std::string_view key, std::string_view message);
    // Reports every key that no Read looked at.
    void Finish();

private:
    const nlohmann::ordered_json* Member(std::string_view key);
    bool ReadEnumName(std::string_view key, std::string& out);
    template <engine::NamedEnum E> static std::string EnumValuesText() {
        std::string text;
        for (const auto& e : engine::EnumNames<E>::entries) text += (text.empty() ? "" : ", ") + std::string(e.name);
        return "{" + text + "}";
    }

    const nlohmann::ordered_json* _json;
    std::string _path;
    DesignDataReport& _report;
    bool _isFileRoot = false;
    std::vector<std::string> _readKeys;
};

// A parsed design-data file: the JSON (comments allowed) and the root node over it.
class DesignDataFile {
public:
    DesignDataFile(std::string fileName, DesignDataReport& report);
    ~DesignDataFile();
    DesignDataFile(const DesignDataFile&) = delete;
    DesignDataFile& operator=(const DesignDataFile&) = delete;

    // False (reported, naming the file and where the text breaks) when it is not JSON.
    bool Parse(std::string_view text);
    // The root object; only after a successful Parse.
    DesignDataNode Root();
    const std::string& fileName() const { return _fileName; }

private:
    std::string _fileName;
    DesignDataReport& _report;
    std::unique_ptr<nlohmann::ordered_json> _json;
};

} // namespace game
