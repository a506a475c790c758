#pragma once
#include <string_view>
#include <vector>

#include "data/items/IItem.h"
#include "engine/math/Vector.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Slider;
class Text;
} // namespace engine

namespace game {

class AddedResourceView;
class AnimatedCounter;
class IGameData;
class IGameFactory;
class IOrder2;
class IPlayerData;
class IPlayerLogic;
class IUISystem;
class StorageItemCounter;

// A panel of the items an order just brought to the storage: one "+N" line per item, the whole
// panel fading in, holding and fading out; a new delivery starts the fade again.
class StorageAddedResourceInfo : public engine::Component {
public:
    static constexpr float kFadeInSeconds = 0.25f;
    static constexpr float kHoldSeconds = 2.5f;
    static constexpr float kFadeOutSeconds = 2.f;

    void Setup(const std::vector<ItemPtr>& items, bool flyUp);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::CanvasGroup> _addedItemsGroup;
    engine::Ref<AddedResourceView> _addedItemTemplate;
    engine::Sequence _sequence;
};

// The camp's head-up display: the player's coins, level and experience, name and battle power,
// the counts of the camp's materials, and the buttons to the build menu, the storage, the
// adventure map, the shop, the profile and two features that open later. The build, storage and
// map buttons only raise their events: the camp stage decides what they open.
class MainUiView : public engine::Component {
public:
    static constexpr int kFeaturesOpenLevel = 12;
    static constexpr double kFlyingPanelDelay = 5.0;
    static constexpr double kMapButtonDelay = 1.0;
    static constexpr double kMapButtonAfterOrder = 0.5;
    static constexpr double kRedDotPeriod = 1.0;
    static constexpr engine::Vector2 kFlyingPanelOffset{0.f, 200.f};
    static constexpr std::string_view kVanId = "id-custom-object-van";

    // events (the camp stage and the hint system listen)
    engine::Event<> OnBuildButtonClicked;
    engine::Event<> OnStorageButtonClicked;
    engine::Event<> OnMapButtonClicked;

    // Binds the view to the profile; again at every start of the stage, which replaces the
    // earlier binding rather than adding a second one.
    void Setup();
    bool IsSetUp() const { return _setUp; }

    // highlights (the hint system): each returns the button's object
    engine::GameObject* SetHighlightBuildButtonActive(bool isActive);
    engine::GameObject* SetHighlightMapButtonActive(bool isActive);

    // buttons (bound in the template)
    void OnBuildButton();
    void OnStorageButton();
    void OnGlobalMapButton();
    void OnShopButton();
    void OnHardCoinsButton();
    void OnClansButton();
    void OnCharactersButton();
    void OnProfileButton();

    // refreshers
    void UpdateShopRedDot();
    void SetupAdvMapButton();
    void OnOrderCompleted(IOrder2* order);

    // services
    void Inject();

    // engine
    // A view that no stage set up by the time it starts sets itself up, so the screen never
    // shows the template's numbers.
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    static void SetActive(const engine::Ref<engine::GameObject>& object, bool active);
    void ShowLevel(int level);
    void ShowExperience();
    void PinFlyingPanel();
    void ShowInfo(std::string_view textId, int level);

    // services
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IGameData> _gameData;
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<IPlayerLogic> _playerLogic;

    // template
    engine::Ref<engine::Text> _playerNameText;
    engine::Ref<engine::Text> _playerClanText;
    engine::Ref<engine::Text> _playerLevelText;
    engine::Ref<AnimatedCounter> _playerPowerText;
    engine::Ref<AnimatedCounter> _coinsCount;
    engine::Ref<engine::Slider> _playerLevelSlider;
    engine::Ref<engine::GameObject> _highlighButtonBuild;
    engine::Ref<engine::GameObject> _highlighButtonMap;
    std::vector<engine::Ref<engine::GameObject>> advMapButtonBWElements;
    std::vector<engine::Ref<engine::GameObject>> advMapButtonColorElements;
    engine::Ref<engine::GameObject> advMapButton;
    engine::Ref<engine::GameObject> shopRedDot;
    engine::Ref<StorageAddedResourceInfo> _storageAddedResourceInfo;
    engine::Ref<StorageAddedResourceInfo> _storageAddedResourceInfoFlying;
    std::vector<engine::Ref<StorageItemCounter>> _storageCounters;

    engine::CompositeDisposable _subscriptions;
    engine::Tween _expFill;
    bool _setUp = false;
    int _shownLevel = -1;
};

} // namespace game
