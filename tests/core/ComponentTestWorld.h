#pragma once
// A fresh engine context whose objects are built from template text, so a test sets a
// component's fields the way a scene file does.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "TestWorld.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace componenttest {

class ComponentTest : public ::testing::Test {
protected:
    // An object built from a template's JSON, under `parent` (a root when null).
    engine::GameObject& Make(std::string_view json, engine::GameObject* parent = nullptr) {
        auto tpl = engine::TemplateAsset::Parse(json, "test", "test.json");
        if (!tpl) throw std::runtime_error("the test template does not parse");
        engine::GameObject* o = engine::Instantiate(*tpl, engine::Placement{parent});
        if (!o) throw std::runtime_error("the test template did not instantiate");
        return *o;
    }
    template <class T> T& Make(std::string_view json, engine::GameObject* parent = nullptr) {
        T* c = Make(json, parent).GetComponent<T>();
        if (!c) throw std::runtime_error("the test template lacks the component");
        return *c;
    }

    testsupport::TestWorld world;
};

} // namespace componenttest
