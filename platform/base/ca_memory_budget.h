// Memory that several threads draw from one budget, such as render workers that each hold a
// page bitmap: a reservation waits while the others hold too much of it, so that together they
// never hold more than the budget. One alone is always let through, however large, so that a
// request larger than the whole budget still runs, by itself.
//
//   CA_MemoryBudget budget(CA_GetLimit(CA_Limit::RenderBudget));  // shared by the workers
//   ...
//   CA_MemoryBudget::Reservation held = budget.Reserve(bytes);    // in each, per page
//   // draw, encode and write the page; the bytes are given back when held goes
#pragma once
#pragma GCC visibility push(default)

#include <condition_variable>
#include <cstdint>
#include <mutex>

class CA_MemoryBudget {
public:
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
            other.budget_ = nullptr;
        }
        Reservation& operator=(Reservation&& other) noexcept;
        ~Reservation() { Release(); }
        // Gives the bytes back now.
        void Release();
        uint64_t Bytes() const { return budget_ ? bytes_ : 0; }

    private:
        friend class CA_MemoryBudget;
        Reservation(CA_MemoryBudget* budget, uint64_t bytes) : budget_(budget), bytes_(bytes) {}
        CA_MemoryBudget* budget_ = nullptr;
        uint64_t bytes_ = 0;
    };

    explicit CA_MemoryBudget(uint64_t bytes) : total_(bytes) {}
    CA_MemoryBudget(const CA_MemoryBudget&) = delete;
    CA_MemoryBudget& operator=(const CA_MemoryBudget&) = delete;

    // Waits until the bytes fit beside what the others hold, or nothing else is held, and
    // reserves them. A thread must give back what it holds before it reserves again: one that
    // waits while holding part of the budget could wait for itself.
    Reservation Reserve(uint64_t bytes);
    uint64_t Held() const;
    uint64_t Total() const { return total_; }

private:
    void Give(uint64_t bytes);

    const uint64_t total_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    uint64_t held_ = 0;
    int holders_ = 0;
};

#pragma GCC visibility pop
