/*
 * Exercises a byte budget shared between threads: a reservation that does not fit blocks until
 * others are released, and the held total follows each release, move and scope exit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/base/ca_memory_budget.h"

namespace {

using namespace std::chrono_literals;

TEST(MemoryBudget, AReservationWaitsUntilTheOthersLeaveRoomForIt) {
    CA_MemoryBudget budget(100);
    CA_MemoryBudget::Reservation first = budget.Reserve(60);
    std::atomic<bool> second_held{false};
    std::thread other([&] {
        CA_MemoryBudget::Reservation second = budget.Reserve(50);  // 110 > 100: waits
        second_held = true;
        EXPECT_EQ(budget.Held(), 50u);
    });
    // Time for the other thread to reach its wait; if it starts later still, the checks below hold
    // anyway.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(second_held);
    EXPECT_EQ(budget.Held(), 60u);
    // Must come before the join, as the other thread cannot finish while these 60 are held.
    first.Release();
    other.join();
    EXPECT_TRUE(second_held);
    EXPECT_EQ(budget.Held(), 0u);
}

TEST(MemoryBudget, OneAloneIsLetThroughHoweverLargeAndReservationsThatFitShareIt) {
    CA_MemoryBudget budget(100);
    {
        CA_MemoryBudget::Reservation huge = budget.Reserve(1000);
        EXPECT_EQ(huge.Bytes(), 1000u);
        EXPECT_EQ(budget.Held(), 1000u);
    }
    CA_MemoryBudget::Reservation a = budget.Reserve(40);
    CA_MemoryBudget::Reservation b = budget.Reserve(60);  // fits exactly beside a
    EXPECT_EQ(budget.Held(), 100u);
    CA_MemoryBudget::Reservation moved = std::move(a);
    // The moved-from reservation owns nothing, so its destructor cannot give the 40 back again.
    EXPECT_EQ(a.Bytes(), 0u);
    moved.Release();
    moved.Release();  // twice gives back once
    EXPECT_EQ(budget.Held(), 60u);
}

}  // namespace
