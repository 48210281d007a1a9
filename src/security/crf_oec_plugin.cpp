/*
 * Opens a plug-in library through a descriptor that has passed the file checks, confirms which
 * file the dynamic loader mapped, and questions the library before reporting it loaded.
 * LoadChecked drives these steps and backs out through Unload when a step after dlopen fails, so
 * module_ and fd_ are both set or both empty once it returns. The wrappers share one template that
 * resolves a symbol by name in module_, forwards the arguments and returns the plug-in's result
 * unchanged. With nothing loaded the lookup gives null, so a wrapper called before loading or
 * after Unload returns kOecMissingEntryPoint.
 */
#include "src/security/crf_oec_plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/base/ca_log.h"
#include "src/security/oec_module_identity.h"
#include "src/security/oec_plugin_file_check.h"

namespace {

// The longest provider string accepted, in bytes: 256 passes, 257 is refused. The lengths come
// from the library, so this bounds what is allocated for them.
constexpr size_t kMaxProviderString = 256;

// Accepts ASCII from space to '~' only, so a name with UTF-8 letters beyond ASCII fails. Empty
// text passes, which is why the caller tests for that separately.
bool Printable(const CCA_String& text) {
    for (char c : text.view())
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

using GetProviderInfoFn = int (*)(char*, uint32_t*, char*, uint32_t*, char*, uint32_t*, char*,
                                  uint32_t*);
using GetInterfaceVersionFn = int (*)();

}  // namespace

const char* OecLoadStatusText(OecLoadStatus status) {
    switch (status) {
        case OecLoadStatus::kLoaded:
            return "loaded";
        case OecLoadStatus::kCannotOpen:
            return "the file cannot be opened";
        case OecLoadStatus::kUnsafeFile:
            return "the file is not a regular file, is writable by others or belongs to another "
                   "user";
        case OecLoadStatus::kUnsafeFolder:
            return "a folder above it is writable by others or belongs to another user";
        case OecLoadStatus::kNotSharedObject:
            return "not a shared library for this machine";
        case OecLoadStatus::kLoadFailed:
            return "the library cannot be loaded";
        case OecLoadStatus::kWrongInterface:
            return "the library has another plug-in interface version";
        case OecLoadStatus::kNoProviderInfo:
            return "OEC_GetProviderInfo is missing";
        case OecLoadStatus::kProviderInfoFailed:
            return "OEC_GetProviderInfo failed";
        case OecLoadStatus::kBadProviderName:
            return "the provider name is empty, too long or not printable";
        case OecLoadStatus::kMissingEntryPoint:
            return "OEC_Crypto_Init or OEC_Crypto_Release is missing";
        case OecLoadStatus::kNotTheCheckedFile:
            return "the module loaded is not the file that was checked";
    }
    // Reached only by a value outside the enumeration. With no default label above, a compiler can
    // warn when a new status has no text.
    return "unknown";
}

CRF_OECPlugin::CRF_OECPlugin(CCA_String library_path) {
    library_path_ = std::move(library_path);
}

CRF_OECPlugin::~CRF_OECPlugin() {
    Unload();
}

int CRF_OECPlugin::Load() {
    return LoadChecked() == OecLoadStatus::kLoaded ? 1 : 0;
}

// RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a later call;
// RTLD_LOCAL keeps the library's symbols out of the global scope, since several plug-ins may
// export the same OEC_ names.
OecLoadStatus CRF_OECPlugin::LoadChecked() {
    Unload();
    const std::string path = library_path_.str();
    int fd = -1;
    OecLoadStatus status = OecOpenCheckedPlugin(path, fd);
    if (status != OecLoadStatus::kLoaded) return status;
    // Loading through the descriptor loads the very file that was checked, unless the dynamic
    // loader already holds a module under that name; no entry point runs before the module is
    // known to be that file.
    module_ = dlopen(OecDescriptorPath(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) {
        // dlerror gives the latest error once and may return null, so it is read once and kept
        // before logging.
        const char* why = dlerror();
        CA_LogError("load library \"%s\" failed: %s", path.c_str(), why ? why : "unknown error");
        // fd_ is not set yet, so Unload would not release this descriptor.
        close(fd);
        return OecLoadStatus::kLoadFailed;
    }
    // From here the object owns the descriptor, and each later failure goes through Unload instead
    // of a plain close.
    fd_ = fd;
    if (!OecModuleIsFile(module_, fd_)) {
        CA_LogError("crypto plug-in %s refused: %s", path.c_str(),
                    OecLoadStatusText(OecLoadStatus::kNotTheCheckedFile));
        Unload();
        return OecLoadStatus::kNotTheCheckedFile;
    }
    status = QueryProvider();
    if (status != OecLoadStatus::kLoaded) {
        CA_LogError("crypto plug-in %s refused: %s", path.c_str(), OecLoadStatusText(status));
        Unload();
        return status;
    }
    CA_LogInfo("Load success: %s (%s)", path.c_str(), provider_name_.c_str());
    return status;
}

OecLoadStatus CRF_OECPlugin::QueryProvider() {
    // The version is compared first because the signatures assumed for the other entry points hold
    // only for this interface version.
    auto version = reinterpret_cast<GetInterfaceVersionFn>(Lookup("OEC_GetInterfaceVersion"));
    if (!version || version() != OEC_INTERFACE_VERSION) return OecLoadStatus::kWrongInterface;
    auto info = reinterpret_cast<GetProviderInfoFn>(Lookup("OEC_GetProviderInfo"));
    if (!info) return OecLoadStatus::kNoProviderInfo;
    // Just these two are demanded at load time. Any other entry point may be absent and is
    // reported by Call when its wrapper is used.
    if (!Lookup("OEC_Crypto_Init") || !Lookup("OEC_Crypto_Release"))
        return OecLoadStatus::kMissingEntryPoint;
    // First of two calls: null buffers ask the library for the four lengths.
    uint32_t lengths[4] = {0, 0, 0, 0};
    if (info(nullptr, &lengths[0], nullptr, &lengths[1], nullptr, &lengths[2], nullptr,
             &lengths[3]) != 0)
        return OecLoadStatus::kProviderInfoFailed;
    std::vector<char> buffers[4];
    for (int i = 0; i < 4; ++i) {
        // The bound is tested before the addition, since a length of 0xFFFFFFFF plus 1 would wrap
        // to 0 and give an empty buffer. A length of 12 gives 13 zeroed bytes.
        if (lengths[i] > kMaxProviderString) return OecLoadStatus::kProviderInfoFailed;
        buffers[i].assign(lengths[i] + 1, 0);
    }
    // In the second call these go in as capacities and come back as the counts written; lengths
    // stays unchanged to compare against. The spare zero byte is not offered to the library.
    uint32_t written[4] = {lengths[0], lengths[1], lengths[2], lengths[3]};
    if (info(buffers[0].data(), &written[0], buffers[1].data(), &written[1], buffers[2].data(),
             &written[2], buffers[3].data(), &written[3]) != 0)
        return OecLoadStatus::kProviderInfoFailed;
    CCA_String text[4];
    for (int i = 0; i < 4; ++i) {
        // With 12 offered, a count of 9 yields a 9-byte text, while 13 is refused before
        // CCA_String reads by that count.
        if (written[i] > lengths[i]) return OecLoadStatus::kProviderInfoFailed;
        text[i] = CCA_String(buffers[i].data(), written[i]);
    }
    if (text[0].IsEmpty() || !Printable(text[0])) return OecLoadStatus::kBadProviderName;
    // The members are set only after every test has passed, so a refused library leaves the
    // earlier strings as they were.
    provider_name_ = text[0];
    plugin_name_ = text[1];
    company_ = text[2];
    version_ = text[3];
    return OecLoadStatus::kLoaded;
}

// Can be called repeatedly: the second call finds no module and no descriptor. dlclose comes first
// because the fate of the descriptor depends on whether the module stayed. The provider strings
// are not cleared.
void CRF_OECPlugin::Unload() {
    if (module_) dlclose(module_);
    module_ = nullptr;
    if (fd_ < 0) return;
    // A module dlclose left in place keeps the descriptor's name: the descriptor stays open so
    // that no later file is opened under it.
    OecReleaseDescriptor(fd_);
    fd_ = -1;
}

void* CRF_OECPlugin::Lookup(const char* name) const {
    // The null test matters: on Linux a null handle is RTLD_DEFAULT, and dlsym would search the
    // whole process and could find a symbol of the same name in another module.
    return module_ ? dlsym(module_, name) : nullptr;
}

// Fn must match the library's C signature exactly, because the cast from dlsym's pointer is not
// checked by the compiler. The trace holds the name and the result but no arguments; keep it so,
// since passwords, PINs and seeds pass through here.
template <class Fn, class... Args>
int CRF_OECPlugin::Call(const char* name, Args... args) {
    auto fn = reinterpret_cast<Fn>(Lookup(name));
    if (!fn) {
        CA_LogError("%s is NULL", name);
        return kOecMissingEntryPoint;
    }
    CA_LogTrace("%s begin", name);
    const int r = fn(args...);
    CA_LogTrace("%s end,return %d", name, r);
    return r;
}

using Buf = uint8_t*;
using CBuf = const uint8_t*;
using Len = uint32_t*;

// The caller pairs this with Crypto_Release while the library is loaded: Unload does not release
// handles, and afterwards Crypto_Release no longer reaches the plug-in.
int CRF_OECPlugin::Crypto_Init(uint32_t algorithm, OEC_HANDLE* handle) {
    return Call<int (*)(uint32_t, OEC_HANDLE*)>("OEC_Crypto_Init", algorithm, handle);
}
int CRF_OECPlugin::Crypto_Release(OEC_HANDLE handle) {
    return Call<int (*)(OEC_HANDLE)>("OEC_Crypto_Release", handle);
}
int CRF_OECPlugin::Encrypt_Begin(uint64_t handle) {
    return Call<int (*)(OEC_HANDLE)>("OEC_Encrypt_Begin", handle);
}
int CRF_OECPlugin::Decrypt_Begin(uint64_t handle) {
    return Call<int (*)(OEC_HANDLE)>("OEC_Decrypt_Begin", handle);
}

// The method name is also the symbol name: Encrypt_Data becomes "OEC_Encrypt_Data". A renamed
// method would still build if its declaration followed, but its lookup would fail at run time.
#define QUIRE_DATA_WRAPPER(method)                                                              \
    int CRF_OECPlugin::method(uint64_t handle, CBuf in, uint32_t in_length, Buf out,            \
                              Len out_length) {                                                 \
        return Call<int (*)(OEC_HANDLE, CBuf, uint32_t, Buf, Len)>("OEC_" #method, handle, in,  \
                                                                   in_length, out, out_length); \
    }
QUIRE_DATA_WRAPPER(Encrypt_Data)
QUIRE_DATA_WRAPPER(Encrypt_Update)
QUIRE_DATA_WRAPPER(Encrypt_Final)
QUIRE_DATA_WRAPPER(Decrypt_Data)
QUIRE_DATA_WRAPPER(Decrypt_Update)
QUIRE_DATA_WRAPPER(Decrypt_Final)
#undef QUIRE_DATA_WRAPPER

int CRF_OECPlugin::Digest_Init(OEC_HANDLE handle, const char* algorithm, uint32_t length,
                               OEC_DIGEST_CONTEXT* context) {
    return Call<int (*)(OEC_HANDLE, const char*, uint32_t, OEC_DIGEST_CONTEXT*)>(
        "OEC_Digest_Init", handle, algorithm, length, context);
}
// Digest_Init takes the context by address so that the plug-in can fill it in; this call and
// Digest_Final take it by value.
int CRF_OECPlugin::Digest_Update(OEC_HANDLE handle, OEC_DIGEST_CONTEXT context, CBuf data,
                                 uint32_t length) {
    return Call<int (*)(OEC_HANDLE, OEC_DIGEST_CONTEXT, CBuf, uint32_t)>(
        "OEC_Digest_Update", handle, context, data, length);
}
int CRF_OECPlugin::Digest_Final(OEC_HANDLE handle, OEC_DIGEST_CONTEXT context, Buf out,
                                Len out_length) {
    return Call<int (*)(OEC_HANDLE, OEC_DIGEST_CONTEXT, Buf, Len)>("OEC_Digest_Final", handle,
                                                                   context, out, out_length);
}
int CRF_OECPlugin::Encrypt_PutUserPwd(OEC_HANDLE handle, const char* password, uint32_t length) {
    return Call<int (*)(OEC_HANDLE, const char*, uint32_t)>("OEC_Encrypt_PutUserPwd", handle,
                                                            password, length);
}
int CRF_OECPlugin::Encrypt_PutUserCert(OEC_HANDLE handle, CBuf data, uint32_t length) {
    return Call<int (*)(OEC_HANDLE, CBuf, uint32_t)>("OEC_Encrypt_PutUserCert", handle, data,
                                                     length);
}
int CRF_OECPlugin::GetDecryptSeed(OEC_HANDLE handle, Buf out, Len out_length) {
    return Call<int (*)(OEC_HANDLE, Buf, Len)>("OEC_GetDecryptSeed", handle, out, out_length);
}
// The provider and format pairs have the same types, so swapping them would compile and put each
// text into the other's buffer. Keep the order here equal to that in the signature.
int CRF_OECPlugin::GetDecryptSeedInfo(OEC_HANDLE handle, CBuf seed, uint32_t length, uint32_t* info,
                                      char* provider, Len provider_length, char* format,
                                      Len format_length, Buf key, Len key_length) {
    return Call<int (*)(OEC_HANDLE, CBuf, uint32_t, uint32_t*, char*, Len, char*, Len, Buf, Len)>(
        "OEC_GetDecryptSeedInfo", handle, seed, length, info, provider, provider_length, format,
        format_length, key, key_length);
}
int CRF_OECPlugin::SetDecryptSeed(OEC_HANDLE handle, CBuf seed, uint32_t length) {
    return Call<int (*)(OEC_HANDLE, CBuf, uint32_t)>("OEC_SetDecryptSeed", handle, seed, length);
}
int CRF_OECPlugin::UpdateDecryptSeed(OEC_HANDLE handle, CBuf seed, uint32_t length) {
    return Call<int (*)(OEC_HANDLE, CBuf, uint32_t)>("OEC_UpdateDecryptSeed", handle, seed, length);
}
// Seed and key are also interchangeable to the compiler; the seed goes first.
int CRF_OECPlugin::SetDecryptSeedRandKey(OEC_HANDLE handle, CBuf seed, uint32_t seed_length,
                                         CBuf key, uint32_t key_length, Buf out, Len out_length) {
    return Call<int (*)(OEC_HANDLE, CBuf, uint32_t, CBuf, uint32_t, Buf, Len)>(
        "OEC_SetDecryptSeedRandKey", handle, seed, seed_length, key, key_length, out, out_length);
}
int CRF_OECPlugin::InheritSeed(OEC_HANDLE handle) {
    return Call<int (*)(OEC_HANDLE)>("OEC_InheritSeed", handle);
}
int CRF_OECPlugin::Login(OEC_HANDLE handle, const char* pin, uint32_t length) {
    return Call<int (*)(OEC_HANDLE, const char*, uint32_t)>("OEC_Login", handle, pin, length);
}
