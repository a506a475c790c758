// The main of every test executable: registers the classes templates may name, and checks the
// log after each test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LogCapture.h"
#include "engine/reflect/RegisterEngineComponents.h"
#ifdef BRAMBLEHOLT_TEST_WITH_GAME
#include "app/compose/RegisterGameComponents.h"
#endif

namespace {

class LogCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { testsupport::LogCapture::BeginTest(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (auto& line : testsupport::LogCapture::EndTest()) {
            ADD_FAILURE() << "Unexpected error logged: " << line;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Every test runs on a device of no particular language (the game then starts in English)
    // unless it pretends another: what a test reads must not depend on the machine's locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    engine::RegisterEngineComponents(engine::ClassRegistry::Global());
#ifdef BRAMBLEHOLT_TEST_WITH_GAME
    game::RegisterGameComponents(engine::ClassRegistry::Global());
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new LogCheck);
    return RUN_ALL_TESTS();
}
