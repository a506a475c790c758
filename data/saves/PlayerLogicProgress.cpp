// The player's progress: experience and levels, the scenario step, quests and the player's name.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Constants.h"
#include "core/IGameFactory.h"
#include "data/items/CharacterProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/LevelsProfile.h"
#include "data/items/Storage.h"
#include "data/quests/QuestInfo.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/ProfileRepair.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
// The limit of a level the table does not know.
constexpr int kLevelLimitBeyondTable = 10000;
}

void PlayerLogic::AddExperience(int exp) {
    if (exp < 1) return;
    GainExperience(exp);
    StartSave();
}

void PlayerLogic::GainExperience(int exp) {
    if (exp < 1) return;
    const IGameData* design = _gameData.Get();
    const int levelBefore = _level.Value();
    int level = levelBefore;
    // Sums in 64 bits: a huge gain must not wrap into a loss.
    int64_t experience = _experience.Value();
    int64_t add = exp;
    int64_t rest = 0;
    do {
        const int64_t limit = design ? design->GetLevelInfo(level).ExpLimit() : kLevelLimitBeyondTable;
        const int64_t total = experience + add;
        rest = total - limit;
        if (total < limit || level >= ProfileLimits::kMaxLevel) {
            // The last level keeps what it gained, as far as the counter holds.
            experience = std::min<int64_t>(total, std::numeric_limits<int>::max());
            break;
        }
        ++level;
        experience = 0;
        add = rest;
    } while (rest > 0);

    if (level > levelBefore) {
        _level.SetValue(level);
        // Every level left pays out, in order: a gain over several levels loses none of them.
        // Rows beyond the table grant nothing, so the walk stops at its end.
        if (design) {
            const int lastRow = std::min(level - 1, static_cast<int>(design->PlayerLevelsInfo().LevelInfos().size()));
            for (int left = levelBefore; left <= lastRow; ++left) GrantLevelReward(design->GetLevelInfo(left));
        }
    }
    _experience.SetValue(static_cast<int>(std::min<int64_t>(experience, std::numeric_limits<int>::max())));
}

void PlayerLogic::GrantLevelReward(const LevelInfo& row) {
    const IGameData* design = _gameData.Get();
    // A reward is never refused: what finds no slot is kept in the inventory.
    for (const auto& rewardItem : row.Reward()) {
        if (!rewardItem) continue;
        // Coins and storage slots are counters of the profile, not stock; the experience's own save
        // writes them.
        const std::string id = rewardItem->ItemProfile() ? rewardItem->ItemProfile()->Id() : std::string();
        if (id == Constants::ITEM_ID_HARD_COINS) {
            ChangeCoins(rewardItem->Amount());
            continue;
        }
        if (id == Constants::ITEM_ID_STORAGE_SLOT) {
            if (Storage* storage = _inventory->DefaultStorage()) storage->AddOpenSlots(rewardItem->Amount());
            continue;
        }
        ItemPtr item = ItemInventory::CreateItem(*rewardItem, design);   // logs an item without a profile
        if (item) _inventory->GrantItem(item);
    }

    // The characters that join take the next profiles of the design data's list, after those the
    // player already has.
    const int firstIndex = static_cast<int>(_characters.size());
    for (int i = 0; i < row.Units(); ++i) {
        const CharacterProfile* profile = design->GetCharacter(firstIndex + i);
        if (!profile) {
            engine::Log::Error("Level " + std::to_string(row.Level()) + " adds a character at position " +
                               std::to_string(firstIndex + i) + " but the design data has none there");
            continue;
        }
        CharacterData* record = FindCharacter(profile->Id());
        if (!record) record = _characters.emplace_back(std::make_unique<CharacterData>(*profile)).get();
        SpawnCharacterView(*record, *profile);
    }

    // The row's order slots; saved with the experience.
    if (row.OrderSlots() > 0) {
        _orderSlots.SetValue(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(_orderSlots.Value()) + row.OrderSlots(),
                                                                ProfileLimits::kMaxOrderSlots)));
    }
}

void PlayerLogic::SetScenarioStep(int step) {
    _gameScenarioStep.SetValue(step);
    StartSave();
}

void PlayerLogic::StartQuest(int epIndex, int qIndex) {
    _episodeQuest.SetValue({epIndex, qIndex});
    StartSave();
}

void PlayerLogic::ApplyQuest(int epIndex, int qIndex) {
    const QuestInfo* quest = _gameData ? _gameData->GetQuest({epIndex, qIndex}) : nullptr;
    if (!quest) {
        engine::Log::Error("There is no quest " + std::to_string(qIndex) + " in episode " + std::to_string(epIndex) +
                           " to apply");
        return;
    }
    // No save of its own: the scenario's next step index follows at once and its save holds
    // both, so a kill in between can never leave a paid quest whose step replays and pays again.
    GainExperience(quest->RewardExperience);
}

bool PlayerLogic::QuestCompleted(int epIndex, int qIndex) {
    const QuestInfo* quest = _gameData ? _gameData->GetQuest({epIndex, qIndex}) : nullptr;
    if (!quest) return false;
    // Asked in order, stopping at the first that is not met: some targets move on while answering.
    return std::all_of(quest->Targets().begin(), quest->Targets().end(),
                       [this](const engine::Ref<IQuestTarget>& target) { return target && target->IsCompleted(*this); });
}

void PlayerLogic::SetPlayerName(std::string name) {
    _playerName.SetValue(std::move(name));
    StartSave();
}

} // namespace game
