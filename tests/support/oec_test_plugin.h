// The crypto plug-in in tests: the test build loaded through the real loader, its hooks
// reached with dlsym, and plug-in trees laid out in a temporary folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/security/crf_oec_plugin.h"

namespace quire_test {

// The library, copied into a plug-in tree of its own and loaded from there; the test fails
// when it does not load.
std::unique_ptr<CRF_OECPlugin> LoadPlugin(const std::string& library);

// The test build's call log, faults and handle count.
class OecHooks {
public:
    explicit OecHooks(CRF_OECPlugin& plugin);
    void SetFault(const char* entry, int code) const;
    // "name=result" lines since the last Reset.
    std::string CallLog() const;
    void Reset() const;
    int LiveHandles() const;

private:
    void (*set_fault_)(const char*, int) = nullptr;
    int (*get_log_)(char*, uint32_t*) = nullptr;
    void (*reset_)() = nullptr;
    int (*live_)() = nullptr;
};

// Runs a two-call output and checks that both calls agree on the length; returns the
// result of the second call (or of a failing first one).
template <class Call>
int TwoCall(Call call, std::vector<uint8_t>& out);

// A folder of plug-in folders: Add copies a library (or writes any bytes) to
// <root>/<folder>/oec.so with the given file mode.
class PluginTree {
public:
    PluginTree();
    const std::string& Root() const { return root_; }
    std::string Add(const std::string& folder, const std::string& library, int mode = 0755);
    std::string AddBytes(const std::string& folder, const std::string& bytes, int mode = 0644);

private:
    std::string root_;
};

// A plug-in folder holding the test build of quire's plug-in, made once per process: what
// tests set as "OecDir".
const std::string& TestPluginRoot();

// PEM texts of a new key pair ("SM2" or "RSA").
struct PemKeyPair {
    std::string public_pem;
    std::string private_pem;
};
PemKeyPair MakeKeyPair(const char* kind);
// The private key of a PEM text encrypted under a pass phrase (PKCS#8, AES-256-CBC).
std::string EncryptedPrivatePem(const std::string& private_pem, const std::string& pass_phrase);

}  // namespace quire_test

#include "tests/support/oec_test_plugin_inl.h"
