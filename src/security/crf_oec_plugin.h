// One crypto plug-in library: found by the loader, checked, loaded with dlopen and called
// through wrappers that look their entry point up at every call. A missing entry point is
// never called: its wrapper returns kOecMissingEntryPoint.
#pragma once

#include <cstdint>

#include "platform/base/ca_string.h"
#include "platform/ofd/ofd_oec_plugin.h"
#include "quire/oec_plugin.h"

// What a wrapper returns when the library lacks its entry point.
constexpr int kOecMissingEntryPoint = 0xEEEEEEE;

// How loading one candidate ended.
enum class OecLoadStatus {
    kLoaded = 0,
    kCannotOpen,          // missing, a symbolic link, or not readable
    kUnsafeFile,          // not a regular file, writable by group or others, or a stranger's
    kUnsafeFolder,        // its folder or the base folder is writable by others or a stranger's
    kNotSharedObject,     // not an ELF shared object for this machine
    kLoadFailed,          // dlopen refused it
    kWrongInterface,      // no OEC_GetInterfaceVersion, or another version
    kNoProviderInfo,      // no OEC_GetProviderInfo
    kProviderInfoFailed,  // OEC_GetProviderInfo failed or broke the two-call rule
    kBadProviderName,     // empty, too long or not printable
    kMissingEntryPoint,   // no OEC_Crypto_Init or OEC_Crypto_Release
    kNotTheCheckedFile,   // the dynamic loader answered with a module of another file
};
const char* OecLoadStatusText(OecLoadStatus status);

class OEC_PluginBase {
public:
    virtual ~OEC_PluginBase() = default;
    virtual int Load() = 0;
    virtual void Unload() = 0;

    const CCA_String& GetCompany() const { return company_; }
    const CCA_String& GetProviderName() const { return provider_name_; }
    const CCA_String& GetPluginName() const { return plugin_name_; }
    const CCA_String& GetVersion() const { return version_; }
    const CCA_String& GetLibraryPath() const { return library_path_; }

protected:
    CCA_String company_;  // third provider string
    CCA_String provider_name_;
    CCA_String plugin_name_;
    CCA_String version_;  // fourth provider string
    CCA_String reserved1_, reserved2_;
    CCA_String library_path_;
};

class CRF_OECPlugin : public OEC_PluginBase, public COFD_OECPlugin {
public:
    explicit CRF_OECPlugin(CCA_String library_path);
    ~CRF_OECPlugin() override;
    CRF_OECPlugin(const CRF_OECPlugin&) = delete;
    CRF_OECPlugin& operator=(const CRF_OECPlugin&) = delete;

    // 1 loaded, 0 not (the log says why).
    int Load() override;
    // The same with the reason.
    OecLoadStatus LoadChecked();
    void Unload() override;
    bool IsLoaded() const { return module_ != nullptr; }
    // The dlopen handle, for a test that reaches a test build's own hooks.
    void* GetModule() const { return module_; }

    int Crypto_Init(uint32_t algorithm, OEC_HANDLE* handle);
    int Crypto_Release(OEC_HANDLE handle);
    int Encrypt_Begin(uint64_t handle) override;
    int Decrypt_Begin(uint64_t handle) override;
    int Encrypt_Data(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                     uint32_t* out_length) override;
    int Encrypt_Update(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                       uint32_t* out_length) override;
    int Encrypt_Final(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                      uint32_t* out_length) override;
    int Decrypt_Data(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                     uint32_t* out_length) override;
    int Decrypt_Update(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                       uint32_t* out_length) override;
    int Decrypt_Final(uint64_t handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                      uint32_t* out_length) override;
    int Digest_Init(OEC_HANDLE handle, const char* algorithm, uint32_t length,
                    OEC_DIGEST_CONTEXT* context);
    int Digest_Update(OEC_HANDLE handle, OEC_DIGEST_CONTEXT context, const uint8_t* data,
                      uint32_t length);
    int Digest_Final(OEC_HANDLE handle, OEC_DIGEST_CONTEXT context, uint8_t* out,
                     uint32_t* out_length);
    int Encrypt_PutUserPwd(OEC_HANDLE handle, const char* password, uint32_t length);
    int Encrypt_PutUserCert(OEC_HANDLE handle, const uint8_t* data, uint32_t length);
    int GetDecryptSeed(OEC_HANDLE handle, uint8_t* out, uint32_t* out_length);
    int GetDecryptSeedInfo(OEC_HANDLE handle, const uint8_t* seed, uint32_t length, uint32_t* info,
                           char* provider, uint32_t* provider_length, char* format,
                           uint32_t* format_length, uint8_t* key, uint32_t* key_length);
    int SetDecryptSeed(OEC_HANDLE handle, const uint8_t* seed, uint32_t length);
    int UpdateDecryptSeed(OEC_HANDLE handle, const uint8_t* seed, uint32_t length);
    int SetDecryptSeedRandKey(OEC_HANDLE handle, const uint8_t* seed, uint32_t seed_length,
                              const uint8_t* key, uint32_t key_length, uint8_t* out,
                              uint32_t* out_length);
    int InheritSeed(OEC_HANDLE handle);
    int Login(OEC_HANDLE handle, const char* pin, uint32_t length);

private:
    void* Lookup(const char* name) const;
    template <class Fn, class... Args>
    int Call(const char* name, Args... args);
    OecLoadStatus QueryProvider();

    void* module_ = nullptr;
    void* reserved_ = nullptr;
    // The descriptor the library was checked and loaded through, open while it is loaded (and
    // for the process when dlclose leaves the module in place) so that its /proc path names
    // this file and no other.
    int fd_ = -1;
};
