#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "story/IHintSystem.h"

namespace game {

// No hints: nothing is pointed at.
// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInHintSystem : public engine::Component, public IHintSystem {
public:
    engine::Event<BuildingMenuPopup*>& OnBuildingMenuOpened() override { return _onBuildingMenuOpened; }
    engine::Event<BuildingPopup*, BuildingView*>& OnBuildingPopupOpened() override { return _onBuildingPopupOpened; }
    engine::Event<>& OnHintPointerClosed() override { return _onHintPointerClosed; }
    engine::CanvasGroup* HintDim() const override { return nullptr; }
    void ActivateHintDimButton(engine::GameObject* /*btnObj*/, bool /*activate*/) override {}
    HintPointer* AddHintPointer(IHintable& /*hintable*/) override { return nullptr; }
    HintPointer* AddHintPointer(engine::Transform& /*target*/) override { return nullptr; }
    void ClearAllHintPointers() override {}
    void RemoveHintPointer(HintPointer* /*hintPointer*/, engine::Transform* /*target*/) override {}
    std::vector<HintPointer*> GetActiveHintPointers() const override { return {}; }
    ScreenPointer* GetScreenPointer(engine::Transform& /*target*/) const override { return nullptr; }

private:
    engine::Event<BuildingMenuPopup*> _onBuildingMenuOpened;
    engine::Event<BuildingPopup*, BuildingView*> _onBuildingPopupOpened;
    engine::Event<> _onHintPointerClosed;
};

} // namespace game
