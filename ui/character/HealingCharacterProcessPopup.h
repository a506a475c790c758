#pragma once
#include "core/popups/BasePopup.h"
#include "engine/physics/LayerMask.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class CharacterData;

// The bubble over a healing building: the patient's portrait, a ring filling with its hit points
// and the time left. It closes itself when the patient is whole. Its argument is the patient's
// record (CharacterData*).
class HealingCharacterProcessPopup : public BasePopup {
public:
    static constexpr float kReferenceDistance = 60.f;
    static constexpr float kMinDistance = 0.01f;

    engine::Event<HealingCharacterProcessPopup*> OnHealingEnd;

    void Setup(const PopupArgs& args) override;
    void Setup(CharacterData* data);
    // "HH:MM:SS", or "Dd HH:MM:SS" from one day on.
    void SetTimer(int seconds);
    void SetSize(float objectSize);
    CharacterData* Character() const { return myCharacter; }

    // engine
    void OnCreate() override;
    void OnActivate() override;
    void OnUpdate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void OnHp(float hp);

    engine::Ref<engine::Image> _processFill;
    engine::Ref<engine::Image> _characterIcon;
    engine::Ref<engine::RectTransform> _topPart;
    float _baseSize = 150.f;
    engine::Ref<engine::GameObject> _healingTimer;
    engine::Ref<engine::Text> _healingTimerText;
    engine::LayerMask _groundLayerMask;
    engine::Disposable _disp;
    engine::Ref<engine::Camera> _camera;
    CharacterData* myCharacter = nullptr;
    // The last good distance to the ground: a ray that misses keeps the bubble as it was.
    float _groundDistance = kReferenceDistance;
};

} // namespace game
