#include "ui/meta/LevelUpPopup.h"

#include <algorithm>
#include <any>

#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/items/LevelsProfile.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/RewardItemView.h"
#include "ui/ScreenHelpers.h"

namespace game {

namespace {

constexpr std::string_view kOpenCall = "OpenLevelUpPopup";

using screens::Localized;

int IntArg(const PopupArgs& args, size_t i, int fallback) {
    if (i >= args.size()) return fallback;
    if (const int* v = std::any_cast<int>(&args[i])) return *v;
    return fallback;
}

} // namespace

void LevelUpPopup::Setup(const PopupArgs& args) {
    const engine::Container& services = GameContextRoot::Services();
    const IGameData* gameData = services.TryResolve<IGameData>();
    const IPlayerData* player = services.TryResolve<IPlayerData>();
    const int level = IntArg(args, 0, 0);
    if (level < 2) engine::Log::Warning("The level-up popup was opened without a new level");
    const int from = std::clamp(IntArg(args, 1, level - 1), 1, std::max(1, level - 1));
    if (engine::Text* count = _levelCount.Get()) count->SetText(std::to_string(level));

    RewardItemView* cellTemplate = rewardSlotTemplate.Get();
    if (!cellTemplate || !gameData) return;
    cellTemplate->gameObject().SetActive(false);
    engine::Transform* list = cellTemplate->transform().parent();
    auto cell = [&]() -> RewardItemView* {
        engine::GameObject* copy = engine::Instantiate(cellTemplate->gameObject(), list ? &list->gameObject() : nullptr);
        if (!copy) return nullptr;
        copy->SetActive(true);
        return copy->GetComponent<RewardItemView>();
    };

    // The characters who joined are the last ones of the player's own list, whatever the order of
    // the design data.
    int joined = 0;
    for (int row = from; row < level; ++row) joined += std::max(0, gameData->GetLevelInfo(row).Units());
    const std::vector<CharacterData*> characters = player ? player->Characters() : std::vector<CharacterData*>{};
    const int firstNew = std::max(0, static_cast<int>(characters.size()) - joined);
    for (size_t i = static_cast<size_t>(firstNew); i < characters.size(); ++i) {
        const CharacterProfile* profile = characters[i] ? characters[i]->Profile() : nullptr;
        if (!profile) continue;
        if (RewardItemView* view = cell()) view->Setup(profile->SmallIconSprite(), 0, profile->Name());
    }
    int recipes = 0;
    for (int row = from; row < level; ++row) {
        const LevelInfo info = gameData->GetLevelInfo(row);
        for (const UnlockBuildingInfo& unlocked : info.UnlockBuildings()) {
            const BuildingProfile* building = unlocked.BuildingProfile();
            if (!building) continue;
            if (RewardItemView* view = cell()) view->Setup(building->IconSprite(), 0, Localized(building->Name()));
            // Then what the building crafts from the level it is unlocked at, without a count.
            for (const CraftRecipe* recipe : building->GetCraftRecipesForBuildingLevel(unlocked.BuildingLevel(), true)) {
                const Item* product = recipe ? recipe->Product() : nullptr;
                const ItemProfile* item = product ? product->ItemProfile() : nullptr;
                if (!item) continue;
                if (RewardItemView* view = cell()) {
                    view->gameObject().SetName("Recipe_" + std::to_string(++recipes));
                    view->Setup(item->IconSprite(), 0, Localized(item->Name()));
                }
            }
        }
    }
    for (int row = from; row < level; ++row) {
        const LevelInfo info = gameData->GetLevelInfo(row);
        for (const auto& item : info.Reward()) {
            if (!item) continue;
            if (RewardItemView* view = cell()) view->Setup(*item, true);
        }
    }
    FitRewardsInRow(list);
}

void LevelUpPopup::FitRewardsInRow(engine::Transform* list) {
    // A gain over several levels can list more cells than the row is wide: the row shrinks them
    // all alike, about its centre, until they fit.
    auto* row = dynamic_cast<engine::RectTransform*>(list);
    auto* layout = row ? row->gameObject().GetComponent<engine::HorizontalLayoutGroup>() : nullptr;
    if (!row || !layout) return;
    float need = 0.f;
    int cells = 0;
    for (size_t i = 0; i < row->childCount(); ++i) {
        engine::GameObject& child = row->GetChild(i)->gameObject();
        auto* cell = dynamic_cast<engine::RectTransform*>(&child.transform());
        if (!cell || !child.activeSelf()) continue;
        need += cell->sizeDelta().x;
        ++cells;
    }
    if (cells > 1) need += layout->spacing * static_cast<float>(cells - 1);
    const float have = row->rect().width;
    const float scale = need > have && need > 0.f ? have / need : 1.f;
    row->SetLocalScale({scale, scale, 1.f});
    // A row too full lays its cells out from its left edge; shrunk about its centre, they are
    // moved back to the middle.
    const float shift = need > have ? -scale * (need - have) * 0.5f : 0.f;
    row->SetAnchoredPosition({shift, row->anchoredPosition().y});
}

void LevelUpPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_levelCount", _levelCount);
    f("rewardSlotTemplate", rewardSlotTemplate);
}

void LevelUpWatcher::OnStart() {
    const engine::Container& services = GameContextRoot::Services();
    IPlayerData* player = services.TryResolve<IPlayerData>();
    if (!player) return;
    _level = player->Level().Subscribe([this](const int& level) {
        const int before = _shownLevel;
        _shownLevel = level;
        // The level the screen starts with is no news; a lower one (a reset) is none either.
        if (before < 1 || level <= before) return;
        // The level is raised before its rewards are granted: the popup waits for them.
        CallLater(kOpenCall, 0.0, [level, before] {
            const engine::Container& s = GameContextRoot::Services();
            if (IUISystem* ui = s.TryResolve<IUISystem>()) {
                ui->OpenPopup<BasePopup>(LevelUpPopup::kPath, PopupArgs{level, before});
            }
        });
    });
}

} // namespace game
