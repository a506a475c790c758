/*
 * Sets up the world that the character tests share: asset root, test world, a navigation graph and
 * one spawned character, followed by shortcuts to that character's parts. The constructor installs
 * the graph before it spawns the character. The shortcuts look their part up on each call and
 * dereference it unchecked, so they need a character whose template has that child or component.
 */
#pragma once
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "characters/AnimationActionHandler.h"
#include "characters/CharacterAnimationController.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace chartest {

// A camp character made from the shipped template, standing on an open 20 x 20 camp graph
// centred on the origin.
struct CampCharacterWorld {
    // The graph's obstacle mask has only this bit set, so an object must be put on this layer to
    // count as an obstacle.
    static constexpr int kBuildingLayer = 9;

    // Members are built in the order they are declared, so the asset root is in place before the
    // world and before the constructor body loads the template.
    engine::ScopedAssetRoot assets{BRAMBLEHOLT_ASSETS_DIR};  // the shipped template and animator
    testsupport::TestWorld world;
    engine::GameObject* character = nullptr;

    CampCharacterWorld() {
        engine::GridGraphConfig config;
        config.width = 20;
        config.depth = 20;
        // The origin is the graph's low corner: 20 cells of one unit from -10 reach 10 on both
        // axes.
        config.origin = {-10.f, 0.f, -10.f};
        config.obstacleMask = 1 << kBuildingLayer;
        engine::PathfindingSystem::Current().SetGraph(0, config);
        character = Spawn({0.f, 0.f, 0.f});
    }

    // These tests drive the body's parts by hand: the character's own states stay off.
    engine::GameObject* Spawn(engine::Vector3 at) {
        engine::Placement placement;
        placement.position = at;
        engine::GameObject* made = engine::Instantiate(engine::Assets::LoadTemplate("Characters/CampCharacter"), placement);
        // gtest's ASSERT macros do not compile in a function that returns a value, so a null is
        // only recorded here and the next line guards against it.
        EXPECT_NE(made, nullptr);
        if (auto* view = made ? made->GetComponent<game::CharacterView>() : nullptr) view->SetEnabled(false);
        return made;
    }

    engine::GameObject& model() { return *character->Find("Model"); }
    engine::GameObject& prop(const char* name) { return *character->Find(std::string("Model/") + name); }
    engine::Animator& animator() { return *model().GetComponent<engine::Animator>(); }
    game::AnimationActionHandler* handler() { return model().GetComponent<game::AnimationActionHandler>(); }
    game::CharacterAnimationController& animation() {
        return *character->GetComponent<game::CharacterAnimationController>();
    }
    game::CharacterMovement& movement() { return *character->GetComponent<game::CharacterMovement>(); }
    game::CharacterPropActivator& props() { return *character->GetComponent<game::CharacterPropActivator>(); }
};

} // namespace chartest
