/*
 * Switches a camp character's props on and off and reads the result back from the scene objects by
 * name. Props are driven by direct calls on the activator, and by the handler that carries the
 * clips' prop events. Each test builds its own world, so no prop state passes from one to the
 * next.
 */
#include <gtest/gtest.h>

#include "CharacterFixture.h"
#include "characters/CraftingType.h"
#include "data/items/ItemEnums.h"

using namespace game;
using chartest::CampCharacterWorld;

namespace {

// BackBasket is missing from this list because DeactivateAll leaves it active, while the tests
// expect everything listed here to be hidden afterwards.
const char* const kAllProps[] = {"Scissors", "Axe", "Pick", "Hammer", "Spear", "Bucket", "CraftGeneral",
                                 "CraftWeaving", "CraftArmory", "CraftMeat", "HandBasket", "Meal", "Spoon", "Ladle"};

} // namespace

TEST(CharacterPropActivator, ToolsAndCraftingPropsShowByTheirTypeNumbers) {
    CampCharacterWorld w;
    CharacterPropActivator& p = w.props();
    p.ActivateEquipment(static_cast<int>(EquipmentType::Hammer));
    p.ActivateCraftingProp(static_cast<int>(CraftingType::Armory));
    EXPECT_TRUE(w.prop("Hammer").activeSelf());
    EXPECT_TRUE(w.prop("CraftArmory").activeSelf());
    EXPECT_FALSE(w.prop("Axe").activeSelf());
    p.DeactivateEquipment(static_cast<int>(EquipmentType::Hammer));
    p.DeactivateCraftingProp(static_cast<int>(CraftingType::Armory));
    EXPECT_FALSE(w.prop("Hammer").activeSelf());
    EXPECT_FALSE(w.prop("CraftArmory").activeSelf());
}

TEST(CharacterPropActivator, IndexesWithoutAPropAreIgnored) {
    CampCharacterWorld w;
    CharacterPropActivator& p = w.props();
    // The six tools sit at 0 to 5, so 6 is the first number past them and -1 the last one before
    // them.
    for (int index : {-1, 6, 19, 1000, -7}) {
        p.ActivateEquipment(index);
        p.ActivateCraftingProp(index);
        p.DeactivateEquipment(index);
        p.DeactivateCraftingProp(index);
    }
    for (const char* name : kAllProps) EXPECT_FALSE(w.prop(name).activeSelf()) << name;
}

TEST(CharacterPropActivator, DeactivateAllLeavesTheBackBasketAlone) {
    CampCharacterWorld w;
    CharacterPropActivator& p = w.props();
    for (int i = 0; i < 6; ++i) p.ActivateEquipment(i);
    for (int i = 0; i < kCraftingTypeCount; ++i) p.ActivateCraftingProp(i);
    p.ActivateEatingProps(true);
    p.ActivateCookingProps(true);
    p.ActivateHandBasket(true);
    p.ActivateBackBasket(true);
    // Without this check the hidden state expected after DeactivateAll would also hold if nothing
    // had ever been shown.
    for (const char* name : kAllProps) EXPECT_TRUE(w.prop(name).activeSelf()) << name;

    p.DeactivateAll();
    for (const char* name : kAllProps) EXPECT_FALSE(w.prop(name).activeSelf()) << name;
    EXPECT_TRUE(w.prop("BackBasket").activeSelf());
}

TEST(CharacterPropActivator, FollowsThePropEventsOfTheClipsOnlyWhileActive) {
    CampCharacterWorld w;
    w.handler()->ActivateProp(static_cast<int>(EquipmentType::Bucket));
    EXPECT_TRUE(w.prop("Bucket").activeSelf());
    w.handler()->DeactivateProp(static_cast<int>(EquipmentType::Bucket));
    EXPECT_FALSE(w.prop("Bucket").activeSelf());

    // While disabled, the activator lets the event pass, so Pick is raised again once it is
    // enabled.
    w.props().SetEnabled(false);
    w.handler()->ActivateProp(static_cast<int>(EquipmentType::Pick));
    EXPECT_FALSE(w.prop("Pick").activeSelf());
    w.props().SetEnabled(true);
    w.handler()->ActivateProp(static_cast<int>(EquipmentType::Pick));
    EXPECT_TRUE(w.prop("Pick").activeSelf());
}
