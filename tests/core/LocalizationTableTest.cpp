/*
 * Checks how the text of a localisation sheet becomes per-language maps of id to text, and a
 * separate map of comments. Small sheets are put together in memory and handed to Parse, and the
 * resulting table is read directly, with no manager or asset folder involved. The cases pin down
 * line ends, quoting, trimming, short rows and the order of the columns, which the language lookup
 * of the game rests on.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/LocalizationTable.h"

using engine::SystemLanguage;
using game::LocalizationFields;
using game::LocalizationTable;

namespace {

// Fifteen columns: a comment and the id, then thirteen languages.
constexpr const char* kHeader = "Comment,ID,English,Russian,Turkish,German,Italiano,French,Spanish,"
                                "Brazilian_Portuguese,Korean,Japanese,Vietnamese,Chinese,ChineseTr";

// id -> text of one language, sorted, for comparing whole tables at a glance.
using Texts = std::map<std::string, std::string>;

// Gives an empty map both for a language the table never met and for one without entries; CountOf
// is what tells the two apart.
Texts TextsOf(const LocalizationTable& table, SystemLanguage language) {
    const auto* texts = table.Find(language);
    return texts ? Texts(texts->texts.begin(), texts->texts.end()) : Texts{};
}

// -1 stands for a language with no entry in the table, whereas 0 means that ids are stored but
// their texts are empty.
int CountOf(const LocalizationTable& table, SystemLanguage language) {
    const auto* texts = table.Find(language);
    return texts ? texts->CountTexts() : -1;
}

// Puts the line end before each row and once more after the last. One row "a" becomes header, CR
// LF, "a", CR LF, and an empty row gives two line ends in succession.
std::string Sheet(std::initializer_list<const char*> rows, const char* lineEnd = "\r\n") {
    std::string text = kHeader;
    for (const char* row : rows) text += std::string(lineEnd) + row;
    return text + lineEnd;
}

} // namespace

// The rows fix some easily broken rules. CR LF separates rows where the sheet uses it, so a lone
// LF belongs to the cell; a sheet with only LF is split at those. The quotes around a cell go, but
// doubled quotes inside stay doubled. Ids are trimmed.
TEST(LocalizationTable, ParsesSmallSheets) {
    struct Case {
        const char* name;
        std::string text;
        Texts english;
        Texts russian;
        int englishCount;  // -1: the language never appears
    } cases[] = {
        {"CR LF rows", Sheet({"c1,text-id-a,Apple,Yabloko", "c2,text-id-b,Bread,Khleb"}),
         {{"text-id-a", "Apple"}, {"text-id-b", "Bread"}}, {{"text-id-a", "Yabloko"}, {"text-id-b", "Khleb"}}, 2},
        {"LF rows read the same", Sheet({"c1,text-id-a,Apple,Yabloko", "c2,text-id-b,Bread,Khleb"}, "\n"),
         {{"text-id-a", "Apple"}, {"text-id-b", "Bread"}}, {{"text-id-a", "Yabloko"}, {"text-id-b", "Khleb"}}, 2},
        {"no final line end", std::string(kHeader) + "\r\nc,text-id-a,Apple",
         {{"text-id-a", "Apple"}}, {}, 1},
        {"a lone LF stays inside a CR LF row", Sheet({"c,text-id-a,\"Two\nlines\",Dva"}),
         {{"text-id-a", "Two\nlines"}}, {{"text-id-a", "Dva"}}, 1},
        {"quoted cells keep commas and doubled quotes", Sheet({"c,text-id-a,\"Wood, stone\",\"Say \"\"hi\"\"\""}),
         {{"text-id-a", "Wood, stone"}}, {{"text-id-a", "Say \"\"hi\"\""}}, 1},
        {"backslash n becomes a line break", Sheet({"c,text-id-a,Hello\\nworld,Privet"}),
         {{"text-id-a", "Hello\nworld"}}, {{"text-id-a", "Privet"}}, 1},
        {"a row of two cells stores nothing", Sheet({"c,text-id-a"}), {}, {}, -1},
        {"a row ending after English leaves the rest without the id", Sheet({"c,text-id-a,Apple"}),
         {{"text-id-a", "Apple"}}, {}, 1},
        {"blanks and a trailing CR around the id go", Sheet({"c,  text-id-a \r,Apple"}, "\n"),
         {{"text-id-a", "Apple"}}, {}, 1},
        {"rows without an id are skipped", Sheet({"c,   ,Apple", "only-one-cell", ""}), {}, {}, -1},
        {"the later of two rows wins and both count", Sheet({"c,text-id-a,Old,Staryi", "c,text-id-a,New,,"}),
         {{"text-id-a", "New"}}, {{"text-id-a", ""}}, 2},
        {"empty texts are stored but not counted", Sheet({"c,text-id-a,,Yabloko"}),
         {{"text-id-a", ""}}, {{"text-id-a", "Yabloko"}}, 0},
        {"the header is never a row", std::string("x,text-id-header,Header\r\n"), {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalizationTable table = LocalizationTable::Parse(c.text);
        EXPECT_EQ(TextsOf(table, SystemLanguage::English), c.english);
        EXPECT_EQ(TextsOf(table, SystemLanguage::Russian), c.russian);
        // Counts rows, not ids: the case with an old and a new text for one id stores a single
        // entry and still counts 2.
        EXPECT_EQ(CountOf(table, SystemLanguage::English), c.englishCount);
    }
}

TEST(LocalizationTable, FillsEveryLanguageColumnInOrderFirstMet) {
    // Sixteen cells, one more than there are columns, so the last has no language to go to.
    const std::string row = "c,text-id-a,en,ru,tr,de,it,fr,es,pt,ko,ja,vi,zh,zh-tw,extra";
    LocalizationTable table = LocalizationTable::Parse(Sheet({row.c_str()}));
    const std::pair<SystemLanguage, const char*> expected[] = {
        {SystemLanguage::English, "en"},    {SystemLanguage::Russian, "ru"},
        {SystemLanguage::Turkish, "tr"},    {SystemLanguage::German, "de"},
        {SystemLanguage::Italian, "it"},    {SystemLanguage::French, "fr"},
        {SystemLanguage::Spanish, "es"},    {SystemLanguage::Portuguese, "pt"},
        {SystemLanguage::Korean, "ko"},     {SystemLanguage::Japanese, "ja"},
        {SystemLanguage::Vietnamese, "vi"}, {SystemLanguage::ChineseSimplified, "zh"},
        {SystemLanguage::ChineseTraditional, "zh-tw"},
    };
    // Stops the test on a mismatch, because the loop indexes both lists by the same position.
    ASSERT_EQ(table.languages.size(), std::size(expected)) << "a column past the last language is ignored";
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.languages[i].first, expected[i].first) << i;
        EXPECT_EQ(table.languages[i].second.texts.at("text-id-a"), expected[i].second) << i;
        // The comment and id columns come first, so language i sits in column i + 2: English, i =
        // 0, in column 2 and traditional Chinese, i = 12, in column 14.
        const auto column = static_cast<LocalizationFields>(i + 2);
        EXPECT_EQ(game::LanguageOfColumn(column), expected[i].first) << i;
        EXPECT_EQ(game::ColumnOfLanguage(expected[i].first), column) << i;
    }
    // Columns that hold no language answer English, as do languages that have no column below. An
    // English answer alone therefore does not prove that a match was found.
    EXPECT_EQ(game::LanguageOfColumn(LocalizationFields::Comment), SystemLanguage::English);
    EXPECT_EQ(game::LanguageOfColumn(LocalizationFields::Count), SystemLanguage::English);
    EXPECT_EQ(game::ColumnOfLanguage(SystemLanguage::Polish), LocalizationFields::English);
    EXPECT_EQ(game::ColumnOfLanguage(SystemLanguage::Unknown), LocalizationFields::English);
}

TEST(LocalizationTable, CommentsAreKeyedByTheRawIdText) {
    LocalizationTable table = LocalizationTable::Parse(
        Sheet({"Shown on the hint,  text-id-a ,Apple", "\"quoted, comment\",text-id-b,Bread", "lonely"}));
    // The key keeps the blanks around the id, while the texts are stored under the trimmed one. A
    // comment is found only by the id exactly as written in the sheet.
    EXPECT_EQ(table.comments.at("  text-id-a "), "Shown on the hint");
    // The comment split knows nothing of quotes.
    EXPECT_EQ(table.comments.at(" comment\""), "\"quoted");
    // A row with a single cell has no id to file the comment under.
    EXPECT_EQ(table.comments.count("lonely"), 0u);
    EXPECT_EQ(table.comments.size(), 2u);
}
