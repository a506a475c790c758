/*
 * Fills GameDataTables from the JSON files of one folder and collects the problems found on the
 * way in a DesignDataReport. LoadFolder runs a short-lived Loader, which reads the files in a
 * fixed order. Each reader turns array entries into records, hands the records to the tables, and
 * notes ids in an IdIndex through which later files turn ids into pointers. A faulty field is
 * reported and reading goes on, so one run can show many faults, and a caller must consult the
 * report before using the tables. ReadTextIds separately extracts the set of text ids that the
 * Loader checks names against.
 */
#include "data/items/GameDataLoader.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/Converter.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/GameDataTables.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/items/LocationGeneration2ProfileReader.h"
#include "data/records/GDM_PvP.h"
#include "data/records/GDM_Van.h"
#include "data/saves/RecordClassNames.h"
#include "engine/assets/Assets.h"
#include "engine/math/Color.h"
#include "engine/platform/Files.h"

namespace game {

namespace {

// "#RRGGBB" or "#RRGGBBAA"; none for anything else.
std::optional<engine::Color> DesignHexColor(std::string_view text) {
    // The length decides how many channels follow: 7 characters give three, 9 give four. A short
    // form such as "#FFF" is refused here.
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so a colour written without its fourth pair is opaque.
    uint8_t bytes[4] = {0, 0, 0, 255};
    // i steps over pairs and the digits sit one place later, after the '#'. For "#FF8000" i takes
    // 0, 2 and 4, reading "FF", "80" and "00" into bytes 0 to 2 as 255, 128 and 0; with 9
    // characters i also reaches 6 and fills byte 3.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int value = 0;
        for (char c : text.substr(i + 1, 2)) {
            // Both letter cases are accepted. Any other character gives -1, which rejects the
            // whole text rather than yielding a partly read colour.
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        bytes[i / 2] = static_cast<uint8_t>(value);
    }
    return engine::Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Id -> record of one table while the files are read; a repeated id takes its last record, as the
// game data's lookups do.
template <class T>
class IdIndex {
public:
    // `what` ends the error sentence of Resolve, so it is a phrase with its article: "an item id"
    // gives "'x' is not an item id".
    explicit IdIndex(std::string what) : _what(std::move(what)) {}

    // Records without an id stay out of the index, so they cannot clash with each other and no
    // reference can reach them. The index holds the bare pointer; the record itself belongs to the
    // tables.
    void Add(DesignDataNode& node, const std::string& id, T* record) {
        if (id.empty()) return;
        // try_emplace leaves an existing entry untouched, so the path of the earlier record is
        // still there for the warning below.
        auto [it, added] = _byId.try_emplace(id, Entry{record, node.path()});
        if (!added) {
            // The warning has to come before the entry is overwritten, since it names the earlier
            // record's path. With three records of one id, the second warning therefore names the
            // second record, not the first. The replaced record stays in its table; only the index
            // stops pointing at it.
            node.Warning("Id", "'" + id + "' repeats the id of " + it->second.path + "; the last one is used");
            it->second = Entry{record, node.path()};
        }
    }
    // The record of `id`, or null with an error at `key` of `node` (but none when the table's
    // file could not be read at all: that error says it, and one per reference would bury it).
    T* Resolve(DesignDataNode& node, std::string_view key, const std::string& id) const {
        // An empty id is never in the index, so it would be reported as unknown. Callers with an
        // optional reference test for the empty string before they come here.
        auto it = _byId.find(id);
        if (it != _byId.end()) return it->second.record;
        if (_available) node.Error(key, "'" + id + "' is not " + _what);
        return nullptr;
    }
    void SetUnavailable() { _available = false; }
    // The silent lookup, for a caller that words and places its own error.
    T* Find(const std::string& id) const {
        auto it = _byId.find(id);
        return it == _byId.end() ? nullptr : it->second.record;
    }

private:
    // The path is kept beside the record because the warning about a repeated id is written when
    // the earlier record's node is no longer at hand.
    struct Entry {
        T* record;
        std::string path;
    };
    std::string _what;
    std::unordered_map<std::string, Entry> _byId;
    // Cleared by SetUnavailable when the file behind the index could not be read. Resolve then
    // still returns null, so callers must handle null even when no error was added for the
    // reference.
    bool _available = true;
};

// Reads the files in order, each with the indexes of the files before it.
class Loader {
public:
    // Folder and tables are held by reference and the text ids by pointer, so all three must
    // outlive the Loader; LoadFolder uses it within a single expression. Null textIds switches the
    // text checks off.
    Loader(const std::string& folder, GameDataTables& tables, const std::unordered_set<std::string>* textIds)
        : _folder(folder), _tables(tables), _textIds(textIds) {}

    // The order of the first four calls is a dependency chain: items of kind Character name
    // characters, recipes name items, and building levels name both recipes and items. The files
    // after them refer back to these four indexes. Moving a file ahead of one it refers to would
    // make its valid references fail as unknown ids.
    DesignDataReport Run() {
        // The index is marked unavailable just when the file itself could not be read. A file that
        // parses but has faulty records keeps its index available, so a reference to an id that is
        // not in it is still an error.
        if (!ReadFile(GameDataLoader::kCharactersFile, &Loader::ReadCharacters)) _characters.SetUnavailable();
        if (!ReadFile(GameDataLoader::kItemsFile, &Loader::ReadItems)) _items.SetUnavailable();
        if (!ReadFile(GameDataLoader::kCraftRecipesFile, &Loader::ReadCraftRecipes)) _recipes.SetUnavailable();
        if (!ReadFile(GameDataLoader::kBuildingsFile, &Loader::ReadBuildings)) _buildings.SetUnavailable();
        // From here on the result of ReadFile is dropped: no index is filled for other files to
        // use, and a failure is already in the report.
        ReadFile(GameDataLoader::kPlayerLevelsFile, &Loader::ReadPlayerLevels);
        ReadFile(GameDataLoader::kStorageLevelsFile, &Loader::ReadStorageLevels);
        ReadFile(GameDataLoader::kShopFile, &Loader::ReadShop);
        ReadFile(GameDataLoader::kOffersFile, &Loader::ReadOffers);
        ReadFile(GameDataLoader::kCastleFile, &Loader::ReadCastle);
        ReadFile(GameDataLoader::kVanFile, &Loader::ReadVan);
        ReadFile(GameDataLoader::kPvPFile, &Loader::ReadPvP);
        ReadFile(GameDataLoader::kMobsFile, &Loader::ReadMobs);
        ReadFile(GameDataLoader::kAnimalsFile, &Loader::ReadAnimals);
        ReadFile(GameDataLoader::kInitialCharactersFile, &Loader::ReadInitialCharacters);
        // The one optional file. Testing for it first keeps its absence out of the report, whereas
        // ReadFile reports a missing file as an error. When it is absent, locGen2 stays as the
        // caller passed it.
        if (engine::FileExists(engine::JoinPath(_folder, GameDataLoader::kLocationGeneratorFile))) {
            ReadFile(GameDataLoader::kLocationGeneratorFile, &Loader::ReadLocationGenerator);
        }
        // The report is a member, so without std::move it would be copied. Run leaves the Loader's
        // own report moved-from and is meant to be called once.
        return std::move(_report);
    }

private:
    using Reader = void (Loader::*)(DesignDataNode&);

    // False when the file is missing or not JSON.
    bool ReadFile(std::string_view fileName, Reader reader) {
        // The full path is used for reading and for the error below, so the message shows which
        // folder was searched. Problems inside the file are reported under the bare file name.
        std::string path = engine::JoinPath(_folder, fileName);
        engine::ReadResult read = engine::ReadFile(path);
        if (!read.ok()) {
            _report.Error("Cannot read the design data file '" + path + "': " +
                          (read.missing() ? std::string("there is no such file") : read.error));
            return false;
        }
        DesignDataFile file{std::string(fileName), _report};
        // On a failed parse the reader is not called, so nothing of that file reaches the tables.
        if (!file.Parse(read.bytes)) return false;
        DesignDataNode root = file.Root();
        (this->*reader)(root);
        // Finish comes after the reader has taken what it wants from the root. The readers keep
        // the same order for their entries: first the reads, then Finish. A node still serves for
        // errors and for its path afterwards.
        root.Finish();
        // True means that the file was read and parsed, not that its contents were free of errors;
        // those are in the report alone.
        return true;
    }

    // --- shared pieces ----------------------------------------------------------------------

    void CheckTextId(DesignDataNode& node, std::string_view key, const std::string& textId) {
        // An empty id means that the record names no text, which is allowed. A missing text is a
        // warning and not an error, unlike a reference to an unknown item or building.
        if (!_textIds || textId.empty()) return;
        if (!_textIds->count(textId)) node.Warning(key, "text id '" + textId + "' has no English text in the localisation table");
    }

    // A template that is there but does not read (cut short, a bad field) fails the start like a
    // missing one: found later, it would leave the camp without what it makes.
    void CheckTemplate(DesignDataNode& node, std::string_view key, const engine::TemplateRef& ref) {
        // A template is optional, so an empty reference passes without a message.
        if (ref.empty()) return;
        // Existence is tested first so that a wrong path and a damaged template get different
        // messages, and one fault yields one error.
        if (!engine::Assets::TemplateExists(ref.path)) node.Error(key, "there is no template '" + ref.path + "'");
        else if (!engine::Assets::LoadTemplate(ref.path)) node.Error(key, "the template '" + ref.path + "' cannot be read");
    }

    // [{"Id": item id, "Amount": n}, ...] as design items; unknown ids are errors and left out.
    DesignItems ReadItemList(DesignDataNode& node, std::string_view key) {
        // The result can be shorter than the array in the file. Callers that need at least one
        // entry therefore ask ArraySize instead of testing this list, so that an entry dropped for
        // its own fault is not reported a second time as an empty list.
        DesignItems items;
        for (DesignDataNode& entry : node.Array(key)) {
            std::string id = entry.RequiredString("Id");
            // An entry without "Amount" stands for a single item.
            int amount = 1;
            entry.Read("Amount", amount);
            entry.Finish();
            // An amount below 1 drops the entry before its id is looked up, so an entry with both
            // a bad amount and an unknown id reports the amount first and the id once that is
            // mended.
            if (amount < 1) {
                entry.Error("Amount", "must be at least 1");
                continue;
            }
            if (id.empty()) continue;
            // The item keeps the profile found here, which is owned by the item table. The items
            // file must therefore have been read before any list that goes through this method.
            if (const ItemProfile* profile = _items.Resolve(entry, "Id", id)) {
                items.push_back(std::make_shared<const Item>(profile, amount));
            }
        }
        return items;
    }

    // An item id field; null (and an error when it is set) when it names no item.
    const ItemProfile* ReadItemRef(DesignDataNode& node, std::string_view key, bool required) {
        // With `required` false, an absent field gives null and no error; RequiredString is used
        // where the field must be there.
        std::string id;
        if (required) id = node.RequiredString(key);
        else node.Read(key, id);
        return id.empty() ? nullptr : _items.Resolve(node, key, id);
    }

    // --- characters -------------------------------------------------------------------------

    void ReadCharacters(DesignDataNode& root) {
        for (DesignDataNode& n : root.Array("Characters")) {
            auto profile = std::make_unique<CharacterProfile>();
            std::string id = n.RequiredString("Id");
            profile->SetId(id);
            engine::SpriteRef icon, smallIcon, silhouette;
            n.Read("IconSprite", icon);
            n.Read("SmallIconSprite", smallIcon);
            n.Read("BattleEquipmentSilhouetteSprite", silhouette);
            profile->SetIconSprite(icon);
            profile->SetSmallIconSprite(smallIcon);
            profile->SetBattleEquipmentSilhouetteSprite(silhouette);
            std::string name;
            n.Read("Name", name);
            CheckTextId(n, "Name", name);
            profile->SetNameTextId(name);
            engine::TemplateRef camp, battle;
            n.Read("Template", camp);
            n.Read("BattleTemplate", battle);
            CheckTemplate(n, "Template", camp);
            CheckTemplate(n, "BattleTemplate", battle);
            profile->SetTemplate(camp);
            profile->SetBattleTemplate(battle);
            // The two vectors, like the sprites above, are handed to the profile as read; no range
            // is checked for them.
            engine::Vector3 spawn, rot;
            n.Read("FirstSpawnPoint", spawn);
            n.Read("FirstSpawnPointRot", rot);
            profile->SetFirstSpawnPoint(spawn);
            profile->SetFirstSpawnPointRot(rot);
            // Starting from the profile's own values lets a record leave out these keys and keep
            // the defaults. The same pattern is used throughout the readers, so a default is
            // changed in the profile class and not here.
            float hp = profile->FirstHPValue(), energy = profile->FirstEnergyValue();
            n.Read("FirstHPValue", hp);
            n.Read("FirstEnergyValue", energy);
            profile->SetFirstHPValue(hp);
            profile->SetFirstEnergyValue(energy);
            int power = 0;
            n.Read("BattlePower", power);
            profile->SetBattlePower(power);
            std::string shirt;
            n.Read("ShirtColor", shirt);
            // The colour is optional: without the key the profile keeps the one it was made with.
            // A text that is there but unreadable is an error and also leaves that colour in
            // place.
            if (!shirt.empty()) {
                std::optional<engine::Color> color = DesignHexColor(shirt);
                if (color) profile->SetShirtColor(color);
                else n.Error("ShirtColor", "'" + shirt + "' is not a colour (#RRGGBB or #RRGGBBAA)");
            }
            n.Finish();
            // The index takes the raw pointer before the profile is moved into the table; after
            // the move `profile` is null. The pointer stays good while the table grows, because
            // the vector moves the unique_ptr and not the record.
            _characters.Add(n, id, profile.get());
            _tables.characters.push_back(std::move(profile));
        }
    }

    void ReadInitialCharacters(DesignDataNode& root) {
        // A missing key and an empty list are told apart, and the Has test below keeps a missing
        // key from being reported twice.
        if (!root.Has("InitialCharacterIds")) root.Error("InitialCharacterIds", "is missing");
        _tables.initialCharacterIds = root.StringArray("InitialCharacterIds");
        if (root.Has("InitialCharacterIds") && _tables.initialCharacterIds.empty()) {
            root.Error("InitialCharacterIds", "a new profile needs at least one character");
        }
        for (size_t i = 0; i < _tables.initialCharacterIds.size(); ++i) {
            // Resolve is called for its error alone; the table keeps the ids as text. The index in
            // the key points at the faulty entry, for example "InitialCharacterIds[2]" for the
            // third id.
            _characters.Resolve(root, "InitialCharacterIds[" + std::to_string(i) + "]", _tables.initialCharacterIds[i]);
        }
    }

    // --- items ------------------------------------------------------------------------------

    enum class ItemKind { Item, Equipment, BattleWeapon, Speedup, Food, Character };

    // Equipment and battle weapons share one class name, and plain and character items share
    // another through the default branch. The class alone therefore does not tell these kinds
    // apart.
    static std::string_view ClassOfKind(ItemKind kind) {
        switch (kind) {
        case ItemKind::Equipment:
        case ItemKind::BattleWeapon: return RecordClassNames::ItemTool;
        case ItemKind::Speedup: return RecordClassNames::ItemSpeedup;
        case ItemKind::Food: return RecordClassNames::ItemFood;
        default: return RecordClassNames::Item;
        }
    }

    static std::vector<EquipmentEffect> ReadEquipmentEffects(DesignDataNode& n) {
        std::vector<EquipmentEffect> effects;
        for (DesignDataNode& e : n.Array("Effects")) {
            EffectType type = EffectType::Unknown;
            e.Read("EffectType", type);
            // Without the key the type stays Unknown, and the effect is still added. That keeps
            // one effect per array entry, which ReadItems needs when it builds paths from effect
            // positions.
            if (!e.Has("EffectType")) e.Error("EffectType", "is missing");
            if (e.Has("EffectValue") && e.Has("EffectValueStr")) {
                e.Error("EffectValueStr", "an effect has a number or a text, not both");
            }
            // The presence of the text key chooses the form. When both keys are written the error
            // is reported above and the text is taken; when neither is, the effect is a number of
            // 0.
            if (e.Has("EffectValueStr")) {
                std::string text;
                e.Read("EffectValueStr", text);
                effects.emplace_back(type, std::move(text));
            } else {
                float value = 0.f;
                e.Read("EffectValue", value);
                effects.emplace_back(type, value);
            }
            e.Finish();
        }
        return effects;
    }

    // Food effects differ from equipment effects in having a duration and no text form, hence a
    // reader of their own.
    static std::vector<FoodEffect> ReadFoodEffects(DesignDataNode& n) {
        std::vector<FoodEffect> effects;
        for (DesignDataNode& e : n.Array("Effects")) {
            EffectType type = EffectType::Unknown;
            float value = 0.f, duration = 0.f;
            e.Read("EffectType", type);
            if (!e.Has("EffectType")) e.Error("EffectType", "is missing");
            e.Read("EffectValue", value);
            e.Read("DurationTime", duration);
            e.Finish();
            effects.emplace_back(type, value, duration);
        }
        return effects;
    }

    void ReadItems(DesignDataNode& root) {
        // Gathering effects name the item they yield, which may come later in the list.
        struct PendingItemRef {
            std::string path;
            std::string id;
        };
        // References are gathered during the loop and checked after it, when the index holds the
        // whole file. A lookup inside the loop would reject an item that is merely listed further
        // down.
        std::vector<PendingItemRef> gatheredItems;

        for (DesignDataNode& n : root.Array("Items")) {
            std::string kindName = "Item";
            n.Read("Kind", kindName);
            static const std::pair<std::string_view, ItemKind> kKinds[] = {
                {"Item", ItemKind::Item},           {"Equipment", ItemKind::Equipment}, {"BattleWeapon", ItemKind::BattleWeapon},
                {"Speedup", ItemKind::Speedup},     {"Food", ItemKind::Food},           {"Character", ItemKind::Character}};
            // An unknown kind is read as a plain Item, so the fields shared by all kinds are still
            // checked in the same run. The error about the kind is reported regardless.
            ItemKind kind = ItemKind::Item;
            bool knownKind = false;
            for (const auto& [name, k] : kKinds) {
                if (name != kindName) continue;
                kind = k;
                knownKind = true;
            }
            if (!knownKind) {
                n.Error("Kind", "'" + kindName + "' is not a kind of item {Item, Equipment, BattleWeapon, Speedup, Food, Character}");
            }

            std::unique_ptr<ItemProfile> profile;
            // A second, typed view of the object in `profile`, set for equipment, battle weapons
            // and speed-ups. It is taken before the unique_ptr is moved; the move passes on
            // ownership and leaves the object where it is, so the pointer stays valid. Null means
            // that the equipment fields further down do not apply.
            EquipmentItemProfile* equipment = nullptr;
            switch (kind) {
            case ItemKind::Item: profile = std::make_unique<ItemProfile>(); break;
            case ItemKind::Equipment: {
                // The constructor needs the type, so for this kind "Type" is read here and the
                // common type handling below leaves the kind out.
                ItemType type = ItemType::Tool;
                n.Read("Type", type);
                auto e = std::make_unique<EquipmentItemProfile>(type);
                equipment = e.get();
                profile = std::move(e);
                break;
            }
            case ItemKind::BattleWeapon: {
                auto w = std::make_unique<BattleWeaponItemProfile>();
                WeaponType weapon = w->WeaponType();
                n.Read("WeaponType", weapon);
                w->SetWeaponType(weapon);
                equipment = w.get();
                profile = std::move(w);
                break;
            }
            case ItemKind::Speedup: {
                auto s = std::make_unique<SpeedupItemProfile>();
                SpeedupType speedup = s->SpeedupType();
                n.Read("SpeedupType", speedup);
                s->SetSpeedupType(speedup);
                equipment = s.get();
                profile = std::move(s);
                break;
            }
            case ItemKind::Food: {
                auto f = std::make_unique<FoodItemProfile>();
                f->SetType(ItemType::Food);
                // Food reads its limit and effects here because `equipment` stays null for it and
                // the shared equipment block is skipped.
                int portions = f->MaxUsingLimit();
                n.Read("MaxUsingLimit", portions);
                f->SetMaxUsingLimit(portions);
                f->SetEffects(ReadFoodEffects(n));
                profile = std::move(f);
                break;
            }
            case ItemKind::Character: {
                auto c = std::make_unique<ItemProfileCharacter>();
                std::string characterId = n.RequiredString("CharacterId");
                // Resolve serves as a check; the item stores the character's id and not a pointer.
                // This lookup is why the characters file comes before the items file.
                if (!characterId.empty()) _characters.Resolve(n, "CharacterId", characterId);
                c->SetCharacterId(characterId);
                profile = std::move(c);
                break;
            }
            }

            std::string id = n.RequiredString("Id");
            profile->SetId(id);

            // The class is the kind's; naming it is optional, naming another one is a fault.
            std::string className(ClassOfKind(kind));
            if (n.Has("Class")) {
                std::string written;
                n.Read("Class", written);
                // With an unknown kind, className is merely that of the fallback Item, and
                // comparing against it would add a misleading second error.
                if (knownKind && written != className) {
                    n.Error("Class", "'" + written + "' does not match kind " + kindName + ", whose items are '" + className + "'");
                }
            }
            // The class set is the one derived from the kind, even when the file wrote another and
            // was reported for it.
            profile->SetClass(className);

            // Plain and character items are free to choose their type, with the profile's own as
            // the default. A type written for a weapon, speed-up or food is compared with the
            // fixed one and never stored.
            if (kind == ItemKind::Item || kind == ItemKind::Character) {
                ItemType type = profile->Type();
                n.Read("Type", type);
                profile->SetType(type);
            } else if (kind != ItemKind::Equipment && n.Has("Type")) {
                // The kind fixes the type of weapons, speed-ups and food.
                ItemType type = profile->Type();
                n.Read("Type", type);
                if (type != profile->Type()) {
                    n.Error("Type", "must be " + std::string(engine::EnumName(profile->Type())) + " for kind " + kindName);
                }
            }

            engine::SpriteRef icon;
            n.Read("IconSprite", icon);
            profile->SetIconSprite(icon);
            std::string name, description;
            n.Read("Name", name);
            n.Read("Description", description);
            CheckTextId(n, "Name", name);
            CheckTextId(n, "Description", description);
            profile->SetName(name);
            profile->SetDescription(description);
            int maxInSlot = profile->MaxAmountInSlot();
            n.Read("MaxAmountInSlot", maxInSlot);
            // The value is stored below even when it is reported here. The readers mostly do this:
            // the report marks the fault, while the record keeps what was written.
            if (maxInSlot < 1) n.Error("MaxAmountInSlot", "must be at least 1");
            profile->SetMaxAmountInSlot(maxInSlot);
            int textSpriteNumber = profile->TextSpriteNumber();
            n.Read("TextSpriteNumber", textSpriteNumber);
            profile->SetTextSpriteNumber(textSpriteNumber);
            bool craftable = profile->IsCraftable();
            n.Read("IsCraftable", craftable);
            profile->SetIsCraftable(craftable);
            int craftNowPrice = profile->CraftNowPrice();
            n.Read("CraftNowPrice", craftNowPrice);
            profile->SetCraftNowPrice(craftNowPrice);

            if (equipment) {
                EquipmentType slot = equipment->EquipmentType();
                n.Read("EquipmentType", slot);
                // Speed-ups may go without a slot. For equipment and weapons both Nothing and
                // Count are refused, as neither is a place to wear something; leaving the key out
                // is refused too if the profile's default is one of them.
                if (kind != ItemKind::Speedup && (slot == EquipmentType::Nothing || slot == EquipmentType::Count)) {
                    n.Error("EquipmentType", "an item of kind " + kindName + " is worn in one of the 20 slots");
                }
                equipment->SetEquipmentType(slot);
                int level = equipment->Level();
                n.Read("Level", level);
                equipment->SetLevel(level);
                int limit = equipment->MaxUsingLimit();
                n.Read("MaxUsingLimit", limit);
                equipment->SetMaxUsingLimit(limit);
                std::vector<EquipmentEffect> effects = ReadEquipmentEffects(n);
                for (size_t i = 0; i < effects.size(); ++i) {
                    if (effects[i].EffectType() == EffectType::GatheringResourceId) {
                        // The position i matches the array entry in the file because
                        // ReadEquipmentEffects adds exactly one effect per entry. The second entry
                        // of an item gives a path ending in "Effects[1].EffectValueStr". Path and
                        // id are stored as strings, so they outlast both the node and the effects.
                        gatheredItems.push_back({n.KeyPath("Effects[" + std::to_string(i) + "].EffectValueStr"),
                                                 effects[i].EffectValueStr()});
                    }
                }
                // The effects are moved away here, so the search for gathered items has to stay
                // above this line.
                equipment->SetEffects(std::move(effects));
            }
            n.Finish();
            _items.Add(n, id, profile.get());
            _tables.items.push_back(std::move(profile));
        }

        for (const PendingItemRef& ref : gatheredItems) {
            // Find is used because just the path was kept, not a node that Resolve could report
            // on. No test for an unavailable index is needed: this code runs when the items file
            // has been parsed.
            if (!_items.Find(ref.id)) _report.Error(ref.path + ": '" + ref.id + "' is not an item id");
        }
    }

    // --- recipes and buildings --------------------------------------------------------------

    void ReadCraftRecipes(DesignDataNode& root) {
        for (DesignDataNode& n : root.Array("CraftRecipes")) {
            auto recipe = std::make_unique<CraftRecipe>();
            std::string id = n.RequiredString("Id");
            recipe->SetId(id);
            EquipmentType tool = recipe->MustHaveEquipment();
            n.Read("MustHaveEquipment", tool);
            recipe->SetMustHaveEquipment(tool);
            int damage = recipe->ToolDamage();
            n.Read("ToolDamage", damage);
            recipe->SetToolDamage(damage);
            recipe->SetIngredients(ToItemPtrs(ReadItemList(n, "Ingredients")));
            bool spend = recipe->SpendIngredients();
            n.Read("SpendIngredients", spend);
            recipe->SetSpendIngredients(spend);
            // The size of the array in the file is tested, not that of the list read below. A
            // recipe whose single result has a bad id gets the error about that id and not this
            // one as well.
            if (n.ArraySize("ResultingItems") == 0) n.Error("ResultingItems", "a recipe makes at least one item");
            DesignItems results = ReadItemList(n, "ResultingItems");
            recipe->SetResultingItems(ToItemPtrs(results));
            int time = recipe->CraftingTime();
            n.Read("CraftingTime", time);
            // Zero is allowed and means no waiting time; building times further down follow the
            // same rule.
            if (time < 0) n.Error("CraftingTime", "must not be negative");
            recipe->SetCraftingTime(time);
            n.Finish();
            _recipes.Add(n, id, recipe.get());
            _tables.craftRecipes.push_back(std::move(recipe));
        }
    }

    // The recipe keeps copies of what it is handed.
    static std::vector<ItemPtr> ToItemPtrs(const DesignItems& items) {
        // ReadItemList yields const items, so each one is copied into a new Item that the recipe
        // holds on its own.
        std::vector<ItemPtr> out;
        for (const auto& item : items) out.push_back(std::make_shared<Item>(*item));
        return out;
    }

    void ReadBuildings(DesignDataNode& root) {
        for (DesignDataNode& n : root.Array("Buildings")) {
            auto building = std::make_unique<BuildingProfile>();
            std::string id = n.RequiredString("Id");
            building->SetId(id);
            engine::SpriteRef icon;
            n.Read("IconSprite", icon);
            building->SetIconSprite(icon);
            std::string name, description;
            n.Read("Name", name);
            n.Read("Description", description);
            CheckTextId(n, "Name", name);
            CheckTextId(n, "Description", description);
            building->SetName(name);
            building->SetDescription(description);
            engine::Vector3Int size;
            n.Read("Size", size);
            building->SetSize(size);
            engine::TemplateRef templ;
            n.Read("Template", templ);
            CheckTemplate(n, "Template", templ);
            building->SetTemplate(templ);
            BuildingCategory category = building->Category();
            n.Read("Category", category);
            building->SetCategory(category);
            // The three flags start from the profile's defaults, so a building has to write just
            // the ones that differ.
            bool canBuild = building->CanBuild(), craft = building->IsCraftBuilding(), upgradable = building->IsUpgradableBuilding();
            n.Read("CanBuild", canBuild);
            n.Read("IsCraftBuilding", craft);
            n.Read("IsUpgradableBuilding", upgradable);
            building->SetCanBuild(canBuild);
            building->SetIsCraftBuilding(craft);
            building->SetIsUpgradableBuilding(upgradable);

            // A row's position in this list is its level number, counted from 0. Inserting a row
            // in the middle of the file shifts the numbers of the rows after it, and with them the
            // meaning of the levels that the player level table unlocks.
            std::vector<BuildingProfile::BuildingLevel> levels;
            for (DesignDataNode& l : n.Array("BuildingLevels")) {
                BuildingProfile::BuildingLevel level;
                engine::SpriteRef levelIcon, orderIcon;
                l.Read("IconSprite", levelIcon);
                l.Read("OrderIconSprite", orderIcon);
                level.SetIconSprite(levelIcon);
                level.SetOrderIconSprite(orderIcon);
                level.SetPrice(ReadItemList(l, "Price"));
                int time = level.BuildingTime();
                l.Read("BuildingTime", time);
                if (time < 0) l.Error("BuildingTime", "must not be negative");
                level.SetBuildingTime(time);
                std::vector<const CraftRecipe*> recipes;
                std::vector<std::string> recipeIds = l.StringArray("CraftRecipes");
                for (size_t i = 0; i < recipeIds.size(); ++i) {
                    // An unknown recipe is reported and left out, so the level's list may be
                    // shorter than the one in the file. The pointers lead into the recipe table,
                    // which must stay alive as long as the buildings use them.
                    if (const CraftRecipe* r = _recipes.Resolve(l, "CraftRecipes[" + std::to_string(i) + "]", recipeIds[i])) {
                        recipes.push_back(r);
                    }
                }
                level.SetCraftRecipes(std::move(recipes));
                EquipmentType tool = level.RequiredEquipment();
                l.Read("RequiredEquipment", tool);
                level.SetRequiredEquipment(tool);
                int damage = level.ToolDamage();
                l.Read("ToolDamage", damage);
                level.SetToolDamage(damage);
                std::vector<BuildingProfile::BuildingLevel::CustomParameter> parameters;
                for (DesignDataNode& p : l.Array("CustomParameters")) {
                    BuildingProfile::BuildingLevel::CustomParameter parameter;
                    // A parameter needs a name, while its value may be left out and then keeps the
                    // struct's default.
                    parameter.Name = p.RequiredString("Name");
                    p.Read("Value", parameter.Value);
                    p.Finish();
                    parameters.push_back(std::move(parameter));
                }
                level.SetCustomParameters(std::move(parameters));
                l.Finish();
                levels.push_back(std::move(level));
            }
            // Player level unlocks refer to a level row even when they write none, since row 0 is
            // their default; a building without rows could not satisfy them.
            if (n.ArraySize("BuildingLevels") == 0) n.Error("BuildingLevels", "a building has at least one level row");
            building->SetBuildingLevels(std::move(levels));
            n.Finish();
            _buildings.Add(n, id, building.get());
            _tables.buildings.push_back(std::move(building));
        }
    }

    // A 0-based level row of `building`; an error at `key` when the building has no such row.
    void CheckBuildingLevel(DesignDataNode& node, std::string_view key, const BuildingProfile* building, int level) {
        // Null means that the building was not resolved, which Resolve has dealt with, so a second
        // message about its level would add nothing.
        if (!building) return;
        // The count is made signed so that it compares correctly with a negative level. A building
        // with three rows accepts 0, 1 and 2; level 3 is reported as outside "0 to 2".
        int rows = static_cast<int>(building->BuildingLevels().size());
        if (level < 0 || level >= rows) {
            node.Error(key, std::to_string(level) + " is not a level row of '" + building->Id() + "' (0 to " +
                                std::to_string(rows - 1) + ")");
        }
    }

    // --- player levels and storage levels ---------------------------------------------------

    void ReadPlayerLevels(DesignDataNode& root) {
        if (root.ArraySize("LevelInfos") == 0) root.Error("LevelInfos", "the level table has at least one row");
        std::vector<DesignDataNode> rows = root.Array("LevelInfos");
        for (size_t i = 0; i < rows.size(); ++i) {
            DesignDataNode& n = rows[i];
            // The position sets the level: row 0 is level 1. Building levels, by contrast, count
            // from 0.
            const int level = static_cast<int>(i) + 1;
            // Starting from the expected level makes the key optional, and a written value serves
            // as a cross-check. "Level": 5 in row 3 is an error, because that row holds level 4.
            // The record below is built with the position's level, not with the written one.
            int written = level;
            n.Read("Level", written);
            if (written != level) n.Error("Level", "row " + std::to_string(i) + " holds level " + std::to_string(level));
            // Starting at 0, which the test below refuses, makes the limit a field that has to be
            // written.
            int exp = 0;
            n.Read("ExpLimit", exp);
            if (exp < 1) n.Error("ExpLimit", "must be at least 1");
            LevelInfo info(level, exp);
            int slots = 0, units = 0;
            n.Read("OrderSlots", slots);
            n.Read("Units", units);
            info.SetOrderSlots(slots);
            info.SetUnits(units);
            info.SetReward(ReadItemList(n, "Reward"));
            std::vector<UnlockBuildingInfo> unlocks;
            for (DesignDataNode& u : n.Array("UnlockBuildings")) {
                std::string buildingId = u.RequiredString("Building");
                // A row that names a building without a level unlocks its first level row, number
                // 0.
                int buildingLevel = 0;
                u.Read("BuildingLevel", buildingLevel);
                u.Finish();
                if (buildingId.empty()) continue;
                if (const BuildingProfile* building = _buildings.Resolve(u, "Building", buildingId)) {
                    // A level outside the building's rows is reported, yet the unlock is still
                    // added. An unknown building adds no unlock at all.
                    CheckBuildingLevel(u, "BuildingLevel", building, buildingLevel);
                    unlocks.emplace_back(building, buildingLevel);
                }
            }
            info.SetUnlockBuildings(std::move(unlocks));
            n.Finish();
            _tables.levels.AddLevel(std::move(info));
        }
    }

    void ReadStorageLevels(DesignDataNode& root) {
        for (DesignDataNode& n : root.Array("LevelParameters")) {
            StorageLevelParameters level;
            // Unlike a player level, the storage level comes from the row's own field and not from
            // its position.
            n.Read("StorageLevel", level.StorageLevel);
            for (DesignDataNode& p : n.Array("ItemsChangingParameters")) {
                ItemChangingParameters parameters;
                std::vector<std::string> ids = p.StringArray("Items");
                for (size_t i = 0; i < ids.size(); ++i) {
                    // The group keeps pointers to the records of the item table itself, so it
                    // shares them with the item lookups. Unknown ids are reported and left out of
                    // the group.
                    if (ItemProfile* item = _items.Resolve(p, "Items[" + std::to_string(i) + "]", ids[i])) parameters.Items.push_back(item);
                }
                p.Read("MaxCountInSlot", parameters.MaxCountInSlot);
                if (parameters.MaxCountInSlot < 1) p.Error("MaxCountInSlot", "must be at least 1");
                p.Finish();
                level.ItemsChangingParameters.push_back(std::move(parameters));
            }
            n.Finish();
            _tables.storage.LevelParameters.push_back(std::move(level));
        }
    }

    // --- shop, offers, castle ---------------------------------------------------------------

    void ReadShop(DesignDataNode& root) {
        // An empty queue is a warning, since the shop still has its deals and products to read;
        // the faults below are errors.
        if (root.ArraySize("FreeItemQueue") == 0) root.Warning("FreeItemQueue", "the shop has no free items to hand out");
        _tables.shop.FreeItemQueue = ReadItemList(root, "FreeItemQueue");
        for (DesignDataNode& s : root.Array("DealSets")) {
            DealSet set;
            for (DesignDataNode& d : s.Array("DealItems")) {
                DealItem deal;
                // The current item of a deal must be named. The follow-up item may be absent, so
                // whoever reads ItemNext has to expect null.
                deal.Item = ReadItemRef(d, "Item", true);
                d.Read("Cost", deal.Cost);
                deal.ItemNext = ReadItemRef(d, "ItemNext", false);
                d.Read("CostNext", deal.CostNext);
                if (deal.Cost < 0) d.Error("Cost", "must not be negative");
                if (deal.CostNext < 0) d.Error("CostNext", "must not be negative");
                d.Finish();
                set.DealItems.push_back(deal);
            }
            s.Finish();
            _tables.shop.DealSets.push_back(std::move(set));
        }
        // Products are read before the coin packs because each pack is checked against the
        // products already in the table. The order of the two arrays in the file does not matter.
        for (DesignDataNode& p : root.Array("Products")) {
            ShopProduct product;
            product.Id = p.RequiredString("Id");
            p.Read("PriceTextId", product.PriceTextId);
            CheckTextId(p, "PriceTextId", product.PriceTextId);
            p.Finish();
            _tables.shop.Products.push_back(std::move(product));
        }
        for (DesignDataNode& c : root.Array("HardCoinPacks")) {
            HardCoinPack pack;
            pack.ProductId = c.RequiredString("ProductId");
            c.Read("Coins", pack.Coins);
            if (pack.Coins < 0) c.Error("Coins", "must not be negative");
            // FindProduct searches the live shop table, so swapping these two loops would make the
            // packs fail here.
            if (!_tables.shop.FindProduct(pack.ProductId)) c.Error("ProductId", "names no product of the shop");
            c.Finish();
            _tables.shop.HardCoinPacks.push_back(std::move(pack));
        }
    }

    void ReadOffers(DesignDataNode& root) {
        IdIndex<const OfferInfo> offers("an offer id");
        // An offer may wait for one that comes later in the file, so these references are set
        // aside together with the node on which an error would be reported.
        std::vector<std::pair<DesignDataNode, std::string>> stoppedOfferRefs;
        // The nodes are kept in a named vector because the pass after the loop needs them again,
        // to report repeated ids at the right record.
        std::vector<DesignDataNode> nodes = root.Array("OfferInfos");
        for (DesignDataNode& n : nodes) {
            OfferInfo offer;
            offer.Id = n.RequiredString("Id");
            n.Read("NameTextId", offer.NameTextId);
            n.Read("DescTextId", offer.DescTextId);
            CheckTextId(n, "NameTextId", offer.NameTextId);
            CheckTextId(n, "DescTextId", offer.DescTextId);
            n.Read("ShopProductIdDiscount", offer.ShopProductIdDiscount);
            n.Read("ShopProductIdFullPrice", offer.ShopProductIdFullPrice);
            n.Read("Weight", offer.Weight);
            std::string character;
            n.Read("ContentCharacter", character);
            // An offer without a character is valid and skips the lookup; an unknown one is
            // reported and leaves the pointer null.
            if (!character.empty()) offer.ContentCharacter = _characters.Resolve(n, "ContentCharacter", character);
            offer.ContentItems = ReadItemList(n, "ContentItems");
            n.Read("ContentStorageSlots", offer.ContentStorageSlots);
            n.Read("ContentOrderSlots", offer.ContentOrderSlots);
            n.Read("ContentHardCoins", offer.ContentHardCoins);
            n.Read("PinSprite", offer.PinSprite);
            n.Read("TapeSprite", offer.TapeSprite);
            n.Read("ShopBackGlowSprite", offer.ShopBackGlowSprite);
            n.Read("ShopLargeSprite", offer.ShopLargeSprite);
            n.Read("ShopSmallSprite", offer.ShopSmallSprite);
            n.Read("FullscreenSprite", offer.FullscreenSprite);
            n.Read("TapeText", offer.TapeText);
            n.Read("LifeTimeSec", offer.LifeTimeSec);
            n.Read("PurchaseLimit", offer.PurchaseLimit);
            n.Read("ShowWidget", offer.ShowWidget);
            n.Read("IsSpecialOffer", offer.IsSpecialOffer);
            n.Read("ManualControl", offer.ManualControl);
            n.Read("LaunchTriggerAfterQuest", offer.LaunchTriggerAfterQuest);
            n.Read("LaunchTriggerAfterPlayerLevel", offer.LaunchTriggerAfterPlayerLevel);
            n.Read("LaunchTriggerIfTimerStartedAfterMin", offer.LaunchTriggerIfTimerStartedAfterMin);
            n.Read("LaunchTriggerIfOfferWithIdStopped", offer.LaunchTriggerIfOfferWithIdStopped);
            if (!offer.LaunchTriggerIfOfferWithIdStopped.empty()) {
                stoppedOfferRefs.emplace_back(n, offer.LaunchTriggerIfOfferWithIdStopped);
            }
            for (DesignDataNode& b : n.Array("LaunchTriggerAfterBuildingsWithLevelBuilt")) {
                BuildingWithLevelTrigger trigger;
                std::string buildingId = b.RequiredString("Building");
                if (!buildingId.empty()) trigger.Building = _buildings.Resolve(b, "Building", buildingId);
                b.Read("Level", trigger.Level);
                b.Finish();
                // The trigger is kept even if its building was not found, so the list has as many
                // entries as the file and the error tells which one is faulty.
                offer.LaunchTriggerAfterBuildingsWithLevelBuilt.push_back(trigger);
            }
            n.Read("LaunchTriggerAfterBattleCount", offer.LaunchTriggerAfterBattleCount);
            n.Read("LaunchTriggerAfterOrderCount", offer.LaunchTriggerAfterOrderCount);
            n.Read("StopTriggerAfterQuest", offer.StopTriggerAfterQuest);
            n.Read("StopTriggerAfterPlayerLevel", offer.StopTriggerAfterPlayerLevel);
            n.Finish();
            _tables.offers.AddOffer(std::move(offer));
        }
        // The ids, now that the table is complete (an offer may wait for a later one).
        const auto& infos = _tables.offers.OfferInfos();
        // Pairing by position relies on the offer table being empty before this file and on offers
        // being kept in the order they were added. Pointers to the offers are taken just now
        // because the table holds them by value, and adding more could move them.
        for (size_t i = 0; i < infos.size() && i < nodes.size(); ++i) {
            offers.Add(nodes[i], infos[i].Id, &infos[i]);
        }
        // Checks the references set aside above. The result is dropped, since the offer itself
        // keeps the other offer's id as text.
        for (auto& [node, id] : stoppedOfferRefs) offers.Resolve(node, "LaunchTriggerIfOfferWithIdStopped", id);
    }

    void ReadCastle(DesignDataNode& root) {
        for (DesignDataNode& n : root.Array("RepairPhases")) {
            CastleRepairPhase phase;
            // As with recipes, the array in the file is counted, so a phase whose resources are
            // all faulty gets their own errors alone.
            if (n.ArraySize("NeedResources") == 0) n.Error("NeedResources", "a repair phase needs at least one resource");
            phase.NeedResources = ReadItemList(n, "NeedResources");
            n.Finish();
            _tables.castle.RepairPhases.push_back(std::move(phase));
        }
    }

    // --- modules ----------------------------------------------------------------------------

    void ReadVan(DesignDataNode& root) {
        // The module exists just when its file could be parsed. After a failed read the list of
        // modules has no GDM_Van at all, rather than one without levels.
        auto van = std::make_unique<GDM_Van>();
        std::vector<VanLevelParameters> levels;
        for (DesignDataNode& n : root.Array("LevelParameters")) {
            VanLevelParameters level;
            n.Read("UpgradeNowPrice", level.UpgradeNowPrice);
            n.Read("NeedPlayerLevel", level.NeedPlayerLevel);
            n.Read("OrderTime", level.OrderTime);
            level.NeedResources = ReadItemList(n, "NeedResources");
            n.Read("Icon", level.Icon);
            n.Read("AreaSizeForBuildings", level.AreaSizeForBuildings);
            n.Read("AdvMapViewRadius", level.AdvMapViewRadius);
            n.Read("ConsideAdvMapCellsRadiusForCamp", level.ConsideAdvMapCellsRadiusForCamp);
            // Price and time may be zero but not below it. The rows are kept in file order, since
            // their position is the van's level.
            if (level.UpgradeNowPrice < 0) n.Error("UpgradeNowPrice", "must not be negative");
            if (level.OrderTime < 0.f) n.Error("OrderTime", "must not be negative");
            n.Finish();
            levels.push_back(std::move(level));
        }
        // The map reads the entry at the van's level, and the repaired van is at level 0.
        if (root.ArraySize("LevelParameters") == 0) root.Error("LevelParameters", "the van table has at least the entry of level 0");
        van->SetLevelParameters(std::move(levels));
        _tables.modules.push_back(std::move(van));
    }

    void ReadPvP(DesignDataNode& root) {
        // The values are read straight into the new module, so a key left out keeps the module's
        // own default, and the checks below apply to those defaults as well.
        auto pvp = std::make_unique<GDM_PvP>();
        root.Read("MaxCountScanOpponents", pvp->MaxCountScanOpponents);
        root.Read("RestoreOneScanInSeconds", pvp->RestoreOneScanInSeconds);
        root.Read("StartEnemyBattlePower", pvp->StartEnemyBattlePower);
        root.Read("RewardSlotsPerCharOnStart", pvp->RewardSlotsPerCharOnStart);
        root.Read("WinRewardFreeSlotsMinMax", pvp->WinRewardFreeSlotsMinMax);
        root.Read("Constant_k", pvp->Constant_k);
        root.Read("Constant_C", pvp->Constant_C);
        root.Read("BattlePowerWinPercent", pvp->BattlePowerWinPercent);
        root.Read("BattlePowerLosePercent", pvp->BattlePowerLosePercent);
        root.Read("FakeNamesList", pvp->FakeNamesList);
        // Scans come back one per whole period, and the rating formula divides by Constant_C.
        if (pvp->RestoreOneScanInSeconds < 1) root.Error("RestoreOneScanInSeconds", "must be at least 1");
        if (pvp->Constant_C <= 0.f) root.Error("Constant_C", "must be above 0");
        if (pvp->MaxCountScanOpponents < 0) root.Error("MaxCountScanOpponents", "must not be negative");
        // x is the minimum and y the maximum. Equal values pass, so 2 and 2 fix the number, while
        // 3 and 2 are refused.
        if (pvp->WinRewardFreeSlotsMinMax.x > pvp->WinRewardFreeSlotsMinMax.y) {
            root.Error("WinRewardFreeSlotsMinMax", "the minimum is above the maximum");
        }
        // The list of names is optional; a path that is set must lead to an existing text asset.
        // Its contents are not read here.
        if (!pvp->FakeNamesList.empty() && !engine::Assets::TextExists(pvp->FakeNamesList.path)) {
            root.Error("FakeNamesList", "there is no text asset '" + pvp->FakeNamesList.path + "'");
        }
        _tables.modules.push_back(std::move(pvp));
    }

    // --- mobs and animals -------------------------------------------------------------------

    void ReadMobs(DesignDataNode& root) {
        // Local to this reader: no other file here refers to mobs, so the index serves to warn
        // about repeated ids and is then dropped.
        IdIndex<MobProfile> mobs("a mob id");
        for (DesignDataNode& n : root.Array("Mobs")) {
            auto mob = std::make_unique<MobProfile>();
            std::string id = n.RequiredString("Id");
            mob->SetId(id);
            engine::SpriteRef icon;
            n.Read("Icon", icon);
            mob->SetIcon(icon);
            engine::TemplateRef templ;
            n.Read("Template", templ);
            CheckTemplate(n, "Template", templ);
            mob->SetTemplate(templ);
            // These start from zero rather than from the profile's values. As HP must be at least
            // 1, a mob that leaves it out is an error, while the other numbers may stay at 0.
            int hp = 0, damage = 0, power = 0;
            float speed = 0.f, attack = 0.f;
            bool boss = false;
            n.Read("HP", hp);
            n.Read("Damage", damage);
            n.Read("MovingSpeed", speed);
            n.Read("AttackAniCoeff", attack);
            n.Read("BattlePower", power);
            n.Read("IsBoss", boss);
            if (hp < 1) n.Error("HP", "must be at least 1");
            mob->SetHP(hp);
            mob->SetDamage(damage);
            mob->SetMovingSpeed(speed);
            mob->SetAttackAniCoeff(attack);
            mob->SetBattlePower(power);
            mob->SetIsBoss(boss);
            n.Finish();
            mobs.Add(n, id, mob.get());
            _tables.mobs.push_back(std::move(mob));
        }
    }

    void ReadAnimals(DesignDataNode& root) {
        // As with the mobs, this index lives for one file and just catches repeated ids.
        IdIndex<AnimalProfile> animals("an animal id");
        for (DesignDataNode& n : root.Array("Animals")) {
            auto animal = std::make_unique<AnimalProfile>();
            std::string id = n.RequiredString("Id");
            animal->SetId(id);
            engine::SpriteRef icon;
            n.Read("IconSprite", icon);
            animal->SetIconSprite(icon);
            std::string name;
            n.Read("Name", name);
            CheckTextId(n, "Name", name);
            animal->SetName(name);
            engine::TemplateRef templ;
            n.Read("Template", templ);
            CheckTemplate(n, "Template", templ);
            animal->SetTemplate(templ);
            // Animals, unlike mobs, fall back on the profile's own speed and damage when the keys
            // are left out.
            float speed = animal->MoveSpeed();
            int damage = animal->DamageDealingPerEncounter();
            n.Read("MoveSpeed", speed);
            n.Read("DamageDealingPerEncounter", damage);
            animal->SetMoveSpeed(speed);
            animal->SetDamageDealingPerEncounter(damage);
            n.Finish();
            animals.Add(n, id, animal.get());
            _tables.animals.push_back(std::move(animal));
        }
    }

    // Gives the separate reader of this file the member signature that ReadFile calls through.
    void ReadLocationGenerator(DesignDataNode& root) { ReadLocationGeneration2Profile(root, _tables.locGen2); }

    const std::string& _folder;
    GameDataTables& _tables;
    const std::unordered_set<std::string>* _textIds;
    // Filled by ReadFile, by the nodes and by the check of gathered items, then moved out at the
    // end of Run.
    DesignDataReport _report;
    // These four indexes outlive the reading of their own file because later files resolve against
    // them. Their pointers are owned by _tables.
    IdIndex<CharacterProfile> _characters{"a character id"};
    IdIndex<ItemProfile> _items{"an item id"};
    IdIndex<CraftRecipe> _recipes{"a recipe id"};
    IdIndex<BuildingProfile> _buildings{"a building id"};
};

} // namespace

// Records are appended to `tables` without clearing it first, so the caller passes a fresh one. It
// is filled even when the report holds errors.
DesignDataReport GameDataLoader::LoadFolder(const std::string& folder, GameDataTables& tables,
                                            const std::unordered_set<std::string>* textIds) {
    return Loader(folder, tables, textIds).Run();
}

// Expects a header line and then rows whose second cell is the id and whose third is the text. An
// id without a text is left out, so CheckTextId warns about it just as about an unknown one.
std::unordered_set<std::string> GameDataLoader::ReadTextIds(std::string_view tableText) {
    std::unordered_set<std::string> ids;
    size_t start = 0;
    bool header = true;
    // The comparison includes the end of the text: after a final newline, start equals the size,
    // substr gives an empty line and the loop ends at the break. An empty table passes through
    // once and yields an empty set.
    while (start <= tableText.size()) {
        size_t end = tableText.find('\n', start);
        std::string_view line = tableText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Lines ending in "\r\n" would otherwise carry the '\r' into their last cell, and an empty
        // text there would look filled.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!header && !line.empty()) {
            std::vector<std::string> cells = Converter::SplitByCells(line);
            // The third cell is read below, so shorter rows are skipped.
            if (cells.size() > 2) {
                // A view into cells[1], trimmed of spaces and tabs at both ends without copying;
                // emplace makes the string for the set while `cells` is still alive. A row split
                // into "", " shop_title " and "Shop" adds "shop_title".
                std::string_view id = cells[1];
                while (!id.empty() && (id.front() == ' ' || id.front() == '\t')) id.remove_prefix(1);
                while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
                if (!id.empty() && !cells[2].empty()) ids.emplace(id);
            }
        }
        // Cleared after the first line whatever it holds, so an empty first line counts as the
        // header.
        header = false;
        // The last line has no newline after it. Without this exit, npos + 1 would wrap round to 0
        // and the table would be read again without end.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return ids;
}

} // namespace game
