/*
 * Checks MD5 and SHA-256 hex digests against known values, then the form, uniqueness and
 * repeatability of generated version 4 UUIDs and what IsUuid accepts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/text/Hash.h"
#include "engine/text/Uuid.h"

using namespace engine;

namespace {

TEST(Hash, KnownVectors) {
    struct Case {
        std::string actual;
        const char* expected;
    } cases[] = {
        {Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e"},
        {Md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6"},
        {Md5Hex("\xc3\xa9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f"},  // "é" as UTF-8 bytes
        {Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);

    // Bytes, zeros included, hash the same as the equal text.
    std::vector<uint8_t> bytes = {'a', 0, 'b'};
    // The length is given because a plain C string would end at the zero byte, leaving only "a".
    EXPECT_EQ(Md5Hex(std::span<const uint8_t>(bytes)), Md5Hex(std::string_view("a\0b", 3)));
    EXPECT_EQ(Sha256Hex(std::span<const uint8_t>(bytes)), Sha256Hex(std::string_view("a\0b", 3)));
}

TEST(Uuid, VersionFourTextFromTheGivenGenerator) {
    // A fixed seed makes every run produce the same ids.
    Random random(7);
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string id = NewUuidV4(random);
        ASSERT_TRUE(IsUuid(id)) << id;
        // Index 14 holds the version digit and index 19 the variant, which must be 8, 9, a or b.
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
    Random a(42), b(42);
    // Equal seeds must give equal ids, so the generator passed in has to be the only source of
    // randomness.
    EXPECT_EQ(NewUuidV4(a), NewUuidV4(b));

    // In turn: empty, one digit short, a dash missing though the length is still 36, and a letter
    // outside hex.
    for (const char* bad : {"", "123e4567-e89b-12d3-a456-42661417400", "123e4567e89b-12d3-a456-4266141740000",
                            "123e4567-e89b-12d3-a456-42661417400g"}) {
        EXPECT_FALSE(IsUuid(bad)) << bad;
    }
    // Upper case is accepted on reading, although generated ids are lower case.
    EXPECT_TRUE(IsUuid("123E4567-E89B-12D3-A456-426614174000"));
}

} // namespace
