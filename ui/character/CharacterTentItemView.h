#pragma once
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace game {

class CharacterData;

// One bed of the medical tent: the patient's portrait, an empty bed, or a lock while the tent's
// level has no room for it. Grows a little while selected.
class CharacterTentItemView : public engine::Component {
public:
    static constexpr float kSelectedScale = 1.2f;
    static constexpr float kScaleSeconds = 0.2f;

    engine::Event<CharacterTentItemView*> OnClicked;

    void Setup(CharacterData* data);
    void SetupEmpty();
    void SetLocked(bool locked);
    void SetSelected(bool selected);
    void OnClick();

    CharacterData* Character() const { return _character; }
    bool IsLocked() const;
    bool IsEmpty() const { return _character == nullptr; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> _characterIcon;
    engine::Ref<engine::GameObject> _lock;
    CharacterData* _character = nullptr;
};

} // namespace game
