/*
 * Fills the profile popup with player data, the rewards of one level row and the settings, then
 * applies the edits made in it. Setup resolves the services, writes the values into the widgets
 * and ends by opening the first tab; after that the handlers pass input on to the player logic,
 * the stored preferences and the quality settings. The language panel is a separate component that
 * copies a toggle template on its first opening and hands the choice to LocalizationManager. A
 * confirmed reset runs as a coroutine against the repository and, after a delay, raises the flag
 * that SceneReloadSystem acts on.
 */
#include "ui/meta/ProfileAndSettingsPopup.h"

#include <algorithm>
#include <cctype>

#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeText.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/items/LevelsProfile.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/IRepository.h"
#include "data/saves/ServerPlayer.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/SceneLoader.h"
#include "engine/async/Task.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Fields.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/RewardItemView.h"
#include "ui/ScreenHelpers.h"

namespace game {

namespace {

constexpr std::string_view kReloadCall = "ReloadAfterReset";
// The game's graphics presets, lowest first, and where the choice is kept.
constexpr const char* kQualityNames[] = {"Low", "Medium", "High"};

using screens::CopyUnderParent;
using screens::Localized;

// Used to build text ids: "High" gives an id ending in "-high". The lambda takes unsigned char
// because std::tolower is undefined for negative values, which a plain char can hold for bytes
// above 127.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

using screens::SetText;

} // namespace

// --- reload -----------------------------------------------------------------------------------

void SceneReloadSystem::RunPhase(engine::FramePhase phase) {
    if (phase != engine::FramePhase::EndOfFrame || !_requested) return;
    // Lowered before the reload, so one request gives one reload; several requests made within a
    // frame also merge into one.
    _requested = false;
    engine::SceneLoader::ReloadScene(engine());
}

// --- the language panel -----------------------------------------------------------------------

void LanguageSelectionPopup::Setup() {
    // Activation stands before the check for an earlier run, since a panel that already has its
    // toggles must still be shown again.
    gameObject().SetActive(true);
    if (_initialized) return;
    _initialized = true;
    engine::Toggle* toggleTemplate = _languageToggleTemplate.Get();
    if (!toggleTemplate) return;
    // The template is only the source of the copies, so it is hidden and never offered as a choice
    // itself.
    toggleTemplate->gameObject().SetActive(false);
    const LocalizationManager* texts = LocalizationManager::instance();
    for (size_t i = 0; i < _supportedLanguages.size(); ++i) {
        const engine::SystemLanguage language = _supportedLanguages[i];
        // A language the table has no texts in would turn every label into a placeholder.
        if (texts && !texts->HasTexts(language)) continue;
        engine::GameObject* copy = CopyUnderParent(toggleTemplate->gameObject());
        auto* toggle = copy ? copy->GetComponent<engine::Toggle>() : nullptr;
        if (!toggle) continue;
        copy->SetName(std::string(engine::SystemLanguageName(language)));  // one name a language, not one for all
        // Only the current language starts on: a copy takes the template's value otherwise, and
        // the group would turn the current one off for it.
        toggle->SetIsOnWithoutNotify(texts && texts->GetCurrentLanguage() == language);
        toggle->SetGroup(_toggleGroup.Get());
        if (auto* label = copy->GetComponentInChildren<LocalizeText>()) {
            // The id is built from the engine's name for the language in lower case, so a name
            // such as "French" needs a text whose id ends in "-french".
            label->SetId("text-id-profile-popup-language-name-" + Lower(engine::SystemLanguageName(language)));
        }
        // The index points into _supportedLanguages and does not count the toggles made, so
        // skipped languages do not shift it: with three languages and the second skipped, the
        // toggles carry 0 and 2. The listener is added last, after the value and the group are
        // set, so nothing done while building the toggle reaches OnToggleOn.
        const int index = static_cast<int>(i);
        toggle->onValueChanged.AddListener(this, std::function<void(bool)>([this, index](bool on) {
            // Changing the language turns one toggle off and another on; only the one turned on
            // carries the choice.
            if (on) OnToggleOn(index);
        }));
    }
}

void LanguageSelectionPopup::OnToggleOn(int index) {
    // The toggles keep the indexes they were built with, while SetTemplate can replace the list
    // later, hence the range check.
    if (index < 0 || index >= static_cast<int>(_supportedLanguages.size())) return;
    LocalizationManager* texts = LocalizationManager::instance();
    // Choosing the language already in use ends here, so the language is not set a second time.
    if (!texts || texts->GetCurrentLanguage() == _supportedLanguages[index]) return;
    texts->SetCurrentLanguage(_supportedLanguages[index]);
}

// Call this before the first Setup: the toggles are built only once, so a later list or template
// adds none and changes none of those already made.
void LanguageSelectionPopup::SetTemplate(std::vector<engine::SystemLanguage> languages, engine::Toggle* toggleTemplate,
                                         engine::ToggleGroup* group) {
    _supportedLanguages = std::move(languages);
    _languageToggleTemplate = toggleTemplate;
    _toggleGroup = group;
}

void LanguageSelectionPopup::Close() { gameObject().SetActive(false); }

void LanguageSelectionPopup::Reflect(engine::Fields& f) {
    f("_supportedLanguages", _supportedLanguages);
    f("_languageToggleTemplate", _languageToggleTemplate);
    f("_toggleGroup", _toggleGroup);
    f.Method("Close", &LanguageSelectionPopup::Close);
}

// --- the popup --------------------------------------------------------------------------------

void ProfileAndSettingsPopup::TabInfo::Reflect(engine::Fields& f) {
    f("TabView", TabView);
    f("TabGroup", TabGroup);
}

// The popup takes nothing from its arguments; what it shows comes from the service container.
void ProfileAndSettingsPopup::Setup(const PopupArgs&) { Setup(); }

void ProfileAndSettingsPopup::Setup() {
    const engine::Container& services = GameContextRoot::Services();
    // These pointers are borrowed, not owned, and each may be null. The code below then falls back
    // to plain values: level 1, empty name and id, battle power 0.
    _gameData = services.TryResolve<IGameData>();
    _playerData = services.TryResolve<IPlayerData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    const int level = _playerData ? _playerData->Level().Value() : 1;

    SetText(_buildVersionText, "v" + engine::Application::version());
    if (engine::InputField* name = _playerNameInput.Get()) {
        // Written without notifying, so showing the stored name does not count as an edit.
        name->SetTextWithoutNotify(_playerData ? _playerData->PlayerName().Value() : std::string());
        // Removing the handler before adding it keeps a single subscription if Setup runs again;
        // otherwise one edit would be handled twice.
        name->onEndEdit.RemoveListener(this, &ProfileAndSettingsPopup::OnPlayerNameEdit);
        name->onEndEdit.AddListener(this, &ProfileAndSettingsPopup::OnPlayerNameEdit);
    }
    SetText(_playerIdText, _playerData ? _playerData->PlayerId() : std::string());
    SetText(_playerLevelText, std::to_string(level));
    // A function is passed instead of a finished string, so the text can be composed again in
    // another language.
    if (engine::Text* clan = _clanText.Get()) LocalizeComposedText::Show(*clan, [] { return Localized("text-id-profile-popup-no-clan"); });
    SetText(_battlePowerText, std::to_string(_playerData ? _playerData->BattlePower().Value() : 0));
    if (engine::Image* fill = _playerExpFill.Get()) {
        const int limit = _gameData ? _gameData->GetLevelInfo(level).ExpLimit() : 0;
        const int exp = _playerData ? _playerData->Experience().Value() : 0;
        // A row without a limit reads as an empty bar, not as a division by zero.
        fill->SetFillAmount(limit > 0 ? std::clamp(static_cast<float>(exp) / static_cast<float>(limit), 0.f, 1.f) : 0.f);
    }
    for (engine::Slider* slider : {_soundSlider.Get(), _musicSlider.Get()}) {
        if (slider) slider->SetValueWithoutNotify(0.5f);
    }
    SetupQuality();
    if (engine::GameObject* confirm = _resetConfirmation.Get()) confirm->SetActive(false);
    if (LanguageSelectionPopup* languages = _languageSelectionPopup.Get()) languages->gameObject().SetActive(false);
    SetupNextLevel(level);
    // Runs last, when the contents of the tabs have been filled in.
    ShowTab(0);
}

// Reads the row of the level passed in, which is the player's current one and the same row that
// gives the experience limit. The flag "any" gathers whether a building or an item was found, and
// the text for no rewards shows only when neither was. Without game data the widgets stay as the
// template left them.
void ProfileAndSettingsPopup::SetupNextLevel(int level) {
    if (!_gameData) return;
    const LevelInfo row = _gameData->GetLevelInfo(level);
    bool any = false;
    if (engine::GameObject* block = _rewardBuildingBlock.Get()) {
        // Only the first unlocked building is shown, even if the row lists more. The test for an
        // empty list must come before front(), which is undefined on an empty container. A
        // building without a profile hides the block just as an empty list does.
        const BuildingProfile* building = row.UnlockBuildings().empty() ? nullptr : row.UnlockBuildings().front().BuildingProfile();
        block->SetActive(building != nullptr);
        if (building) {
            const UnlockBuildingInfo& unlocked = row.UnlockBuildings().front();
            if (engine::Text* name = _rewardBuildingNameText.Get()) {
                // Captures the text id, not the building, so a later recomposition does not need
                // the building pointer.
                LocalizeComposedText::Show(*name, [id = building->Name()] { return Localized(id); });
            }
            if (engine::Image* icon = _rewardBuildingIcon.Get()) {
                const auto& levels = building->BuildingLevels();
                const int at = unlocked.BuildingLevel();
                // The unlocked level is used as a zero-based index. With three levels, 2 reads the
                // third entry, while 3 or -1 is out of range and takes the building's general
                // icon. An entry whose own icon is empty falls back the same way.
                const engine::SpriteRef sprite = at >= 0 && at < static_cast<int>(levels.size()) && !levels[static_cast<size_t>(at)].IconSprite().empty()
                                                     ? levels[static_cast<size_t>(at)].IconSprite()
                                                     : building->IconSprite();
                icon->SetSprite(sprite.path);
            }
            // A building the level unlocks is always built at its first level.
            if (engine::Text* levelText = _rewardBuildingLvlText.Get()) levelText->SetText("1");
            any = true;
        }
        // What that building crafts from its first level on, one cell a recipe.
        if (RewardItemView* recipeTemplate = _rewardRecipeItemTemplate.Get()) {
            // Hidden even when there is no building, so the bare template cell never shows as a
            // recipe.
            recipeTemplate->gameObject().SetActive(false);
            if (building) {
                int shown = 0;
                for (const CraftRecipe* recipe : building->GetCraftRecipesForBuildingLevel(0, false)) {
                    const Item* product = recipe ? recipe->Product() : nullptr;
                    const ItemProfile* item = product ? product->ItemProfile() : nullptr;
                    // A recipe without a product, or a product without a profile, has no icon or
                    // name to show and gets no cell.
                    if (!item) continue;
                    engine::GameObject* cell = CopyUnderParent(recipeTemplate->gameObject());
                    // The counter rises only when a cell was made, so the names end in _1, _2 and
                    // so on, without gaps for skipped recipes.
                    if (cell) cell->SetName(recipeTemplate->gameObject().GetName() + "_" + std::to_string(++shown));
                    if (auto* view = cell ? cell->GetComponent<RewardItemView>() : nullptr) {
                        view->Setup(item->IconSprite(), 0, Localized(item->Name()));
                    }
                }
            }
        }
    }
    if (RewardItemView* cellTemplate = _rewardItemTemplate.Get()) {
        cellTemplate->gameObject().SetActive(false);
        for (const auto& item : row.Reward()) {
            // An empty entry gets no cell and does not count as a reward, so a row holding nothing
            // else still shows the text for no rewards.
            if (!item) continue;
            engine::GameObject* cell = CopyUnderParent(cellTemplate->gameObject());
            if (auto* view = cell ? cell->GetComponent<RewardItemView>() : nullptr) view->Setup(*item, true);
            any = true;
        }
    }
    if (engine::GameObject* none = _noRewardsText.Get()) none->SetActive(!any);
}

void ProfileAndSettingsPopup::SetupQuality() {
    engine::Text* nameTemplate = _graphicsQualityNameTemplate.Get();
    // The list of made names doubles as the mark that this step is done, so another Setup does not
    // add a second set.
    if (nameTemplate && _qualityLevelNames.empty()) {
        nameTemplate->gameObject().SetActive(false);
        // The loop indexes kQualityNames, so kQualityLevels must not exceed the number of names
        // there.
        for (int i = 0; i < kQualityLevels; ++i) {
            engine::GameObject* copy = CopyUnderParent(nameTemplate->gameObject());
            if (!copy) continue;
            auto* label = copy->GetComponent<LocalizeText>();
            if (!label) label = copy->AddComponent<LocalizeText>();
            label->SetId("text-id-profile-popup-graphics-quality-" + Lower(kQualityNames[i]));
            auto* text = copy->GetComponent<engine::Text>();
            // With three presets, name 0 is aligned left, name 2 right and name 1 in the middle.
            if (text) text->alignment = i == 0 ? engine::TextAnchor::MiddleLeft
                                       : i == kQualityLevels - 1 ? engine::TextAnchor::MiddleRight
                                                                : engine::TextAnchor::MiddleCenter;
            // A copy without a Text is still stored, as an empty entry, so the names after it keep
            // the positions that HighlightQuality compares with the preset number.
            _qualityLevelNames.emplace_back(text);
        }
    }
    const int current = engine::QualitySettings::Current().level();
    if (engine::Slider* slider = _graphicsQualitySlider.Get()) {
        // The range is set before the value, so the value is placed within the right limits: 0 to
        // 2 for three presets.
        slider->SetMaxValue(static_cast<float>(kQualityLevels - 1));
        // No notification here, as showing the current preset is not a choice by the player and
        // should not be stored as one.
        slider->SetValueWithoutNotify(static_cast<float>(current));
    }
    HighlightQuality(current);
}

void ProfileAndSettingsPopup::SetQualityLevel(float value) {
    // The cast drops the fraction and the clamp then holds the result to a valid preset: 1.9
    // becomes 1, 5 becomes 2 and -3 becomes 0.
    const int level = std::clamp(static_cast<int>(value), 0, kQualityLevels - 1);
    // Stored as well as applied, because ApplyStoredQuality reads this key to bring the preset
    // back.
    engine::Prefs::SetInt(kQualityKey, level);
    engine::QualitySettings::Current().SetLevel(level);
    HighlightQuality(level);
}

void ProfileAndSettingsPopup::ApplyStoredQuality() {
    // With nothing stored the highest preset, 2, is taken. The method is static, so it needs no
    // popup to exist.
    engine::QualitySettings::Current().SetLevel(engine::Prefs::GetInt(kQualityKey, kQualityLevels - 1));
}

void ProfileAndSettingsPopup::HighlightQuality(int index) {
    for (size_t i = 0; i < _qualityLevelNames.size(); ++i) {
        engine::Text* text = _qualityLevelNames[i].Get();
        if (!text) continue;
        // The position in the list stands for the preset number. An index that matches no entry
        // leaves all names in the plain style.
        const bool chosen = static_cast<int>(i) == index;
        text->fontStyle = chosen ? engine::FontStyle::Bold : engine::FontStyle::Normal;
        text->SetColor(chosen ? engine::Color{0.23f, 0.18f, 0.13f, 1.f} : engine::Color{0.55f, 0.50f, 0.42f, 1.f});
    }
}

void ProfileAndSettingsPopup::ShowTab(int index) {
    // The index starts at -1, so the first ShowTab(0) gets past this check and sets every tab,
    // whatever state the template had them in.
    if (index == _curTabIndex) return;
    for (size_t i = 0; i < _tabInfos.size(); ++i) {
        const bool shown = static_cast<int>(i) == index;
        if (engine::GameObject* look = _tabInfos[i].TabView.Get()) look->SetActive(shown);
        if (engine::CanvasGroup* page = _tabInfos[i].TabGroup.Get()) {
            // Pages are hidden through their canvas group and not deactivated. Alpha alone would
            // leave an invisible page that still takes clicks, so interaction and raycasts are
            // switched along with it.
            page->SetAlpha(shown ? 1.f : 0.f);
            page->interactable = shown;
            page->blocksRaycasts = shown;
        }
    }
    _curTabIndex = index;
}

void ProfileAndSettingsPopup::OnPlayerNameEdit(std::string name) {
    // Blanks around a name are dropped and a name left empty keeps the old one.
    const auto first = name.find_first_not_of(" \t\r\n");
    // Nothing but blanks was typed: the field gets the stored name back, and the player logic is
    // not called.
    if (first == std::string::npos) {
        if (engine::InputField* input = _playerNameInput.Get(); input && _playerData) {
            input->SetTextWithoutNotify(_playerData->PlayerName().Value());
        }
        return;
    }
    // For "  Ann " the first kept position is 2 and the last is 4, so 4 - 2 + 1 = 3 characters
    // remain. A last position is sure to exist, because a first one was found above.
    name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
    // Cutting after the trim means that leading blanks do not use up the length limit.
    if (name.size() > kNameMaxLength) name.resize(kNameMaxLength);
    if (_playerLogic) _playerLogic->SetPlayerName(name);
}

void ProfileAndSettingsPopup::OnLanguageButton() {
    // The toggles are therefore made on the first press, not when the popup opens.
    if (LanguageSelectionPopup* languages = _languageSelectionPopup.Get()) languages->Setup();
}

void ProfileAndSettingsPopup::OnPressedButtonResetPlayerProfile() {
    // Once a reset is running the question is not asked again.
    if (_resetting) return;
    if (engine::GameObject* confirm = _resetConfirmation.Get()) confirm->SetActive(true);
}

void ProfileAndSettingsPopup::OnCancelReset() {
    if (engine::GameObject* confirm = _resetConfirmation.Get()) confirm->SetActive(false);
}

void ProfileAndSettingsPopup::OnConfirmReset() {
    if (_resetting) return;
    // Set before the coroutine starts, so a second press cannot start another reset. ResetProfile
    // lowers it on its failure paths, which lets the player try again.
    _resetting = true;
    if (engine::GameObject* confirm = _resetConfirmation.Get()) confirm->SetActive(false);
    StartRoutine(ResetProfile());
}

engine::Task<void> ProfileAndSettingsPopup::ResetProfile() {
    const engine::Container& services = GameContextRoot::Services();
    // The repository is optional, so the binding is checked before Resolve; without one the reset
    // ends with a log entry and the profile is untouched.
    auto* repository = services.IsBound<IRepository<ServerPlayer>>() ? services.Resolve<IRepository<ServerPlayer>>() : nullptr;
    if (!repository) {
        engine::Log::Error("The profile cannot be reset: there is no local repository");
        _resetting = false;
        co_return;
    }
    // A local of a coroutine lives in its frame, so the id stays valid while the reset is awaited.
    const std::string playerId = _playerData ? _playerData->PlayerId() : std::string();
    const RepositoryResetResult<ServerPlayer> result = co_await repository->Reset(playerId);
    if (!result.success) {
        engine::Log::Error("The profile could not be reset; the game goes on with it");
        _resetting = false;
        co_return;
    }
    engine::Log::Info("The profile was reset; the game starts again");
    // On this path _resetting stays true, so no second reset can begin during the two seconds of
    // waiting. The request itself only raises a flag, so the scene is not torn down while this
    // callback is still running.
    CallLater(kReloadCall, kReloadDelaySeconds, [this] {
        LocalizationManager::Clear();
        SceneReloadSystem::Request(scene().engine());
    });
}

// The strings are the names by which fields and handlers are found from outside the code, so
// changing one breaks whatever refers to it. OnPlayerNameEdit is absent because Setup subscribes
// it in code, and the service pointers and flags are left out as state of the running popup.
void ProfileAndSettingsPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_tabInfos", _tabInfos);
    f("_buildVersionText", _buildVersionText);
    f("_playerLevelText", _playerLevelText);
    f("_battlePowerText", _battlePowerText);
    f("_clanText", _clanText);
    f("_playerIdText", _playerIdText);
    f("_playerNameInput", _playerNameInput);
    f("_playerExpFill", _playerExpFill);
    f("_rewardBuildingBlock", _rewardBuildingBlock);
    f("_rewardBuildingNameText", _rewardBuildingNameText);
    f("_rewardBuildingIcon", _rewardBuildingIcon);
    f("_rewardBuildingLvlText", _rewardBuildingLvlText);
    f("_rewardRecipeItemTemplate", _rewardRecipeItemTemplate);
    f("_rewardItemTemplate", _rewardItemTemplate);
    f("_noRewardsText", _noRewardsText);
    f("_soundSlider", _soundSlider);
    f("_musicSlider", _musicSlider);
    f("_graphicsQualitySlider", _graphicsQualitySlider);
    f("_graphicsQualityNameTemplate", _graphicsQualityNameTemplate);
    f("_languageSelectionPopup", _languageSelectionPopup);
    f("_resetConfirmation", _resetConfirmation);
    f.Method("ShowTab", &ProfileAndSettingsPopup::ShowTab);
    f.Method("OnSoundValueChange", &ProfileAndSettingsPopup::OnSoundValueChange);
    f.Method("OnMusicValueChange", &ProfileAndSettingsPopup::OnMusicValueChange);
    f.Method("SetQualityLevel", &ProfileAndSettingsPopup::SetQualityLevel);
    f.Method("OnLanguageButton", &ProfileAndSettingsPopup::OnLanguageButton);
    f.Method("OnPressedButtonResetPlayerProfile", &ProfileAndSettingsPopup::OnPressedButtonResetPlayerProfile);
    f.Method("OnConfirmReset", &ProfileAndSettingsPopup::OnConfirmReset);
    f.Method("OnCancelReset", &ProfileAndSettingsPopup::OnCancelReset);
    f.Method("OnPressedButtonFullScreen", &ProfileAndSettingsPopup::OnPressedButtonFullScreen);
    f.Method("OnTermsOfService", &ProfileAndSettingsPopup::OnTermsOfService);
}

} // namespace game
