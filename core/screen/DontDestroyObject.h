#pragma once
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"

namespace game {

// Keeps a root object across scene loads. With ImSingleton only the first object of a name
// lives: a later one of the same name removes itself when it is created.
class DontDestroyObject : public engine::Component {
public:
    // The names taken so far, shared by every instance for the life of the engine context.
    struct Names : engine::EngineSystem {
        std::map<std::string, int, std::less<>> dicts;
    };
    static std::map<std::string, int, std::less<>>& dicts();

    // Frees MyName, so that a later object of that name is kept.
    void RemoveName();

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    bool ImSingleton = true;
    std::string MyName;
};

} // namespace game
