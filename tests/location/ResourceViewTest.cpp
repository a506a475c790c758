/*
 * Checks a resource of the camp from its mining options to its removal, along with the text form
 * of those options and the clearing of resources around a point. Each test builds its own world,
 * so nothing carries over to the next. Options start as tools in the item table, come out of the
 * resource as copies, and go to text and back through the design data. Small doubles record what
 * the resource asks of others. Turning, removal and destruction take game time, so those tests
 * step the world between checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "ResourceFixture.h"
#include "app/compose/GameFactory.h"
#include "core/CommonHelper.h"
#include "core/IGameFactory.h"
#include "core/MessageBase.h"
#include "core/worldui/HintPointer.h"
#include "data/camp/IMiningOrderTargets.h"
#include "data/items/Item.h"
#include "data/saves/ProfileHelper.h"
#include "engine/scene/Scene.h"
#include "location/ResourcesAroundDestroyer.h"

using namespace game;
using namespace resourcetest;

namespace {

std::vector<std::string> ToolIds(const std::vector<ResourceMiningInfo>& infos) {
    std::vector<std::string> ids;
    for (const auto& info : infos) ids.push_back(info.RequiredTool() ? info.RequiredTool()->Id() : "<none>");
    return ids;
}

// Puts the calls of both methods in one list, so a test can check their order as well.
class FakeWarrior : public engine::Component, public IWarriorAnimationController {
public:
    void PlayAttackAnimation(bool on) override { calls.push_back(on ? "attack" : "stop"); }
    void PlayDieAnimation() override { calls.push_back("die"); }
    std::vector<std::string> calls;
};

// Knows its target by object name. Clearing the name ends the order, since the fixture's resources
// are called "Res".
class FakeOrders : public IMiningOrderTargets {
public:
    bool IsMiningOrderTarget(const engine::Transform& target) const override { return target.gameObject().GetName() == targetName; }
    std::string targetName;
};

// The real factory, with its flying-icons effect recorded instead of shown.
class FakeFactory : public GameFactory {
public:
    void CreateCollectedResources(std::vector<engine::SpriteRef> icons, std::vector<int> amounts,
                                  engine::Vector3 start, engine::Ref<engine::Transform> target, float scale) override {
        shownIcons = std::move(icons);
        shownAmounts = std::move(amounts);
        from = start;
        to = target.Get();
        scaleFactor = scale;
    }
    std::vector<engine::SpriteRef> shownIcons;
    std::vector<int> shownAmounts;
    engine::Vector3 from;
    engine::Transform* to = nullptr;
    float scaleFactor = 0.f;
};

HintPointer* NewPointer(testsupport::TestWorld& world) { return &world.CreateWith<HintPointer>("Pointer"); }

} // namespace

// The options come from the tools whose kind matches the mining type, here the three axes; the
// pick is left out. A tool whose yield is unknown still gives an option, with its damage but no
// items.
TEST(ResourceView, EveryToolOfItsKindGivesOneOptionInItemTableOrder) {
    ResourceWorld w;
    ResourceView* tree = w.Make("UsingAxe");
    const std::vector<ResourceMiningInfo> infos = tree->MiningInfos();
    ASSERT_EQ(ToolIds(infos), (std::vector<std::string>{kIronAxe, kStoneAxe, kOddAxe}));

    struct Expect {
        int damage;
        int amount;   // of wood; -1: nothing taken
    };
    // Damage is the tool's summed wear cut to a whole number, so the odd axe's 0.5 + 1.2 = 1.7
    // gives 1.
    const Expect expected[] = {{2, 5}, {4, 2}, {1, -1}};
    for (size_t i = 0; i < infos.size(); ++i) {
        SCOPED_TRACE(ToolIds(infos)[i]);
        EXPECT_EQ(infos[i].ToolDamage(), expected[i].damage);
        if (expected[i].amount < 0) {
            EXPECT_TRUE(infos[i].TakenItems().empty()) << "a yield the design data does not know gives nothing";
        } else {
            ASSERT_EQ(infos[i].TakenItems().size(), 1u);
            EXPECT_EQ(infos[i].TakenItems()[0]->ItemProfile()->Id(), kWood);
            EXPECT_EQ(infos[i].TakenItems()[0]->Amount(), expected[i].amount);
        }
    }
    EXPECT_EQ(tree->GetFirstResourceId(), kWood);
    EXPECT_TRUE(tree->CanGetResource(w.gameData->GetItemProfile(kWood)));
    // Stone is in the tables and the pick yields it, but no axe does.
    EXPECT_FALSE(tree->CanGetResource(w.gameData->GetItemProfile(kStone)));
    EXPECT_FALSE(tree->CanGetResource(nullptr));

    // The options are handed out as copies: an order changing its own leaves the resource's.
    std::vector<ResourceMiningInfo> copy = tree->MiningInfos();
    // Spoils the copy, then asks the resource again; the wood must still be in its first option.
    copy[0].TakenItems().clear();
    EXPECT_EQ(tree->MiningInfos()[0].TakenItems().size(), 1u);
}

// With no tool options there is no item to name, so the first resource id falls back on the
// resource's name, which reads "Tree" in the shipped texts.
TEST(ResourceView, ResourceTakenFromTheGroundNeedsNoToolAndIsKnownByItsName) {
    ResourceWorld w;
    ResourceView* branch = w.Make("TakeFromGround");
    EXPECT_TRUE(branch->MiningInfos().empty());
    EXPECT_EQ(branch->GetFirstResourceId(), "Tree");
    EXPECT_FALSE(branch->CanGetResource(w.gameData->GetItemProfile(kWood)));
    EXPECT_EQ(branch->Id(), CommonHelper::GetSceneObjectId(branch->transform()));
    EXPECT_EQ(branch->Id().size(), 32u);
}

// The text is one compact record per option with a bar between neighbours, so three options hold
// two bars and an empty list gives an empty text. Reading it back needs the design data to find
// the tools again.
TEST(ResourceMiningInfos, TextFormJoinsCompactRecordsWithBarsAndReadsBack) {
    ResourceWorld w;
    ResourceView* tree = w.Make("UsingAxe");
    const std::string text = ResourceMiningInfos(tree->MiningInfos()).Serialize();
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 2);
    // Searching backwards from position 0 can match at the very start alone, so this checks how
    // the text begins.
    EXPECT_EQ(text.rfind(R"({"RequiredItemId":"id-item-tool-axe2","TakedItems":[{"Class":"Scripts.Data.Items.Item","Id":"id-item-wood1",)", 0), 0u)
        << text;
    EXPECT_NE(text.find(R"("ToolDamage":2}|{"RequiredItemId":"id-item-tool-axe1")"), std::string::npos) << text;
    EXPECT_EQ(ResourceMiningInfos().Serialize(), "");

    const auto back = ProfileHelper::GetMiningInfos<ResourceMiningInfo>(text, w.gameData);
    ASSERT_EQ(ToolIds(back), (std::vector<std::string>{kIronAxe, kStoneAxe, kOddAxe}));
    EXPECT_EQ(back[1].ToolDamage(), 4);
    ASSERT_EQ(back[1].TakenItems().size(), 1u);
    EXPECT_EQ(back[1].TakenItems()[0]->Amount(), 2);
    EXPECT_NE(back[1].TakenItems()[0]->UniqId(), tree->MiningInfos()[1].TakenItems()[0]->UniqId())
        << "a read item is a new plain item";
}

// A record is read even where it does not fit the design data: a required item that is no tool
// leaves the tool null while the damage is kept, and an unknown item stays in the list instead of
// being dropped.
TEST(ResourceMiningInfos, SavedToolThatIsNoEquipmentAndUnknownItemsAreReadSafely) {
    ResourceWorld w;
    ServerMiningInfo record;
    record.RequiredItemId = kWood;   // not a tool
    record.ToolDamage = 7;
    ServerPlayerItem known;
    known.Class = "Scripts.Data.Items.ItemTool";
    known.Id = kStone;
    known.UniqId = "saved-uniq";
    known.Amount = 4;
    ServerPlayerItem unknown;
    unknown.Id = "id-item-gone";
    unknown.Amount = 2;
    record.TakedItems = {known, unknown};

    testsupport::LogCapture::ExpectError("id-item-gone");
    SerializerParams prms;
    prms.gameData = w.gameData;
    ResourceMiningInfo info;
    info.Deserialize(record, prms);
    EXPECT_EQ(info.RequiredTool(), nullptr);
    EXPECT_EQ(info.ToolDamage(), 7);
    ASSERT_EQ(info.TakenItems().size(), 2u);
    EXPECT_EQ(info.TakenItems()[0]->GetMyClassName(), RecordClassNames::Item) << "read back as a plain item";
    EXPECT_NE(info.TakenItems()[0]->UniqId(), "saved-uniq");
    // The unknown one keeps its id, so the order writes it back as it read it.
    EXPECT_EQ(info.Serialize().TakedItems[1].Id, "id-item-gone");
    EXPECT_EQ(info.Serialize().TakedItems[1].Amount, 2);

    ResourceMiningInfo plain;
    EXPECT_EQ(plain.RequiredTool(), nullptr);
    EXPECT_TRUE(plain.TakenItems().empty());
    // Without a record the damage is 3, not 0.
    EXPECT_EQ(plain.ToolDamage(), 3);
}

// The first pointer set is held, and another one is ignored while it is there. Picking the
// resource closes it at once and frees the place for a new one; destroying the resource takes
// along the one held then.
TEST(ResourceView, KeepsItsFirstHintPointerAndClosesItWhenPickedOrGone) {
    ResourceWorld w;
    ResourceView* tree = w.Make("UsingAxe");
    HintPointer* first = NewPointer(w.world);
    HintPointer* second = NewPointer(w.world);
    engine::Ref<HintPointer> firstRef(first), secondRef(second);
    int closed = 0;
    auto token = first->OnClosed.Subscribe([&](HintPointer*) { ++closed; });
    tree->SetHintPointer(first);
    tree->SetHintPointer(second);
    tree->Select();
    EXPECT_EQ(closed, 1) << "the first pointer is the one held";
    w.world.Step();
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(secondRef);
    tree->RemoveHintPointer();   // nothing held any more: nothing happens

    // A resource that goes takes its pointer with it, so no hint points at nothing.
    engine::Ref<HintPointer> third(NewPointer(w.world));
    tree->SetHintPointer(third.Get());
    w.world.scene().Destroy(tree->gameObject());
    w.world.Step(2);
    EXPECT_FALSE(third);
}

// A known name gets its new value in place and an unknown one goes to the end. Two entries with
// one change and one addition make three, and the first keeps its Increment type.
TEST(ResourceView, AddActionParameterChangesANamedOneOrAppends) {
    ResourceWorld w;
    ResourceView* tree = w.Make("UsingAxe", R"(, "_actionParameters": {"_forCompleteOrder": [
        {"_paramName": "trees_cut", "_paramValue": "1", "_paramType": "Increment"},
        {"_paramName": "map-tile-desc", "_paramValue": "a"}]})");
    tree->AddActionParameter("map-tile-desc", "b");
    tree->AddActionParameter("camp_cleared", "True");
    const auto& list = tree->GetActionParameters()->ForCompleteOrder();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].ParamName(), "trees_cut");
    EXPECT_EQ(list[0].ParamType(), ActionParameterType::Increment);
    EXPECT_EQ(list[1].ParamValue(), "b");
    EXPECT_EQ(list[2].ParamName(), "camp_cleared");
    EXPECT_EQ(list[2].ParamValue(), "True");
}

// The orders are asked anew on each call, so the answer turns back to true once the name no longer
// matches, without the bush being told. SetCleanable(false) holds even without an order.
TEST(ResourceView, MiningOrderTargetIsNeverCleanable) {
    ResourceWorld w;
    ResourceView* bush = w.Make("UsingScissors", R"(, "_isCleanableResource": true)");
    EXPECT_TRUE(bush->IsCleanableResource());
    FakeOrders orders;
    orders.targetName = "Res";
    bush->SetOrderTargets(&orders);
    EXPECT_FALSE(bush->IsCleanableResource());
    orders.targetName.clear();   // the order is gone
    EXPECT_TRUE(bush->IsCleanableResource());
    bush->SetCleanable(false);
    EXPECT_FALSE(bush->IsCleanableResource());
}

// PrepareForMining calls back at once for a calm resource but makes a hostile one face the miner
// first. That callback is still owed after 0.15 s and has come by 0.25 s, so the work must not be
// taken as started when the method returns.
TEST(ResourceView, HostileResourceTurnsToTheMinerBeforeTheWorkStarts) {
    ResourceWorld w;
    engine::GameObject& miner = w.world.Create("Miner");
    miner.transform().SetPosition({5.f, 0.f, 0.f});

    ResourceView* calm = w.Make("UsingAxe");
    int calmCalls = 0;
    calm->PrepareForMining(miner.transform(), [&] { ++calmCalls; });
    EXPECT_EQ(calmCalls, 1) << "nothing to turn: the work starts at once";

    ResourceView* trunk = w.Make("UsingAxe");
    trunk->SetHostileAnimationController(trunk->gameObject().AddComponent<FakeWarrior>());
    ASSERT_TRUE(trunk->IsHostile());
    int calls = 0;
    trunk->PrepareForMining(miner.transform(), [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    w.world.StepSeconds(0.15);
    EXPECT_EQ(calls, 0);
    w.world.StepSeconds(0.1);
    EXPECT_EQ(calls, 1);
    const engine::Vector3 forward = trunk->transform().forward();
    // The miner stands at x 5 and the trunk at the origin, so facing the miner means looking along
    // (1, 0, 0).
    EXPECT_NEAR(forward.x, 1.f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.f, 1e-4f);
}

// Remove runs in steps: the attack stops and the dying clip starts at once, the announcement comes
// between 0.55 and 0.6 s, and the object is gone by 0.72 s. The gap between the last two lets
// listeners still use the sender.
TEST(ResourceView, RemoveAnnouncesTheResourceAfterItsClipThenTheObjectGoes) {
    ResourceWorld w;
    ResourceView* trunk = w.Make("UsingAxe");
    auto* warrior = trunk->gameObject().AddComponent<FakeWarrior>();
    trunk->SetHostileAnimationController(warrior);
    engine::Ref<ResourceView> ref(trunk);
    std::vector<engine::Component*> senders;
    auto token = CommonHelper::ListenEvent(ConstantMessages::MSG_LOCATION_TAKE_RESOURCE,
                                           [&](const MessageBase& m) { senders.push_back(m.sender.Get()); });

    trunk->Interact();
    trunk->Remove();
    trunk->Remove();   // a second call changes nothing
    EXPECT_EQ(warrior->calls, (std::vector<std::string>{"attack", "stop", "die"}));
    w.world.StepSeconds(0.55);
    EXPECT_TRUE(senders.empty());
    w.world.StepSeconds(0.05);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], trunk);
    EXPECT_TRUE(ref) << "listeners see the resource still there";
    w.world.StepSeconds(0.12);
    EXPECT_FALSE(ref);
    EXPECT_EQ(senders.size(), 1u);
}

TEST(ResourceView, ResourceDestroyedWhileItsRemoveWaitsAnnouncesNothing) {
    ResourceWorld w;
    ResourceView* tree = w.Make("UsingAxe");
    int heard = 0;
    auto token = CommonHelper::ListenEvent(ConstantMessages::MSG_LOCATION_TAKE_RESOURCE, [&](const MessageBase&) { ++heard; });
    tree->Remove();
    // 0.2 s is well before the announcement, which comes at about 0.6 s, and the full second after
    // the destruction runs past it, so a wait that outlived the object would be heard.
    w.world.StepSeconds(0.2);
    w.world.scene().Destroy(tree->gameObject());   // the camp is rebuilt meanwhile
    w.world.StepSeconds(1.0);
    EXPECT_EQ(heard, 0);
}

TEST(ResourceView, CollectedItemsFlyFromTheResourceToTheCollector) {
    ResourceWorld w;
    ResourceView* rock = w.Make("UsingPick");
    rock->transform().SetPosition({1.f, 2.f, 3.f});
    FakeFactory& factory = w.world.CreateWith<FakeFactory>("GameFactory");
    // Make gave the resource no factory, so the services are set again with the recording one.
    rock->SetServices(w.gameData, nullptr, &factory);
    engine::GameObject& collector = w.world.Create("Collector");
    std::vector<ItemPtr> taken{std::make_shared<Item>(w.gameData->GetItemProfile(kStone), 2),
                               std::make_shared<Item>(w.gameData->GetItemProfile(kWood), 1)};
    // Passes on one icon and one amount for each stack, in the order of the list.
    rock->ShowCollectedResources(collector.transform(), taken);
    EXPECT_EQ(factory.shownIcons, (std::vector<engine::SpriteRef>{engine::SpriteRef("Icons/Items/id-item-stone1"),
                                                                  engine::SpriteRef("Icons/Items/id-item-wood1")}));
    EXPECT_EQ(factory.shownAmounts, (std::vector<int>{2, 1}));
    EXPECT_EQ(factory.from, (engine::Vector3{1.f, 2.f, 3.f}));
    EXPECT_EQ(factory.to, &collector.transform());
    EXPECT_EQ(factory.scaleFactor, 1.f);
}

TEST(ResourcesAroundDestroyer, ClearsOnlyResourcesWithinTheRadiusBoundaryIncluded) {
    ResourceWorld w;
    auto& big = w.world.CreateWith<ResourcesAroundDestroyer>("BigTree");
    big.transform().SetPosition({10.f, 0.f, 10.f});
    struct Case {
        const char* name;
        engine::Vector3 at;
        bool resource;
        bool cleared;
    };
    // The radius comes out as 5 here. From (10, 0, 10) the edge case is sqrt(0 + 9 + 16) = 5 away
    // and is cleared, while 5.1 is too far. The stone is 1 away and stays because it carries no
    // ResourceView.
    const Case cases[] = {
        {"near", {11.f, 0.f, 10.f}, true, true},
        {"on the edge", {10.f, 3.f, 14.f}, true, true},   // 5 away, counting the height
        {"beyond", {10.f, 0.f, 15.1f}, true, false},
        {"a stone that is no resource", {10.f, 0.f, 11.f}, false, false},
    };
    std::vector<engine::GameObject*> nearest;
    // Kept apart from the list, which gets shorter, so that index i still belongs to case i at the
    // end.
    std::vector<engine::Ref<engine::GameObject>> refs;
    for (const Case& c : cases) {
        engine::GameObject* object = c.resource ? &w.Make("UsingAxe")->gameObject() : &w.world.Create("Stone");
        object->SetName(c.name);
        object->transform().SetPosition(c.at);
        nearest.push_back(object);
        refs.emplace_back(object);
    }
    // Takes the cleared entries out of the caller's list, so the names read after the frame come
    // from objects that still exist.
    big.SetupWithAutoRadius(nearest);
    w.world.Step();
    std::vector<std::string> left;
    for (auto* object : nearest) left.push_back(object->GetName());
    EXPECT_EQ(left, (std::vector<std::string>{"beyond", "a stone that is no resource"}));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(!refs[i], cases[i].cleared) << cases[i].name;
}
