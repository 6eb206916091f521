// Set-ups started ahead of the application run on a thread of their own, or are left to Qt;
// the bus is only asked for where a platform's accessibility bridge will ask for it.
#include "app/StartAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(StartAhead, work_runs_once_on_a_thread_of_its_own_and_no_work_is_ready_at_once) {
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    const std::shared_future<void> done = Tarvo::startAhead([&] {
        ranOn = std::this_thread::get_id();
        ++runs;
    });
    done.wait();
    EXPECT_EQ(runs, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());

    const std::shared_future<void> none = Tarvo::startAhead(nullptr);
    EXPECT_EQ(none.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

TEST(StartAhead, the_bus_is_asked_for_only_where_the_platform_has_an_accessibility_bridge) {
    struct Case {
        std::vector<std::string> args;
        const char* env;
        bool bridge;
    };
    const std::vector<Case> cases = {
        {{}, nullptr, true}, // the default: a desktop
        {{}, "", true},
        {{}, "xcb", true},
        {{}, "xcb:nograb", true},
        {{}, "wayland", true},
        {{}, "wayland-egl;xcb", true},
        {{}, "offscreen", false},
        {{}, "minimal", false},
        {{}, "offscreen;xcb", false},               // the first choice is taken
        {{"-platform", "offscreen"}, "xcb", false}, // the command line wins
        {{"--platform", "xcb"}, "offscreen", true},
        {{"-platform"}, "offscreen", false}, // no name after it: the environment's
        {{"-style", "fusion"}, nullptr, true},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        std::string program = "tarvo-q9x";
        argv.push_back(program.data());
        std::vector<std::string> args = c.args;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string shown =
            std::string(c.env ? c.env : "(unset)") + " " + (c.args.empty() ? std::string() : c.args.front());
        SCOPED_TRACE(shown);
        EXPECT_EQ(Tarvo::platformHasBridge(static_cast<int>(argv.size()) - 1, argv.data(), c.env), c.bridge);
    }
}

} // namespace
