/*
 * Checks how one action parameter derives a new text value from the current one, and that the
 * parameters of an order pass through their save record with values, types and order intact.
 */
#include <gtest/gtest.h>

#include "data/orders/ActionParameter.h"

using namespace game;

// Increment sums when the current text is a number and appends to it when it is not, so 1 on 2
// gives 3 but 1 on abc gives abc1; Set ignores the current text.
TEST(ActionParameter, NewValueFromTheCurrentOne) {
    struct Case {
        ActionParameterType type;
        const char* value;
        const char* current;
        const char* expected;
    };
    const Case cases[] = {
        {ActionParameterType::Increment, "1", "", "1"},     // a parameter that does not exist yet
        {ActionParameterType::Increment, "1", "2", "3"},
        {ActionParameterType::Increment, "1", "abc", "abc1"},
        {ActionParameterType::Increment, "x", "2", "2"},     // a value that is not a number adds 0
        {ActionParameterType::Increment, "-5", "3", "-2"},
        {ActionParameterType::Increment, "1", "2147483647", "2147483647"},   // no wrap to the other sign
        {ActionParameterType::Set, "done", "3", "done"},
        {ActionParameterType::Set, "done", "", "done"},
    };
    for (const Case& c : cases) {
        ActionParameter p("flag", c.value, c.type);
        EXPECT_EQ(p.ProcessingValue(c.current), c.expected) << "value " << c.value << " on " << c.current;
    }
}

TEST(ActionParameter, SetRoundTripsThroughItsRecordInOrder) {
    ActionParameters set;
    // The second parameter names no type, and its record below holds 0, while Increment is written
    // as 1.
    set.SetupForComplete({ActionParameter("a", "1", ActionParameterType::Increment), ActionParameter("b", "x")});
    const ServerPlayerActionParameters record = set.Serialize();
    ASSERT_EQ(record.ForCompleteOrder.size(), 2u);
    EXPECT_EQ(record.ForCompleteOrder[0], (ServerPlayerActionParameter{"a", "1", 1}));
    EXPECT_EQ(record.ForCompleteOrder[1], (ServerPlayerActionParameter{"b", "x", 0}));

    ActionParameters read;
    read.Deserialize(record, SerializerParams{});
    // Comparing records rather than objects covers names, values, types and order in one step.
    EXPECT_EQ(read.Serialize(), record);

    // Setup renames and revalues but keeps the type.
    ActionParameter p("a", "1", ActionParameterType::Increment);
    p.Setup("b", "2");
    EXPECT_EQ(p.Serialize(), (ServerPlayerActionParameter{"b", "2", 1}));
}
