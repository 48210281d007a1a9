/*
 * A counting gate behind one mutex: Reserve sleeps on freed_ until its bytes fit or no reservation
 * is left, and Give, reached through a reservation's Release, takes them off and wakes the
 * waiters.
 */
#include "platform/base/ca_memory_budget.h"

CA_MemoryBudget::Reservation& CA_MemoryBudget::Reservation::operator=(
    Reservation&& other) noexcept {
    if (this != &other) {
        Release();
        budget_ = other.budget_;
        bytes_ = other.bytes_;
        other.budget_ = nullptr;
    }
    return *this;
}

void CA_MemoryBudget::Reservation::Release() {
    if (budget_) budget_->Give(bytes_);
    budget_ = nullptr;
}

CA_MemoryBudget::Reservation CA_MemoryBudget::Reserve(uint64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A lone oversized holder leaves held_ above total_, so that is tested before total_ - held_,
    // which would wrap.
    freed_.wait(lock,
                [&] { return holders_ == 0 || (held_ <= total_ && bytes <= total_ - held_); });
    held_ += bytes;
    ++holders_;
    return Reservation(this, bytes);
}

uint64_t CA_MemoryBudget::Held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

void CA_MemoryBudget::Give(uint64_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ -= bytes;
        --holders_;
    }
    freed_.notify_all();
}
