#pragma once
#include <vector>

#include "core/ICustomObjectPopup.h"
#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "engine/math/Color.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class CameraController2;
class CustomObjectVan;
class IGameController;
class IGameData;
class IPlayerData;
class IPlayerLogic;
struct VanLevelParameters;

// What the van's next level costs and brings: the level step, its construction, camp and
// viewing areas before and after, the resources the upgrade takes (held \ needed) and how long it
// takes; then the upgrade by an order or bought now for coins, or the player level still missing.
class VanUpgradePopup : public BasePopup, public IVanUpgradePopup, public IPopupMustBeHideForDialog {
public:
    // opening (the van passes useNewFocus)
    using BasePopup::Setup;
    void Setup(ICustomObjectView* van, bool useNewFocus) override;
    void SetupForVanLevel();
    void PopulateRequiredItems();
    void ClearRequiredItems();
    void Clear();
    void UpdateButtonStates();

    // buttons
    void OnUpgradeButton();
    void OnBuyUpgradeButton();
    engine::Event<>& OnUpgradeClicked() override { return _onUpgradeClicked; }

    // the hint system
    void HighlightUpgradeButton(bool highlight);
    void SetCameraOnBuilding();

    bool UnfocusOnClose = true;
    int VanNowUpgradePrice() const { return vanNowUpgradePrice; }
    void OnPressedClosePopup() override;

    // services; tests hand their own
    void SetServices(IGameData* gameData, IPlayerData* playerData, IPlayerLogic* playerLogic, IGameController* gameController);

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    CameraController2* Rig() const;
    // The rows of the van's level and of the next one; null when the table lacks them.
    const VanLevelParameters* Row(int offset) const;

    engine::Event<> _onUpgradeClicked;
    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameController> _gameController;
    bool _servicesGiven = false;

    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _levelFromText;
    engine::Ref<engine::Text> _levelToText;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<engine::Text> _buyUpgradeText;
    engine::Ref<engine::Text> _requiredPlayerLevelText;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Text> constrAreaValueBefore, constrAreaValueAfter;
    engine::Ref<engine::Text> campAreaValueBefore, campAreaValueAfter;
    engine::Ref<engine::Text> viewingAreaValueBefore, viewingAreaValueAfter;
    engine::Ref<engine::GameObject> _requirementTemplate;   // inactive: an image and a text among its children
    std::vector<engine::Ref<engine::GameObject>> _requiredItems;
    engine::Color _enoughColor{0.31f, 0.6f, 0.29f, 1.f};
    engine::Color _notEnoughColor{0.78f, 0.2f, 0.16f, 1.f};
    engine::UIMaterial _buttonInactiveMaterial = engine::UIMaterial::Greyed;
    engine::Ref<engine::Button> _buyButton;
    engine::Ref<engine::GameObject> _buttonUpgradeHighlight;
    engine::Ref<engine::GameObject> _buttonsGroup;
    engine::Ref<engine::GameObject> _requiredPlayerLevelTextGroup;

    engine::Ref<CustomObjectVan> _vanObj;
    int vanNowUpgradePrice = 0;
    bool canZoomPrevValue = true;
    engine::Disposable _itemAdded;
};

} // namespace game
