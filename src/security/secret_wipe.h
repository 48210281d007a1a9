// Our own copies of passwords, keys and seeds are overwritten before their memory goes back.
#pragma once

#include <openssl/crypto.h>

#include <string>
#include <vector>

#include "platform/base/ca_string.h"

inline void WipeSecret(std::string& s) {
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
    s.clear();
}
inline void WipeSecret(CCA_String& s) {
    WipeSecret(s.str());
}
inline void WipeSecret(std::vector<uint8_t>& v) {
    if (!v.empty()) OPENSSL_cleanse(v.data(), v.size());
    v.clear();
}

// A string that is wiped when it goes out of scope.
class ScopedSecret {
public:
    ScopedSecret() = default;
    explicit ScopedSecret(CCA_String value) : value_(std::move(value)) {}
    ~ScopedSecret() { WipeSecret(value_); }
    ScopedSecret(const ScopedSecret&) = delete;
    ScopedSecret& operator=(const ScopedSecret&) = delete;
    ScopedSecret& operator=(CCA_String value) {
        WipeSecret(value_);
        value_ = std::move(value);
        return *this;
    }
    const CCA_String& get() const { return value_; }
    CCA_String& get() { return value_; }

private:
    CCA_String value_;
};
