/*
 * Draws an FPS and log overlay, takes over two scene buttons by name, and runs a popup of cheats
 * and profile save slots, all behind one device setting that is read again on each check. The
 * overlay opens the popup. The popup builds one row per saved slot from a hidden-index file pair
 * on disk, listens to the rows' save and load events, and does the file work itself. Saving takes
 * two steps: a row press remembers the target in rewriteSlot, then the title panel's OK writes the
 * files and rebuilds the list. Loading overwrites the profile file and then asks for a scene
 * reload.
 */
#include "ui/meta/DebugTools.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/notifications/NotificationsController.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/offers/IOffersController.h"
#include "data/records/AdventureMapData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/ISerializer.h"
#include "data/saves/SaveJson.h"
#include "data/saves/ServerPlayer.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/platform/SystemLanguageNames.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/meta/ProfileAndSettingsPopup.h"

namespace game {

namespace {

// CallRepeating and CancelCalls find a scan by this name, so both must be given the same constant.
constexpr std::string_view kBottomPanelScanCall = "ScanOpenBottomPanel";
constexpr std::string_view kCheatsScanCall = "ScanCheatsButtons";
constexpr const char* kNewSlotTitle = "NEW SLOT DESCRIPTION";
constexpr const char* kProfileFile = "profile.json";
// The position is the index that OnCheatAddResource receives, so reordering the list changes what
// each index gives: 0 adds stone and 4 adds mushrooms.
constexpr const char* kResourceCheats[] = {"id-item-stone1", "id-item-wood1", "id-item-fibre1", "id-item-water1", "id-item-mushroom1"};

// Gives null when the service is not registered; callers test the result and then do less or
// nothing.
template <class T> T* Service() {
    const engine::Container& services = GameContextRoot::Services();
    return services.TryResolve<T>();
}

// The profile in use, which LoadSlot overwrites. The slots lie apart from it, in the folder
// "saves" beside it.
std::string ProfilePath() { return engine::JoinPath(engine::Application::persistentDataPath(), kProfileFile); }

// Splits text at line feeds and drops one trailing carriage return per line, so
// "Camp\r\nLvl.4\r\n" gives {"Camp", "Lvl.4"}. Blank lines are kept, because the position tells
// the title (0) from the summary (1). Empty text gives no lines at all.
std::vector<std::string> DebugSlotLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The local date and time of now, as the slot summaries write them.
std::string DebugSlotClock(const char* format) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // strftime returns 0 when the result does not fit the 32 bytes, and the buffer's content is
    // then undefined, so an empty string is returned instead. "%Y-%m-%d" needs 11 bytes with its
    // terminator.
    return std::strftime(text, sizeof text, format, &local) ? std::string(text) : std::string();
}

} // namespace

// Only a stored 1 turns the tools on; a missing key reads as 0. Handlers ask again at each press,
// so an object that outlives a change of the setting follows it.
bool DebugTools::Enabled() { return engine::Prefs::GetInt(kSettingKey, 0) == 1; }

// --- the overlay ------------------------------------------------------------------------------

DebugUIInfo* DebugUIInfo::_instance = nullptr;

// The overlay created last receives the lines of AddTextLine.
void DebugUIInfo::OnCreate() { _instance = this; }

void DebugUIInfo::OnStart() {
    if (!DebugTools::Enabled()) {
        // A normal run carries no developer tools.
        scene().Destroy(gameObject());
        return;
    }
    // The buttons may not be in the scene yet, so each scan repeats every half second until its
    // button turns up, and then cancels itself.
    CallRepeating(kBottomPanelScanCall, 0.0, kScanSeconds, [this] { ScanOpenBottomPanel(); });
    CallRepeating(kCheatsScanCall, 0.0, kScanSeconds, [this] { ScanCheatsButtons(); });
}

// Takes the first button with this name, makes it pressable and adds the action beside whatever
// listeners it already has. A true result is what lets the calling scan stop.
bool DebugUIInfo::TakeButton(std::string_view name, void (DebugUIInfo::*action)()) {
    for (engine::Button* button : scene().FindAll<engine::Button>(false)) {
        if (button->gameObject().GetName() != name) continue;
        button->SetInteractable(true);
        // Removing first keeps the action from being listed twice if the same button is taken
        // again; two entries would run it twice per press.
        button->onClick.RemoveListener(this, action);
        button->onClick.AddListener(this, action);
        return true;
    }
    return false;
}

void DebugUIInfo::ScanOpenBottomPanel() {
    if (TakeButton(kClansButton, &DebugUIInfo::OnPressedButtonShowSaves)) CancelCalls(kBottomPanelScanCall);
}

void DebugUIInfo::ScanCheatsButtons() {
    if (TakeButton(kCheatsButton, &DebugUIInfo::OnPressedAddResourcesCheat)) CancelCalls(kCheatsScanCall);
}

// Collects the items first and adds them in one call. An id the game data does not know is
// skipped, so the others still arrive.
void DebugUIInfo::OnPressedAddResourcesCheat() {
    if (!DebugTools::Enabled()) return;
    const IGameData* gameData = Service<IGameData>();
    IPlayerLogic* logic = Service<IPlayerLogic>();
    if (!gameData || !logic) return;
    DesignItems items;
    for (const char* id : {"id-item-wood1", "id-item-flint1", "id-item-stone1", "id-item-fibre1"}) {
        if (const ItemProfile* profile = gameData->GetItemProfile(id)) items.push_back(std::make_shared<const Item>(profile, 5));
    }
    logic->AddItems(items, true);
}

// Counts frames until at least one second has gathered, then divides by the real span: 60 frames
// in 1.02 s give 58.8, shown as 59. Unscaled time keeps the figure right while
// OnPressedButtonGameSpeedX3 has changed the time scale.
void DebugUIInfo::OnUpdate() {
    // The frames of each second of real time.
    _fpsSeconds += engine::Time::unscaledDeltaTime();
    ++_fpsFrames;
    if (_fpsSeconds >= 1.0) {
        _lastFps = static_cast<int>(std::lround(_fpsFrames / _fpsSeconds));
        _fpsSeconds = 0.0;
        _fpsFrames = 0;
        UpdateFPS();
    }
}

void DebugUIInfo::UpdateFPS() {
    if (engine::Text* t = fpsValue.Get()) t->SetText("FPS: " + std::to_string(_lastFps));
}

// Can be called from anywhere; without a live overlay the line is dropped.
void DebugUIInfo::AddTextLine(const std::string& text) {
    if (_instance) _instance->AddText(text);
}

// Puts the new line on top, so the latest one is read first.
void DebugUIInfo::AddText(const std::string& text) {
    if (engine::Text* t = debugText.Get()) t->SetText(text + "\n" + t->text());
}

// Checks the setting again, since the listener stays on the button after the scan that added it
// has ended.
void DebugUIInfo::OnPressedButtonShowSaves() {
    if (!DebugTools::Enabled()) return;
    engine::Log::Info("Show saves.");
    if (IUISystem* ui = Service<IUISystem>()) ui->OpenPopup<BasePopup>(Constants::SETTINGS_POPUP);
}

// Clears the pointer only if it still means this overlay; a newer one that has registered since
// must stay reachable.
void DebugUIInfo::OnDestroyed() {
    if (_instance == this) _instance = nullptr;
}

// Only the two text references are registered. The counters are run-time state, and the button
// handlers are attached in code by TakeButton.
void DebugUIInfo::Reflect(engine::Fields& f) {
    f("debugText", debugText);
    f("fpsValue", fpsValue);
}

// --- one slot row -----------------------------------------------------------------------------

void SaveLoadSlotController::Setup(bool odd, std::vector<std::string> lines, std::string data, std::string profileIndex) {
    // From here on the row stands for a saved slot: OnStart leaves its load button alone, and the
    // popup saves over it instead of making a new slot.
    _newSlot = false;
    if (engine::Image* image = back.Get(); image && oddEventLineColors.size() >= 2) {
        // Odd rows take colour 0 and even rows colour 1. With fewer than two colours set, the
        // image keeps its own.
        image->SetColor(oddEventLineColors[odd ? 0 : 1]);
    }
    _profileInfo = std::move(lines);
    _playerData = std::move(data);
    _profileIndex = std::move(profileIndex);
    // The row is copied from the new-slot row, whose load button OnStart hides, so it is switched
    // on explicitly here.
    if (engine::Button* load = buttonLoad.Get()) load->gameObject().SetActive(true);
    ShowInfo();
}

// Replaces the content of a row already set up; its index and colour stay as they were.
void SaveLoadSlotController::UpdateData(std::vector<std::string> lines, std::string data) {
    _profileInfo = std::move(lines);
    _playerData = std::move(data);
    ShowInfo();
}

// Needs _profileIndex to be set already, as the fallback title uses it: with no info lines, index
// "000003" shows "Slot 000003" and "(no summary)".
void SaveLoadSlotController::ShowInfo() {
    // A slot whose info file lost its summary still shows, titled by its index.
    const std::string shownTitle = _profileInfo.empty() || _profileInfo[0].empty() ? "Slot " + _profileIndex : _profileInfo[0];
    if (engine::Text* t = title.Get()) t->SetText(shownTitle);
    if (engine::Text* t = info.Get()) t->SetText(_profileInfo.size() >= 2 ? _profileInfo[1] : "(no summary)");
}

// Hides the load button on a row that Setup has not been called on, which is the new-slot row.
void SaveLoadSlotController::OnStart() {
    if (engine::Button* load = buttonLoad.Get(); load && _newSlot) load->gameObject().SetActive(false);
}

// The row does no file work; it passes itself to the listener, which reads the index and title
// from it.
void SaveLoadSlotController::OnPressedButtonSave() { OnPressedSave.Invoke(this); }
void SaveLoadSlotController::OnPressedButtonLoad() { OnPressedLoad.Invoke(this); }

void SaveLoadSlotController::Reflect(engine::Fields& f) {
    f("_newSlot", _newSlot);
    f("oddEventLineColors", oddEventLineColors);
    f("buttonSave", buttonSave);
    f("buttonLoad", buttonLoad);
    f("title", title);
    f("info", info);
    f("back", back);
    f.Method("OnPressedButtonSave", &SaveLoadSlotController::OnPressedButtonSave);
    f.Method("OnPressedButtonLoad", &SaveLoadSlotController::OnPressedButtonLoad);
}

// --- the debug settings -----------------------------------------------------------------------

void DebugSettingsPopup::Setup(const PopupArgs&) {
    // Comes before anything is filled in or subscribed, so a popup opened with the tools off
    // closes without listing a slot.
    if (!DebugTools::Enabled()) {
        engine::Log::Warning("The debug settings were opened while the debug tools are off; they close");
        OnPressedClosePopup();
        return;
    }
    if (engine::InputField* field = deviceIdInputField.Get()) field->SetTextWithoutNotify(engine::Application::deviceUniqueIdentifier());
    const LocalizationManager* texts = LocalizationManager::instance();
    // 0 stands for English and 1 for any other language. With German or a third language in use,
    // the first press of the language button therefore goes to English.
    langIndex = !texts || texts->GetCurrentLanguage() == engine::SystemLanguage::English ? 0 : 1;
    if (engine::GameObject* panel = enterSaveSlotNamePopup.Get()) panel->SetActive(false);
    if (SaveLoadSlotController* row = newSlotTemplate.Get()) {
        // Setup can run more than once on the same popup; without the removal, one press would
        // call the handler several times. The load event is not subscribed, as this row has
        // nothing to load.
        row->OnPressedSave.Remove(this, &DebugSettingsPopup::OnSlotPressedSave);
        row->OnPressedSave.Add(this, &DebugSettingsPopup::OnSlotPressedSave);
    }
    ShowTexts();
    ListSlots();
}

// Shows the stored preset counted from 1: 0 reads "1/3". A missing value counts as the highest,
// "3/3", and one out of range is clamped, so 7 also reads "3/3".
void DebugSettingsPopup::ShowTexts() {
    const int quality = std::clamp(engine::Prefs::GetInt(ProfileAndSettingsPopup::kQualityKey, kQualityLevels - 1), 0, kQualityLevels - 1);
    if (engine::Text* t = qualityValue.Get()) t->SetText("Quality mode: " + std::to_string(quality + 1) + "/" + std::to_string(kQualityLevels));
    const LocalizationManager* texts = LocalizationManager::instance();
    const engine::SystemLanguage language = texts ? texts->GetCurrentLanguage() : engine::SystemLanguage::English;
    if (engine::Text* t = langValue.Get()) t->SetText("Language: " + std::string(engine::EnumName(language)));
}

// Rebuilds the whole list from the files on disk. Old rows are unsubscribed and destroyed before
// new ones are made, because the new rows go under the same parent and Rows() reads that parent's
// children.
void DebugSettingsPopup::ListSlots() {
    for (const engine::Ref<SaveLoadSlotController>& row : actualList) {
        if (!row) continue;
        row->OnPressedSave.Remove(this, &DebugSettingsPopup::OnSlotPressedSave);
        row->OnPressedLoad.Remove(this, &DebugSettingsPopup::OnSlotPressedLoad);
        scene().DestroyNow(row->gameObject());
    }
    actualList.clear();
    SaveLoadSlotController* newRow = newSlotTemplate.Get();
    if (!newRow) return;
    engine::Transform* parent = newRow->transform().parent();
    const std::string folder = SlotsFolder();
    for (const std::string& index : SlotIndexes()) {
        // A failed read does not drop the row: without info it falls back to its index as title,
        // and the profile text becomes empty. LoadSlot does not use this text but reads the file
        // again.
        const engine::ReadResult infoFile = engine::ReadFile(engine::JoinPath(folder, index + "_info.txt"));
        const engine::ReadResult profile = engine::ReadFile(engine::JoinPath(folder, index + "_profile.json"));
        engine::GameObject* copy = engine::Instantiate(newRow->gameObject(), parent ? &parent->gameObject() : nullptr);
        auto* row = copy ? copy->GetComponent<SaveLoadSlotController>() : nullptr;
        if (!row) continue;
        copy->SetName("Slot_" + index);
        // Indexes come in ascending order and each row moves to the front, so slots 1, 2, 3 end up
        // as 3, 2, 1 with the latest on top.
        copy->transform().SetAsFirstSibling();
        row->Setup(true, infoFile.ok() ? DebugSlotLines(infoFile.bytes) : std::vector<std::string>{}, profile.ok() ? profile.bytes : "",
                   index);
        row->OnPressedSave.Add(this, &DebugSettingsPopup::OnSlotPressedSave);
        row->OnPressedLoad.Add(this, &DebugSettingsPopup::OnSlotPressedLoad);
        actualList.emplace_back(row);
    }
    // Done last, so that the new-slot row ends up ahead of all the copies: new, 3, 2, 1.
    newRow->transform().SetAsFirstSibling();
}

// Reads the rows from the parent's children rather than from actualList, which gives them in their
// order on screen and includes the new-slot row. Inactive rows are left out; without a template or
// its parent the result is empty.
std::vector<SaveLoadSlotController*> DebugSettingsPopup::Rows() const {
    std::vector<SaveLoadSlotController*> rows;
    const SaveLoadSlotController* newRow = newSlotTemplate.Get();
    engine::Transform* parent = newRow ? newRow->transform().parent() : nullptr;
    if (!parent) return rows;
    for (size_t i = 0; i < parent->childCount(); ++i) {
        auto* row = parent->GetChild(i)->gameObject().GetComponent<SaveLoadSlotController>();
        if (row && row->gameObject().activeSelf()) rows.push_back(row);
    }
    return rows;
}

// Episode, quest and map are counted from 0 and shown from 1, while the level is shown as it is.
// Version "1.2", level 4, episode 0, quest 2 and map 0 give "Lvl.4, Ep.1, Q.3, AdvMap.1 : v.1.2, "
// and then the date and time.
std::string DebugSettingsPopup::Summary(const std::string& version, int level, int episode, int quest, int map,
                                        const std::string& date, const std::string& time) {
    return "Lvl." + std::to_string(level) + ", Ep." + std::to_string(episode + 1) + ", Q." + std::to_string(quest + 1) +
           ", AdvMap." + std::to_string(map + 1) + " : v." + version + ", " + date + ", " + time;
}

void DebugSettingsPopup::OnSlotPressedSave(SaveLoadSlotController* row) {
    if (!DebugTools::Enabled() || !row) return;
    // Null means a new slot. OnPressedInputNewSlotNameOK reads this to choose the index, so it
    // must be set before the panel opens.
    rewriteSlot = row->IsNewSlot() ? nullptr : row;
    if (engine::GameObject* panel = enterSaveSlotNamePopup.Get()) panel->SetActive(true);
    if (engine::InputField* field = newSlotName.Get()) field->SetText(row->IsNewSlot() ? kNewSlotTitle : row->Title());
}

void DebugSettingsPopup::OnSlotPressedLoad(SaveLoadSlotController* row) {
    if (row && !row->IsNewSlot()) LoadSlot(row->ProfileIndex());
}

// Holds the setting check for the item cheats, which have none of their own. An unknown id or a
// missing service is logged and adds nothing.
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
    // The index comes from outside, so values beyond the table, 0 to 4, are ignored.
    if (resIndex < 0 || resIndex >= static_cast<int>(std::size(kResourceCheats))) return;
    AddItem(kResourceCheats[resIndex], 10, true);
}

void DebugSettingsPopup::OnPressedButtonAdd100Meat() { AddItem("id-item-meat1", 100, true); }

void DebugSettingsPopup::OnPressedButtonAdd100Coins() {
    if (!DebugTools::Enabled()) return;
    if (IPlayerLogic* logic = Service<IPlayerLogic>()) logic->AddCoins(100);
}

void DebugSettingsPopup::OnPressedButtonAddSetOfSpeedups() {
    // Adds 5 each of "id-speedup-1" to "id-speedup-8". Only the last call passes save as true,
    // after the other seven have been added.
    for (int i = 1; i <= 8; ++i) AddItem(("id-speedup-" + std::to_string(i)).c_str(), 5, i == 8);
}

void DebugSettingsPopup::OnPressedButtonGameSpeedX3() {
    if (!DebugTools::Enabled()) return;
    // The scale is a float, so it is compared with a tolerance: 0.9 to 1.1 counts as normal speed
    // and becomes 3. Anything else, including 3, goes back to 1.
    engine::Time::SetTimeScale(std::abs(engine::Time::timeScale() - 1.f) < 0.1f ? 3.f : 1.f);
}

void DebugSettingsPopup::OnPressedChangeLanguage() {
    if (!DebugTools::Enabled()) return;
    LocalizationManager* texts = LocalizationManager::instance();
    if (!texts) return;
    // The game's two languages: English and German.
    langIndex = langIndex == 0 ? 1 : 0;
    texts->SetCurrentLanguage(langIndex == 0 ? engine::SystemLanguage::English : engine::SystemLanguage::German);
    // The new language has to be set first, as ShowTexts reads it back from the manager.
    ShowTexts();
}

// The delay is added to the system clock's present time. Without a NotificationsController in the
// scene nothing is scheduled.
void DebugSettingsPopup::OnPressedButtonSendNotifTest(int mode) {
    if (!DebugTools::Enabled()) return;
    auto* notifications = scene().FindFirst<NotificationsController>();
    if (!notifications) return;
    const int seconds = mode == 0 ? 20 : mode == 1 ? 60 : 300;
    notifications->SendNotification("Notif test title", "Notif test desc",
                                    std::chrono::system_clock::now() + std::chrono::seconds(seconds), std::nullopt, false,
                                    "default_channel");
}

// The setting check for all four offer buttons, which only pass their offer id.
void DebugSettingsPopup::ShowOffer(const char* offerId) {
    if (!DebugTools::Enabled()) return;
    if (IOffersController* offers = Service<IOffersController>()) offers->ShowSpecialOfferNow(offerId);
}

void DebugSettingsPopup::OnPressedShowRizezevuOffer() { ShowOffer("id-offer-unit-rizezevu-adv-map"); }
void DebugSettingsPopup::OnPressedAddMegaPackOffer() { ShowOffer("id-offer-first-mega-pack-resources-1"); }
void DebugSettingsPopup::OnPressedAddWeaponsHealsOffer() { ShowOffer("id-offer-weapons-heals-1"); }
void DebugSettingsPopup::OnPressedAddToolsWearsOffer() { ShowOffer("id-offer-tools-wears-1"); }
void DebugSettingsPopup::OnPressedShareMyProfile() { engine::Log::Info("Doesnt work this function now."); }

// Steps 0, 1, 2 and back to 0. With nothing stored the preset counts as 2, so the first press goes
// to 0. The value is stored before ApplyStoredQuality and ShowTexts, since the latter reads it
// from the settings.
void DebugSettingsPopup::OnPressedButtonChangeQuality() {
    if (!DebugTools::Enabled()) return;
    const int quality = std::clamp(engine::Prefs::GetInt(ProfileAndSettingsPopup::kQualityKey, kQualityLevels - 1), 0, kQualityLevels - 1);
    engine::Prefs::SetInt(ProfileAndSettingsPopup::kQualityKey, (quality + 1) % kQualityLevels);
    ProfileAndSettingsPopup::ApplyStoredQuality();
    ShowTexts();
}

// --- save slots -------------------------------------------------------------------------------

std::string DebugSettingsPopup::SlotsFolder() { return engine::JoinPath(engine::Application::persistentDataPath(), "saves"); }

// A slot exists by its profile file: "000012_profile.json" gives "000012", and an info file alone
// is not listed. A folder that is missing or cannot be opened gives an empty list.
std::vector<std::string> DebugSettingsPopup::SlotIndexes() {
    std::vector<std::string> indexes;
    std::error_code error;
    const std::string folder = SlotsFolder();
    if (!engine::DirectoryExists(folder)) return indexes;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = "_profile.json";
        // The size test also refuses a file named just "_profile.json", which would give an empty
        // index.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        indexes.push_back(name.substr(0, name.find('_')));
    }
    // Sorts as text. This matches the order of the numbers because NextSlotIndex pads them with
    // zeros to six digits: "000009" comes before "000010".
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// {"000001", "000007", "abc"} gives "000008", and an empty list gives "000001". Gaps are not
// filled, so deleting slot 3 of 7 still leads to 8. The limit of 17 digits keeps stoll within the
// range of long long.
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

// Second step of a save, after OnSlotPressedSave has set rewriteSlot. The panel closes first,
// whatever happens next; a missing service or an error then returns without rebuilding the list.
void DebugSettingsPopup::OnPressedInputNewSlotNameOK() {
    if (engine::GameObject* panel = enterSaveSlotNamePopup.Get()) panel->SetActive(false);
    if (!DebugTools::Enabled()) return;
    // The object behind IPlayerLogic also serialises the profile, which the cast finds out at run
    // time. It gives null if the service is missing or lacks that interface.
    auto* serializer = dynamic_cast<ISerializer<ServerPlayer>*>(Service<IPlayerLogic>());
    const IPlayerData* player = Service<IPlayerData>();
    if (!serializer || !player) return;
    const std::string folder = SlotsFolder();
    if (!engine::MakeDirectories(folder)) {
        engine::Log::Error("The save slots folder '" + folder + "' cannot be made");
        return;
    }
    // A title is one line: a line break typed into it would shift the summary out of place.
    std::string name = newSlotName ? newSlotName->text() : std::string(kNewSlotTitle);
    std::replace(name.begin(), name.end(), '\n', ' ');
    std::replace(name.begin(), name.end(), '\r', ' ');
    const SaveLoadSlotController* over = rewriteSlot.Get();
    // Saving over a row keeps its index, so the same two files are replaced; otherwise a fresh
    // index is taken from what is on disk now.
    const std::string index = over ? over->ProfileIndex() : NextSlotIndex(SlotIndexes());
    const auto [episode, quest] = player->EpisodeQuest().Value();
    const std::string summary = Summary(engine::Application::version(), player->Level().Value(), episode, quest,
                                        player->AdventureMapsData().MapIndex(), DebugSlotClock("%Y-%m-%d"), DebugSlotClock("%H:%M:%S"));
    const bool ok = engine::WriteFileAtomic(engine::JoinPath(folder, index + "_info.txt"), name + "\n" + summary + "\n") &&
                    engine::WriteFileAtomic(engine::JoinPath(folder, index + "_profile.json"), WriteProfileJson(serializer->Serialize()));
    if (!ok) {
        engine::Log::Error("The save slot " + index + " could not be written");
        return;
    }
    engine::Log::Info("File successfully saved.");
    // Cleared before ListSlots destroys the row it points to, so that the next save starts without
    // a target.
    rewriteSlot = nullptr;
    ListSlots();
}

// Checks the slot, replaces the profile file, then restarts the scene. Every failure returns
// before the session is touched.
bool DebugSettingsPopup::LoadSlot(const std::string& index) {
    if (!DebugTools::Enabled()) return false;
    const engine::ReadResult slot = engine::ReadFile(engine::JoinPath(SlotsFolder(), index + "_profile.json"));
    // A slot replaces the profile only when it reads as one: a broken copy must not cost the
    // player the profile in use.
    const RecordReadResult<ServerPlayer> read = slot.ok() ? ReadProfileJson(slot.bytes) : RecordReadResult<ServerPlayer>{};
    // Text that parses but holds a level below 1 is refused as well, since parsing alone does not
    // show that it is a played profile.
    if (!read.success || read.record.Level < 1) {
        engine::Log::Error("The save slot " + index + " is not a readable profile; the profile in use is kept");
        return false;
    }
    const std::string profile = ProfilePath();
    // Writes the bytes as they were read, not the parsed record, so the profile becomes an exact
    // copy of the slot.
    if (!engine::WriteFileAtomic(profile, slot.bytes)) {
        engine::Log::Error("The save slot " + index + " could not replace the profile");
        return false;
    }
    // Runs only once the file is in place. The reload is asked for last, after the player profile
    // and the texts in memory have been reset.
    if (IPlayerLogic* logic = Service<IPlayerLogic>()) logic->ResetPlayerProfile();
    LocalizationManager::Clear();
    SceneReloadSystem::Request(scene().engine());
    return true;
}

// Registers the references and the button handlers by name. rewriteSlot, actualList and langIndex
// are left out as run-time state, and the two slot handlers because Setup and ListSlots subscribe
// them in code.
void DebugSettingsPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("qualityValue", qualityValue);
    f("langValue", langValue);
    f("deviceIdInputField", deviceIdInputField);
    f("enterSaveSlotNamePopup", enterSaveSlotNamePopup);
    f("newSlotName", newSlotName);
    f("newSlotTemplate", newSlotTemplate);
    f.Method("OnCheatAddResource", &DebugSettingsPopup::OnCheatAddResource);
    f.Method("OnPressedButtonAdd100Meat", &DebugSettingsPopup::OnPressedButtonAdd100Meat);
    f.Method("OnPressedButtonAdd100Coins", &DebugSettingsPopup::OnPressedButtonAdd100Coins);
    f.Method("OnPressedButtonAddSetOfSpeedups", &DebugSettingsPopup::OnPressedButtonAddSetOfSpeedups);
    f.Method("OnPressedButtonGameSpeedX3", &DebugSettingsPopup::OnPressedButtonGameSpeedX3);
    f.Method("OnPressedButtonChangeQuality", &DebugSettingsPopup::OnPressedButtonChangeQuality);
    f.Method("OnPressedChangeLanguage", &DebugSettingsPopup::OnPressedChangeLanguage);
    f.Method("OnPressedButtonSendNotifTest", &DebugSettingsPopup::OnPressedButtonSendNotifTest);
    f.Method("OnPressedShowRizezevuOffer", &DebugSettingsPopup::OnPressedShowRizezevuOffer);
    f.Method("OnPressedAddMegaPackOffer", &DebugSettingsPopup::OnPressedAddMegaPackOffer);
    f.Method("OnPressedAddWeaponsHealsOffer", &DebugSettingsPopup::OnPressedAddWeaponsHealsOffer);
    f.Method("OnPressedAddToolsWearsOffer", &DebugSettingsPopup::OnPressedAddToolsWearsOffer);
    f.Method("OnPressedShareMyProfile", &DebugSettingsPopup::OnPressedShareMyProfile);
    f.Method("OnPressedInputNewSlotNameOK", &DebugSettingsPopup::OnPressedInputNewSlotNameOK);
}

} // namespace game
