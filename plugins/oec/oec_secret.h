// Bytes that hold a password or a key: wiped whenever they are replaced or go.
#pragma once

#include <openssl/crypto.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace oec {

class Secret {
public:
    Secret() = default;
    Secret(const void* data, size_t size) { Assign(data, size); }
    explicit Secret(size_t size) : bytes_(size) {}
    Secret(const Secret& other) : bytes_(other.bytes_) {}
    Secret& operator=(const Secret& other) {
        if (this != &other) Assign(other.data(), other.size());
        return *this;
    }
    // A move hands the bytes over without leaving a copy behind.
    Secret(Secret&& other) noexcept : bytes_(std::move(other.bytes_)) { other.bytes_.clear(); }
    Secret& operator=(Secret&& other) noexcept {
        if (this != &other) {
            Wipe();
            bytes_ = std::move(other.bytes_);
            other.bytes_.clear();
        }
        return *this;
    }
    ~Secret() { Wipe(); }

    void Assign(const void* data, size_t size) {
        Wipe();
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.assign(p, p + size);
    }
    void Wipe() {
        if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
        bytes_.clear();
    }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }

private:
    // Never grown in place: a reallocation would leave a copy behind unwiped.
    std::vector<uint8_t> bytes_;
};

}  // namespace oec
