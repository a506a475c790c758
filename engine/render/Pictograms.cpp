/*
 * Turns a JSON table into a lookup from sprite path to pictogram, and derives a short word for
 * paths that bring none. Parsing reads the faces first, because an icon may borrow its glyphs and
 * disc from a face by name. Faults are collected as text while reading goes on, and only entries
 * that pass their checks reach the table. Once parsed, the table is only searched, by exact path
 * or face name.
 */
#include "engine/render/Pictograms.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/ui/RichText.h"

namespace engine {

using PictogramJson = nlohmann::json;

namespace {

// Lives only while Parse runs: icons copy their look and disc out of it, and the table itself
// keeps just the disc colours.
struct Face {
    Color disc;
    std::map<std::string, std::string, std::less<>> looks;  // emotion ("" for the plain face) -> glyphs
};

// Glyphs must be a short run of UTF-8 text: a pictogram, not a sentence.
bool IsGlyphText(const PictogramJson& j) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    // The limit counts bytes, not characters: emoji of four bytes each reach it at sixteen.
    return !s.empty() && s.size() <= 64;
}

} // namespace

// Text that is not JSON, or whose root is not an object, gives an empty table and one error; later
// faults cost only the section or entry they are in.
PictogramTable PictogramTable::Parse(std::string_view json, std::vector<std::string>& errors) {
    PictogramTable table;
    PictogramJson doc;
    try {
        doc = PictogramJson::parse(json.begin(), json.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        errors.push_back(std::string("not valid JSON: ") + e.what());
        return table;
    }
    if (!doc.is_object()) {
        errors.push_back("the table is a JSON object");
        return table;
    }
    // A wrong format or an unknown key is reported, but the sections below are still read.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "format") {
            if (!it->is_string() || it->get<std::string>() != "pictograms") errors.push_back("format: must be \"pictograms\"");
        } else if (it.key() != "faces" && it.key() != "icons") {
            errors.push_back(it.key() + ": unknown key");
        }
    }

    std::map<std::string, Face, std::less<>> faces;
    if (auto f = doc.find("faces"); f != doc.end()) {
        if (!f->is_object()) errors.push_back("faces: must be an object");
        else {
            for (auto it = f->begin(); it != f->end(); ++it) {
                const std::string where = "faces." + it.key();
                if (!it->is_object()) {
                    errors.push_back(where + ": must be an object");
                    continue;
                }
                Face face;
                // Cleared instead of leaving the loop, so one run reports all the faults of a
                // face.
                bool ok = true;
                for (auto look = it->begin(); look != it->end(); ++look) {
                    if (look.key() == "disc") {
                        std::optional<Color> c = look->is_string() ? ParseHtmlColor(look->get<std::string>()) : std::nullopt;
                        if (!c) {
                            errors.push_back(where + ".disc: must be a colour like \"#C0503C\"");
                            ok = false;
                        } else {
                            face.disc = *c;
                        }
                    } else if (!IsGlyphText(*look)) {
                        errors.push_back(where + "." + look.key() + ": must be a pictogram's text");
                        ok = false;
                    } else {
                        // The plain look is filed under the empty string, which is also what an
                        // icon without an "emotion" looks up.
                        face.looks[look.key() == "face" ? std::string() : look.key()] = look->get<std::string>();
                    }
                }
                // Asks whether the key is there, not whether it parsed, so a disc with a bad
                // colour is reported once and not also as missing.
                if (!it->contains("disc")) {
                    errors.push_back(where + ": needs a \"disc\" colour");
                    ok = false;
                }
                if (!face.looks.count("")) {
                    errors.push_back(where + ": needs a plain \"face\"");
                    ok = false;
                }
                // A face with any fault is dropped whole, so icons that name it are then reported
                // as naming no known face.
                if (ok) {
                    table._faceDiscs[it.key()] = face.disc;
                    faces[it.key()] = std::move(face);
                }
            }
        }
    }

    auto icons = doc.find("icons");
    // Leaving out the icons is no error; the table returned still answers FaceDisc.
    if (icons == doc.end()) return table;
    if (!icons->is_object()) {
        errors.push_back("icons: must be an object");
        return table;
    }
    for (auto it = icons->begin(); it != icons->end(); ++it) {
        const std::string where = "icons." + it.key();
        Pictogram p;
        if (IsGlyphText(*it)) {
            p.glyphs = it->get<std::string>();
        } else if (it->is_object()) {
            // A blank icon is stored with empty glyphs, so Find returns an entry that draws
            // nothing, which differs from the null of an unknown path. It skips the fallback word
            // too.
            if (auto blank = it->find("blank"); blank != it->end()) {
                if (*blank != true || it->size() != 1) errors.push_back(where + ": a blank icon is {\"blank\": true} alone");
                else table._entries[it.key()] = Pictogram{};
                continue;
            }
            bool ok = true;
            for (auto k = it->begin(); k != it->end(); ++k) {
                if (k.key() != "pictogram" && k.key() != "word" && k.key() != "face" && k.key() != "emotion") {
                    errors.push_back(where + "." + k.key() + ": unknown key");
                    ok = false;
                } else if (!k->is_string()) {
                    // Checking each type here matters for the reads below: value() throws when a
                    // key is present with another type, and nothing in this loop catches it.
                    errors.push_back(where + "." + k.key() + ": must be a text");
                    ok = false;
                }
            }
            if (!ok) continue;
            const std::string pictogram = it->value("pictogram", std::string());
            const std::string faceName = it->value("face", std::string());
            const std::string emotion = it->value("emotion", std::string());
            p.word = it->value("word", std::string());
            // True when both are given or neither is. An empty string counts as not given.
            if (!pictogram.empty() == !faceName.empty()) {
                errors.push_back(where + ": names either a \"pictogram\" or a \"face\"");
                continue;
            }
            if (!pictogram.empty()) {
                if (!IsGlyphText(it->at("pictogram"))) {
                    errors.push_back(where + ".pictogram: must be a pictogram's text");
                    continue;
                }
                if (!emotion.empty()) {
                    errors.push_back(where + ".emotion: only a face has emotions");
                    continue;
                }
                p.glyphs = pictogram;
            } else {
                auto face = faces.find(faceName);
                if (face == faces.end()) {
                    errors.push_back(where + ".face: no face \"" + faceName + "\" in faces");
                    continue;
                }
                // With no emotion this finds the plain look, which each face in the map has, since
                // a face without one was dropped above.
                auto look = face->second.looks.find(emotion);
                if (look == face->second.looks.end()) {
                    errors.push_back(where + ".emotion: face \"" + faceName + "\" has no \"" + emotion + "\"");
                    continue;
                }
                p.glyphs = look->second;
                p.disc = face->second.disc;
            }
        } else {
            errors.push_back(where + ": must be a pictogram's text or an object");
            continue;
        }
        // Without a word of its own the icon takes one from its path: "Icons/Items/wood1" gives
        // "wood".
        if (p.word.empty()) p.word = PictogramFallbackWord(it.key());
        table._entries[it.key()] = std::move(p);
    }
    return table;
}

// The pointer refers to the table's own entry, so it must not outlive the table.
const Pictogram* PictogramTable::Find(std::string_view path) const {
    auto it = _entries.find(path);
    return it == _entries.end() ? nullptr : &it->second;
}

std::optional<Color> PictogramTable::FaceDisc(std::string_view face) const {
    auto it = _faceDiscs.find(face);
    if (it == _faceDiscs.end()) return std::nullopt;
    return it->second;
}

// Takes the last path part, splits it into lower-case pieces, drops numbers and noise, and joins
// up to two of the rest. "Portraits/GustavGlad" gives "gustav glad"; "Icons/Items/tool-hammer1"
// splits into "tool" and "hammer1" and gives "hammer".
std::string PictogramFallbackWord(std::string_view path) {
    // Parts that say what kind or variant a thing is, not what it is.
    static constexpr std::string_view kNoise[] = {"tool", "wear", "battle", "armor", "food", "resource", "order",
                                                  "small", "silhouette", "icon", "icons"};
    const size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);

    // Split at '-', '_', ' ' and where a capital follows a small letter ("GustavGlad").
    std::vector<std::string> parts(1);
    // One empty part is there from the start, so back() is valid, and a new one opens only after a
    // filled one, so "a--b" gives two parts.
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool cut = c == '-' || c == '_' || c == ' ' || c == '.';
        // A run of capitals stays together, as a cut needs a small letter just before.
        const bool camel = std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
        if ((cut || camel) && !parts.back().empty()) parts.emplace_back();
        if (!cut) parts.back().push_back(static_cast<char>(std::tolower(c)));
    }
    std::vector<std::string> words;
    for (std::string& p : parts) {
        while (!p.empty() && std::isdigit(static_cast<unsigned char>(p.back()))) p.pop_back();
        // Trailing digits are gone by now, so a part that was only a number is empty here:
        // "storage-2" keeps just "storage".
        if (p.empty()) continue;
        // Only a whole part counts as noise: "tool" is dropped, "toolbox" stays.
        if (std::find(std::begin(kNoise), std::end(kNoise), p) != std::end(kNoise)) continue;
        words.push_back(std::move(p));
    }
    if (words.empty()) {
        // Only noise: the folder names the kind ("Icons/Items/tool-1" is an item).
        std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        // The folder is shorter than the path each time, so the recursion ends.
        // "Icons/Items/tool-1" has nothing left and asks for "Icons/Items", which gives "items"; a
        // path of noise alone ends at "?".
        if (!folder.empty() && folder != path) return PictogramFallbackWord(folder);
        return "?";
    }
    std::string word = words.front();
    // Two words at most: "big-red-apple" becomes "big red".
    for (size_t i = 1; i < words.size() && i < 2; ++i) word += " " + words[i];
    return word;
}

} // namespace engine
