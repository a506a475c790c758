#pragma once
#include <string>

#include "engine/assets/AssetRef.h"

namespace game {

// The design record of one kind of camp animal: how it looks, how fast it walks and how much it
// hurts a character it meets.
class AnimalProfile {
public:
    AnimalProfile() = default;
    AnimalProfile(const AnimalProfile&) = delete;
    AnimalProfile& operator=(const AnimalProfile&) = delete;

    // design record
    const std::string& Id() const { return _id; }
    const engine::SpriteRef& IconSprite() const { return _iconSprite; }
    const std::string& Name() const { return _name; }   // text id
    const engine::TemplateRef& Template() const { return _template; }
    float MoveSpeed() const { return _moveSpeed; }
    int DamageDealingPerEncounter() const { return _damageDealingPerEncounter; }

    // filled by the design-data loader
    void SetId(std::string value) { _id = std::move(value); }
    void SetIconSprite(engine::SpriteRef value) { _iconSprite = std::move(value); }
    void SetName(std::string value) { _name = std::move(value); }
    void SetTemplate(engine::TemplateRef value) { _template = std::move(value); }
    void SetMoveSpeed(float value) { _moveSpeed = value; }
    void SetDamageDealingPerEncounter(int value) { _damageDealingPerEncounter = value; }

private:
    std::string _id;
    engine::SpriteRef _iconSprite;
    std::string _name;
    engine::TemplateRef _template;
    float _moveSpeed = 1.f;
    int _damageDealingPerEncounter = 20;
};

} // namespace game
