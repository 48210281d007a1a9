// The host's secret-key session around one operation: begun when there is a provider, ended
// on every way out.
#pragma once

#include "platform/host/secret_key_provider.h"

class SecretSession {
public:
    explicit SecretSession(SecretKeyProvider* provider) : provider_(provider) {}
    // False when the provider refused the session; true without a provider.
    bool Begin() {
        if (!provider_) return true;
        began_ = provider_->BeginSecretSession();
        return began_;
    }
    ~SecretSession() {
        if (began_) provider_->EndSecretSession();
    }
    SecretSession(const SecretSession&) = delete;
    SecretSession& operator=(const SecretSession&) = delete;

private:
    SecretKeyProvider* provider_;
    bool began_ = false;
};
