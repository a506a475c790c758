/*
 * Checks permissions, network reachability, opening of web addresses and starting of programs
 * against conditions the tests set up themselves. These are a Prefs string, hand-made interface
 * records, a launcher that only records its arguments, and scratch files with chosen modes. The
 * last test starts a real program and waits for the file it makes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/platform/NetworkStatus.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Permissions.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Process.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

TEST(Permissions, GrantedUnlessTheSettingDeniesThem) {
    TestWorld world;
    const std::string notifications = "android.permission.POST_NOTIFICATIONS";
    struct Case {
        const char* setting;
        bool granted;
    };
    // The setting is a comma-separated list in which a space after the comma is allowed, and "*"
    // denies the permission without naming it.
    const Case cases[] = {
        {"", true},
        {"android.permission.WRITE_EXTERNAL_STORAGE", true},
        {"android.permission.WRITE_EXTERNAL_STORAGE, android.permission.POST_NOTIFICATIONS", false},
        {"*", false},
        {"android.permission.POST", true},  // whole names only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // The answer follows each new value within one world, so it cannot be cached from the
        // first request.
        Prefs::SetString(Permissions::kDeniedSetting, c.setting);
        EXPECT_EQ(Permissions::RequestPermission(notifications), c.granted);
    }
}

TEST(NetworkStatus, ALocalNetworkNeedsAnInterfaceOtherThanLoopbackThatIsUpWithAnAddress) {
    using R = NetworkReachability;
    // The flags go by position. Compared with eth, which counts as a link, lo differs only in the
    // third, noCarrier only in the second and linkLocalOnly only in the last, so each shows that
    // one flag is enough to reject an interface.
    NetworkInterfaceInfo lo{"lo", true, true, true, true};
    NetworkInterfaceInfo eth{"eth0", true, true, false, true};
    NetworkInterfaceInfo down{"eth1", false, false, false, true};
    NetworkInterfaceInfo noCarrier{"docker0", true, false, false, true};
    NetworkInterfaceInfo linkLocalOnly{"wlan0", true, true, false, false};
    struct Case {
        const char* name;
        std::vector<NetworkInterfaceInfo> interfaces;
        R expected;
    };
    const Case cases[] = {
        {"nothing", {}, R::NotReachable},
        {"loopback only", {lo}, R::NotReachable},
        {"down, no carrier, no address", {lo, down, noCarrier, linkLocalOnly}, R::NotReachable},
        {"an ethernet link", {lo, noCarrier, eth}, R::ReachableViaLocalAreaNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetworkStatus::FromInterfaces(c.interfaces), c.expected);
    }
    TestWorld world;
    // The override makes the answer independent of the network of the machine running the test.
    world.engine().GetSystem<NetworkStatus>().SetOverride(R::NotReachable);
    EXPECT_EQ(NetworkStatus::Current(), R::NotReachable);
}

TEST(OpenUrl, OnlyWebAddressesReachTheBrowserAsOneArgument) {
    TestWorld world;
    std::vector<std::vector<std::string>> launched;
    // Records the argument list in place of starting a browser; returning true reports a
    // successful start.
    world.engine().GetSystem<ProcessLauncher>().SetLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    struct Case {
        const char* url;
        bool opened;
    };
    // The characters & and ; are accepted, since the address travels as one argument and not as
    // shell text. An entry such as --help would be read by xdg-open as an option, so it must not
    // get that far.
    const Case cases[] = {
        {"https://example.com/privacy?lang=en&x=1", true},
        {"http://example.com/a;b", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.com/$(reboot) x", false},
        {"https://example.com/\nsecond", false},
        {"mailto:someone@example.com", false},
        {"", false},
    };
    LogCapture::ExpectError("Refused to open");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, so an accepted address must show exactly one launch and a refused
        // one none.
        launched.clear();
        EXPECT_EQ(OpenURL(c.url), c.opened);
        if (c.opened) {
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

TEST(ProcessLauncher, FindsProgramsOnlyInAbsolutePathFolders) {
    TestWorld world;
    const std::string bin = world.TempDir() + "/bin";
    ::mkdir(bin.c_str(), 0755);
    const std::string tool = bin + "/camp-tool";
    std::ofstream(tool) << "#!/bin/sh\n";
    ::chmod(tool.c_str(), 0755);
    // ofstream creates files without the execute bit, so this one is passed over, while the chmod
    // above makes camp-tool eligible.
    const std::string plain = bin + "/not-executable";
    std::ofstream(plain) << "text";
    EXPECT_EQ(ProcessLauncher::FindProgram("camp-tool", "/nonexistent:" + bin), tool);
    EXPECT_EQ(ProcessLauncher::FindProgram("not-executable", bin), "");
    // This search path holds one relative entry and two empty ones, which by Unix custom mean the
    // current folder.
    EXPECT_EQ(ProcessLauncher::FindProgram("camp-tool", "relative/bin::"), "");
    // An absolute path is returned without any search.
    EXPECT_EQ(ProcessLauncher::FindProgram(tool, ""), tool);
}

TEST(ProcessLauncher, StartsARealProgramWithoutAShell) {
    TestWorld world;
    const std::string marker = world.TempDir() + "/touched; echo shell";
    // /usr/bin/touch gets the whole text as one file name: no shell would leave it alone.
    ASSERT_TRUE(world.engine().GetSystem<ProcessLauncher>().Launch({"touch", marker}));
    // Launch does not wait for the program to finish, so the file is polled for up to 200 rounds
    // of 5 ms, about a second.
    for (int i = 0; i < 200 && !std::ifstream(marker); ++i) {
        world.Step();
        ::usleep(5000);
    }
    EXPECT_TRUE(std::ifstream(marker).good());
}
