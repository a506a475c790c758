/*
 * Builds the welcome-back list from the orders in the popup's arguments, one line for each order
 * that can be shown, with an icon and a row of item cells. Lines and cells are made the same way:
 * the layout's template is switched off, cloned under its own parent, and the clone switched on
 * and filled. A line chooses its icon and items by order type, with the player data supplying
 * building records. When its Setup returns false, the popup removes the line again.
 */
#include "ui/camp/PlayerReturnPopup.h"

#include "core/GameContextRoot.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/ItemProfile.h"
#include "data/orders/IOrder2.h"
#include "data/records/BuildingData.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "orders/Order2Base.h"
#include "orders/Order2Building.h"
#include "orders/Order2Crafting.h"
#include "ui/RewardItemView.h"

namespace game {

namespace {

// The icon of a building's orders at that level: the level's own, or none past the profile's rows.
engine::SpriteRef OrderIconAtLevel(const BuildingProfile* profile, int level) {
    // Levels index the rows from 0: with three rows, levels 0 to 2 find an icon, while -1 or 3
    // gives an empty reference.
    if (!profile || level < 0 || level >= static_cast<int>(profile->BuildingLevels().size())) return {};
    return profile->BuildingLevels()[static_cast<size_t>(level)].OrderIconSprite();
}

const BuildingData* FindRecord(const IPlayerData* playerData, const std::string& id) {
    // A record gets its id once its building stands in the camp: "" names none of them.
    if (!playerData || id.empty()) return nullptr;
    for (const BuildingData* record : playerData->Buildings()) {
        if (record && record->Id() == id) return record;
    }
    return nullptr;
}

std::vector<ItemPtr> Copy(std::span<const ItemPtr> items) { return {items.begin(), items.end()}; }

} // namespace

// --- one line ---------------------------------------------------------------------------------

void PlayerReturnCompleteOrderView::Inject() {
    // This runs on every Setup but resolves the service only while the pointer is still empty.
    if (!_playerData) _playerData = GameContextRoot::Services().Resolve<IPlayerData>();
}

bool PlayerReturnCompleteOrderView::Setup(IOrder2* order) {
    Inject();
    if (!order) return false;
    switch (order->OrderType()) {
    case Order2Type::Building:
    case Order2Type::UpgradeBuilding: return SetupForBuildingOrder(*order);
    case Order2Type::Crafting: SetupForCraftingOrder(*order); return true;
    default: {
        // The icon path belongs to Order2Base, not to the interface, so an order of another class
        // gets an empty path but still lists its items.
        const auto* base = dynamic_cast<const Order2Base*>(order);
        Setup(engine::SpriteRef(base ? base->IconPath() : std::string()), Copy(order->TakedItems()));
        return true;
    }
    }
}

bool PlayerReturnCompleteOrderView::SetupForBuildingOrder(IOrder2& order) {
    const auto* building = dynamic_cast<const Order2Building*>(&order);
    // Both the icon and the cells of a building line come from the record, so without one the line
    // is given up.
    const BuildingData* record = building ? FindRecord(_playerData, building->BuildingId()) : nullptr;
    if (!record) {
        engine::Log::Error("A finished building order names no building the profile has: '" +
                           (building ? building->BuildingId() : std::string()) + "'; it is left out");
        return false;
    }
    const BuildingProfile* profile = record->Profile();
    std::vector<ItemPtr> results;
    if (profile) {
        // The cells show what the building's recipes make at its recorded level, not the order's
        // taken items. Each recipe adds its first result at most: one with three results gives one
        // cell, a null or empty one gives none.
        for (const CraftRecipe* recipe : profile->GetCraftRecipesForBuildingLevel(record->Level(), false)) {
            std::vector<ItemPtr> made = recipe ? recipe->ResultingItems() : std::vector<ItemPtr>{};
            if (!made.empty()) results.push_back(made.front());
        }
    }
    Setup(OrderIconAtLevel(profile, record->Level()), results);
    return true;
}

void PlayerReturnCompleteOrderView::SetupForCraftingOrder(IOrder2& order) {
    const auto* crafting = dynamic_cast<const Order2Crafting*>(&order);
    const std::string id = crafting ? crafting->BuildingId() : std::string();
    engine::SpriteRef icon;
    // The record's level icon comes first. Without a record, a building in the scene with the same
    // id lends its profile's general icon. If neither is found the icon stays empty, but unlike a
    // building order the line is still shown.
    if (const BuildingData* record = FindRecord(_playerData, id)) {
        icon = OrderIconAtLevel(record->Profile(), record->Level());
    } else if (!id.empty()) {
        for (const IBuilding* standing : scene().FindAll<IBuilding>(true)) {
            if (standing->Id() != id) continue;
            if (const BuildingProfile* profile = standing->BuildingProfile()) icon = profile->IconSprite();
            break;
        }
    }
    Setup(icon, Copy(order.TakedItems()));
}

void PlayerReturnCompleteOrderView::Setup(const engine::SpriteRef& iconSprite, const std::vector<ItemPtr>& resultItems) {
    if (engine::Image* icon = _completeOrderIcon.Get()) {
        icon->SetSprite(iconSprite.path);
        icon->SetEnabled(!iconSprite.empty());
    }
    RewardItemView* cellTemplate = _resultItemTemplate.Get();
    if (!cellTemplate) return;
    // The template stays switched off so that it does not appear as an extra cell; its clones are
    // switched on one by one below.
    cellTemplate->gameObject().SetActive(false);
    for (const ItemPtr& item : resultItems) {
        const ItemProfile* profile = item ? item->ItemProfile() : nullptr;
        // The cell's icon comes from the item's profile, so an item without one gets no cell.
        if (!profile) continue;
        engine::GameObject* cell = engine::Instantiate(cellTemplate->gameObject(), cellTemplate->transform().parent()
                                                                                    ? &cellTemplate->transform().parent()->gameObject()
                                                                                    : nullptr);
        if (!cell) continue;
        cell->SetActive(true);
        if (auto* view = cell->GetComponent<RewardItemView>()) view->Setup(profile->IconSprite(), item->Amount(), "");
    }
}

void PlayerReturnCompleteOrderView::Reflect(engine::Fields& f) {
    f("_completeOrderIcon", _completeOrderIcon);
    f("_resultItemTemplate", _resultItemTemplate);
}

// --- the popup --------------------------------------------------------------------------------

void PlayerReturnPopup::Setup(const PopupArgs& args) {
    PlayerReturnCompleteOrderView* lineTemplate = _completeOrderViewTemplate.Get();
    if (!lineTemplate) return;
    lineTemplate->gameObject().SetActive(false);
    engine::Transform* list = lineTemplate->transform().parent();
    for (const std::any& arg : args) {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing. The
        // match is exact, so callers must store an IOrder2*; a pointer to a derived order class is
        // skipped with the warning.
        const auto* order = std::any_cast<IOrder2*>(&arg);
        if (!order || !*order) {
            engine::Log::Warning("The welcome-back popup was given something that is not an order; it is skipped");
            continue;
        }
        engine::GameObject* line = engine::Instantiate(lineTemplate->gameObject(), list ? &list->gameObject() : nullptr);
        if (!line) continue;
        line->SetActive(true);
        auto* view = line->GetComponent<PlayerReturnCompleteOrderView>();
        // The clone is already in the list and switched on by now, so one that cannot be filled
        // has to be taken out or it would stay as a blank line.
        if (!view || !view->Setup(*order)) scene().DestroyNow(*line);
    }
}

void PlayerReturnPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_completeOrderViewTemplate", _completeOrderViewTemplate);
}

} // namespace game
