#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/popups/BasePopup.h"
#include "engine/math/Color.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Text;
} // namespace engine

namespace game {

// Developer tools: a setting of the device ("debug_tools" 1 in the stored settings) that is
// off in a normal run. While it is off, no tool can be reached or do anything.
struct DebugTools {
    static constexpr const char* kSettingKey = "debug_tools";
    static bool Enabled();
};

// The overlay of the developer tools. In a normal run it removes itself on its first frame;
// with the tools on it shows its lines and turns the camp's clans button into the way to the
// debug settings.
class DebugUIInfo : public engine::Component {
public:
    static constexpr std::string_view kClansButton = "ButtonClans";
    static constexpr std::string_view kCheatsButton = "CHEAT_ButtonAddResources";
    static constexpr double kScanSeconds = 0.5;

    static void AddTextLine(const std::string& text);
    void AddText(const std::string& text);
    void OnPressedButtonShowSaves();
    // 5 each of wood, flint, stone and fibre into the default storage.
    void OnPressedAddResourcesCheat();
    // "FPS: " and the frames of the last second.
    void UpdateFPS();

    // engine
    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

    // engine
    void OnUpdate() override;

private:
    void ScanOpenBottomPanel();
    void ScanCheatsButtons();
    // Makes the named button of the scene run `action`; false while there is none.
    bool TakeButton(std::string_view name, void (DebugUIInfo::*action)());

    engine::Ref<engine::Text> debugText;
    engine::Ref<engine::Text> fpsValue;
    double _fpsSeconds = 0.0;
    int _fpsFrames = 0;
    int _lastFps = 0;
    static DebugUIInfo* _instance;
};

// One row of the debug settings' slot list: a saved copy of the profile with its title and
// summary, and buttons that save over it or load it. The row for a new slot has no load button.
class SaveLoadSlotController : public engine::Component {
public:
    engine::Event<SaveLoadSlotController*> OnPressedSave;
    engine::Event<SaveLoadSlotController*> OnPressedLoad;

    // Shows the slot: line 1 of its info as the title, line 2 as the summary.
    void Setup(bool odd, std::vector<std::string> info, std::string data, std::string profileIndex);
    void UpdateData(std::vector<std::string> info, std::string data);
    void OnPressedButtonSave();
    void OnPressedButtonLoad();

    bool IsNewSlot() const { return _newSlot; }
    const std::string& ProfileIndex() const { return _profileIndex; }
    const std::string& PlayerData() const { return _playerData; }
    const std::vector<std::string>& Info() const { return _profileInfo; }
    std::string Title() const { return _profileInfo.empty() ? std::string() : _profileInfo.front(); }

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    void ShowInfo();

    bool _newSlot = true;
    std::vector<engine::Color> oddEventLineColors;
    engine::Ref<engine::Button> buttonSave;
    engine::Ref<engine::Button> buttonLoad;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> info;
    engine::Ref<engine::Image> back;
    std::string _playerData;
    std::vector<std::string> _profileInfo;
    std::string _profileIndex;
};

// The debug settings: cheats, the graphics preset and the language switch, and numbered save
// slots that keep copies of the whole profile and bring one back.
class DebugSettingsPopup : public BasePopup {
public:
    static constexpr int kQualityLevels = 3;

    void Setup(const PopupArgs& args) override;

    // cheats
    void OnCheatAddResource(int resIndex);
    void OnPressedButtonAdd100Meat();
    void OnPressedButtonAdd100Coins();
    void OnPressedButtonAddSetOfSpeedups();
    void OnPressedButtonGameSpeedX3();
    void OnPressedButtonChangeQuality();
    void OnPressedChangeLanguage();
    // A local notification in 20 s (0), 60 s (1) or 5 minutes (any other).
    void OnPressedButtonSendNotifTest(int mode);
    void OnPressedShowRizezevuOffer();
    void OnPressedAddMegaPackOffer();
    void OnPressedAddWeaponsHealsOffer();
    void OnPressedAddToolsWearsOffer();
    void OnPressedShareMyProfile();
    // save slots: a row's save asks for the slot's title first, then writes it
    void OnSlotPressedSave(SaveLoadSlotController* row);
    void OnSlotPressedLoad(SaveLoadSlotController* row);
    void OnPressedInputNewSlotNameOK();
    // False (logged, the profile untouched) when the slot is not a readable profile.
    bool LoadSlot(const std::string& index);
    // The rows on show, the new-slot row first.
    std::vector<SaveLoadSlotController*> Rows() const;
    // "Lvl.{1}, Ep.{2}, Q.{3}, AdvMap.{4} : v.{0}, {5}, {6}": the profile as it stands, and when.
    static std::string Summary(const std::string& version, int level, int episode, int quest, int map,
                               const std::string& date, const std::string& time);

    // The slot indexes found in the folder, ascending.
    static std::vector<std::string> SlotIndexes();
    static std::string SlotsFolder();
    // The largest index found plus one, six digits.
    static std::string NextSlotIndex(const std::vector<std::string>& indexes);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void AddItem(const char* id, int amount, bool save);
    void ShowTexts();
    void ListSlots();
    void ShowOffer(const char* offerId);

    engine::Ref<engine::Text> qualityValue;
    engine::Ref<engine::Text> langValue;
    engine::Ref<engine::InputField> deviceIdInputField;
    engine::Ref<engine::GameObject> enterSaveSlotNamePopup;
    engine::Ref<engine::InputField> newSlotName;
    engine::Ref<SaveLoadSlotController> newSlotTemplate;
    engine::Ref<SaveLoadSlotController> rewriteSlot;
    std::vector<engine::Ref<SaveLoadSlotController>> actualList;
    int langIndex = 0;
};

} // namespace game
