#pragma once
#include <string>
#include <vector>

#include "core/popups/BasePopup.h"
#include "engine/core/Engine.h"
#include "engine/platform/SystemLanguageNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class InputField;
class Slider;
class Text;
class Toggle;
class ToggleGroup;
} // namespace engine

namespace game {

class IGameData;
class IPlayerData;
class IPlayerLogic;
class RewardItemView;
class TabView;

// Loads the active scene again at the end of a frame, outside every callback of the scene that
// asked for it: a reset profile starts the game over as on a first launch.
class SceneReloadSystem : public engine::EngineSystem {
public:
    static void Request(engine::Engine& engine) { engine.GetSystem<SceneReloadSystem>()._requested = true; }
    void RunPhase(engine::FramePhase phase) override;

private:
    bool _requested = false;
};

// The language panel of the settings: one toggle per language the game offers, the current
// one on; turning one on switches every text of the game at once and remembers the choice.
class LanguageSelectionPopup : public engine::Component {
public:
    // Makes the toggles the first time; later calls only show the panel.
    void Setup();
    void OnToggleOn(int index);
    void Close();
    const std::vector<engine::SystemLanguage>& Languages() const { return _supportedLanguages; }
    // What the template sets (tests build the panel in code).
    void SetTemplate(std::vector<engine::SystemLanguage> languages, engine::Toggle* toggleTemplate, engine::ToggleGroup* group);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    std::vector<engine::SystemLanguage> _supportedLanguages;
    engine::Ref<engine::Toggle> _languageToggleTemplate;
    engine::Ref<engine::ToggleGroup> _toggleGroup;
    bool _initialized = false;
};

// The player's profile and the game's settings: the name (editable), id, level, battle power,
// experience and what the next level brings; sound, music, graphics quality, the language, and
// a reset of the whole profile that asks first.
class ProfileAndSettingsPopup : public BasePopup {
public:
    static constexpr double kReloadDelaySeconds = 2.0;
    // The stored graphics preset (0 low .. kQualityLevels - 1 high).
    static constexpr const char* kQualityKey = "graphics_quality";
    static constexpr int kQualityLevels = 3;
    static constexpr size_t kNameMaxLength = 24;

    void Setup(const PopupArgs& args) override;
    void Setup();

    // handlers (bound in the template)
    void ShowTab(int index);
    void OnPlayerNameEdit(std::string name);
    void OnSoundValueChange(float) {}
    void OnMusicValueChange(float) {}
    void SetQualityLevel(float value);
    // The stored preset given to the renderer (the start of a run does this before anything draws).
    static void ApplyStoredQuality();
    void OnLanguageButton();
    // Asks first: nothing is deleted until the player confirms.
    void OnPressedButtonResetPlayerProfile();
    void OnConfirmReset();
    void OnCancelReset();
    void OnPressedButtonFullScreen() {}
    void OnTermsOfService() {}

    bool IsResetting() const { return _resetting; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    struct TabInfo {
        engine::Ref<engine::GameObject> TabView;   // the tab button's look when chosen
        engine::Ref<engine::CanvasGroup> TabGroup;
        void Reflect(engine::Fields& f);
    };
    void SetupNextLevel(int level);
    void SetupQuality();
    void HighlightQuality(int index);
    engine::Task<void> ResetProfile();

    IGameData* _gameData = nullptr;
    IPlayerData* _playerData = nullptr;
    IPlayerLogic* _playerLogic = nullptr;

    std::vector<TabInfo> _tabInfos;
    int _curTabIndex = -1;
    engine::Ref<engine::Text> _buildVersionText;
    engine::Ref<engine::Text> _playerLevelText;
    engine::Ref<engine::Text> _battlePowerText;
    engine::Ref<engine::Text> _clanText;
    engine::Ref<engine::Text> _playerIdText;
    engine::Ref<engine::InputField> _playerNameInput;
    engine::Ref<engine::Image> _playerExpFill;
    engine::Ref<engine::GameObject> _rewardBuildingBlock;
    engine::Ref<engine::Text> _rewardBuildingNameText;
    engine::Ref<engine::Image> _rewardBuildingIcon;
    engine::Ref<engine::Text> _rewardBuildingLvlText;
    engine::Ref<RewardItemView> _rewardRecipeItemTemplate;
    engine::Ref<RewardItemView> _rewardItemTemplate;
    engine::Ref<engine::GameObject> _noRewardsText;
    engine::Ref<engine::Slider> _soundSlider;
    engine::Ref<engine::Slider> _musicSlider;
    engine::Ref<engine::Slider> _graphicsQualitySlider;
    engine::Ref<engine::Text> _graphicsQualityNameTemplate;
    std::vector<engine::Ref<engine::Text>> _qualityLevelNames;
    engine::Ref<LanguageSelectionPopup> _languageSelectionPopup;
    engine::Ref<engine::GameObject> _resetConfirmation;
    bool _resetting = false;
};

} // namespace game
