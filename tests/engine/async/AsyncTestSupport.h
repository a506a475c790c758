#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"

namespace asynctest {

// What routines write down; shared by value so coroutines take it the way the house rules want.
using Journal = std::shared_ptr<std::vector<std::string>>;
inline Journal NewJournal() { return std::make_shared<std::vector<std::string>>(); }
inline void Mark(const Journal& j, const std::string& what) { j->push_back(what); }
inline void MarkFrame(const Journal& j) { j->push_back(std::to_string(engine::Time::frameCount())); }
inline std::vector<std::string> Frames(std::initializer_list<int> frames) {
    std::vector<std::string> out;
    for (int f : frames) out.push_back(std::to_string(f));
    return out;
}

// A component whose per-frame callbacks run whatever a test hands it.
struct Host : engine::Component {
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;
    std::function<void()> onDeactivate;
    void OnUpdate() override {
        if (onUpdate) onUpdate();
    }
    void OnLateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
    void OnDeactivate() override {
        if (onDeactivate) onDeactivate();
    }
};

// Marks every frame until stopped.
inline engine::Task<> Ticker(Journal j) {
    for (;;) {
        co_await engine::NextFrame();
        MarkFrame(j);
    }
}

} // namespace asynctest
