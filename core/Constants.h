/*
 * Holds values fixed at compile time, so that code names them instead of repeating them. As inline
 * constexpr variables they are one entity across all translation units, and a changed value
 * reaches only code that is rebuilt. The string views refer to literals that live for the whole
 * run, so a view can be kept without copying its text. The three functions at the end stand apart
 * because their results depend on the running install.
 */
#pragma once
#include <string>
#include <string_view>

// The game's fixed names and numbers that every subsystem shares: popup resource paths, ids,
// tags, layer names, prices, limits and intervals (times in seconds).
namespace game::Constants {

// popups (resource paths of their templates, opened through the UI system)
inline constexpr std::string_view TRY_FINISH_ORDER_BUT_FULL_STORAGE_POPUP = "UI/Popups/TryFinishOrderButFullStoragePopup";
// These are paths as plain text: the compiler does not check that a template exists there, so
// moving or renaming a template means changing its path here too.
inline constexpr std::string_view BUILDING_PROCESS_POPUP = "UI/Popups/BuildingProcessPopup";
inline constexpr std::string_view HEALING_PROCESS_POPUP = "UI/Popups/HealingCharacterProcessPopup";
inline constexpr std::string_view INFO_POPUP = "UI/Popups/InfoPopup";
inline constexpr std::string_view OBJECT_INTERACTION_POPUP = "UI/Popups/Interaction/ObjectInteractionPopup";
inline constexpr std::string_view BUILDING_INTERACTION_POPUP = "UI/Popups/Interaction/BuildingInteractionPopup";
inline constexpr std::string_view VAN_INTERACTION_POPUP = "UI/Popups/Interaction/VanInteractionPopup";
inline constexpr std::string_view VAN_UPGRADE_POPUP = "UI/Popups/VanUpgradePopup";
inline constexpr std::string_view CHARACTER_STATUS_POPUP = "UI/Popups/CharacterStatusPopup";
inline constexpr std::string_view CHARACTER_POPUP = "UI/Popups/CharacterPopup";
inline constexpr std::string_view ITEMS_POPUP = "UI/Popups/ItemsPopup";
inline constexpr std::string_view ITEMS_FOOD_POPUP = "UI/Popups/ItemsFoodPopup";
inline constexpr std::string_view CHARACTER_SELECTION_POPUP = "UI/Popups/CharacterSelectionPopup";
inline constexpr std::string_view HINT_POPUP = "UI/Popups/HintPopup";
inline constexpr std::string_view BUILDING_MENU_POPUP = "UI/Popups/BuildingMenuPopup";
inline constexpr std::string_view ITEMS_GATHER_POPUP = "UI/Popups/ItemsGatherPopup";
inline constexpr std::string_view DIALOGUE_POPUP = "UI/Popups/DialoguePopup";
// The only popup path here that lies in the _Debug folder.
inline constexpr std::string_view SETTINGS_POPUP = "UI/Popups/_Debug/SettingsPopup";
inline constexpr std::string_view BUY_FOR_HARD_POPUP = "UI/Popups/BuyForHardPopup";
inline constexpr std::string_view PROFILE_AND_SETTINGS_POPUP = "UI/Popups/ProfileAndSettingsPopup";
inline constexpr std::string_view NEED_RESOURCES_FOR_REPAIR_POPUP = "UI/Popups/CustomObjects/NeedResourcesForRepairPopup";
inline constexpr std::string_view PLAYER_RETURN_POPUP = "UI/Popups/PlayerReturnPopup";
inline constexpr std::string_view BUILDING_UPGRADE_POPUP = "UI/Popups/BuildingUpgradePopup";
// The template's name has no "Popup" at its end, unlike most of its neighbours, so paths cannot be
// derived from a pattern.
inline constexpr std::string_view CUTSCENE_BOX_POPUP = "UI/Popups/CutsceneBox";
inline constexpr std::string_view SHOP_POPUP = "UI/Popups/ShopPopup";
inline constexpr std::string_view FULLSCREEN_OFFER_POPUP = "UI/Popups/FullscreenOfferPopup";
inline constexpr std::string_view FULLSCREEN_OFFER_CHARACTER_POPUP = "UI/Popups/FullscreenOfferCharacterPopup";
// The order speed-up templates share a subfolder, which is part of each path.
inline constexpr std::string_view ORDER_SPEEDUP_POPUP = "UI/Popups/OrderSpeedup/OrderSpeedupPopup";
inline constexpr std::string_view ORDER_FINISH_NOW_CONFIRMATION_POPUP = "UI/Popups/OrderSpeedup/OrderFinishNowConfirmationPopup";
inline constexpr std::string_view ORDER_SPEEDUP_CONFIRMATION_POPUP = "UI/Popups/OrderSpeedup/OrderSpeedupConfirmationPopup";
inline constexpr std::string_view ORDER_FINISH_NOW_NOT_ENOUGH_COINS_POPUP = "UI/Popups/OrderSpeedup/OrderFinishNowNotEnoughCoinsPopup";
inline constexpr std::string_view BATTLE_START_POPUP = "UI/Popups/BattleStartPopup";
inline constexpr std::string_view ORDER_ACTIONS_POPUP = "UI/Popups/OrderActionsPopup";
// The path has the words in another order than the constant (CameraMove, not MoveCamera), so a
// search for one does not find the other.
inline constexpr std::string_view MOVE_CAMERA_TUTORIAL_POPUP = "UI/Popups/CameraMoveTutorialPopup";
inline constexpr std::string_view CASTLE_REPAIR_POPUP = "UI/Popups/Castle/CastleRepairPopup";
// Neither the constant nor its path ends in "popup", yet it is a popup template like the rest of
// this group.
inline constexpr std::string_view PVP_STEAL_FROM_OPPONENT_STORAGE = "UI/Popups/PvP/PvPStealFromOpponentStorage";
inline constexpr std::string_view PVP_RATINGS_TABLE_POPUP = "UI/Popups/PvP/PvPRatingsTablePopup";
inline constexpr std::string_view ADV_MAP_POI_INTERACTION_POPUP = "UI/Popups/AdventureMap/MapPoiInteractionPopup";

// tags and layer names
inline constexpr std::string_view TAG_PLAYER = "Player";
inline constexpr std::string_view GROUND_LAYER_NAME = "Ground";
// A layer's name, not its bits: helpers such as CommonHelper::GetMouseWorldPosition take an int
// mask, so the name has to be turned into one first.
inline constexpr std::string_view LAYER_MASK_NAME_CHARACTER = "Character";
inline constexpr std::string_view ADVMAP_TILE_LAYER_NAME = "AdventureMapTile";
inline constexpr std::string_view LAYER_MASK_NAME_OBSTACLE_MAP_OBJECT = "AdventureMapObstacle";
// What the battle's walkers go round (rocks, trunks, logs of the battle ground).
inline constexpr std::string_view LAYER_MASK_NAME_OBSTACLE_BATTLE = "BattleObstacle";

// ids, tokens and object names
inline constexpr std::string_view MAP_TILE_DESC_TOKEN = "map-tile-desc";
inline constexpr std::string_view ADV_MAP_POI_RIZEZEVU_OFFER_PHASE_TOKEN = "RizezevuOfferPhase";
// The id's text shares no word with the constant's distinguishing name, so look for
// "id-character-man" when searching data.
inline constexpr std::string_view CHARACTER_RIZEZEVU_ID = "id-character-man";
inline constexpr std::string_view POI_ID_PVP_TUTORIAL = "AdvMap_01_PVP_00_Tutorial";
inline constexpr std::string_view CHARACTER_ANI_NAME_EXTRACT_WATER = "ExtractWater";
inline constexpr std::string_view CHARACTER_ANI_NAME_BUILDING = "Building";
// The item classes that callers list with ItemInventory::GetAllClassItems: the "Class" texts of
// the item records (RecordClassNames takes them from here).
inline constexpr std::string_view ITEM_CLASS_FOOD = "Scripts.Data.Items.ItemFood";
inline constexpr std::string_view ITEM_CLASS_SPEEDUP = "Scripts.Data.Items.ItemSpeedup";
inline constexpr std::string_view ITEM_ID_TOOL_BUCKET = "id-item-tool-bucket";
inline constexpr std::string_view ITEM_ID_RESOURCE_WATER = "id-item-resource-water";
// Wood and stone ids end in a number and lack the "resource" part that the water id has, so an id
// cannot be put together from a resource's name.
inline constexpr std::string_view ITEM_ID_RESOURCE_WOOD = "id-item-wood1";
inline constexpr std::string_view ITEM_ID_RESOURCE_STONE = "id-item-stone1";
inline constexpr std::string_view ITEM_ID_HARD_COINS = "id-item-hard-coins";
inline constexpr std::string_view ITEM_ID_STORAGE_SLOT = "id-item-storage-slot";
// The storage building; its level picks the stack limits.
inline constexpr std::string_view BUILDING_ID_STORAGE = "id-building-storage";
// The name of the object in the scene, not the building's id above; the two are not
// interchangeable.
inline constexpr std::string_view BUILDING_STORAGE_SCENE_OBJECT_NAME = "Building_Storage";
inline constexpr std::string_view BUILDING_ID_WORKBENCH = "id-building-workbench";
inline constexpr std::string_view BUILDING_ID_MEDICAL_TENT = "id-building-tent";
inline constexpr std::string_view CUSTOM_OBJECT_VIEW_ID_VAN = "id-custom-object-van";
inline constexpr std::string_view BATTLE_TEMPLATE_NAME = "Battle";
inline constexpr std::string_view BATTLE_PVP_TEMPLATE_NAME = "BattlePvP";
// An id to look up in the localisation, not a text to show; the same goes for the next one.
inline constexpr std::string_view TEXT_ID_DEFAULT_PLAYER_NAME = "text-id-profile-popup-new-player";
inline constexpr std::string_view TEXT_ID_VAN_UPGRADING = "text-id-van-upgrade";
inline constexpr std::string_view DIALOG_ID_BRIDGE_IS_BROKEN = "dialogue-bridge-is-broken";
// A slash separates parent and child: StayPoints under PlayerArmyRoot. Renaming either object
// breaks the path.
inline constexpr std::string_view BATTLE_PLAYER_ARMY_ROOT = "PlayerArmyRoot/StayPoints";
inline constexpr std::string_view BATTLE_ENEMY_ARMY_ROOT = "EnemyArmyRoot/StayPoints";
inline constexpr std::string_view NOTIFICATIONS_CHANNEL_DEFAULT = "default_channel";

// characters and orders
inline constexpr float CHARACTER_MOVE_SPEED = 2.47f;
inline constexpr float CHARACTER_WOUNDED_MOVE_SPEED = 0.4f;
// A factor, not a speed: 0.3 of the normal 2.47 is about 0.74, still faster than the wounded speed
// of 0.4.
inline constexpr float CHARACTER_LOW_MOVE_SPEED_COEFF = 0.3f;
inline constexpr float CHARACTER_TAKE_ANIMATION_TIME = 1.16f;
// A factor on a duration, so a value above 1 means slower, while for the speed factor above a
// value below 1 does.
inline constexpr float CHARACTER_LOW_ACTION_TIME_COEFF = 2.f;
inline constexpr float CHARACTER_DEFAULT_END_REACHED_DISTANCE = 0.25f;
// Eight times the default distance, so a hunter counts as arrived while still well away from the
// animal.
inline constexpr float CHARACTER_HUNT_END_REACHED_DISTANCE = 2.f;
inline constexpr float CHARACTER_EATING_TIME = 5.f;
inline constexpr float TIME_BEFORE_ORDER_COMPLETE = 5.f;
inline constexpr float ORDER_FREE_FINISH_TIME = 30.f;
inline constexpr float MAX_CHARACTER_ENERGY = 50.f;
inline constexpr float MAX_CHARACTER_HP = 1000.f;
// At this default cost a full energy of 50 covers 50 orders.
inline constexpr int CHARACTER_ENERGY_USING_FOR_ORDER_DEFAULT = 1;
inline constexpr int INIT_ORDER_SLOTS_COUNT = 4;
// Time per point, so a larger value heals more slowly: from 0 to the full 1000 points takes 100
// seconds.
inline constexpr float TENT_HEALING_SPEED_SECONDS_PER_HP = 0.1f;
inline constexpr int BUILDING_TENT_MAX_COUNT_SLOTS = 5;

// items and storage
// Durability of a tool and portions of a food item whose profile says nothing.
inline constexpr int ITEM_TOOL_USING_MAX_LIMIT = 100;
inline constexpr int ITEM_FOOD_USING_MAX_LIMIT = 100;
// At 3 per use a tool with the default durability of 100 has 1 left after 33 uses; at 5 per use,
// as below, it lasts exactly 20.
inline constexpr int TOOL_DAMAGE_FOR_RESOURCE_DEFAULT_VALUE = 3;
inline constexpr int TOOL_DAMAGE_FOR_CREATE_BUILDING_DEFAULT_VALUE = 5;
inline constexpr int TOOL_DAMAGE_FOR_CREATE_CRAFTING_DEFAULT_VALUE = 5;
inline constexpr int TOOL_DAMAGE_FOR_CUSTOM_OBJECTS_DEFAULT_VALUE = 5;
// With these limits the 25 slots of a new storage hold up to 500 resources, or 125 items at 5 to a
// stack.
inline constexpr int MAX_STACK_FOR_RESOURCES = 20;
inline constexpr int MAX_STACK_FOR_ITEMS = 5;
// A new storage's open slots.
inline constexpr int INIT_STORAGE_SLOTS_COUNT = 25;
// Equal to the number of open slots at the start but set on its own, so changing one leaves the
// other as it was.
inline constexpr int MIN_DISPLAYING_SLOTS_COUNT = 25;
inline constexpr int PURCHASE_SLOTS_COUNT = 5;

// coins and shop
inline constexpr int START_GAME_HARD_COINS = 0;
inline constexpr int PURCHASE_SLOTS_PRICE = 50;
inline constexpr int FEED_PRICE = 50;
inline constexpr int HEALING_PRICE = 50;
inline constexpr int BUILDING_UPGRADE_PRICE = 250;
// Levels are stored from 0 and shown one higher, so a stored level of 15 appears as 16 in
// CommonHelper::GetBuildingNameAndLevel.
inline constexpr int BUILDING_UPGRADE_HIGH_LIMIT_LEVEL = 15;
inline constexpr int ORDER_FINISH_NOW_PRICE = 50;
inline constexpr int BUY_ORDER_SLOT_FIRST_PRICE = 25;
inline constexpr int SHOP_HARD_COINS_PACKS_COUNT = 3;
inline constexpr int COUNT_DAYS_IN_DAILY_DEALS = 7;

// map, battle, camera and path-finding graphs
inline constexpr float ZOOM_BATTLE_VERTICAL_VIEW = 60.f;
inline constexpr float ZOOM_BATTLE_HORIZONTAL_VIEW = 50.f;
// The four graph indexes run from 0 to 3 without a gap. They are positions, so they have to agree
// with the order in which the graphs are set up.
inline constexpr int LOCATION_GRAPH_INDEX = 0;
inline constexpr int ADVENTURE_MAP_GRAPH_INDEX = 1;
inline constexpr int BATTLE_GRAPH_INDEX = 2;
inline constexpr int ADVENTURE_MAP_EMPTY_GRAPH_INDEX = 3;
inline constexpr int BATTLE_DEFAULT_WEAPON_RANGE = 2;
inline constexpr float ADV_MAP_DEFAULT_SPEED = 3.f;
// Twice the default distance used for camp characters.
inline constexpr float ADV_MAP_DEFAULT_END_REACHED_DISTANCE = 0.5f;
inline constexpr int ADV_MAP_TILE_SIZE = 1;
inline constexpr int HIGHLIGHT_UI_SORTING_ORDER = 2;

// time
inline constexpr int NOTIFICATION_REMINDER_RETURN_TOMORROW_INTERVAL = 86400;
inline constexpr int NOTIFICATION_REMINDER_ORDERS_COMPLETED_MINIMUM_INTERVAL = 3600;
inline constexpr int RESTART_GAMES_AFTER_LOST_FOCUS_INTERVAL = 30;
inline constexpr float TIME_RESTORE_FOCUS_EVENT_ACTIVATION_AFTER_OTHERSIDE_WINDOWS = 2.f;

// asset server
// The fixed part after the server's base address.
inline constexpr std::string_view ASSET_BUNDLE_STORAGE_SERVER_PATH = "/brambleholt/ServerData";
// The asset server's base address (the "AssetServerBaseUrl" setting, else the install's
// file:// folder) followed by the fixed path: the same place the bundle loader looks.
std::string ASSET_BUNDLE_STORAGE_SERVER_URL();

// folders of the data folder (each ends with its separator)
// The debug profile slots.
std::string GetSaveProfilesFolder();
// Where work orders keep their icons.
std::string GetPathCachedIcons();

} // namespace game::Constants
