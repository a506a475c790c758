/*
 * Pins down how an event delivers values: in which order, to whom, and what happens when an owner,
 * a token or the event itself goes away, even in the middle of a raise. Handlers come in two
 * kinds. An owner with a method is added and removed by that pair, and ends with its owner; a
 * lambda lives as long as the token that Subscribe returns, so the tests keep those tokens in
 * variables. Listeners write to the fixture's one shared list, which makes the order between them
 * visible.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/rx/Event.h"

using engine::Component;
using engine::Disposable;
using engine::Event;
using testsupport::TestWorld;

namespace {

// A plain model, not a scene object: it owns events and is listened to by components.
struct Wallet : engine::Trackable {
    int coins = 0;
    Event<int> OnCoinsChanged;
    // Handlers get the new total, not the amount: adding 1 and then 2 sends 3 the second time.
    // Invoke must stay the last step, because a handler may destroy the wallet during it and any
    // member touched afterwards would be freed memory.
    void Add(int amount) {
        coins += amount;
        OnCoinsChanged.Invoke(coins);
    }
};

// Records what it heard as "label:value".
struct Listener : Component {
    // Borrowed from the fixture and null until MakeListener sets it, which has to happen before
    // the first event arrives.
    std::vector<std::string>* heard = nullptr;
    std::string label;
    bool throws = false;
    void OnCoins(int v) {
        heard->push_back(label + ":" + std::to_string(v));
        // Throws only after recording, so a failing handler still shows up in the list.
        if (throws) throw std::runtime_error("bad handler");
    }
    // A second method on the same owner, so that tests can tell removal by method from removal by
    // owner.
    void OnOther(int v) { heard->push_back(label + "-other:" + std::to_string(v)); }
};

// A plain class that listens too (owners need not be components).
struct Presenter : engine::Trackable {
    std::vector<std::string>* heard = nullptr;
    void OnCoins(int v) { heard->push_back("presenter:" + std::to_string(v)); }
};

struct EventFixture : ::testing::Test {
    TestWorld world;
    std::vector<std::string> heard;
    // The world owns the listener; the reference is good until its object is destroyed. The label
    // also becomes the object's name, which the logging test finds in the error text.
    Listener& MakeListener(const std::string& label) {
        auto& l = world.CreateWith<Listener>(label);
        l.heard = &heard;
        l.label = label;
        return l;
    }
};

} // namespace

TEST_F(EventFixture, RaisingWithoutHandlersDoesNothingAndOrderIsKept) {
    Wallet wallet;
    // Nobody listens yet, but the total still rises to 1, which is why the next call reports 3.
    wallet.Add(1);
    auto& a = MakeListener("a");
    auto& b = MakeListener("b");
    // b was created after a but is added first, so the expected order can only come from the order
    // of adding.
    wallet.OnCoinsChanged.Add(&b, &Listener::OnCoins);
    wallet.OnCoinsChanged.Add(&a, &Listener::OnCoins);
    wallet.OnCoinsChanged.Add(&a, &Listener::OnOther);
    wallet.Add(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"b:3", "a:3", "a-other:3"}));
}

TEST_F(EventFixture, DelegatesCompareByOwnerAndMethod) {
    struct Case {
        const char* name;
        // Edits a fresh event, given listeners a and b, before the value 7 is raised once.
        std::function<void(Event<int>&, Listener&, Listener&)> edit;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"remove then add leaves one",
         [](Event<int>& e, Listener& a, Listener&) {
             e.Add(&a, &Listener::OnCoins);
             e.Remove(&a, &Listener::OnCoins);
             e.Add(&a, &Listener::OnCoins);
             e.Remove(&a, &Listener::OnCoins);
             e.Add(&a, &Listener::OnCoins);
         },
         {"a:7"}},
        {"adding twice runs twice",
         [](Event<int>& e, Listener& a, Listener&) {
             e.Add(&a, &Listener::OnCoins);
             // The same pair is stored twice rather than merged, so one raise calls it twice.
             e.Add(&a, &Listener::OnCoins);
         },
         {"a:7", "a:7"}},
        {"remove names the owner",
         [](Event<int>& e, Listener& a, Listener& b) {
             e.Add(&a, &Listener::OnCoins);
             e.Add(&b, &Listener::OnCoins);
             e.Remove(&a, &Listener::OnCoins);
         },
         {"b:7"}},
        {"remove names the method",
         [](Event<int>& e, Listener& a, Listener&) {
             e.Add(&a, &Listener::OnCoins);
             e.Add(&a, &Listener::OnOther);
             e.Remove(&a, &Listener::OnOther);
         },
         {"a:7"}},
        {"removing what is not there changes nothing",
         [](Event<int>& e, Listener& a, Listener& b) {
             e.Add(&a, &Listener::OnCoins);
             // Same method but another owner: no match, so Remove returns false and a stays.
             EXPECT_FALSE(e.Remove(&b, &Listener::OnCoins));
         },
         {"a:7"}},
    };
    auto& a = MakeListener("a");
    auto& b = MakeListener("b");
    for (const auto& c : cases) {
        // The listeners and their list are shared by the cases, so what the last case left must go
        // first.
        heard.clear();
        Event<int> e;
        c.edit(e, a, b);
        e.Invoke(7);
        EXPECT_EQ(heard, c.expected) << c.name;
    }
}

TEST_F(EventFixture, DeadOwnersAreSkippedAndPruned) {
    Wallet wallet;
    auto& gone = MakeListener("gone");
    auto& stays = MakeListener("stays");
    wallet.OnCoinsChanged.Add(&gone, &Listener::OnCoins);
    wallet.OnCoinsChanged.Add(&stays, &Listener::OnCoins);
    // An owner that is no component: being Trackable is enough for the event to notice its end.
    auto presenter = std::make_unique<Presenter>();
    presenter->heard = &heard;
    wallet.OnCoinsChanged.Add(presenter.get(), &Presenter::OnCoins);
    EXPECT_EQ(wallet.OnCoinsChanged.HandlerCount(), 3u);

    world.scene().Destroy(gone.gameObject());
    // Destruction is carried out by the step, so the listener is really gone before the raise.
    world.Step();
    presenter.reset();
    wallet.Add(5);
    EXPECT_EQ(heard, (std::vector<std::string>{"stays:5"}));
    // After the raise the two dead entries have left the list as well, down from 3 handlers to 1.
    EXPECT_EQ(wallet.OnCoinsChanged.HandlerCount(), 1u);
}

TEST_F(EventFixture, CopyingAModelCopiesItsHandlers) {
    Wallet original;
    auto& a = MakeListener("a");
    original.OnCoinsChanged.Add(&a, &Listener::OnCoins);
    Disposable token = original.OnCoinsChanged.Subscribe([&](int v) { heard.push_back("lambda:" + std::to_string(v)); });

    // The copy has its own total and its own list holding both handlers, so adding to it leaves
    // the original's coins at 0.
    Wallet copy = original;
    copy.Add(10);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:10", "lambda:10"}));

    // Composition: one list hooked onto another.
    heard.clear();
    Event<int> combined;
    auto& b = MakeListener("b");
    combined.Add(&b, &Listener::OnCoins);
    // Appends the original's handlers after b: first a, then the lambda, which is ended before the
    // raise.
    combined.AddAll(original.OnCoinsChanged);
    token.Dispose();  // ends the lambda in every copy
    combined.Invoke(1);
    copy.Add(1);
    // The last entry is a:11 because the copy already held 10 from its first Add.
    EXPECT_EQ(heard, (std::vector<std::string>{"b:1", "a:1", "a:11"}));
}

TEST_F(EventFixture, LambdasEndWithTheirToken) {
    Event<int> e;
    int calls = 0;
    {
        Disposable scoped = e.Subscribe([&](int) { ++calls; });
        e.Invoke(1);
    }
    e.Invoke(2);
    EXPECT_EQ(calls, 1) << "a token that goes out of scope ends its subscription";

    // Held by pointer so that the event can be destroyed before its token.
    auto owned = std::make_unique<Event<int>>();
    Disposable outlives = owned->Subscribe([&](int) { ++calls; });
    owned.reset();
    outlives.Dispose();  // the event is gone: disposing is harmless
    EXPECT_TRUE(outlives.IsDisposed());
}

TEST_F(EventFixture, AThrowingHandlerIsLoggedAndTheOthersRun) {
    Event<int> e;
    auto& bad = MakeListener("Faulty");
    bad.throws = true;
    auto& good = MakeListener("good");
    e.Add(&bad, &Listener::OnCoins);
    // Placed between the two listeners, so the good one is reached only if the raise survives two
    // failures of different kinds.
    Disposable t = e.Subscribe([](int) { throw std::runtime_error("lambda failed"); });
    e.Add(&good, &Listener::OnCoins);
    testsupport::LogCapture::ExpectError("bad handler");
    testsupport::LogCapture::ExpectError("lambda failed");
    e.Invoke(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"Faulty:4", "good:4"}));
    // For a component's handler the log names its object in front of the exception text.
    EXPECT_TRUE(testsupport::LogCapture::Contains(engine::LogLevel::Error, "'Faulty': bad handler"));
}

TEST_F(EventFixture, ChangesDuringARaise) {
    Event<int> e;
    auto& a = MakeListener("a");
    auto& b = MakeListener("b");
    // Lives outside the handler, since a token local to it would end the new subscription as soon
    // as the handler returned.
    Disposable later;
    // The first handler removes the second and adds a third: the second is skipped, the third
    // waits for the next raise.
    Disposable first = e.Subscribe([&](int v) {
        heard.push_back("first:" + std::to_string(v));
        e.Remove(&a, &Listener::OnCoins);
        later = e.Subscribe([&](int w) { heard.push_back("later:" + std::to_string(w)); });
    });
    e.Add(&a, &Listener::OnCoins);
    e.Add(&b, &Listener::OnCoins);
    e.Invoke(1);
    // Without this the next raise would run the first handler again and subscribe once more.
    first.Dispose();
    e.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:1", "b:1", "b:2", "later:2"}));
}

TEST_F(EventFixture, AModelDestroyedByItsOwnHandlerStopsTheRaise) {
    auto wallet = std::make_unique<Wallet>();
    int after = 0;
    // Destroys the event while it is still going through its handlers. The raise has to notice
    // this and stop, so the second lambda is not called.
    Disposable killer = wallet->OnCoinsChanged.Subscribe([&](int) { wallet.reset(); });
    Disposable other = wallet->OnCoinsChanged.Subscribe([&](int) { ++after; });
    wallet->Add(1);  // ASan proves nothing touches the freed list
    EXPECT_EQ(wallet, nullptr);
    EXPECT_EQ(after, 0);
}
