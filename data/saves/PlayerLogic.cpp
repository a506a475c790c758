#include "data/saves/PlayerLogic.h"

#include <algorithm>
#include <utility>

#include "core/DateTimeHelper.h"

#include "core/CommonHelper.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/GameController.h"
#include "core/GameLoadingOperation.h"
#include "core/IGameFactory.h"
#include "core/IGameScenarioSystem.h"
#include "core/IGameStage.h"
#include "data/offers/IOffersController.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/SystemInfoHelper.h"
#include "core/notifications/NotificationsController.h"
#include "core/popups/BasePopup.h"
#include "data/analytics/AnalyticsSetuper.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemInventory.h"
#include "data/orders/IOrder2.h"
#include "data/records/GDM_PvP.h"
#include "data/saves/LocalRepository.h"
#include "data/saves/RecordText.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace game {

void PlayerLogic::Inject() {
    PlayerData::Inject();
    const engine::Container& services = GameContextRoot::Services();
    gameFactory = services.Resolve<IGameFactory>();
    _uiSystem = services.Resolve<IUISystem>();
    _notificationsController = services.Resolve<NotificationsController>();
}

// --- start-up ----------------------------------------------------------------------------------

engine::Task<engine::Result<void>> PlayerLogic::Setup(std::shared_ptr<GameLoadingOperation> loadingOperation) {
    Inject();
    _setupProcess = true;
    loadingOperation->SetProgress(0.5f);

    gameScenarioSystem = scene().FindFirst<IGameScenarioSystem>(true);
    gameController = scene().FindFirst<GameController>(true);
    _offersController = scene().FindFirst<IOffersController>(true);
    engine::Ref<AnalyticsSetuper> analyticsSetuper = scene().FindFirst<AnalyticsSetuper>(true);

    if (!_gameData) {
        _setupProcess = false;
        co_return engine::Result<void>::Fail("There is no design data");
    }
    engine::Result<void> tables = co_await _gameData->Load();
    if (!tables) {
        // The one failure: the game cannot run on tables it could not read, and a profile read
        // or made over them must not be saved. The profile file is not even read.
        _setupProcess = false;
        co_return tables;
    }
    // A story that runs a quest the tables lack would stall at it, with the profile already
    // saved over: like unreadable tables, it stops the start before the profile is read.
    if (gameScenarioSystem) {
        const std::vector<std::string> missing = gameScenarioSystem->MissingQuests();
        for (const std::string& line : missing) engine::Log::Error(line);
        if (!missing.empty()) {
            _setupProcess = false;
            co_return engine::Result<void>::Fail(missing.front());
        }
    }
    loadingOperation->SetProgress(0.75f);

    _playerId = SystemInfoHelper::GetMyDeviceUniqueIdentifier();
    engine::Result<void> loaded = co_await Load();
    if (!loaded && loaded.error.rfind(LocalRepository::kLoadFailed, 0) == 0) {
        // Nothing was judged, so nothing may be made or saved in the profile's place.
        _setupProcess = false;
        co_return loaded;
    }
    if (!loaded || _level.Value() <= 0) {
        // A missing file is a first start. An unreadable one has been kept aside by the
        // repository (and its backup tried) before it answered, so the new profile overwrites
        // nothing the player had.
        if (!loaded && loaded.error != LocalRepository::kFileNotExist) {
            engine::Log::Warning("Starting a new profile: " + loaded.error);
        } else if (loaded) {
            engine::Log::Warning("The stored profile is empty (level 0); starting a new profile");
        }
        ResetPlayerProfile();
        StartSave();
    }
    if (analyticsSetuper) analyticsSetuper->SecondInit();
    loadingOperation->SetProgress(0.85f);

    // The time away is replayed on the orders before the camp exists.
    if (lastSavedTime > 0) UpdateOrders(std::max(0, DateTimeHelper::GetNowSeconds() - lastSavedTime), true);
    loadingOperation->SetProgress(0.89f);
    CallAfterFrames("OrdersNotification", 5, [this] { OrderScheduler().SendOrderCompleteNotifIfNeed(); });

    _setupProcess = false;
    if (gameFactory) {
        gameFactory->Setup(engine::Ref<IGameController>(gameController.Get()), engine::Ref<IPlayerLogic>(this));
    }
    UpdateItemsAndRegroup();
    // Whoever needs the profile on disk now (a screen after a change of its own) asks the bus.
    disp = CommonHelper::ListenEvent(SystemMessagesConstants::MSG_NEED_SAVE_NOW,
                                     [this](const MessageBase&) { StartSave(); });
    co_return engine::Result<void>::Ok();
}

void PlayerLogic::UpdateAfterChangingStage(engine::Ref<IGameStage> stage) {
    // Two frames later the stage's objects have woken: phase A, then two frames after it phase B.
    CallAfterFrames("SetupPhaseA", 2, [this, stage] {
        RemoveRizezevuIfNotFinishedCastleBattle();
        HealingCharactersRecalcHP();
        FirstPlayerDataSetupPhase2({GetStorageBuilding()});
        SetupSceneCustomObjects();
        CreateSuperCustomObjects();
        RestoreCreatedBuildings(Buildings());
        CreateCharacterObjects(stage.Get());
        // The camp opens where it was left; its first location call replays nothing (done above).
        if (stage) stage->SetLocation(GetParameterValueInt(GameController::kLocationIndexParameter), {});
        // What finished while the player was away is told once the camp has settled.
        if (!SetupCompletedOrders().empty()) CallAfterFrames("PlayerReturnPopup", 10, [this] { OpenPlayerReturnPopup(); });
        CallAfterFrames("SetupPhaseB", 2, [this] { SetupPhaseB(); });
        // The one-second tick runs to the end of the scene.
        CallRepeating("Tick", 1.0, 1.0, [this] {
            HealingCharactersRecalcHP();
            UpdateOrders(1.0, false);
            UpdatePvPData();
        });
        RecalculateBattlePower();
    });
}

void PlayerLogic::OpenPlayerReturnPopup() {
    // The orders as they are now: a refresh in between has emptied the list, and then nothing opens.
    const std::vector<IOrder2*> completed = SetupCompletedOrders();
    if (completed.empty() || !_uiSystem) return;
    PopupArgs args;
    for (IOrder2* order : completed) args.emplace_back(order);
    _uiSystem->OpenPopup<BasePopup>(Constants::PLAYER_RETURN_POPUP, args);
}

void PlayerLogic::SetupPhaseB() {
    // Taken resources go first: an order must not find its way back to one that is leaving.
    ClearRemovedResources(_removedResourceIds);
    // The camp's characters take over the orders from their stand-ins, and every order finds
    // its target in the camp again.
    RestoreActorsInActionOrders();
    // A profile saved before its player-versus-player state was set up gets a fresh one.
    if (_pvpData->CanScanOpponents() == 0 && _pvpData->LastTimeScanOpponent() == 0) PvPFirstSetup();
    // The story waits a little longer for a player who is already into it.
    const double delay = _gameScenarioStep.Value() != 0 ? 2.0 : 1.0;
    CallLater("StartScenario", delay, [this] {
        // Found at start-up; a stage set up without it (tools, tests) looks once more.
        if (!gameScenarioSystem) gameScenarioSystem = scene().FindFirst<IGameScenarioSystem>(true);
        if (!_offersController) _offersController = scene().FindFirst<IOffersController>(true);
        if (gameScenarioSystem) gameScenarioSystem->Setup(_gameScenarioStep.Value());
        if (_offersController) _offersController->Setup();
    });
    ListenForStorageRoom();
}

void PlayerLogic::ResetPlayerProfile() {
    _coins.SetValue(0);
    _level.SetValue(1);
    _playerName.SetValue(NewPlayerName());
    _orderSlots.SetValue(4);
    _episodeQuest.SetValue({0, -1});
    _gameScenarioStep.SetValue(0);
    // A new player is shown the camp's broken bridge once, after the opening.
    SetParameter(kShowBridgeParameter, "0", false);

    const IGameData* design = _gameData.Get();
    if (!design) engine::Log::Error("A new profile is made without the design data");

    // The design data's first characters, each once.
    if (design) {
        for (const std::string& id : design->InitialCharacterIds()) {
            if (FindCharacter(id)) continue;
            const CharacterProfile* profile = design->GetCharacter(id);
            if (!profile) {
                engine::Log::Error("The design data names the first character " + id + " but has no such character");
                continue;
            }
            _characters.push_back(std::make_unique<CharacterData>(*profile));
        }
    }

    // The storage: one record, the same object in both lists. Its type id comes with it, so a run
    // that ends before the camp completes the record still saves a storage the next start finds.
    const BuildingProfile* storageProfile = design ? design->GetBuilding(kStorageBuildingTypeId) : nullptr;
    if (design && !storageProfile) {
        engine::Log::Error("The design data has no building " + std::string(kStorageBuildingTypeId));
    }
    auto storage = std::make_shared<StorageData>(storageProfile);
    _storages = {storage};
    // A profile that is reset keeps its other buildings; its old storage is replaced.
    std::erase_if(_buildings, [](const std::shared_ptr<BuildingData>& b) { return b->TypeId() == kStorageBuildingTypeId; });
    _buildings.push_back(storage);

    // One storage of 25 open slots laying out the stock. The stock's entries are counted
    // already (none on a first start), so they are not added to the inventory a second time.
    _inventory->Setup(false);
    if (design) _castleData->FirstSetup(*design);
    PvPFirstSetup();
    _createdToolsCounts.assign(kCreatedToolsCountsLength, 0);
    RecalculateBattlePower();
    OrderScheduler().Deserialize({});
}

void PlayerLogic::PvPFirstSetup() {
    if (const IGameData* design = _gameData.Get()) _pvpData->FirstSetup(*design);
}

void PlayerLogic::RecalculateBattlePower() {
    int power = 0;
    for (const auto& character : _characters) {
        if (character->HealingBuildingId().Value().empty()) power += character->BattlePower();
    }
    _battlePower.SetValue(power);
}

std::string PlayerLogic::NewPlayerName() const {
    const LocalizationManager* localization = LocalizationManager::instance();   // logs when missing
    return localization ? localization->GetText(kNewPlayerNameTextId) : std::string();
}

void PlayerLogic::UpdateOrders(double timeInterval, bool isSetupProcess) {
    struct HeldSaves {
        PlayerLogic& logic;
        explicit HeldSaves(PlayerLogic& l) : logic(l) { ++logic._savesHeld; }
        ~HeldSaves() {
            if (--logic._savesHeld == 0 && std::exchange(logic._saveWanted, false)) logic.StartSave();
        }
    } held(*this);
    OrderScheduler().UpdateOrders(timeInterval, isSetupProcess);
}

void PlayerLogic::StartSave() {
    if (_savesHeld > 0) {
        _saveWanted = true;
        return;
    }
    // The repository takes the snapshot at the call; nobody needs its answer here.
    engine::Task<engine::Result<void>> pending = Save();
    (void)pending;
}

void PlayerLogic::UpdateItemsAndRegroup() {
    if (_gameData && _gameData->UpdateItemsData(*this)) _inventory->RegroupAllItems();
}

// --- save record -------------------------------------------------------------------------------

ServerPlayer PlayerLogic::Serialize() const {
    ServerPlayer record = PlayerData::Serialize();
    record.Orders = OrderRecords();
    return record;
}

void PlayerLogic::Deserialize(const ServerPlayer& json, const SerializerParams& prms) {
    PlayerData::Deserialize(json, prms);
    OrderScheduler().Deserialize(json.Orders);
}

} // namespace game
