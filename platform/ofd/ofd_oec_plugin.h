// What the document model asks of a crypto plug-in: whole-buffer and piecewise encryption and
// decryption of package entries under a handle the plug-in made. The security subsystem's
// loaded plug-in implements it.
#pragma once

#include <cstdint>
#include <vector>

class COFD_OECPlugin {
public:
    virtual ~COFD_OECPlugin() = default;

    // The plug-in's results: 0 for success. Outputs follow the two-call rule (a null buffer
    // gives the length; then a buffer whose capacity *out_length holds).
    virtual int Encrypt_Data(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                             uint32_t* out_length) = 0;
    virtual int Encrypt_Begin(uint64_t handle) = 0;
    virtual int Encrypt_Update(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                               uint32_t* out_length) = 0;
    virtual int Encrypt_Final(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                              uint32_t* out_length) = 0;
    virtual int Decrypt_Data(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                             uint32_t* out_length) = 0;
    virtual int Decrypt_Begin(uint64_t handle) = 0;
    virtual int Decrypt_Update(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                               uint32_t* out_length) = 0;
    virtual int Decrypt_Final(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                              uint32_t* out_length) = 0;
};

// Result of OFD_FetchTwoCall when the plug-in's two answers disagree or break the capacity.
constexpr int OFD_kPluginBrokeTwoCall = 0x7FFF0001;

// Runs the two-call rule: call(null, &length) for the length, then call(buffer, &length) with
// a zeroed buffer of length + 1 bytes. out (a std::vector<uint8_t> or a std::string) holds
// exactly the bytes written. Any non-zero result is returned as it is (out empty); a second
// length above the first is refused.
template <class Call, class Bytes>
int OFD_FetchTwoCall(Call call, Bytes& out) {
    out.clear();
    uint32_t length = 0;
    int r = call(static_cast<uint8_t*>(nullptr), &length);
    if (r != 0) return r;
    Bytes buffer(static_cast<size_t>(length) + 1, 0);
    uint32_t written = length;
    r = call(reinterpret_cast<uint8_t*>(buffer.data()), &written);
    if (r != 0) return r;
    if (written > length) return OFD_kPluginBrokeTwoCall;
    buffer.resize(written);
    out = std::move(buffer);
    return 0;
}
