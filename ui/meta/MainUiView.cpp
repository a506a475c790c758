/*
 * Drives the camp's head-up display and the panel that lists what an order brought in. Setup
 * resolves the services, drops earlier bindings and subscribes to the player's values; labels,
 * counters and the experience bar then change from those callbacks. State that is polled instead,
 * such as the shop's red dot, the map button's look and the search for the storage building, runs
 * through named delayed or repeating calls. Finished orders arrive through the player logic's
 * event and feed both added-resource panels.
 */
#include "ui/meta/MainUiView.h"

#include <algorithm>

#include "core/CommonEvent.h"
#include "core/CommonHelper.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeText.h"
#include "core/worldui/UIFollowToWorldObject.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemProfile.h"
#include "data/items/LevelsProfile.h"
#include "data/orders/IOrder2.h"
#include "data/records/CustomObjectData.h"
#include "data/records/ShopData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/Camera.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"
#include "ui/camp/AddedResourceView.h"
#include "ui/camp/UiTweens.h"
#include "ui/meta/AnimatedCounter.h"
#include "ui/meta/DebugTools.h"
#include "ui/meta/StorageItemCounter.h"

namespace game {

namespace {

// Keys that tie a queued call to its cancellation. The pin and map-button calls are each queued
// from two places, so both places must use the same key for Setup to cancel them.
constexpr std::string_view kPinCall = "PinFlyingPanel";
constexpr std::string_view kMapButtonCall = "SetupAdvMapButton";
constexpr std::string_view kRedDotCall = "UpdateShopRedDot";
constexpr float kExpFillSeconds = 0.4f;

using screens::Localized;


} // namespace

// --- added-resource panel ---------------------------------------------------------------------

void StorageAddedResourceInfo::Setup(const std::vector<ItemPtr>& items, bool flyUp) {
    // Lines are copies of the template placed under its own parent. Each copy is switched on
    // explicitly, so it shows even when the template itself is kept inactive.
    if (AddedResourceView* lineTemplate = _addedItemTemplate.Get()) {
        engine::Transform* list = lineTemplate->transform().parent();
        for (const ItemPtr& item : items) {
            const ItemProfile* profile = item ? item->ItemProfile() : nullptr;
            // An empty pointer or an item without a profile has no icon to show; it is skipped and
            // the rest are still listed.
            if (!profile) continue;
            engine::GameObject* line = engine::Instantiate(lineTemplate->gameObject(), list ? &list->gameObject() : nullptr);
            if (!line) continue;
            line->SetActive(true);
            if (auto* view = line->GetComponent<AddedResourceView>()) {
                view->Setup("+" + std::to_string(item->Amount()), profile->IconSprite(), flyUp);
            }
        }
    }
    // Without a group the lines above are still made; only the fade is left out.
    engine::CanvasGroup* group = _addedItemsGroup.Get();
    if (!group) return;
    // The running fade has to stop before the alpha is reset, or two sequences would write the
    // same value. A full run lasts 0.25 + 2.5 + 2 = 4.75 seconds.
    _sequence.Kill();
    group->SetAlpha(0.f);
    _sequence = engine::Sequence::Create();
    _sequence.Append(uitweens::Alpha(*group, 1.f, kFadeInSeconds))
        .AppendInterval(kHoldSeconds)
        .Append(uitweens::Alpha(*group, 0.f, kFadeOutSeconds));
}

void StorageAddedResourceInfo::Reflect(engine::Fields& f) {
    // With neither name bound, Setup finds no template and no group and does nothing.
    f("_addedItemsGroup", _addedItemsGroup);
    f("_addedItemTemplate", _addedItemTemplate);
}

// --- the main screen --------------------------------------------------------------------------

void MainUiView::Inject() {
    // Runs before Setup subscribes to anything, because the callbacks read these references.
    const engine::Container& services = GameContextRoot::Services();
    _playerData = services.Resolve<IPlayerData>();
    _gameData = services.Resolve<IGameData>();
    _uiSystem = services.Resolve<IUISystem>();
    _gameFactory = services.Resolve<IGameFactory>();
    _playerLogic = services.Resolve<IPlayerLogic>();
}

void MainUiView::OnStart() {
    // A stage may have called Setup already; running it again here would tear down and rebuild the
    // same bindings.
    if (!_setUp) Setup();
}

void MainUiView::Setup() {
    Inject();
    // A second set-up (the stage started again) replaces the first one's bindings.
    _subscriptions.Clear();
    // Clearing the subscriptions does not touch queued calls. Left alone, those of the earlier
    // set-up would run beside the ones queued below, and the red-dot call repeats.
    CancelCalls(kPinCall);
    CancelCalls(kMapButtonCall);
    CancelCalls(kRedDotCall);
    _setUp = true;

    if (engine::Text* clan = _playerClanText.Get()) {
        // The title is looked up inside the lambda, so each run of it fetches the text again
        // instead of reusing a string built here.
        LocalizeComposedText::Show(*clan, [] { return engine::Format("< {0} >", Localized("text-id-profile-title-no-clan")); });
    }

    if (IPlayerData* player = _playerData.Get()) {
        // These callbacks capture this, so their handles are kept in _subscriptions, which
        // OnDestroyed disposes of.
        _subscriptions += player->Coins().Subscribe([this](const int& coins) {
            if (_coinsCount) _coinsCount->Show(coins);
        });
        // The bar depends on the level too, as the limit comes from the level's row: 50 experience
        // fills half of a limit of 100 but a quarter of a limit of 200.
        _subscriptions += player->Level().Subscribe([this](const int& level) {
            ShowLevel(level);
            ShowExperience();
        });
        _subscriptions += player->Experience().Subscribe([this](const int&) { ShowExperience(); });
        _subscriptions += player->PlayerName().Subscribe([this](const std::string& name) {
            if (_playerNameText) _playerNameText->SetText(name);
        });
        _subscriptions += player->BattlePower().Subscribe([this](const int& power) {
            if (_playerPowerText) _playerPowerText->Show(power);
        });
        for (auto& counter : _storageCounters) {
            if (counter) counter->Setup(*player, _gameData.Get());
        }
    }

    CallLater(kPinCall, kFlyingPanelDelay, [this] { PinFlyingPanel(); });
    CallLater(kMapButtonCall, kMapButtonDelay, [this] { SetupAdvMapButton(); });
    if (IPlayerLogic* logic = _playerLogic.Get()) {
        // This handler is not held in _subscriptions, so clearing them leaves it in place.
        // Removing it first keeps a single registration after a repeated Setup; with two, one
        // order would add its lines twice.
        logic->OnCompleteOrder().Remove(this, &MainUiView::OnOrderCompleted);
        logic->OnCompleteOrder().Add(this, &MainUiView::OnOrderCompleted);
    }
    // The first check also waits one period, so the dot keeps its earlier state for the first
    // second.
    CallRepeating(kRedDotCall, kRedDotPeriod, kRedDotPeriod, [this] { UpdateShopRedDot(); });
}

void MainUiView::ShowLevel(int level) {
    if (engine::Text* text = _playerLevelText.Get()) {
        LocalizeComposedText::Show(*text, [level] { return engine::Format(Localized("text-id-player-level-title"), level); });
        // A level gained is worth a look.
        if (_shownLevel >= 0 && level != _shownLevel) {
            // A pulse killed midway can leave the text at an in-between size, so the scale goes
            // back to 1 before the next one starts.
            engine::Transform& tr = text->transform();
            engine::Tween::Kill(tr);
            tr.SetLocalScale({1.f, 1.f, 1.f});
            engine::Tween::PunchScale(tr, {AnimatedCounter::kPulseGrowth, AnimatedCounter::kPulseGrowth, 0.f},
                                      AnimatedCounter::kPulseSeconds, 1, 0.f);
        }
    }
    // The field starts at -1, so the first level shown does not pulse. It outlives a second Setup,
    // so showing the same level again does not pulse either.
    _shownLevel = level;
}

void MainUiView::ShowExperience() {
    engine::Slider* slider = _playerLevelSlider.Get();
    IPlayerData* player = _playerData.Get();
    if (!slider || !player) return;
    // The limit is that of the current level, or 0 without design data. With a limit of 120, 30
    // experience gives 0.25 and 150 is clamped to 1; the float casts below keep the first from
    // being cut to 0 by integer division.
    const int limit = _gameData ? _gameData->GetLevelInfo(player->Level().Value()).ExpLimit() : 0;
    // A level row without a limit reads as an empty bar, not as a division by zero.
    const float fill = limit > 0 ? std::clamp(static_cast<float>(player->Experience().Value()) / static_cast<float>(limit), 0.f, 1.f) : 0.f;
    // An earlier fill still running would go on writing its old target into the slider.
    _expFill.Kill();
    if (!isActiveAndEnabled()) {
        // While the view is inactive the bar takes its value at once, so it is already right when
        // the screen comes back.
        slider->SetValueWithoutNotify(fill);
        return;
    }
    // The callbacks hold a reference and test it, so they do nothing if the slider goes away
    // during the fill. The tween starts from the value on show, so an interrupted fill carries on
    // from where it stopped.
    engine::Ref<engine::Slider> ref(slider);
    _expFill = engine::Tween::To<float>(
        engine::Ref<engine::Object>(slider), [ref] { return ref ? ref->value() : 0.f; },
        [ref](float v) {
            if (ref) ref->SetValueWithoutNotify(v);
        },
        fill, kExpFillSeconds);
}

void MainUiView::PinFlyingPanel() {
    StorageAddedResourceInfo* panel = _storageAddedResourceInfoFlying.Get();
    if (!panel) return;
    const IBuilding* storage = nullptr;
    // The storage is recognised by its profile id, and the first match ends the search. Buildings
    // without a profile are passed over.
    for (const IBuilding* building : scene().FindAll<IBuilding>(true)) {
        const BuildingProfile* profile = building->BuildingProfile();
        if (profile && profile->Id() == PlayerData::kStorageBuildingTypeId) {
            storage = building;
            break;
        }
    }
    if (!storage) {
        // Nothing to hang over yet: the panel stays out of sight and looks again later.
        panel->gameObject().SetActive(false);
        // Repeats every 5 seconds until a storage turns up; once the panel is pinned, nothing more
        // is queued. Using the same key lets Setup cancel a waiting retry.
        CallLater(kPinCall, kFlyingPanelDelay, [this] { PinFlyingPanel(); });
        return;
    }
    panel->gameObject().SetActive(true);
    // This runs again after each Setup, so a follower added earlier is reused; a second one would
    // also try to move the panel.
    auto* follow = panel->GetComponent<UIFollowToWorldObject>();
    if (!follow) follow = panel->gameObject().AddComponent<UIFollowToWorldObject>();
    // What a delivery brought is read where the storage is, and never half off the screen.
    follow->SetKeepInside(true);
    // The building is held through a const pointer while the follower takes a mutable transform,
    // hence the cast.
    follow->Setup(engine::Camera::main(), nullptr, const_cast<engine::Transform*>(&storage->Transform()), kFlyingPanelOffset);
}

void MainUiView::SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    // An unassigned reference is skipped, so callers can pass optional template objects without
    // testing them.
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// Build has no field for its button, so the button is taken as the highlight's parent. The result
// is null when the highlight is unassigned or has no parent.
engine::GameObject* MainUiView::SetHighlightBuildButtonActive(bool isActive) {
    SetActive(_highlighButtonBuild, isActive);
    engine::GameObject* highlight = _highlighButtonBuild.Get();
    engine::Transform* button = highlight ? highlight->transform().parent() : nullptr;
    return button ? &button->gameObject() : nullptr;
}

engine::GameObject* MainUiView::SetHighlightMapButtonActive(bool isActive) {
    SetActive(_highlighButtonMap, isActive);
    return advMapButton.Get();
}

// --- buttons ----------------------------------------------------------------------------------

void MainUiView::OnBuildButton() {
    // The highlight goes off before the event, so a listener that lights it again is not undone.
    SetActive(_highlighButtonBuild, false);
    OnBuildButtonClicked.Invoke();
    screens::SendTap("build");
}

void MainUiView::OnStorageButton() {
    OnStorageButtonClicked.Invoke();
    screens::SendTap("storage");
}

void MainUiView::OnGlobalMapButton() {
    SetActive(_highlighButtonMap, false);
    screens::SendTap("adventure_map");
    OnMapButtonClicked.Invoke();
}

void MainUiView::OnShopButton() {
    screens::SendTap("shop");
    if (_uiSystem) _uiSystem->OpenPopup<BasePopup>(Constants::SHOP_POPUP);
}

void MainUiView::OnHardCoinsButton() {
    screens::SendTap("shop");
    // The shop opens on its page of coin packs (the first page).
    if (_uiSystem) _uiSystem->OpenPopup<BasePopup>(Constants::SHOP_POPUP, PopupArgs{0});
}

void MainUiView::OnClansButton() {
    // The tap is reported before the developer-tools test, so it counts in both cases.
    screens::SendTap("clans");
    // With the developer tools on, the button is theirs: it opens the debug settings alone.
    if (DebugTools::Enabled()) return;
    ShowInfo("text-id-this-mechanic-will-open-at-level", kFeaturesOpenLevel);
}

void MainUiView::OnCharactersButton() {
    ShowInfo("text-id-this-mechanic-will-open-at-level", kFeaturesOpenLevel);
    screens::SendTap("characters");
}

void MainUiView::OnProfileButton() {
    if (_uiSystem) _uiSystem->OpenPopup<BasePopup>(Constants::PROFILE_AND_SETTINGS_POPUP);
    screens::SendTap("profile");
}

void MainUiView::ShowInfo(std::string_view textId, int level) {
    // The localized text is itself the format pattern, and the level fills its placeholder.
    if (_gameFactory) _gameFactory->CreateInfoPopup(engine::Format(Localized(textId), level));
}

// --- refreshers -------------------------------------------------------------------------------

void MainUiView::UpdateShopRedDot() {
    IPlayerData* player = _playerData.Get();
    if (!player || !_gameData) return;
    // The dot needs both a free item unlocked now and the helper's consent for the current episode
    // and quest. Without a ready item the helper is not even asked.
    const bool freeItemReady = player->ShopData().GetCurrentFreeItem(*_gameData).UnlockedNow;
    const IPlayerData::EpisodeQuestPair at = player->EpisodeQuest().Value();
    SetActive(shopRedDot, freeItemReady && CommonHelper::ShowRedDotAndBuySlotButton({at.first, at.second}));
}

void MainUiView::SetupAdvMapButton() {
    // Stays false without a player, without a van among the custom objects, or with the van at
    // state 0; a state above 0 counts as repaired.
    bool repaired = false;
    if (IPlayerData* player = _playerData.Get()) {
        for (const CustomObjectData* object : player->CustomObjects()) {
            if (object && object->Id() == kVanId) {
                repaired = object->State() > 0;
                break;
            }
        }
    }
    // The two sets get opposite flags, so the colour and the black-and-white look are never both
    // switched on here.
    for (auto& element : advMapButtonColorElements) SetActive(element, repaired);
    for (auto& element : advMapButtonBWElements) SetActive(element, !repaired);
}

void MainUiView::OnOrderCompleted(IOrder2* order) {
    if (order && !order->TakedItems().empty()) {
        // One list serves both panels; only the flying one gets flyUp set.
        const std::vector<ItemPtr> items(order->TakedItems().begin(), order->TakedItems().end());
        if (_storageAddedResourceInfo) _storageAddedResourceInfo->Setup(items, false);
        if (_storageAddedResourceInfoFlying) _storageAddedResourceInfoFlying->Setup(items, true);
    }
    // Outside the test above, so the map button is checked again even after an order that brought
    // no items.
    CallLater(kMapButtonCall, kMapButtonAfterOrder, [this] { SetupAdvMapButton(); });
}

// --- engine -----------------------------------------------------------------------------------

void MainUiView::OnDestroyed() {
    // The event belongs to the player logic, so the handler must be taken off by hand, or a later
    // order would call a destroyed view.
    if (IPlayerLogic* logic = _playerLogic.Get()) logic->OnCompleteOrder().Remove(this, &MainUiView::OnOrderCompleted);
    _subscriptions.Dispose();
}

void MainUiView::Reflect(engine::Fields& f) {
    // Fields are bound by these strings, so the spelling must match the template's, odd ones such
    // as _highlighButtonBuild included.
    f("_playerNameText", _playerNameText);
    f("_playerClanText", _playerClanText);
    f("_playerLevelText", _playerLevelText);
    f("_playerPowerText", _playerPowerText);
    f("_coinsCount", _coinsCount);
    f("_playerLevelSlider", _playerLevelSlider);
    f("_highlighButtonBuild", _highlighButtonBuild);
    f("_highlighButtonMap", _highlighButtonMap);
    f("advMapButtonBWElements", advMapButtonBWElements);
    f("advMapButtonColorElements", advMapButtonColorElements);
    f("advMapButton", advMapButton);
    f("shopRedDot", shopRedDot);
    f("_storageAddedResourceInfo", _storageAddedResourceInfo);
    f("_storageAddedResourceInfoFlying", _storageAddedResourceInfoFlying);
    f("_storageCounters", _storageCounters);
    // Handlers are registered by name for the template's buttons, so a method with no direct
    // caller here is still in use.
    f.Method("OnBuildButton", &MainUiView::OnBuildButton);
    f.Method("OnStorageButton", &MainUiView::OnStorageButton);
    f.Method("OnGlobalMapButton", &MainUiView::OnGlobalMapButton);
    f.Method("OnShopButton", &MainUiView::OnShopButton);
    f.Method("OnHardCoinsButton", &MainUiView::OnHardCoinsButton);
    f.Method("OnClansButton", &MainUiView::OnClansButton);
    f.Method("OnCharactersButton", &MainUiView::OnCharactersButton);
    f.Method("OnProfileButton", &MainUiView::OnProfileButton);
}

} // namespace game
