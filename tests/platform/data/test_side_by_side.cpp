#include "platform/data/SideBySide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace orven;

namespace {

// Every task of every call runs exactly once, with several callers at once and with
// tasks that run tasks of their own.
TEST(SideBySide, EveryTaskRunsOnceFromManyCallersAndNested)
{
    constexpr int kCallers = 4, kCalls = 200, kTasks = 6, kInner = 3;
    std::vector<std::atomic<int>> runs(size_t(kCallers * kCalls * kTasks * kInner));
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            for (int call = 0; call < kCalls; ++call) {
                std::vector<std::function<void()>> tasks;
                for (int t = 0; t < kTasks; ++t)
                    tasks.push_back([&, c, call, t] {
                        std::vector<std::function<void()>> inner;
                        for (int i = 0; i < kInner; ++i)
                            inner.push_back([&, c, call, t, i] {
                                ++runs[size_t(((c * kCalls + call) * kTasks + t) * kInner + i)];
                            });
                        sideBySide(inner);
                    });
                sideBySide(tasks);
            }
        });
    for (std::thread& t : callers)
        t.join();
    int wrong = 0;
    for (const auto& r : runs)
        wrong += r.load() != 1;
    EXPECT_EQ(wrong, 0);
}

// A failing task does not cut the others short: the caller sees the failure only after
// all have ended.
TEST(SideBySide, FailureIsRethrownAfterEveryTaskEnded)
{
    std::atomic<int> ended {0};
    std::vector<std::function<void()>> tasks;
    for (int t = 0; t < 8; ++t)
        tasks.push_back([&, t] {
            if (t == 2)
                throw std::runtime_error("zadanie 2");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++ended;
        });
    try {
        sideBySide(tasks);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "zadanie 2");
    }
    EXPECT_EQ(ended.load(), 7);
}

} // namespace
