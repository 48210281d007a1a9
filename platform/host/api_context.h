// What a host hands the library at start-up. The library keeps the context for the process
// and calls it for logging, error reports, digests, font managers, configuration, image
// devices and path hit testing.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/base/ca_dib.h"
#include "platform/base/ca_string.h"
#include "platform/host/font_manager.h"
#include "platform/host/logger.h"
#include "platform/host/path_hit_tester.h"
#include "platform/host/secret_key_provider.h"

// The digest function the host supplies: bytes and a length in, lowercase hex text out.
class ICA_Device;

using QVMD5DigestFunc = CCA_String (*)(const uint8_t* data, int length);

// The library's error codes, reported to the context with a message. Every failure of the
// family carries kFamily; 0 is success.
using QVErrorCode = uint32_t;
namespace QVError {
constexpr QVErrorCode kFamily = 0x2000000;
constexpr QVErrorCode kSuccess = 0;
constexpr QVErrorCode kInvalidArgument = 0x2000002;
constexpr QVErrorCode kNotImplemented = 0x2000004;
constexpr QVErrorCode kUnsupportedDocument = 0x2000005;
constexpr QVErrorCode kNullHandleOrStreamLoad = 0x200000a;
constexpr QVErrorCode kLoadFailed = 0x200000e;
constexpr QVErrorCode kCancelled = 0x2000014;
constexpr QVErrorCode kNoOecPlugin = 0x2000018;
constexpr QVErrorCode kWrongPassword = 0x2000019;
constexpr QVErrorCode kNoRandomKey = 0x200001a;
constexpr QVErrorCode kWrongSecret = 0x200001b;
constexpr QVErrorCode kNoEncryptionModule = 0x200001f;
constexpr QVErrorCode kBlockDataRejected = 0x2000021;
// Reported, outside the family, when no crypto plug-in could be found for a security object.
constexpr QVErrorCode kNoCryptoPlugin = 0x100000e;

// True for a failure code of the family.
constexpr bool IsFailure(QVErrorCode code) {
    return (code & kFamily) != 0;
}
}  // namespace QVError

// The crypto plug-ins of the process (defined by the security subsystem).
class OecPluginRegistry;

class IQVApiContext {
public:
    virtual ~IQVApiContext() = default;

    virtual Logger* GetLogger() = 0;
    virtual void ReportError(QVErrorCode code, const char* message) = 0;
    virtual void ReportErrorF(QVErrorCode code, const char* format, ...)
        __attribute__((format(printf, 3, 4))) = 0;
    virtual QVMD5DigestFunc GetMD5DigestFunc() = 0;
    virtual IWMFontMgr* CreateFontManager(const char* wm_code, const char* password, int flags) = 0;
    virtual void ReleaseFontManager(IWMFontMgr* manager) = 0;
    // A configuration value by name ("OecDir", ...); empty when unset.
    virtual CCA_String GetConfig(const char* name) = 0;
    // A new image device of that size (pixels), pixel format and background (0xAARRGGBB),
    // owned by the caller; null when it cannot be made (a bad size, over the bitmap limit).
    virtual ICA_Device* CreateImageDevice(int32_t width, int32_t height, CA_DibFormat format,
                                          uint32_t background) = 0;
    // The tester for page-object hit tests; the platform's own unless a host overrides it.
    virtual IQVPathHitTester* GetPathHitTester() { return QVGetDefaultPathHitTester(); }
    // The registry of crypto plug-ins, which must outlive the process's use of plug-ins; null
    // (the default) lets the library keep its own for the process.
    virtual OecPluginRegistry* GetOecPluginRegistry() { return nullptr; }
    // The host's keeper of document secrets, or null (the default): the caller's options are
    // then the only source of passwords and keys.
    virtual SecretKeyProvider* GetSecretKeyProvider() { return nullptr; }
    // The application's context, whose configuration holds machine-wide values
    // ("MachineCode"); the context itself unless a host keeps a separate one.
    virtual IQVApiContext* GetAppContext() { return this; }
    // The folder the host keeps the recognition engines (qvsdc.so, qvtable.so) and their
    // models in, as UTF-8 text ending in '/' ("models/..." is appended to it); empty (the
    // default) when the host names none, and the engines are then not loaded.
    virtual CCA_String GetModuleDir() { return {}; }
};

#pragma GCC visibility pop
