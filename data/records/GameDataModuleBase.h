#pragma once

namespace game {

// Marks a module of the design data: a block of settings of one feature, looked up by its kind.
class IGameDataModule {
public:
    virtual ~IGameDataModule() = default;
};

// The base of the design data's modules; the design data holds at most one of each kind.
class GameDataModuleBase : public IGameDataModule {
public:
    GameDataModuleBase(const GameDataModuleBase&) = delete;
    GameDataModuleBase& operator=(const GameDataModuleBase&) = delete;

protected:
    GameDataModuleBase() = default;
};

} // namespace game
