/*
 * Loads a small object tree from JSON text and checks that colliders, a rigidbody, a camera,
 * layers and a layer mask arrive with the right values, including out-of-range input. The
 * component class and layer names are registered first, then the text is parsed, instantiated and
 * queried before time is advanced.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/camera/Camera.h"
#include "engine/reflect/Fields.h"

using namespace engine;
using physicstest::PhysicsWorldFixture;

namespace {

struct MaskHolder : Component {
    LayerMask mask = Physics::DefaultRaycastLayers;
    // The key given here is the one the template uses, and its value replaces the default above.
    void Reflect(Fields& f) override { f("mask", mask); }
};

} // namespace

TEST(PhysicsTemplates, CollidersBodiesCamerasAndLayersComeFromTemplates) {
    // The template refers to this component by the registered string, not by the C++ type name.
    ClassRegistry::Global().Register<MaskHolder>("PhysicsTestMaskHolder");
    PhysicsWorldFixture w;
    const int ground = LayerMask::AddLayer("Ground");
    LayerMask::AddLayer("Character");
    auto asset = TemplateAsset::Parse(R"({
        "name": "Pen",
        "layer": "Ground",
        "components": {
            "BoxCollider": {"center": [0, 0.5, 0], "size": [4, 1, -2], "isTrigger": true},
            "PhysicsTestMaskHolder": {"mask": {"names": ["Ground", "Character"]}}
        },
        "children": [
            {"name": "Goat", "layer": "Character", "transform": {"position": [1, 0, 0]},
             "components": {"CapsuleCollider": {"radius": 0.25, "height": 1, "direction": 7},
                            "Rigidbody": {"isKinematic": true, "velocity": [0, 0, 1]}}},
            {"name": "Eye", "components": {"Camera": {"fieldOfView": 0, "orthographic": true, "orthographicSize": 3}}}
        ]
    })", "Test/Pen", "Pen.json");
    ASSERT_TRUE(asset);
    GameObject* pen = Instantiate(*asset);
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->layer(), ground);
    auto* box = pen->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->bounds(), Bounds({0, 0.5f, 0}, {4, 1, 2}));  // a negative size counts as its length
    EXPECT_EQ(pen->GetComponent<MaskHolder>()->mask.value, LayerMask::GetMask({"Ground", "Character"}));

    GameObject* goat = pen->Find("Goat");
    ASSERT_TRUE(goat);
    auto* capsule = goat->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(capsule);
    EXPECT_EQ(capsule->bounds(), Bounds({1, 0, 0}, {0.5f, 0.5f, 1}));  // a bad direction reads as Z
    RaycastHit hit;
    // The pen's box covers this spot with its top at y 1, above the goat's at 0.25. The mask keeps
    // that box from being the first hit.
    ASSERT_TRUE(Physics::Raycast(Ray({1, 5, 0}, {0, -1, 0}), hit, 10.f, LayerMask::GetMask({"Character"})));
    EXPECT_EQ(hit.collider.Get(), capsule);
    EXPECT_EQ(hit.rigidbody->velocity(), Vector3(0, 0, 1));

    auto* eye = pen->Find("Eye")->GetComponent<Camera>();
    EXPECT_TRUE(eye->orthographic());
    EXPECT_FLOAT_EQ(eye->orthographicSize(), 3.f);
    EXPECT_GT(eye->fieldOfView(), 0.f);  // brought into range when it woke

    // One second at velocity (0, 0, 1) moves the goat from z 0 to 1. Its height stays 0, so a
    // kinematic body follows its velocity without falling.
    w.StepSeconds(1.0);
    EXPECT_EQ(goat->transform().position(), Vector3(1, 0, 1));
}
