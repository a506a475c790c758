#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/popups/BasePopup.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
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
    static constexpr double kScanSeconds = 0.5;

    static void AddTextLine(const std::string& text);
    void AddText(const std::string& text);
    void OnPressedButtonShowSaves();

    // engine
    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void ScanOpenBottomPanel();

    engine::Ref<engine::Text> debugText;
    static DebugUIInfo* _instance;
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
    // save slots
    void OnPressedSaveNewSlot();
    // False (logged, the profile untouched) when the slot is not a readable profile.
    bool LoadSlot(const std::string& index);
    void OnPressedLoadNewest();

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

    engine::Ref<engine::Text> qualityValue;
    engine::Ref<engine::Text> slotsValue;
};

} // namespace game
