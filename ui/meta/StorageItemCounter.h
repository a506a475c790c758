#pragma once
#include <string>

#include "data/items/IItem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class AnimatedCounter;
class IGameData;
class IPlayerData;
class ItemInventory;

// How many of one item the player holds, on the main screen: the item's icon and name and its
// count in all storages, kept up to date as items come in and go out.
class StorageItemCounter : public engine::Component {
public:
    // Binds to the player's stock; the icon comes from the item's design record when there is one.
    void Setup(const IPlayerData& playerData, const IGameData* gameData);
    const std::string& ItemId() const { return _itemId; }
    void Refresh();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void OnItemAdded(ItemPtr item);
    void OnItemRemoved(ItemPtr item, int amount);

    std::string _itemId;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<AnimatedCounter> _counter;
    const IPlayerData* _playerData = nullptr;
};

} // namespace game
