// Set-ups started ahead of the application run on a thread of their own, or are left to Qt.
#include "app/StartAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

} // namespace
