#include "ui/meta/DebugTools.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/ISerializer.h"
#include "data/saves/SaveJson.h"
#include "data/saves/ServerPlayer.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/meta/ProfileAndSettingsPopup.h"

namespace game {

namespace {

constexpr std::string_view kBottomPanelScanCall = "ScanOpenBottomPanel";
constexpr const char* kProfileFile = "profile.json";
constexpr const char* kResourceCheats[] = {"id-item-stone1", "id-item-wood1", "id-item-fibre1", "id-item-water1", "id-item-mushroom1"};

template <class T> T* Service() {
    const engine::Container& services = GameContextRoot::Services();
    return services.TryResolve<T>();
}

std::string ProfilePath() { return engine::JoinPath(engine::Application::persistentDataPath(), kProfileFile); }

} // namespace

bool DebugTools::Enabled() { return engine::Prefs::GetInt(kSettingKey, 0) == 1; }

// --- the overlay ------------------------------------------------------------------------------

DebugUIInfo* DebugUIInfo::_instance = nullptr;

void DebugUIInfo::OnCreate() { _instance = this; }

void DebugUIInfo::OnStart() {
    if (!DebugTools::Enabled()) {
        // A normal run carries no developer tools.
        scene().Destroy(gameObject());
        return;
    }
    CallRepeating(kBottomPanelScanCall, 0.0, kScanSeconds, [this] { ScanOpenBottomPanel(); });
}

void DebugUIInfo::ScanOpenBottomPanel() {
    for (engine::Button* button : scene().FindAll<engine::Button>(false)) {
        if (button->gameObject().GetName() != kClansButton) continue;
        button->SetInteractable(true);
        button->onClick.RemoveListener(this, &DebugUIInfo::OnPressedButtonShowSaves);
        button->onClick.AddListener(this, &DebugUIInfo::OnPressedButtonShowSaves);
        CancelCalls(kBottomPanelScanCall);
        return;
    }
}

void DebugUIInfo::AddTextLine(const std::string& text) {
    if (_instance) _instance->AddText(text);
}

void DebugUIInfo::AddText(const std::string& text) {
    if (engine::Text* t = debugText.Get()) t->SetText(text + "\n" + t->text());
}

void DebugUIInfo::OnPressedButtonShowSaves() {
    if (!DebugTools::Enabled()) return;
    engine::Log::Info("Show saves.");
    if (IUISystem* ui = Service<IUISystem>()) ui->OpenPopup<BasePopup>(Constants::SETTINGS_POPUP);
}

void DebugUIInfo::OnDestroyed() {
    if (_instance == this) _instance = nullptr;
}

void DebugUIInfo::Reflect(engine::Fields& f) { f("debugText", debugText); }

// --- the debug settings -----------------------------------------------------------------------

void DebugSettingsPopup::Setup(const PopupArgs&) {
    if (!DebugTools::Enabled()) {
        engine::Log::Warning("The debug settings were opened while the debug tools are off; they close");
        OnPressedClosePopup();
        return;
    }
    ShowTexts();
}

void DebugSettingsPopup::ShowTexts() {
    const int quality = std::clamp(engine::Prefs::GetInt(ProfileAndSettingsPopup::kQualityKey, kQualityLevels - 1), 0, kQualityLevels - 1);
    if (engine::Text* t = qualityValue.Get()) t->SetText("Quality mode: " + std::to_string(quality + 1) + "/" + std::to_string(kQualityLevels));
    if (engine::Text* t = slotsValue.Get()) {
        const std::vector<std::string> slots = SlotIndexes();
        t->SetText("Save slots: " + std::to_string(slots.size()) + (slots.empty() ? "" : ", newest " + slots.back()));
    }
}

void DebugSettingsPopup::AddItem(const char* id, int amount, bool save) {
    if (!DebugTools::Enabled()) return;
    const IGameData* gameData = Service<IGameData>();
    IPlayerLogic* logic = Service<IPlayerLogic>();
    const ItemProfile* profile = gameData ? gameData->GetItemProfile(id) : nullptr;
    if (!profile || !logic) {
        engine::Log::Error(std::string("The cheat has no item ") + id + " to add");
        return;
    }
    logic->AddItems({std::make_shared<const Item>(profile, amount)}, save);
}

void DebugSettingsPopup::OnCheatAddResource(int resIndex) {
    if (resIndex < 0 || resIndex >= static_cast<int>(std::size(kResourceCheats))) return;
    AddItem(kResourceCheats[resIndex], 10, true);
}

void DebugSettingsPopup::OnPressedButtonAdd100Meat() { AddItem("id-item-meat1", 100, true); }

void DebugSettingsPopup::OnPressedButtonAdd100Coins() {
    if (!DebugTools::Enabled()) return;
    if (IPlayerLogic* logic = Service<IPlayerLogic>()) logic->AddCoins(100);
}

void DebugSettingsPopup::OnPressedButtonAddSetOfSpeedups() {
    for (int i = 1; i <= 8; ++i) AddItem(("id-speedup-" + std::to_string(i)).c_str(), 5, i == 8);
}

void DebugSettingsPopup::OnPressedButtonGameSpeedX3() {
    if (!DebugTools::Enabled()) return;
    engine::Time::SetTimeScale(std::abs(engine::Time::timeScale() - 1.f) < 0.1f ? 3.f : 1.f);
}

void DebugSettingsPopup::OnPressedButtonChangeQuality() {
    if (!DebugTools::Enabled()) return;
    const int quality = std::clamp(engine::Prefs::GetInt(ProfileAndSettingsPopup::kQualityKey, kQualityLevels - 1), 0, kQualityLevels - 1);
    engine::Prefs::SetInt(ProfileAndSettingsPopup::kQualityKey, (quality + 1) % kQualityLevels);
    ShowTexts();
}

// --- save slots -------------------------------------------------------------------------------

std::string DebugSettingsPopup::SlotsFolder() { return engine::JoinPath(engine::Application::persistentDataPath(), "saves"); }

std::vector<std::string> DebugSettingsPopup::SlotIndexes() {
    std::vector<std::string> indexes;
    std::error_code error;
    const std::string folder = SlotsFolder();
    if (!engine::DirectoryExists(folder)) return indexes;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = "_profile.json";
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        indexes.push_back(name.substr(0, name.find('_')));
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

std::string DebugSettingsPopup::NextSlotIndex(const std::vector<std::string>& indexes) {
    long long largest = 0;
    for (const std::string& index : indexes) {
        // An index that is not a number counts as 0.
        const bool number = !index.empty() && index.size() < 18 &&
                            std::all_of(index.begin(), index.end(), [](unsigned char c) { return std::isdigit(c); });
        if (number) largest = std::max(largest, std::stoll(index));
    }
    std::string text = std::to_string(largest + 1);
    if (text.size() < 6) text.insert(0, 6 - text.size(), '0');
    return text;
}

void DebugSettingsPopup::OnPressedSaveNewSlot() {
    if (!DebugTools::Enabled()) return;
    auto* serializer = dynamic_cast<ISerializer<ServerPlayer>*>(Service<IPlayerLogic>());
    const IPlayerData* player = Service<IPlayerData>();
    if (!serializer || !player) return;
    const std::string folder = SlotsFolder();
    if (!engine::MakeDirectories(folder)) {
        engine::Log::Error("The save slots folder '" + folder + "' cannot be made");
        return;
    }
    const std::string index = NextSlotIndex(SlotIndexes());
    const auto [episode, quest] = player->EpisodeQuest().Value();
    const std::string info = "NEW SLOT DESCRIPTION\nLvl." + std::to_string(player->Level().Value()) + ", Ep." +
                             std::to_string(episode + 1) + ", Q." + std::to_string(quest + 1) + " : v." +
                             engine::Application::version() + "\n";
    const bool ok = engine::WriteFileAtomic(engine::JoinPath(folder, index + "_info.txt"), info) &&
                    engine::WriteFileAtomic(engine::JoinPath(folder, index + "_profile.json"), WriteProfileJson(serializer->Serialize()));
    if (!ok) {
        engine::Log::Error("The save slot " + index + " could not be written");
        return;
    }
    engine::Log::Info("File successfully saved.");
    ShowTexts();
}

bool DebugSettingsPopup::LoadSlot(const std::string& index) {
    if (!DebugTools::Enabled()) return false;
    const engine::ReadResult slot = engine::ReadFile(engine::JoinPath(SlotsFolder(), index + "_profile.json"));
    // A slot replaces the profile only when it reads as one: a broken copy must not cost the
    // player the profile in use.
    const RecordReadResult<ServerPlayer> read = slot.ok() ? ReadProfileJson(slot.bytes) : RecordReadResult<ServerPlayer>{};
    if (!read.success || read.record.Level < 1) {
        engine::Log::Error("The save slot " + index + " is not a readable profile; the profile in use is kept");
        return false;
    }
    const std::string profile = ProfilePath();
    if (!engine::WriteFileAtomic(profile, slot.bytes)) {
        engine::Log::Error("The save slot " + index + " could not replace the profile");
        return false;
    }
    if (IPlayerLogic* logic = Service<IPlayerLogic>()) logic->ResetPlayerProfile();
    LocalizationManager::Clear();
    SceneReloadSystem::Request(scene().engine());
    return true;
}

void DebugSettingsPopup::OnPressedLoadNewest() {
    const std::vector<std::string> slots = SlotIndexes();
    if (!slots.empty()) LoadSlot(slots.back());
}

void DebugSettingsPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("qualityValue", qualityValue);
    f("slotsValue", slotsValue);
    f.Method("OnCheatAddResource", &DebugSettingsPopup::OnCheatAddResource);
    f.Method("OnPressedButtonAdd100Meat", &DebugSettingsPopup::OnPressedButtonAdd100Meat);
    f.Method("OnPressedButtonAdd100Coins", &DebugSettingsPopup::OnPressedButtonAdd100Coins);
    f.Method("OnPressedButtonAddSetOfSpeedups", &DebugSettingsPopup::OnPressedButtonAddSetOfSpeedups);
    f.Method("OnPressedButtonGameSpeedX3", &DebugSettingsPopup::OnPressedButtonGameSpeedX3);
    f.Method("OnPressedButtonChangeQuality", &DebugSettingsPopup::OnPressedButtonChangeQuality);
    f.Method("OnPressedSaveNewSlot", &DebugSettingsPopup::OnPressedSaveNewSlot);
    f.Method("OnPressedLoadNewest", &DebugSettingsPopup::OnPressedLoadNewest);
}

} // namespace game
