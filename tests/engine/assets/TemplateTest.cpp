/*
 * Writes JSON templates into the fixture's folder, loads them through Assets and checks the
 * objects that Instantiate builds from them. Loading parses and validates a file, resolves its
 * nested and base templates and caches the result; Instantiate then makes an independent copy,
 * links its inner references and wakes it. The tests go from plain fields to nesting, inheritance,
 * listeners and refused files, and end with waking, placement and cloning of live objects.
 * Components come from the shared reflection test set, and the order of callbacks is read from its
 * journal.
 */
#include "LogCapture.h"
#include "engine/assets/Instantiate.h"
#include "tests/engine/assets/AssetTestFixture.h"

using namespace engine;
using namespace reflecttest;
using assettest::AssetTest;
using testsupport::LogCapture;

namespace {

using Templates = AssetTest;

// References may point to ids declared further down, such as '#lid' and '#voice', and '#root'
// works without being declared. The field speed and the second reward's count are left out so that
// defaults can be checked. The comment inside the JSON is part of the test: the parser has to
// accept it.
const char* kProbeTemplate = R"({
    // every kind of field, and references into the template
    "name": "Chest",
    "tag": "Loot",
    "layer": 3,
    "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
    "components": {
        "Probe": {
            "count": 7, "weight": 2.25, "flag": true, "small": 200, "title": "Treasure",
            "mood": "Angry", "size": [4, 5], "offset": {"x": 1, "z": -1}, "turn": [0, 0, 90],
            "tint": "#FF800040",
            "label": "#lid", "other": "#root/Inside/Deep", "talker": "#voice",
            "labels": ["#lid", null, "#root/Inside"],
            "numbers": [3, 1, 2],
            "rewards": [{"id": "wood", "count": 2}, {"id": "stone"}],
            "main": {"id": "gold", "count": 1},
            "itemTemplate": "Items/Coin",
            "icon": "Icons/Chest"
        }
    },
    "children": [
        {"name": "Lid", "id": "lid", "components": {"Label": {"_text": "lid", "_color": [0, 1, 0]}}},
        {"name": "Inside", "active": false, "components": {"Label": {}},
         "children": [{"name": "Deep", "id": "voice", "components": {"Talker": {}}}]}
    ]
})";

} // namespace

TEST_F(Templates, RoundTripIntoAnInstanceWithFieldsAndInnerReferences) {
    WriteTemplate("Items/Coin", R"({"name": "Coin"})");
    WriteTemplate("Props/Chest", kProbeTemplate);
    auto asset = Assets::LoadTemplate("Props/Chest");
    ASSERT_TRUE(asset);
    EXPECT_EQ(Assets::LoadTemplate("Props/Chest"), asset);  // parsed once, shared

    GameObject* chest = Instantiate(asset);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetName(), "Chest");
    EXPECT_EQ(chest->tag(), "Loot");
    EXPECT_EQ(chest->layer(), 3);
    EXPECT_EQ(chest->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(chest->transform().localRotation(), Quaternion::Euler(0, 90, 0));
    // A single number for scale applies to all three axes.
    EXPECT_EQ(chest->transform().localScale(), Vector3(2, 2, 2));

    Probe* p = chest->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);  // left out: the default stays
    EXPECT_DOUBLE_EQ(p->weight, 2.25);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->small, 200);
    EXPECT_EQ(p->title, "Treasure");
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_EQ(p->size, Vector2(4, 5));
    // A vector may be an object with named parts; the y that is left out becomes 0.
    EXPECT_EQ(p->offset, Vector3(1, 0, -1));
    EXPECT_EQ(p->turn, Quaternion::Euler(0, 0, 90));
    EXPECT_NEAR(p->tint.r, 1.f, 1e-6);
    // The tint '#FF800040' is read as red, green, blue, alpha: 80 hex is 128, and 40 hex is 64, so
    // alpha is about 0.25.
    EXPECT_NEAR(p->tint.g, 128 / 255.f, 1e-6);
    EXPECT_NEAR(p->tint.a, 64 / 255.f, 1e-6);
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(p->rewards.size(), 2u);
    EXPECT_EQ(p->rewards[0].id, "wood");
    EXPECT_EQ(p->rewards[0].count, 2);
    EXPECT_EQ(p->rewards[1].id, "stone");
    // The second reward gives only its id, so count keeps its default.
    EXPECT_EQ(p->rewards[1].count, 0);
    EXPECT_EQ(p->main.id, "gold");
    EXPECT_EQ(p->itemTemplate.path, "Items/Coin");
    EXPECT_EQ(p->icon.path, "Icons/Chest");

    // References point into this copy: the component of the asked class on the named object.
    GameObject* lid = chest->Find("Lid");
    GameObject* deep = chest->Find("Inside/Deep");
    ASSERT_TRUE(lid && deep);
    EXPECT_EQ(p->label.Get(), lid->GetComponent<Label>());
    EXPECT_EQ(p->label->text, "lid");
    EXPECT_EQ(p->label->color, Color(0, 1, 0, 1));
    // A reference can also be a path of names below an id: '#root/Inside/Deep' walks down two
    // levels, inactive objects included.
    EXPECT_EQ(p->other.Get(), deep);
    ASSERT_TRUE(p->talker);
    // The id 'voice' belongs to Deep, and the field asks for an interface, which the Talker
    // component there fulfils.
    EXPECT_EQ(p->talker->Talk(), "hello from Deep");
    ASSERT_EQ(p->labels.size(), 3u);
    EXPECT_EQ(p->labels[0].Get(), lid->GetComponent<Label>());
    // A null entry keeps its place in the list as an empty reference, so the entry after it stays
    // at index 2.
    EXPECT_FALSE(p->labels[1]);
    EXPECT_EQ(p->labels[2].Get(), chest->Find("Inside")->GetComponent<Label>());
    EXPECT_FALSE(chest->Find("Inside")->activeSelf());

    // A second copy is independent of the first.
    GameObject* second = Instantiate(asset);
    EXPECT_EQ(second->GetComponent<Probe>()->label.Get(), second->Find("Lid")->GetComponent<Label>());
}

TEST_F(Templates, AMissingPathGivesNoneWithoutAnError) {
    EXPECT_EQ(Assets::LoadTemplate("UI/Popups/Nothing"), nullptr);
    EXPECT_EQ(Assets::Load("UI/Popups/Nothing"), nullptr);
    EXPECT_FALSE(Assets::LoadText("Texts/Nothing").has_value());
    WriteFile("resources/Texts/Table.csv", "id,en\r\nhello,Hello\r\n");
    // Text is found without its extension as well as with it.
    ASSERT_TRUE(Assets::LoadText("Texts/Table").has_value());
    EXPECT_EQ(*Assets::LoadText("Texts/Table.csv"), "id,en\r\nhello,Hello\r\n");
    // Unlike a path that is merely missing, one that climbs out of the resource folder logs an
    // error as well as giving none.
    EXPECT_EQ(Assets::LoadTemplate("../outside"), nullptr);
    LogCapture::ExpectError("Not a resource path");
}

TEST_F(Templates, TheTemplateListLeavesOutDataFilesThatSayTheirFormat) {
    WriteTemplate("UI/Popups/InfoPopup", R"({"components": {"Label": {"_text": "hi"}}})");
    // A data file is known by 'format' being its first key; the comment line before it does not
    // count. In Odd.json the key comes second, so that file is listed as a template.
    WriteFile("resources/Animators/Character.json", "// the state machine\n{\n  \"format\": \"animator\", \"layers\": []}");
    WriteFile("resources/Animators/Odd.json", R"({"name": "Odd", "format": "not first, so a template"})");
    EXPECT_EQ(Assets::ListTemplates(), (std::vector<std::string>{"Animators/Odd", "UI/Popups/InfoPopup"}));
    // Being left out of the list does not stop the file from being read as text.
    EXPECT_TRUE(Assets::LoadText("Animators/Character").has_value());
}

TEST_F(Templates, NestedTemplatesTakeOverridesAndLeaveTheSourceUnchanged) {
    WriteTemplate("UI/Widgets/RewardItemView", R"({
        "components": {"Label": {"_text": "default", "_color": "#FF0000"}},
        "children": [{"name": "Icon", "id": "icon", "components": {"Label": {"_text": "icon"}}}]
    })");
    // The components written on a nesting entry change the root of the nested copy. Objects deeper
    // down are reached through 'overrides', keyed by the ids of the nested file. The entry's own
    // id is what the outer file uses to refer to that root.
    WriteTemplate("UI/Popups/RewardPopup", R"({
        "components": {"Probe": {"label": "#first", "labels": ["#first", "#second"]}},
        "children": [
            {"template": "UI/Widgets/RewardItemView", "name": "First", "id": "first",
             "components": {"Label": {"_text": "one"}},
             "overrides": {"#icon": {"components": {"Label": {"_text": "icon one"}}}}},
            {"template": "UI/Widgets/RewardItemView", "id": "second", "active": false}
        ]
    })");
    GameObject* popup = Instantiate(Assets::LoadTemplate("UI/Popups/RewardPopup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetName(), "RewardPopup");  // a root without a name takes its file's
    ASSERT_EQ(popup->childCount(), 2u);
    GameObject* first = popup->GetChild(0);
    GameObject* second = popup->GetChild(1);
    EXPECT_EQ(first->GetName(), "First");
    EXPECT_EQ(first->GetComponent<Label>()->text, "one");
    EXPECT_EQ(first->GetComponent<Label>()->color, Color(1, 0, 0, 1));  // kept from the nested template
    EXPECT_EQ(first->Find("Icon")->GetComponent<Label>()->text, "icon one");
    // An entry without a name keeps the name of the nested root, which here comes from its file.
    EXPECT_EQ(second->GetName(), "RewardItemView");
    EXPECT_FALSE(second->activeSelf());
    // Both entries use the same source, so the changes made for First must not show up here.
    EXPECT_EQ(second->GetComponent<Label>()->text, "default");
    EXPECT_EQ(second->Find("Icon")->GetComponent<Label>()->text, "icon");
    Probe* p = popup->GetComponent<Probe>();
    EXPECT_EQ(p->label.Get(), first->GetComponent<Label>());
    EXPECT_EQ(p->labels[1].Get(), second->GetComponent<Label>());

    // A fresh copy of the widget shows that the overrides did not reach the cached source.
    GameObject* plain = Instantiate(Assets::LoadTemplate("UI/Widgets/RewardItemView"));
    EXPECT_EQ(plain->GetComponent<Label>()->text, "default");
    EXPECT_EQ(plain->Find("Icon")->GetComponent<Label>()->text, "icon");
}

TEST_F(Templates, ExtendsSharesABaseWhoseIdsTheFileMayUse) {
    // The base leaves Needy's required '_must' empty, and the file that extends it supplies the
    // value. Loading works because the merged result has it.
    WriteTemplate("UI/Popups/PopupBase", R"({
        "abstract": true,
        "name": "PopupBase",
        "components": {"Probe": {"title": "base", "label": "#title"}, "Needy": {}},
        "children": [
            {"name": "Title", "id": "title", "components": {"Label": {"_text": "Title"}}},
            {"name": "Content", "id": "content"}
        ]
    })");
    // Naming a component the base already has changes that component field by field: Probe gets
    // count 3 and keeps the title 'base'. An override may also add children to an object of the
    // base.
    WriteTemplate("UI/Popups/ShopPopup", R"({
        "extends": "UI/Popups/PopupBase",
        "name": "ShopPopup",
        "components": {"Probe": {"count": 3}, "Needy": {"_must": "#title"}},
        "overrides": {
            "#title": {"components": {"Label": {"_text": "Shop"}}},
            "#content": {"children": [{"name": "Row", "id": "row"}, {"name": "Row2"}]}
        },
        "children": [{"name": "Footer", "components": {"Label": {}}}]
    })");
    GameObject* shop = Instantiate(Assets::LoadTemplate("UI/Popups/ShopPopup"));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetName(), "ShopPopup");
    Probe* p = shop->GetComponent<Probe>();
    EXPECT_EQ(p->title, "base");
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->label.Get(), shop->Find("Title")->GetComponent<Label>());
    EXPECT_EQ(p->label->text, "Shop");
    EXPECT_EQ(shop->GetComponents<Probe>().size(), 1u);  // changed, not added twice
    // The file's own '#title' and the one inside the base lead to the same Label.
    EXPECT_EQ(shop->GetComponent<Needy>()->must.Get(), p->label.Get());
    // Title and Content come from the base; the file's own child, Footer, is added after them.
    ASSERT_EQ(shop->childCount(), 3u);
    EXPECT_EQ(shop->GetChild(2)->GetName(), "Footer");
    EXPECT_EQ(shop->Find("Content/Row")->GetSiblingIndex(), 0);
    EXPECT_EQ(shop->Find("Content/Row2")->GetSiblingIndex(), 1);
}

TEST_F(Templates, ListenersInDataCallTheMethodTable) {
    // The second Probe, on Ok, holds the listeners, and they all target the Probe on the popup's
    // root. The last listener has no 'arg', so it takes the value passed to Invoke.
    WriteTemplate("UI/Popups/InfoPopup", R"({
        "components": {"Probe": {}},
        "children": [{"name": "Ok", "components": {"Probe": {"onClick": [
            {"target": "#root", "method": "Close"},
            {"target": "#root", "method": "Add", "arg": 5},
            {"target": "#root", "method": "SetMood", "arg": "Sleepy"},
            {"target": "#root", "method": "Add"}
        ]}}}]
    })");
    GameObject* popup = Instantiate(Assets::LoadTemplate("UI/Popups/InfoPopup"));
    ASSERT_NE(popup, nullptr);
    Probe* root = popup->GetComponent<Probe>();
    Probe* ok = popup->Find("Ok")->GetComponent<Probe>();
    ASSERT_EQ(ok->onClick.size(), 4u);
    // With 2 passed in, the first Add still uses its fixed 5 and the last one uses 2, which makes
    // 7. Close ignores the value, and SetMood uses the enum name from the file.
    ok->onClick.Invoke(2);
    EXPECT_EQ(root->closed, 1);
    EXPECT_EQ(root->added, 7);  // the fixed 5, then the invoker's 2
    EXPECT_EQ(root->lastMood, Mood::Sleepy);
    // The methods ran on the target named in the data, not on the Probe that owns the event.
    EXPECT_EQ(ok->closed, 0);
}

namespace {

struct BadTemplate {
    // Serves as both the template path and the file name. A root without a name takes it too,
    // which is why it shows up inside some of the expected messages.
    const char* name;
    const char* json;
    const char* expected;  // part of the error, after the file name
};

// The messages give the way to the faulty value as keys joined by dots, with list positions in
// brackets, as in components.Probe.rewards[0].id. The SelfInclude row depends on its own name,
// since its JSON has to include the very file it is written to. For DuplicateId the error is
// placed at B, the second object to use the id.
const BadTemplate kBadTemplates[] = {
    {"UnknownClass", R"({"components": {"Nope": {}}})", "UnknownClass: components.Nope: unknown class 'Nope'"},
    {"UnknownField", R"({"components": {"Label": {"_txt": "a"}}})",
     "UnknownField: components.Label._txt: unknown field of Label"},
    {"MissingRequired", R"({"components": {"Needy": {}}})",
     "MissingRequired: components.Needy._must: missing required field"},
    {"WrongClassRef", R"({"components": {"Needy": {"_must": "#root"}}})",
     "WrongClassRef: components.Needy._must: 'WrongClassRef' has no component that is a Ref<Label>"},
    {"UnknownId", R"({"components": {"Needy": {"_must": "#nobody"}}})",
     "UnknownId: components.Needy._must: no object has the id 'nobody'"},
    {"BadJson", R"({"name": "x", )", "not valid JSON"},
    {"WrongType", R"({"components": {"Probe": {"count": "three"}}})",
     "WrongType: components.Probe.count: must be a whole number"},
    {"OutOfRange", R"({"components": {"Probe": {"small": 300}}})", "components.Probe.small: is out of range (0 to 255)"},
    {"UnknownEnum", R"({"components": {"Probe": {"mood": "Happy"}}})",
     "components.Probe.mood: must be one of: Calm | Angry | Sleepy"},
    {"UnknownMethod", R"({"components": {"Probe": {"onClick": [{"target": "#root", "method": "Nope"}]}}})",
     "components.Probe.onClick[0].method: no component of 'UnknownMethod' has a method 'Nope'"},
    {"MissingNested", R"({"children": [{"template": "UI/Missing"}]})", "children[0].template: no template at 'UI/Missing'"},
    {"MissingAsset", R"({"components": {"Probe": {"itemTemplate": "UI/Missing"}}})",
     "components.Probe.itemTemplate: no template at 'UI/Missing'"},
    {"NamelessChild", R"({"children": [{"components": {}}]})", "children[0]: an object needs a \"name\""},
    {"SelfInclude", R"({"children": [{"template": "SelfInclude"}]})", "template 'SelfInclude' includes itself"},
    {"UnknownKey", R"({"colour": "red"})", "UnknownKey: colour: unknown key"},
    {"StructRequired", R"({"components": {"Probe": {"rewards": [{"count": 2}]}}})",
     "components.Probe.rewards[0].id: missing required field of reflecttest::Reward"},
    {"UnknownLayer", R"({"layer": "Ground"})", "UnknownLayer: layer: unknown layer 'Ground'"},
    {"NotATransform", R"({"transform": {"class": "Label"}})", "transform.class: 'Label' is not a transform class"},
    {"DuplicateId", R"({"children": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
     "B: children[1].id: id 'x' is used twice"},
};

} // namespace

TEST_F(Templates, BadTemplatesAreRefusedWithAnErrorNamingTheFileAndKey) {
    for (const BadTemplate& c : kBadTemplates) {
        WriteTemplate(c.name, c.json);
        // Both the message and the file name are announced, since the loop below provokes a real
        // error for every row.
        LogCapture::ExpectError(c.expected);
        LogCapture::ExpectError(std::string(c.name) + ".json");
        EXPECT_EQ(Assets::LoadTemplate(c.name), nullptr) << c.name;
        EXPECT_TRUE(LogCapture::Contains(c.expected)) << c.name << ": expected an error containing: " << c.expected;
        bool namesFile = false;
        // Looks for the file name in the same line as the message; two separate searches could be
        // satisfied by two different lines. If several lines hold the message, the last one
        // decides.
        for (auto& line : LogCapture::Lines()) {
            if (line.text.find(c.expected) != std::string::npos) {
                namesFile = line.text.find(std::string(c.name) + ".json") != std::string::npos;
            }
        }
        EXPECT_TRUE(namesFile) << c.name;
        // Empties the captured lines so that the next row cannot match an error of this one.
        LogCapture::Clear();
    }
}

TEST_F(Templates, ABrokenNestedTemplateFailsItsUser) {
    WriteTemplate("Broken", R"({"components": {"Nope": {}}})");
    WriteTemplate("User", R"({"children": [{"template": "Broken"}]})");
    LogCapture::ExpectError("unknown class 'Nope'");
    // The user of the broken template gets its own error, which points to the entry that includes
    // it.
    LogCapture::ExpectError("User.json: User: children[0].template: template 'Broken' has errors");
    EXPECT_EQ(Assets::LoadTemplate("User"), nullptr);
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "unknown class 'Nope'"), 1);  // reported once
    // A direct load of the broken file fails again, but the count stays at 1: the failure is
    // remembered and not reported a second time.
    EXPECT_EQ(Assets::LoadTemplate("Broken"), nullptr);
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "unknown class 'Nope'"), 1);
}

TEST_F(Templates, InstantiateWakesTheCopyInsideTheCallAndStartsItNextFrame) {
    WriteTemplate("Unit", R"({
        "components": {"Journal": {"note": "set"}},
        "children": [{"name": "Child", "components": {"Journal": {}}},
                     {"name": "Sleeper", "active": false, "components": {"Journal": {}}}]
    })");
    auto& parent = world.Create("Parent");
    // Older and Oldest take sibling indices 0 and 1, so a copy placed at index 1 has to go between
    // them.
    world.Create("Older", &parent);
    world.Create("Oldest", &parent);
    // A reference to the live journal, so the later comparison sees entries added after this line.
    auto& log = JournalLog();
    GameObject* unit = Instantiate(Assets::LoadTemplate("Unit"), Placement{.parent = &parent, .siblingIndex = 1});
    ASSERT_NE(unit, nullptr);
    // Fields are set before OnCreate; parents wake before children; inactive objects sleep.
    EXPECT_EQ(log, (std::vector<std::string>{"Unit:Create(set)", "Unit:Activate", "Child:Create", "Child:Activate"}));
    EXPECT_EQ(unit->GetSiblingIndex(), 1);
    EXPECT_EQ(unit->GetPath(), "Parent/Unit");
    // The caller can still set the copy up here: it has woken, but Start does not run before the
    // next step.
    unit->GetComponent<Journal>()->Setup();
    world.Step();
    // Sleeper is missing from the whole list: an inactive object gets neither Create nor Start.
    EXPECT_EQ(log, (std::vector<std::string>{"Unit:Create(set)", "Unit:Activate", "Child:Create", "Child:Activate",
                                             "Unit:Setup", "Unit:Start", "Child:Start"}));
}

TEST_F(Templates, PlacementSetsTheWorldPose) {
    WriteTemplate("Marker", R"({"transform": {"position": [5, 0, 0]}})");
    auto& parent = world.Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    // With a parent alone, the file's position counts as local: 10 from the parent plus 5 from the
    // file gives 15.
    GameObject* local = Instantiate(Assets::LoadTemplate("Marker"), &parent);
    EXPECT_EQ(local->transform().position(), Vector3(15, 0, 0));
    // With a pose given, position and rotation are in world space and replace the file's own.
    // Under the parent at x = 10 the copy's local x has to become -9 for its world x to be 1.
    GameObject* placed = Instantiate(Assets::LoadTemplate("Marker"), Vector3(1, 2, 3), Quaternion::Euler(0, 45, 0), &parent);
    EXPECT_EQ(placed->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(placed->transform().rotation(), Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(world.scene().GetRoot(0), &parent);  // nothing else became a root
}

TEST_F(Templates, CloningALiveObjectRemapsReferencesInsideAndKeepsThoseOutside) {
    auto& outside = world.Create("Outside");
    auto& original = world.Create("Original");
    original.transform().SetPosition({3, 0, 0});
    Probe& p = *original.AddComponent<Probe>();
    auto& child = world.Create("Child", &original);
    Label& childLabel = *child.AddComponent<Label>();
    childLabel.text = "inner";
    auto& hidden = world.Create("Hidden", &original);
    hidden.SetActive(false);
    hidden.AddComponent<Label>()->text = "hidden";
    p.count = 42;
    p.mood = Mood::Sleepy;
    // The label and both entries of labels point inside the cloned hierarchy, while other points
    // outside it. The copy has to treat the two kinds differently.
    p.label = &childLabel;
    p.other = &outside;
    p.labels = {&childLabel, hidden.GetComponent<Label>()};
    p.rewards = {{"wood", 3}};
    // One listener targets the original itself and the other an outside object, to show that event
    // targets follow the same rule as reference fields.
    p.onClick.Add(p, "Close");
    p.onClick.Add(*outside.AddComponent<Probe>(), "Close");

    // Passing a component clones its whole object, children included, and returns the matching
    // component on the copy.
    Probe* copy = Instantiate(p);
    ASSERT_NE(copy, nullptr);
    GameObject& c = copy->gameObject();
    EXPECT_NE(&c, &original);
    EXPECT_EQ(c.GetName(), "Original");  // a copy keeps its source's name
    EXPECT_EQ(c.transform().position(), Vector3(3, 0, 0));
    EXPECT_EQ(copy->count, 42);
    EXPECT_EQ(copy->mood, Mood::Sleepy);
    EXPECT_EQ(copy->rewards[0].id, "wood");
    EXPECT_EQ(copy->label.Get(), c.Find("Child")->GetComponent<Label>());
    EXPECT_EQ(copy->label->text, "inner");
    EXPECT_EQ(copy->other.Get(), &outside);
    ASSERT_EQ(copy->labels.size(), 2u);
    // Remapping also reaches into lists and to components on inactive children.
    EXPECT_EQ(copy->labels[1].Get(), c.Find("Hidden")->GetComponent<Label>());
    EXPECT_FALSE(c.Find("Hidden")->activeSelf());
    // The inner listener now closes the copy, so the original's count stays 0. The outer listener
    // still reaches the outside Probe.
    copy->onClick.Invoke();
    EXPECT_EQ(copy->closed, 1);
    EXPECT_EQ(p.closed, 0);
    EXPECT_EQ(outside.GetComponent<Probe>()->closed, 1);

    // A copy of a child placed at the root stands where the child stands.
    child.transform().SetLocalPosition({0, 1, 0});
    GameObject* childCopy = Instantiate(child);
    EXPECT_EQ(childCopy->parent(), nullptr);
    EXPECT_EQ(childCopy->transform().position(), Vector3(3, 1, 0));
}

TEST_F(Templates, ARegisteredTransformClassComesFromItsBlockKeyOrByName) {
    // The key 'panel' stands in place of 'transform' and picks the registered class by itself;
    // Inner names the class inside an ordinary transform block. Plain does neither and shows that
    // the class is not inherited from the parent.
    WriteTemplate("UI/Panel", R"({
        "panel": {"anchor": [0, 1], "position": [1, 2, 0]},
        "children": [{"name": "Inner", "transform": {"class": "PanelTransform", "anchor": [1, 1]}},
                     {"name": "Plain", "transform": {"position": [0, 0, 5]}}]
    })");
    GameObject* panel = Instantiate(Assets::LoadTemplate("UI/Panel"));
    ASSERT_NE(panel, nullptr);
    // The cast gives null unless the object was really built with this transform class, so the
    // checks after it also prove the class.
    auto* rect = dynamic_cast<PanelTransform*>(&panel->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchor, Vector2(0, 1));
    // The block of a registered class takes the common keys, such as position, next to its own.
    EXPECT_EQ(rect->localPosition(), Vector3(1, 2, 0));
    auto* inner = dynamic_cast<PanelTransform*>(&panel->Find("Inner")->transform());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->anchor, Vector2(1, 1));
    EXPECT_EQ(dynamic_cast<PanelTransform*>(&panel->Find("Plain")->transform()), nullptr);

    // A clone keeps the transform's class and fields.
    GameObject* copy = Instantiate(*panel);
    auto* copied = dynamic_cast<PanelTransform*>(&copy->transform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->anchor, Vector2(0, 1));
}
