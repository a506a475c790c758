/*
 * Reads one JSON document into typed fields and gathers problems in a shared report.
 * DesignDataFile parses the text and owns the document; Root gives a node over it, and Array and
 * Object give nodes for nested objects, each pointing into that same document, so the file must
 * outlive its nodes. Each typed read goes through Member, which notes the key as asked for. Finish
 * then reports the keys nobody asked for, so it has to run after the last read, once on every
 * node.
 */
#include "data/items/DesignDataReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"

namespace game {

using Json = nlohmann::ordered_json;

void DesignDataReport::Error(std::string message) {
    engine::Log::Error(message);
    errors.push_back(std::move(message));
}

void DesignDataReport::Warning(std::string message) {
    engine::Log::Warning(message);
    warnings.push_back(std::move(message));
}

// --- DesignDataNode -------------------------------------------------------------------------

DesignDataNode::DesignDataNode(const Json& json, std::string path, DesignDataReport& report, bool isFileRoot)
    : _json(&json), _path(std::move(path)), _report(report), _isFileRoot(isFileRoot) {}

// True for a key whose value is null, though the reads treat that as absent. Neither Has nor
// ArraySize notes the key, so one asked about only through them is still reported by Finish.
bool DesignDataNode::Has(std::string_view key) const {
    return _json->is_object() && _json->find(key) != _json->end();
}

size_t DesignDataNode::ArraySize(std::string_view key) const {
    if (!_json->is_object()) return 0;
    auto it = _json->find(key);
    return it != _json->end() && it->is_array() ? it->size() : 0;
}

// For the key "Level", entry 3 of the root's "Items" list gives "Items.json: Items[3].Level". An
// empty key names the node itself.
std::string DesignDataNode::KeyPath(std::string_view key) const {
    if (key.empty()) return _path;
    // The file's root is "Items.json"; its members read "Items.json: Items".
    return _path + (_isFileRoot ? ": " : ".") + std::string(key);
}

void DesignDataNode::Error(std::string_view key, std::string_view message) {
    _report.Error(KeyPath(key) + ": " + std::string(message));
}

void DesignDataNode::Warning(std::string_view key, std::string_view message) {
    _report.Warning(KeyPath(key) + ": " + std::string(message));
}

// The key is noted before the lookup, so asking is enough for Finish, whatever the value turns out
// to be. An absent key and a null both give nullptr: the Read overloads then keep the default,
// while RequiredString reports it as missing. The pointer leads into the document and is not a
// copy.
const Json* DesignDataNode::Member(std::string_view key) {
    if (!_json->is_object()) return nullptr;
    if (std::find(_readKeys.begin(), _readKeys.end(), key) == _readKeys.end()) _readKeys.emplace_back(key);
    auto it = _json->find(key);
    if (it == _json->end() || it->is_null()) return nullptr;
    return &*it;
}

void DesignDataNode::Read(std::string_view key, bool& out) {
    const Json* v = Member(key);
    if (!v) return;
    if (!v->is_boolean()) return Error(key, "must be true or false");
    out = v->get<bool>();
}

void DesignDataNode::Read(std::string_view key, int& out) {
    const Json* v = Member(key);
    if (!v) return;
    // Refuses a literal written with a fraction even when it is whole: 3 passes, 3.0 is stored as
    // a float and does not.
    if (!v->is_number_integer()) return Error(key, "must be a whole number");
    // The parser stores non-negative integers as unsigned, so 3000000000 is caught here, while -5
    // goes on to the signed branch.
    if (v->is_number_unsigned()) {
        auto u = v->get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return Error(key, "is too large");
        out = static_cast<int>(u);
        return;
    }
    auto i = v->get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return Error(key, "is too large");
    out = static_cast<int>(i);
}

void DesignDataNode::Read(std::string_view key, float& out) {
    const Json* v = Member(key);
    if (!v) return;
    if (!v->is_number()) return Error(key, "must be a number");
    double d = v->get<double>();
    // Checked while still a double, because converting a value beyond the float range, such as
    // 1e39, is undefined.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return Error(key, "is out of range");
    out = static_cast<float>(d);
}

void DesignDataNode::Read(std::string_view key, std::string& out) {
    const Json* v = Member(key);
    if (!v) return;
    if (!v->is_string()) return Error(key, "must be a text");
    out = v->get<std::string>();
}

namespace {

// [x, y, z...] as numbers; false when it is not an array of `count` numbers.
bool ReadNumbers(const Json& v, size_t count, double* out) {
    // The length must match exactly. A bad later entry leaves the earlier ones already written to
    // out, so callers pass a local array and touch the field only on success.
    if (!v.is_array() || v.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<double>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

bool ReadInts(const Json& v, size_t count, int* out) {
    if (!v.is_array() || v.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number_integer()) return false;
        auto n = v[i].get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        out[i] = static_cast<int>(n);
    }
    return true;
}

} // namespace

void DesignDataNode::Read(std::string_view key, engine::Vector3& out) {
    const Json* v = Member(key);
    if (!v) return;
    double n[3];
    if (!ReadNumbers(*v, 3, n)) return Error(key, "must be three numbers [x, y, z]");
    out = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
}

void DesignDataNode::Read(std::string_view key, engine::Vector2Int& out) {
    const Json* v = Member(key);
    if (!v) return;
    int n[2];
    if (!ReadInts(*v, 2, n)) return Error(key, "must be two whole numbers [x, y]");
    out = {n[0], n[1]};
}

void DesignDataNode::Read(std::string_view key, engine::Vector3Int& out) {
    const Json* v = Member(key);
    if (!v) return;
    int n[3];
    if (!ReadInts(*v, 3, n)) return Error(key, "must be three whole numbers [x, y, z]");
    out = {n[0], n[1], n[2]};
}

void DesignDataNode::Read(std::string_view key, engine::AssetRef& out) {
    const Json* v = Member(key);
    if (!v) return;
    if (!v->is_string()) return Error(key, "must be a resource path");
    out.path = v->get<std::string>();
}

// False covers both an absent key, which is no error, and a wrong type, which is reported here;
// the enum Read stops in both cases.
bool DesignDataNode::ReadEnumName(std::string_view key, std::string& out) {
    const Json* v = Member(key);
    if (!v) return false;
    if (!v->is_string()) {
        Error(key, "must be a name");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

std::string DesignDataNode::RequiredString(std::string_view key) {
    const Json* v = Member(key);
    if (!v) {
        Error(key, "is missing");
        return {};
    }
    if (!v->is_string()) {
        Error(key, "must be a text");
        return {};
    }
    std::string value = v->get<std::string>();
    // Each failure ends in an empty string, so the caller learns what went wrong from the report,
    // not from the value.
    if (value.empty()) Error(key, "must not be empty");
    return value;
}

std::vector<std::string> DesignDataNode::StringArray(std::string_view key) {
    std::vector<std::string> out;
    const Json* v = Member(key);
    if (!v) return out;
    if (!v->is_array()) {
        Error(key, "must be a list of texts");
        return out;
    }
    for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_string()) {
            // A bad entry is skipped and later ones move up: ["a", 5, "b"] gives {"a", "b"} and an
            // error at index 1.
            Error(std::string(key) + "[" + std::to_string(i) + "]", "must be a text");
            continue;
        }
        out.push_back((*v)[i].get<std::string>());
    }
    return out;
}

std::vector<int> DesignDataNode::IntArray(std::string_view key) {
    std::vector<int> out;
    const Json* v = Member(key);
    if (!v) return out;
    if (!v->is_array()) {
        Error(key, "must be a list of whole numbers");
        return out;
    }
    for (size_t i = 0; i < v->size(); ++i) {
        const Json& e = (*v)[i];
        if (!e.is_number_integer() || e.get<int64_t>() < std::numeric_limits<int>::min() ||
            e.get<int64_t>() > std::numeric_limits<int>::max()) {
            Error(std::string(key) + "[" + std::to_string(i) + "]", "must be a whole number");
            continue;
        }
        out.push_back(static_cast<int>(e.get<int64_t>()));
    }
    return out;
}

std::vector<DesignDataNode> DesignDataNode::Array(std::string_view key) {
    std::vector<DesignDataNode> out;
    const Json* v = Member(key);
    if (!v) return out;
    if (!v->is_array()) {
        Error(key, "must be a list");
        return out;
    }
    for (size_t i = 0; i < v->size(); ++i) {
        std::string path = KeyPath(key) + "[" + std::to_string(i) + "]";
        if (!(*v)[i].is_object()) {
            // The path is already complete here; going through Error would put this node's path in
            // front a second time.
            _report.Error(path + ": must be an object {...}");
            continue;
        }
        // Each entry starts with its own empty list of read keys and needs its own Finish; the
        // parent's Finish checks the parent's keys alone.
        out.emplace_back((*v)[i], std::move(path), _report, false);
    }
    return out;
}

std::optional<DesignDataNode> DesignDataNode::Object(std::string_view key) {
    const Json* v = Member(key);
    if (!v) return std::nullopt;
    if (!v->is_object()) {
        Error(key, "must be an object {...}");
        return std::nullopt;
    }
    return DesignDataNode(*v, KeyPath(key), _report, false);
}

void DesignDataNode::Finish() {
    if (!_json->is_object()) return;
    for (auto it = _json->begin(); it != _json->end(); ++it) {
        const std::string& key = it.key();
        // Matches only at position 0, so a key with "//" further in is still checked.
        if (key.rfind("//", 0) == 0) continue;
        if (std::find(_readKeys.begin(), _readKeys.end(), key) == _readKeys.end()) Error(key, "is not a known field");
    }
}

// --- DesignDataFile -------------------------------------------------------------------------

DesignDataFile::DesignDataFile(std::string fileName, DesignDataReport& report)
    : _fileName(std::move(fileName)), _report(report) {}

// Defined here, where Json is complete: the header only forward-declares it, and unique_ptr needs
// the full type to delete it.
DesignDataFile::~DesignDataFile() = default;

bool DesignDataFile::Parse(std::string_view text) {
    try {
        _json = std::make_unique<Json>(Json::parse(text, nullptr, true, true));
    } catch (const Json::parse_error& e) {
        // e.byte is where the text stops being JSON.
        _report.Error(_fileName + ": is not valid JSON (at byte " + std::to_string(e.byte) + "): " + e.what());
        // Drops the document of an earlier Parse, so a failed call does not leave old data in
        // place.
        _json.reset();
        return false;
    }
    if (!_json->is_object()) {
        _report.Error(_fileName + ": must hold one object {...}");
        _json.reset();
        return false;
    }
    return true;
}

// Dereferences the document unchecked, hence the need for a successful Parse. Each call gives a
// new node with no keys noted, so the reads and Finish belong on the same one.
DesignDataNode DesignDataFile::Root() { return DesignDataNode(*_json, _fileName, _report, true); }

} // namespace game
