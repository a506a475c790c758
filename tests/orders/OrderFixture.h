/*
 * Gives the order tests a data service, a target finder and an order whose stages they can steer.
 * Camp owns the profiles and characters, answers lookups by id from them, and turns requests made
 * by orders into short texts in `calls` or into counters. TestOrder strings together a walk, a
 * TestWorkStage and a walk back, which take their data from the camp. CampTargets is separate and
 * comes into play only when a test points the camp's `finder` at it.
 */
#pragma once
// A small camp for the order tests: an item table, a stock with one storage, characters, and a
// player service that records what completed orders ask of it.
#include <memory>
#include <string>
#include <vector>

#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentEffect.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IItemProfiles.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"
#include "data/orders/ActionParameter.h"
#include "data/orders/IOrderData.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/RecordClassNames.h"
#include "orders/Order2ActorInBackground.h"
#include "orders/Order2Base.h"

namespace ordertest {

// Profiles and characters are held by unique_ptr, so references handed out by the helpers stay
// valid while the lists grow. The lists of profiles come first and are therefore destroyed last,
// after the characters and the inventory that were built on them.
struct Camp : game::IOrderData {
    std::vector<std::unique_ptr<game::ItemProfile>> profiles;
    std::vector<std::unique_ptr<game::CharacterProfile>> charProfiles;
    std::vector<std::unique_ptr<game::CharacterData>> characters;
    game::ItemInventory inventory;

    // Looks items up in the camp's own list, so a profile can be found as soon as a helper has
    // added it. An unknown id gives null.
    struct Profiles : game::IItemProfiles {
        Camp* camp = nullptr;
        const game::ItemProfile* GetItemProfile(std::string_view id) const override {
            for (const auto& p : camp->profiles)
                if (p->Id() == id) return p.get();
            return nullptr;
        }
    } table;

    // What the orders asked for, in order.
    std::vector<std::string> calls;
    // Counted rather than acted on: a test compares the number before and after a step to see
    // whether it saved.
    int saves = 0;

    Camp() {
        // The table points back at this object, so a Camp must not be moved once it is built.
        table.camp = this;
        inventory.Setup(false);
    }

    // The slot limit decides how much room a stack needs: at the default, 25 pieces take two
    // slots, while with a limit of 1 they take 25.
    game::ItemProfile& Resource(std::string id, int maxInSlot = 20) {
        auto p = std::make_unique<game::ItemProfile>();
        p->SetId(std::move(id));
        p->SetType(game::ItemType::Resource);
        p->SetClass(std::string(game::RecordClassNames::Item));
        p->SetMaxAmountInSlot(maxInSlot);
        profiles.push_back(std::move(p));
        return *profiles.back();
    }
    game::EquipmentItemProfile& Tool(std::string id, game::EquipmentType slot, std::vector<game::EquipmentEffect> effects = {}) {
        auto p = std::make_unique<game::EquipmentItemProfile>(game::ItemType::Tool);
        p->SetId(std::move(id));
        p->SetClass(std::string(game::RecordClassNames::ItemTool));
        p->SetEquipmentType(slot);
        p->SetMaxUsingLimit(100);
        p->SetEffects(std::move(effects));
        // Taken before the move, because `p` is null afterwards and the list only knows the entry
        // as a plain ItemProfile.
        auto& ref = *p;
        profiles.push_back(std::move(p));
        return ref;
    }
    game::CharacterData& Character(std::string id) {
        auto cp = std::make_unique<game::CharacterProfile>();
        cp->SetId(std::move(id));
        cp->SetFirstHPValue(1000.f);
        characters.push_back(std::make_unique<game::CharacterData>(*cp));
        // Only ownership moves here. The profile stays at the same address, the one the character
        // was built from.
        charProfiles.push_back(std::move(cp));
        return *characters.back();
    }
    void Wear(game::CharacterData& c, game::EquipmentItemProfile& tool) {
        game::ItemTool item(&tool, 1);
        c.Equipment().Equip(&item, &table);
    }
    game::ItemPtr Stack(const game::ItemProfile& p, int amount) { return std::make_shared<game::Item>(&p, amount); }

    // IOrderData
    const game::IItemProfiles* OrderItemProfiles() const override { return &table; }
    game::ItemInventory& OrderInventory() override { return inventory; }
    game::CharacterData* GetCharacter(std::string_view id) const override {
        for (const auto& c : characters)
            if (c->Id() == id) return c.get();
        return nullptr;
    }
    std::vector<game::CharacterData*> OrderCharacters() const override {
        std::vector<game::CharacterData*> list;
        for (const auto& c : characters) list.push_back(c.get());
        return list;
    }
    std::vector<std::string> removedResources;
    void AddRemovedResourse(std::string resId) override { removedResources.push_back(std::move(resId)); }
    std::vector<std::unique_ptr<game::CraftRecipe>> recipes;
    const game::CraftRecipe* GetCraftRecipe(std::string_view id) const override {
        for (const auto& r : recipes)
            if (r->Id() == id) return r.get();
        return nullptr;
    }
    // The order plays no part: the actor's own consumption for a factor of 1 is the answer.
    float GetDecreaseEnergy(const game::IOrder2&, game::IOrder2Actor& actor) override {
        return actor.GetEnergyWithConsumptionFactor(1.f);
    }
    void ActionEnergyDecrement(std::string_view charId, float decEnergy) override {
        calls.push_back("energy " + std::string(charId) + " " + std::to_string(static_cast<int>(decEnergy)));
        // The value is added with its sign, so a cost has to arrive as a negative number. The text
        // above cuts off the fraction, -3.7 being noted as -3, but the character gets the full
        // value. An unknown id is noted and changes no one.
        if (auto* c = GetCharacter(charId)) c->IncrementEnergy(decEnergy);
    }
    // Only noted: the tool the character wears is not worn down.
    void SetDamageForTool(std::string_view charId, game::EquipmentType slot, float damage) override {
        calls.push_back("tool " + std::string(charId) + " " + std::to_string(static_cast<int>(slot)) + " " +
                        std::to_string(static_cast<int>(damage)));
    }
    // Only noted as well, so the character's health stays as the test set it.
    void DoCharacterDamage(std::string_view charId, float damage) override {
        calls.push_back("hp " + std::string(charId) + " " + std::to_string(static_cast<int>(damage)));
    }
    void ProcessingActionParameters(const std::vector<game::ActionParameter>* prms) override {
        // A null list is noted as 0, just like an empty one.
        calls.push_back("parameters " + std::to_string(prms ? prms->size() : 0));
    }
    void IncrementCreatedToolCount(const game::ItemProfile* p) override {
        // Null and items of other types leave no trace, so a missing entry means that no tool was
        // made.
        if (p && p->Type() == game::ItemType::Tool) calls.push_back("tool made " + p->Id());
    }
    void SaveProfile() override { ++saves; }
    // The building tables a test gives; none by default.
    const game::IRecordProfiles* recordProfiles = nullptr;
    const game::IRecordProfiles* OrderRecordProfiles() const override { return recordProfiles; }
    void AddCreatedBuilding(std::shared_ptr<game::BuildingData> bData) override {
        // A null building is noted as "none" and not read, so a test can tell that call from no
        // call at all.
        calls.push_back("built " + (bData ? bData->Id() + " " + std::to_string(bData->Level()) : std::string("none")));
    }
    void ChangeCustomObjectState(std::string_view id, int newState) override {
        calls.push_back("state " + std::string(id) + " " + std::to_string(newState));
    }
    void SetVanUpgrade() override { calls.push_back("van upgraded"); }
    void UpgradeBuilding(const game::BuildingData& bData) override {
        calls.push_back("upgraded " + bData.Id() + " " + std::to_string(bData.Level()));
    }
    // The first tool of the slot, as the design data answers.
    const game::EquipmentItemProfile* OrderEquipmentProfile(game::EquipmentType slot) const override {
        for (const auto& p : profiles) {
            auto* tool = dynamic_cast<const game::EquipmentItemProfile*>(p.get());
            if (tool && tool->EquipmentType() == slot) return tool;
        }
        return nullptr;
    }
    // The camp a test sets up; none by default.
    game::IOrderTargetFinder* finder = nullptr;
    game::IOrderTargetFinder* OrderTargetFinder() override { return finder; }
};

// A camp the orders look their targets up in: its resources in scene order (a test takes them
// away and adds others), and its buildings and objects by id.
struct CampTargets : game::IOrderTargetFinder {
    std::vector<game::IResourceView*> resources;
    std::vector<game::ICraftBuildingView*> craftBuildings;
    std::vector<game::ICustomObjectView*> objects;
    std::vector<const game::IResourceView*> claimed;
    // Returns a copy: a list fetched earlier does not change when the test adds or removes
    // resources, and a new call is needed to see that.
    std::vector<game::IResourceView*> OrderResources() override { return resources; }
    game::ICraftBuildingView* FindCraftBuilding(const std::string& id) override {
        for (auto* b : craftBuildings)
            if (b->BuildingViewId() == id) return b;
        return nullptr;
    }
    game::IBuildingOrderView* FindBuildingView(const std::string&) override { return nullptr; }
    game::ICustomObjectView* FindCustomObjectView(const std::string& id) override {
        for (auto* o : objects)
            if (o->Id() == id) return o;
        return nullptr;
    }
    game::IBuildingViewMaker* BuildingViewMaker() override { return nullptr; }
    // Returned by reference, unlike the resources, so that claims entered by one order are seen by
    // the others that use this finder.
    std::vector<const game::IResourceView*>& ClaimedResources() override { return claimed; }
};

// A stage whose start check a test decides: the work stage of the test orders.
class TestWorkStage : public game::Order2StageBase {
public:
    bool canWork = true;
    float workTime = 10.f;
    TestWorkStage(game::IOrderData* d, game::IOrder2* o) : Order2StageBase(game::StageType::Crafting, d, o) {}
    void SetActor(game::IOrder2Actor* actor, bool updateTimers) override {
        Order2StageBase::SetActor(actor, updateTimers);
        // The time comes from the actor, so it can differ from workTime: the tests count 9 as 10
        // s. Without an actor, or when the timers are to be kept, the stage holds on to the times
        // it has.
        if (actor && updateTimers) SetTimes(actor->GetCraftingTime(workTime));
    }
    std::string_view ClassName() const override { return "TestWorkStage"; }

protected:
    bool OnStartStage() override {
        if (canWork) return Order2StageBase::OnStartStage();
        // A refusal is reported to the listeners with its reason before false is returned, and the
        // base start is not run at all.
        _onStageStarted.Invoke(this, false, game::StageFailType::NoTool);
        return false;
    }
};

// Walk to `target`, work, carry back to `storage`.
class TestOrder : public game::Order2Base {
public:
    // Without the work stage the order is made only of stages a save can bring back.
    TestOrder(game::IOrderData* data, engine::Vector3 target, engine::Vector3 storage, float workTime = 10.f,
              bool withWork = true)
        : Order2Base(data) {
        _orderType = game::Order2Type::Crafting;
        _state = game::Order2State::WaitingActor;
        auto walk = std::make_unique<game::Order2StageMoveToTarget>(data, this);
        walk->Setup(target);
        auto work = std::make_unique<TestWorkStage>(data, this);
        work->workTime = workTime;
        // Noted before the stage is moved into the order, after which `work` would be null.
        workStage = work.get();
        auto back = std::make_unique<game::Order2StageReturnToStorage>(data, this);
        // The way back begins where the first walk ended, so both are given the same target.
        back->Setup(target, storage);
        AddStage(std::move(walk));
        if (withWork) AddStage(std::move(work));
        else workStage = nullptr;
        // Stages run in the sequence they were added: the walk back has index 2 with the work
        // stage and index 1 without it.
        AddStage(std::move(back));
    }
    TestOrder() = default;
    // The first list is what the order takes from the stock, the second what it puts there on
    // completion. Set both before the order is added, since adding already deals with the items
    // used.
    void SetItems(std::vector<game::ItemPtr> used, std::vector<game::ItemPtr> taked) {
        _usedItems = std::move(used);
        _takedItems = std::move(taked);
    }
    void SetRequired(game::EquipmentType t, float toolDamage) {
        _requiredEquipment = t;
        _toolDamage = toolDamage;
    }
    void DropActionParameters() { actionParameters.reset(); }
    // Records carry this class name, so an order saved from here is read back as an
    // Order2Crafting, not as a TestOrder.
    std::string_view ClassName() const override { return game::RecordClassNames::Order2Crafting; }
    // The order owns the stage, so this pointer is good only as long as the order lives. It is
    // null when there is no work stage.
    TestWorkStage* workStage = nullptr;
};

} // namespace ordertest
