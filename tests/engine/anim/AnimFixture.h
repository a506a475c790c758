/*
 * Gives the animator tests a small controller, a component that records its clip events, and a
 * world that holds both. The world writes the controller text as a file under its own temporary
 * asset root, and an animator then loads it by path, so the tests go through the real file loader.
 * Events travel from the clip through the animator to the recorder's reflected methods, where a
 * test reads them back in order. The loaded assets are dropped again when the world ends.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Fields.h"

namespace animtest {

// A woodcutter's animator: walking by speed, chopping on a trigger (a looping clip with three
// events a pass), picking an item up from any state, and a carrying layer that starts at weight 0.
inline const char* kWoodcutter = R"({
    "format": "animator",
    // parameters the game sets
    "parameters": [
        {"name": "Speed", "type": "float"},
        {"name": "Chop", "type": "trigger"},
        {"name": "Pick", "type": "trigger"},
        {"name": "Carrying", "type": "bool"},
        {"name": "Logs", "type": "int", "default": 2}
    ],
    "layers": [
        {"name": "Base", "default": "Idle",
         "states": [
            {"name": "Idle", "length": 1, "loop": true,
             "transitions": [{"to": "Walk", "when": [{"param": "Speed", "op": ">", "value": 0.1}]},
                             {"to": "Chop", "when": [{"param": "Chop"}]}]},
            {"name": "Walk", "length": 0.5, "loop": true,
             "transitions": [{"to": "Idle", "when": [{"param": "Speed", "op": "<", "value": 0.1}], "duration": 0.25}]},
            {"name": "Chop", "length": 0.5, "loop": true,
             "events": [{"time": 1.0, "name": "FinalAction"}, {"time": 0.25, "name": "StartAction"},
                        {"time": 0.5, "name": "Action", "int": 3}],
             "transitions": [{"to": "Idle", "when": [{"param": "Logs", "op": "==", "value": 0}]}]},
            {"name": "PickItem", "length": 0.8,
             "events": [{"time": 0.5, "name": "CollectAction"}],
             "transitions": [{"to": "Idle", "exitTime": 1.0}]}
         ],
         "anyState": [{"to": "PickItem", "when": [{"param": "Pick"}]}]},
        {"name": "Carry", "weight": 0, "default": "Empty",
         "states": [
            {"name": "Empty", "length": 0,
             "transitions": [{"to": "Hold", "when": [{"param": "Carrying"}]}]},
            {"name": "Hold", "length": 1, "loop": true, "events": [{"time": 0.5, "name": "Shift"}],
             "transitions": [{"to": "Empty", "when": [{"param": "Carrying", "op": "ifNot"}]}]}
         ]}
    ]
})";

// Writes down the clip events that reach it by method name, with their values.
struct EventRecorder : engine::Component {
    // Entries stay in call order, and `Action` adds its number, so "Action 3" also proves that the
    // event's "int" value arrived.
    std::vector<std::string> log;
    void StartAction() { log.push_back("StartAction"); }
    void Action(int strength) { log.push_back("Action " + std::to_string(strength)); }
    void FinalAction() { log.push_back("FinalAction"); }
    void CollectAction() { log.push_back("CollectAction"); }
    void Shift() { log.push_back("Shift"); }
    // Events find their method by the name registered here, so each string has to match an event
    // name in the controller text.
    void Reflect(engine::Fields& f) override {
        f.Method("StartAction", &EventRecorder::StartAction);
        f.Method("Action", &EventRecorder::Action);
        f.Method("FinalAction", &EventRecorder::FinalAction);
        f.Method("CollectAction", &EventRecorder::CollectAction);
        f.Method("Shift", &EventRecorder::Shift);
    }
};

// A world whose asset folder is a fresh temporary one holding the woodcutter's controller.
struct AnimWorld : testsupport::TestWorld {
    // As a member this is set up after the TestWorld base, when `TempDir()` can be used, and
    // before the constructor body writes the file. It is destroyed after the destructor body, so
    // the cache is cleared while the root still stands.
    engine::ScopedAssetRoot root{TempDir()};

    AnimWorld() { WriteResource("Animators/Woodcutter.json", kWoodcutter); }
    ~AnimWorld() { engine::Assets::ClearCache(); }

    // `relative` is taken below the root's "resources" folder and includes the extension, while
    // `SetControllerPath` gets the same path without ".json". Missing folders are created, and an
    // existing file is overwritten.
    void WriteResource(const std::string& relative, const std::string& text) {
        std::filesystem::path file = std::filesystem::path(TempDir()) / "resources" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // An object with an event recorder and an animator running the woodcutter.
    engine::Animator& Woodcutter(EventRecorder** recorder = nullptr) {
        auto& o = Create("Woodcutter");
        auto* r = o.AddComponent<EventRecorder>();
        // The recorder is owned by the object, so the pointer handed out is good only while that
        // object lives.
        if (recorder) *recorder = r;
        auto* a = o.AddComponent<engine::Animator>();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_TRUE(a->SetControllerPath("Animators/Woodcutter"));
        return *a;
    }
    // Layer 0 is "Base" and layer 1 is "Carry", in the order of the controller text.
    static std::string StateOf(const engine::Animator& a, int layer = 0) {
        return a.GetCurrentStateInfo(layer).name();
    }
};

} // namespace animtest
