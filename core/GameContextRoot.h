#pragma once
#include "engine/reflect/Container.h"
#include "engine/scene/Component.h"

namespace game {

// The composition root of the scene: it owns the one service container, which a subclass at the top
// of the game (GameCompositionRoot, registered under this class's name) fills by binding every
// service interface to the component on the scene object of its name. The scene loader wakes it
// before anything else, so every Inject() made while the scene loads finds the bindings.
class GameContextRoot : public engine::Component {
public:
    // Makes the container's bindings afresh (BindServices). False when any is missing (each one
    // logged with its key's name).
    bool SetupContainers();
    // Runs when the root starts, after the bindings exist.
    void Init() {}

    engine::Container& container() noexcept { return _container; }
    // The container of the current engine's composition root, which every Inject() reads. With no
    // root it is an empty container, so each Resolve fails loudly with its key.
    static const engine::Container& Services();
    // Whether the current engine's scene has a composition root (asking logs nothing).
    static bool HasServices();

    // engine
    void OnCreate() override;
    void OnStart() override { Init(); }

protected:
    // The bindings themselves: none here, every service of the game in GameCompositionRoot.
    virtual bool BindServices(engine::Container& container) { (void)container; return true; }

private:
    engine::Container _container;
};

} // namespace game
