#pragma once
#include <optional>
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace game {

// The design record of one character: who it is, how it looks in the camp and in battle, where it
// first appears and the hit points, energy and battle power it starts with. The order of the
// characters in the design data matters: level-up units are taken from it by index.
class CharacterProfile {
public:
    // The cells of one line of the authors' character table.
    enum class SourceTableColumn {
        Id = 0,
        NameTextId = 1,
        TemplatePath = 2,
        BattleTemplatePath = 3,
        StartHPValue = 4,
        StartEnergyValue = 5,
        BattlePower = 6,
    };

    CharacterProfile() = default;
    CharacterProfile(const CharacterProfile&) = delete;
    CharacterProfile& operator=(const CharacterProfile&) = delete;

    // design record
    const std::string& Id() const { return _id; }   // "id-character-..."
    const engine::SpriteRef& IconSprite() const { return _iconSprite; }
    const engine::SpriteRef& SmallIconSprite() const { return _smallIconSprite; }
    const engine::SpriteRef& BattleEquipmentSilhouetteSprite() const { return _battleEquipmentSilhouetteSprite; }
    // The character's name in the current language.
    std::string Name() const;
    // The text id of the name.
    const std::string& NameTextId() const { return _name; }
    const engine::TemplateRef& Template() const { return _template; }
    const engine::TemplateRef& BattleTemplate() const { return _battleTemplate; }
    engine::Vector3 FirstSpawnPoint() const { return _firstSpawnPoint; }
    engine::Vector3 FirstSpawnPointRot() const { return _firstSpawnPointRot; }   // Euler degrees
    float FirstHPValue() const { return _firstHPValue; }
    float FirstEnergyValue() const { return _firstEnergyValue; }
    int BattlePower() const { return _battlePower; }
    // The shirt the character wears in the camp, so each is told apart at a glance; none keeps
    // the body's own colour.
    std::optional<engine::Color> ShirtColor() const { return _shirtColor; }

    // filled by the design-data loader
    void SetId(std::string value) { _id = std::move(value); }
    void SetIconSprite(engine::SpriteRef value) { _iconSprite = std::move(value); }
    void SetSmallIconSprite(engine::SpriteRef value) { _smallIconSprite = std::move(value); }
    void SetBattleEquipmentSilhouetteSprite(engine::SpriteRef value) { _battleEquipmentSilhouetteSprite = std::move(value); }
    void SetNameTextId(std::string value) { _name = std::move(value); }
    void SetTemplate(engine::TemplateRef value) { _template = std::move(value); }
    void SetBattleTemplate(engine::TemplateRef value) { _battleTemplate = std::move(value); }
    void SetFirstSpawnPoint(engine::Vector3 value) { _firstSpawnPoint = value; }
    void SetFirstSpawnPointRot(engine::Vector3 value) { _firstSpawnPointRot = value; }
    void SetFirstHPValue(float value) { _firstHPValue = value; }
    void SetFirstEnergyValue(float value) { _firstEnergyValue = value; }
    void SetBattlePower(int value) { _battlePower = value; }
    void SetShirtColor(std::optional<engine::Color> value) { _shirtColor = value; }

private:
    std::string _id;
    engine::SpriteRef _iconSprite;
    engine::SpriteRef _smallIconSprite;
    engine::SpriteRef _battleEquipmentSilhouetteSprite;
    std::string _name;
    engine::TemplateRef _template;
    engine::TemplateRef _battleTemplate;
    engine::Vector3 _firstSpawnPoint;
    engine::Vector3 _firstSpawnPointRot;
    float _firstHPValue = 1000.f;
    float _firstEnergyValue = 50.f;
    int _battlePower = 0;
    std::optional<engine::Color> _shirtColor;
};

} // namespace game
