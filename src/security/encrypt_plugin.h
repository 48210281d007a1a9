// Content encryptors: how the document protector and protected segments encrypt and decrypt
// byte buffers, through the process's crypto plug-in or as plain Base64.
//
// Buffers: in is a byte pointer with a 64-bit length; out is the address of a buffer pointer
// that receives a new buffer from CA_AllocMemory (an existing *out is freed first), owned by
// the caller. Encrypt and Decrypt return 0 without touching out when in is null or its length
// is 0; otherwise 1 for success and 0 for failure, with *out null after a failure.
#pragma once

#include <cstdint>

#include "platform/base/ca_string.h"

class CRF_OECPlugin;

class IEncryptPlugin {
public:
    virtual ~IEncryptPlugin() = default;
    virtual void Init() = 0;
    virtual void SetPassword(const CCA_String& password) = 0;
    virtual int Reserved1() = 0;
    virtual int Encrypt(const uint8_t* in, int64_t in_length, uint8_t** out,
                        int64_t* out_length) = 0;
    // The seed of the last encryption (two-call rule); -1 when there is none to ask.
    virtual int GetDecryptSeed(uint8_t* out, uint32_t* length) = 0;
    virtual int GetDecryptSeedLength() = 0;
    // The seed (Base64 text) the next Decrypt opens.
    virtual void SetSeed(const char* seed, const int* length) = 0;
    virtual int Decrypt(const uint8_t* in, int64_t in_length, uint8_t** out,
                        int64_t* out_length) = 0;
    virtual CCA_String GetName() = 0;
    virtual CCA_String GetProviderName() = 0;
    virtual void Release() = 0;
    virtual int Reserved2() = 0;
};

// Through the crypto plug-in, with a content-encryption handle of its own. Without a plug-in
// or a handle every operation fails: nothing is ever passed through unencrypted.
class OecEncryptPlugin : public IEncryptPlugin {
public:
    OecEncryptPlugin() = default;
    ~OecEncryptPlugin() override;
    OecEncryptPlugin(const OecEncryptPlugin&) = delete;
    OecEncryptPlugin& operator=(const OecEncryptPlugin&) = delete;

    void Init() override;
    void SetPassword(const CCA_String& password) override;
    int Reserved1() override { return 0; }
    int Encrypt(const uint8_t* in, int64_t in_length, uint8_t** out, int64_t* out_length) override;
    int GetDecryptSeed(uint8_t* out, uint32_t* length) override;
    int GetDecryptSeedLength() override;
    void SetSeed(const char* seed, const int* length) override;
    int Decrypt(const uint8_t* in, int64_t in_length, uint8_t** out, int64_t* out_length) override;
    CCA_String GetName() override;
    CCA_String GetProviderName() override;
    void Release() override;
    int Reserved2() override { return 1; }

    void SetPlugin(CRF_OECPlugin* plugin) { plugin_ = plugin; }

private:
    CCA_String reserved_;
    CRF_OECPlugin* plugin_ = nullptr;  // not owned
    CCA_String seed_;                  // Base64 text
    uint64_t handle_ = 0;
};

// Base64 only (the segment encryption type "BASE64"): no secret is involved.
class Base64EncryptPlugin : public IEncryptPlugin {
public:
    void Init() override {}
    void SetPassword(const CCA_String&) override {}
    int Reserved1() override { return 0; }
    // The padded Base64 text, without a terminating zero.
    int Encrypt(const uint8_t* in, int64_t in_length, uint8_t** out, int64_t* out_length) override;
    int GetDecryptSeed(uint8_t*, uint32_t*) override { return 0; }
    int GetDecryptSeedLength() override { return 0; }
    void SetSeed(const char*, const int*) override {}
    // White space is skipped and any other character outside the alphabet refuses the text.
    // The buffer ends with a zero after the decoded bytes; *out_length counts only the bytes.
    int Decrypt(const uint8_t* in, int64_t in_length, uint8_t** out, int64_t* out_length) override;
    CCA_String GetName() override { return "Tolvar"; }
    CCA_String GetProviderName() override { return "Tolvar"; }
    void Release() override {}
    int Reserved2() override { return 0; }
};
