/*
 * Marks root objects to survive scene loads and lets singletons claim a name in a table shared
 * through the engine context.
 */
#include "core/screen/DontDestroyObject.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

std::map<std::string, int, std::less<>>& DontDestroyObject::dicts() {
    return engine::Engine::Current().GetSystem<Names>().dicts;
}

void DontDestroyObject::OnCreate() {
    if (!gameObject().parent()) gameObject().surviveSceneLoad = true;
    if (!ImSingleton) return;
    auto& names = dicts();
    if (names.contains(MyName)) {
        // The duplicate leaves without touching the table, so the name stays with the first
        // object.
        scene().Destroy(gameObject());
        return;
    }
    names[MyName] = 1;
}

void DontDestroyObject::RemoveName() {
    auto& names = dicts();
    // Erases the name whichever instance asks, even one that did not claim it.
    if (auto it = names.find(MyName); it != names.end()) names.erase(it);
}

void DontDestroyObject::Reflect(engine::Fields& f) {
    f("ImSingleton", ImSingleton);
    f("MyName", MyName);
    f.Method("RemoveName", &DontDestroyObject::RemoveName);
}

} // namespace game
