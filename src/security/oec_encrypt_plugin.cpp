/*
 * Encrypts and decrypts byte buffers either through a crypto plug-in or as plain Base64 text. The
 * plug-in class needs SetPlugin, then Init for the handle that its other plug-in calls share;
 * Decrypt also needs the seed given to SetSeed, which it passes to the handle before the content.
 * The Base64 class keeps no state and needs no such order. Both drop the caller's old buffer with
 * ClearOut and deliver the new one through GiveOut.
 */
#include <cstring>
#include <vector>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_stream.h"
#include "src/security/crf_oec_plugin.h"
#include "src/security/encrypt_plugin.h"

namespace {

// Hands bytes to the caller in a buffer of the base allocator.
bool GiveOut(const std::vector<uint8_t>& bytes, uint8_t** out, int64_t* out_length) {
    // An empty result still gets one byte, so success gives a non-null buffer with length 0 and
    // does not depend on what a zero-size allocation returns.
    auto* buffer = static_cast<uint8_t*>(CA_AllocMemory(bytes.empty() ? 1 : bytes.size()));
    if (!buffer) return false;
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    *out = buffer;
    *out_length = static_cast<int64_t>(bytes.size());
    return true;
}

// On entry *out must be null or a buffer of the base allocator, since anything else would be freed
// here. Later failures can then simply return, as *out is already null.
void ClearOut(uint8_t** out, int64_t* out_length) {
    if (*out) CA_FreeMemory(*out);
    *out = nullptr;
    if (out_length) *out_length = 0;
}

}  // namespace

OecEncryptPlugin::~OecEncryptPlugin() {
    Release();
}

void OecEncryptPlugin::Init() {
    // A second call keeps the existing handle, along with whatever was set on it.
    if (!plugin_ || handle_) return;
    OEC_HANDLE handle = 0;
    const int r = plugin_->Crypto_Init(OEC_ALG_PASSWORD, &handle);
    // The password request is the expected answer of a content-encryption handle.
    if (r != OEC_OK && r != OEC_NEED_PASSWORD) {
        CA_LogError("OecEncryptPlugin::Init: the crypto plug-in made no handle (%d)", r);
        // The handle stays 0, which the other methods take as the sign to fail or do nothing.
        return;
    }
    handle_ = handle;
}

// Goes to the current handle and is not kept here, so it has to follow Init and be repeated after
// a Release. A refusal shows only in the log.
void OecEncryptPlugin::SetPassword(const CCA_String& password) {
    if (!plugin_ || !handle_) return;
    const int r = plugin_->Encrypt_PutUserPwd(handle_, password.c_str(),
                                              static_cast<uint32_t>(password.size()));
    if (r != 0) CA_LogError("OecEncryptPlugin::SetPassword: the plug-in refused it (%d)", r);
}

int OecEncryptPlugin::Encrypt(const uint8_t* in, int64_t in_length, uint8_t** out,
                              int64_t* out_length) {
    if (!in || in_length == 0) return 0;
    if (!out || !out_length) return 0;
    // The old buffer is freed before the input is read, so in must not point into it.
    ClearOut(out, out_length);
    if (!plugin_ || !handle_) {
        CA_LogError("OecEncryptPlugin::Encrypt: no crypto plug-in or handle");
        return 0;
    }
    // Refused before the length is narrowed to 32 bits for the plug-in. This comes after ClearOut,
    // so a negative length leaves *out null.
    if (in_length < 0 || static_cast<uint64_t>(in_length) > OEC_MAX_OUTPUT) return 0;
    std::vector<uint8_t> bytes;
    const int r = OFD_FetchTwoCall(
        [&](uint8_t* buffer, uint32_t* length) {
            return plugin_->Encrypt_Data(handle_, in, static_cast<uint32_t>(in_length), buffer,
                                         length);
        },
        bytes);
    if (r != 0) {
        CA_LogError("OecEncryptPlugin::Encrypt: the plug-in failed (%d)", r);
        return 0;
    }
    return GiveOut(bytes, out, out_length) ? 1 : 0;
}

int OecEncryptPlugin::Decrypt(const uint8_t* in, int64_t in_length, uint8_t** out,
                              int64_t* out_length) {
    if (!in || in_length == 0) return 0;
    if (!out || !out_length) return 0;
    ClearOut(out, out_length);
    if (!plugin_ || !handle_) {
        CA_LogError("OecEncryptPlugin::Decrypt: no crypto plug-in or handle");
        return 0;
    }
    if (in_length < 0 || static_cast<uint64_t>(in_length) > OEC_MAX_OUTPUT) return 0;
    std::vector<uint8_t> seed;
    // The seed text is decoded at each Decrypt, not in SetSeed, so a malformed seed is reported
    // only here.
    if (!CA_Base64Decode(seed_.view(), seed)) {
        CA_LogError("OecEncryptPlugin::Decrypt: the seed is not Base64");
        return 0;
    }
    // Passed on every time, so the handle follows the latest SetSeed; the content is not tried if
    // the plug-in refuses the seed.
    int r = plugin_->SetDecryptSeed(handle_, seed.data(), static_cast<uint32_t>(seed.size()));
    if (r != 0) {
        CA_LogError("OecEncryptPlugin::Decrypt: the seed does not open (%d)", r);
        return 0;
    }
    std::vector<uint8_t> bytes;
    r = OFD_FetchTwoCall(
        [&](uint8_t* buffer, uint32_t* length) {
            return plugin_->Decrypt_Data(handle_, in, static_cast<uint32_t>(in_length), buffer,
                                         length);
        },
        bytes);
    if (r != 0) {
        CA_LogError("OecEncryptPlugin::Decrypt: the plug-in failed (%d)", r);
        return 0;
    }
    return GiveOut(bytes, out, out_length) ? 1 : 0;
}

int OecEncryptPlugin::GetDecryptSeed(uint8_t* out, uint32_t* length) {
    if (!plugin_ || !handle_) return -1;
    return plugin_->GetDecryptSeed(handle_, out, length);
}

int OecEncryptPlugin::GetDecryptSeedLength() {
    if (!plugin_ || !handle_) return 0;
    uint32_t length = 0;
    // A null buffer asks for the length alone. The result 0 covers a missing handle and a plug-in
    // failure alike.
    if (plugin_->GetDecryptSeed(handle_, nullptr, &length) != 0) return 0;
    return static_cast<int>(length);
}

void OecEncryptPlugin::SetSeed(const char* seed, const int* length) {
    // Bad arguments drop the earlier seed, so a later Decrypt cannot go on using the one set for
    // other content.
    if (!seed || !length || *length < 0) {
        seed_.Empty();
        return;
    }
    seed_ = CCA_String(seed, static_cast<size_t>(*length));
}

CCA_String OecEncryptPlugin::GetName() {
    return plugin_ ? plugin_->GetPluginName() : CCA_String();
}

CCA_String OecEncryptPlugin::GetProviderName() {
    return plugin_ ? plugin_->GetProviderName() : CCA_String();
}

// Zeroing the handle makes a repeated call harmless, such as the destructor's after an explicit
// one, and lets Init make a new handle. The plug-in must still exist at that point; the seed text
// is kept.
void OecEncryptPlugin::Release() {
    if (plugin_ && handle_) plugin_->Crypto_Release(handle_);
    handle_ = 0;
}

int Base64EncryptPlugin::Encrypt(const uint8_t* in, int64_t in_length, uint8_t** out,
                                 int64_t* out_length) {
    if (!in || in_length == 0) return 0;
    // A negative length is refused before ClearOut, so the caller's buffer stays as it was, unlike
    // in the plug-in class.
    if (!out || !out_length || in_length < 0) return 0;
    ClearOut(out, out_length);
    // Every 3 input bytes become 4 characters, the last group padded: 5 bytes give 8 characters.
    const CCA_String text = CA_Base64Encode(in, static_cast<size_t>(in_length));
    return GiveOut(std::vector<uint8_t>(text.view().begin(), text.view().end()), out, out_length)
               ? 1
               : 0;
}

int Base64EncryptPlugin::Decrypt(const uint8_t* in, int64_t in_length, uint8_t** out,
                                 int64_t* out_length) {
    if (!in || in_length == 0) return 0;
    if (!out || !out_length || in_length < 0) return 0;
    ClearOut(out, out_length);
    std::vector<uint8_t> bytes;
    if (!CA_Base64Decode(
            std::string_view(reinterpret_cast<const char*>(in), static_cast<size_t>(in_length)),
            bytes)) {
        CA_LogError("Base64EncryptPlugin::Decrypt: the text is not Base64");
        return 0;
    }
    // Taken before the zero is added, because GiveOut reports the whole buffer. "QUJD" decodes to
    // 3 bytes, the buffer holds 4, and the length is set back from 4 to 3.
    const size_t size = bytes.size();
    bytes.push_back(0);  // callers read the result as text
    if (!GiveOut(bytes, out, out_length)) return 0;
    *out_length = static_cast<int64_t>(size);
    return 1;
}
