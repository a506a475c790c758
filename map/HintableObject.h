#pragma once
#include <string>
#include <string_view>

#include "core/IHintable.h"
#include "engine/scene/Component.h"

namespace game {

// A tagged object on the map that hint pointers, quests and cutscenes find by its tag (the
// castle, the bridge, the ruins). It holds at most one pointer.
class HintableObject : public engine::Component, public IHintable {
public:
    const std::string& ObjectTag() const { return _objectTag; }
    void SetObjectTag(std::string tag) { _objectTag = std::move(tag); }

    // IHintable
    engine::Transform* PointerPoint() override { return &transform(); }
    bool ShowInteractionHint() const override { return _showInteractionHint; }
    void SetShowInteractionHint(bool value) override { _showInteractionHint = value; }
    void SetHintPointer(HintPointer* pointer) override;
    void RemoveHintPointer() override;

    // The first active one with that tag (ordinal equality), or null.
    static HintableObject* FindWithTag(engine::Scene& scene, std::string_view tag);

    void Reflect(engine::Fields& f) override;

private:
    std::string _objectTag;
    bool _showInteractionHint = false;
    HintPointer* _hintPointer = nullptr;
};

} // namespace game
