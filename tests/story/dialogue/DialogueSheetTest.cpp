// Reading the dialogue sheet: rows, cells, the JSON cells and what a broken cell costs.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "data/items/IItemProfiles.h"
#include "data/items/ItemProfile.h"
#include "story/dialogue/DialogueInfo.h"

using namespace game;
using testsupport::LogCapture;

namespace {

// Feeds small comma-separated sheets to ParseDialogueSheet and checks the dialogues that come out.
// A Sheet object holds the actors, the item profiles and the parsed result. Its Parse joins the
// rows into one text and passes that on with the actors, the Localize marker and this two-item
// catalogue, which the parser asks for reward profiles. The parsed lines keep pointers into the
// actor list, so the Sheet has to outlive whatever is read from it. Where a broken cell is meant
// to be reported, the test declares the expected log text before it parses.
class Items : public IItemProfiles {
public:
    Items() {
        for (const char* id : {"wood", "stone"}) {
            auto p = std::make_unique<ItemProfile>();
            p->SetId(id);
            profiles.push_back(std::move(p));
        }
    }
    // Null for an id outside the catalogue is what makes the 'gold' reward an unknown one.
    const ItemProfile* GetItemProfile(std::string_view id) const override {
        for (const auto& p : profiles) {
            if (p->Id() == id) return p.get();
        }
        return nullptr;
    }
    // Owns the profiles through pointers, so an address handed out by GetItemProfile stays valid
    // when the vector grows.
    std::vector<std::unique_ptr<ItemProfile>> profiles;
};

// Text ids come back marked, so a test sees that a line's text went through the lookup.
std::string Localize(std::string_view id) { return "[" + std::string(id) + "]"; }

struct Sheet {
    std::vector<DialogueActorInfo> actors;
    Items items;
    std::vector<DialogueInfo> dialogs;

    Sheet() {
        // Sized once, before any parse: the lines point at these elements, and a later resize
        // could move them.
        actors.resize(2);
        actors[0]._actorId = "rowan";
        actors[0]._characterEmotions = {"P/Rowan", "P/RowanGlad"};
        actors[1]._actorId = "mara";
    }
    // Returns a reference to dialogs, which the next call overwrites. Every row gets the line
    // ending, the last one too, so a text without a closing break has to go to ParseDialogueSheet
    // directly.
    const std::vector<DialogueInfo>& Parse(const std::vector<std::string>& rows, const char* eol = "\r\n") {
        std::string text;
        for (const auto& r : rows) text += r + eol;
        dialogs = ParseDialogueSheet(text, actors, Localize, &items);
        return dialogs;
    }
};

// Error messages count rows from 1 with this header included, and columns from 0: the first line
// under "d" is row 3, Choice is column 4 and Rewards column 5.
const char* kHeader = "DialogId,ActorId,TextId,CharacterPosition,Choice,Rewards,Emotion";

} // namespace

TEST(DialogueSheet, RowsStartDialoguesOrAddLinesInSheetOrder) {
    // A filled first cell opens a dialogue and the rest of its row is ignored; an empty first cell
    // adds a line to the dialogue opened last.
    Sheet sheet;
    const auto& d = sheet.Parse({kHeader, "first,ignored,cells,9", ",rowan,t1,0", ",mara,t2,1", ",rowan,t3,0",
                                 "second", ",ghost,t4,2", "first", ",mara,t5,1"});
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].DialogueId(), "first");
    ASSERT_EQ(d[0].Lines().size(), 3u);  // the id row itself adds no line
    const DialogueLineInfo& l0 = d[0].Lines()[0];
    EXPECT_EQ(l0.ActorId(), "rowan");
    EXPECT_EQ(l0.Text(), "[t1]");
    EXPECT_EQ(l0.ActorPos(), 0);
    EXPECT_EQ(l0.ActorInfo(), &sheet.actors[0]);
    EXPECT_EQ(d[0].Lines()[1].ActorInfo(), &sheet.actors[1]);
    // Rowan speaks twice but is listed once, in order of first appearance.
    EXPECT_EQ(d[0].GetActors(), (std::vector<std::string>{"rowan", "mara"}));
    EXPECT_EQ(d[1].Lines()[0].ActorInfo(), nullptr);  // a speaker the actor list lacks
    EXPECT_EQ(d[1].Lines()[0].ActorPos(), 2);
    // a repeated id is kept as its own dialogue
    EXPECT_EQ(d[2].DialogueId(), "first");
    EXPECT_EQ(d[2].Lines()[0].Text(), "[t5]");
}

// The emotion is the seventh cell. Missing, empty and non-numeric values all end as index 0.
TEST(DialogueSheet, ALineWithoutExtraCellsHasNoChoicesNoRewardsAndTheFirstEmotion) {
    const struct {
        const char* row;
        int emotion;
    } cases[] = {
        {",rowan,t,0", 0},
        {",rowan,t,0,,,", 0},
        {",rowan,t,0,,,1", 1},
        {",rowan,t,0,,,x", 0},  // not a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Sheet sheet;
        const auto& d = sheet.Parse({kHeader, "d", c.row});
        ASSERT_EQ(d.size(), 1u);
        ASSERT_EQ(d[0].Lines().size(), 1u);
        const DialogueLineInfo& line = d[0].Lines()[0];
        EXPECT_EQ(line.ChoiceButtonsIds(), nullptr);
        EXPECT_EQ(line.Rewards(), nullptr);
        EXPECT_EQ(line.EmotionIndex(), c.emotion);
    }
}

TEST(DialogueSheet, AChoiceCellIsAJsonArrayWithEscapedCommas) {
    Sheet sheet;
    // Quotes are doubled inside the quoted cell, and each comma of the JSON is written as \, so
    // that it does not split the row. Two cells further on, the 1 is the emotion.
    const std::string escaped =
        R"(,mara,t,1,"[{""ActorName"":""rowan""\,""Text"":""yes""}\,{""ActorName"":""mara""\,""Text"":""no""}]",,1)";
    const auto& d = sheet.Parse({kHeader, "d", escaped, R"(,mara,t,1,"[]")"});
    ASSERT_EQ(d[0].Lines().size(), 2u);
    const auto* choices = d[0].Lines()[0].ChoiceButtonsIds();
    ASSERT_NE(choices, nullptr);
    ASSERT_EQ(choices->size(), 2u);
    EXPECT_EQ((*choices)[0].ActorName, "rowan");
    EXPECT_EQ((*choices)[0].Text, "yes");
    EXPECT_EQ((*choices)[1].Text, "no");
    // Mara is given no emotions in this fixture, yet the index is kept as 1: parsing does not
    // check it against the actor's list.
    EXPECT_EQ(d[0].Lines()[0].EmotionIndex(), 1);
    // an empty array asks for no choice
    EXPECT_EQ(d[0].Lines()[1].ChoiceButtonsIds(), nullptr);
}

TEST(DialogueSheet, ABrokenJsonCellIsLoggedAndLeftOutButTheLineStays) {
    Sheet sheet;
    LogCapture::ExpectError("Cannot read the Choises of dialogue sheet row 3, column 4");
    LogCapture::ExpectError("Cannot read the Rewards of dialogue sheet row 4, column 5");
    LogCapture::ExpectError("Cannot read the Rewards of dialogue sheet row 3, column 5");  // the cut-off rest
    // plain commas after a quote end the quoted cell early, so the JSON is cut
    const auto& d = sheet.Parse({kHeader, "d", R"(,mara,t,1,"[{""ActorName"":""rowan"",""Text"":""yes""}]")",
                                 R"(,mara,t2,1,,[{"Id":)"});
    ASSERT_EQ(d[0].Lines().size(), 2u);
    EXPECT_EQ(d[0].Lines()[0].ChoiceButtonsIds(), nullptr);
    EXPECT_EQ(d[0].Lines()[1].Rewards(), nullptr);
    EXPECT_EQ(d[0].Lines()[1].Text(), "[t2]");
}

TEST(DialogueSheet, RewardsAreItemsOfTheirProfilesAndUnknownOnesAreLeftOut) {
    Sheet sheet;
    LogCapture::ExpectError("Reward 'gold' of dialogue sheet row 3, column 5 names no item");
    LogCapture::ExpectError("Reward 'stone' of dialogue sheet row 3, column 5 has no whole-number amount");
    // Of four rewards, gold has no profile and stone's amount is "lots", so both drop out while
    // the wood on either side stays.
    const auto& d = sheet.Parse(
        {kHeader, "d",
         R"(,rowan,t,0,,"[{""Id"":""wood""\,""Amount"":""5""}\,{""Id"":""gold""\,""Amount"":""1""}\,{""Id"":""stone""\,""Amount"":""lots""}\,{""Id"":""wood""\,""Amount"":""2""}]")"});
    const auto* rewards = d[0].Lines()[0].Rewards();
    ASSERT_NE(rewards, nullptr);
    ASSERT_EQ(rewards->size(), 2u);
    EXPECT_EQ((*rewards)[0].ItemId(), "wood");
    EXPECT_EQ((*rewards)[0].Amount(), 5);
    EXPECT_EQ((*rewards)[1].Amount(), 2);
    // The two wood entries stay separate items of 5 and 2, each with its own unique id, instead of
    // merging into 7.
    EXPECT_NE((*rewards)[0].UniqId(), (*rewards)[1].UniqId());
}

TEST(DialogueSheet, SheetsWithoutDialogues) {
    const struct {
        const char* name;
        std::string text;
        bool logged;
    } cases[] = {
        {"empty", "", false},
        {"header only", std::string(kHeader) + "\r\n", false},
        {"header without a line break", kHeader, false},
        {"rows but no id", std::string(kHeader) + "\r\n,rowan,t,0\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.logged) {
            LogCapture::ExpectError("has a line before any dialogue id");
            LogCapture::ExpectError("has rows but no dialogue");
        }
        Sheet sheet;
        EXPECT_TRUE(ParseDialogueSheet(c.text, sheet.actors, Localize, &sheet.items).empty());
    }
}

TEST(DialogueSheet, ASheetSavedWithBareLineFeedsStillReads) {
    Sheet sheet;
    // The position is the last cell here, so a line-ending character left behind would spoil the
    // number.
    const auto& d = sheet.Parse({kHeader, "d", ",rowan,t1,0", ",mara,t2,1"}, "\n");
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].Lines().size(), 2u);
    EXPECT_EQ(d[0].Lines()[1].Text(), "[t2]");
    EXPECT_EQ(d[0].Lines()[1].ActorPos(), 1);  // no carriage return left in the last cell
}

TEST(DialogueSheet, ALineWithoutAPositionIsSkippedAndABadPositionShowsNoPortrait) {
    Sheet sheet;
    LogCapture::ExpectError("row 3, column 3 is missing");
    LogCapture::ExpectError("The position of dialogue sheet row 4, column 3 is not a whole number: 'left'");
    // Row 3 has only three cells, so column 3 does not exist and the whole line is dropped. Row 4
    // has the cell but no number in it, so the line stays with position -1 and becomes the first
    // one.
    const auto& d = sheet.Parse({kHeader, "d", ",rowan,t1", ",rowan,t2,left", ",mara,t3,1"});
    ASSERT_EQ(d[0].Lines().size(), 2u);
    EXPECT_EQ(d[0].Lines()[0].Text(), "[t2]");
    EXPECT_EQ(d[0].Lines()[0].ActorPos(), -1);
}
