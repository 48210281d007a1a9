// Opening and creating packages: what turns a file, a stream or nothing at all into a
// quire::OFDPackage. Every function reports its failures to the context it is given (a code
// of the QVError family and a message) and returns null; the caller owns what it returns.
//
// Options (null stands for "{}"): "Version" for creation (default "1.3"), and the object
// "WMInfo" with "WMCode" and "Password" for a watermark font manager. A protected package
// opens with "Password" (for a package protected for certificate holders: the paths of PEM
// private-key files, joined by ';'), "KeyPassword" (the pass phrase of encrypted key files),
// "SeedKey" or "RandKey" (docs/encryption-list.md). "PageHeadsAhead" (true) is for a caller
// that reads every page's head (size) right after the open: the threads that read them start
// with the open, and make themselves ready while the documents are read.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/base/ca_stream.h"
#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"
#include "platform/utility/qv_shared_ptr.h"
#include "src/model/package.h"

class COFD_Package;
class QVJson;

namespace quire {

class OFD_Security;

// The read call-back of a network stream: (handle, part name, out bytes, out length) -> int.
using NetStreamReadFunc = int (*)(const void* handle, const char* name, uint8_t*& data,
                                  int64_t& length);

// Opens the package at path. An encrypted package is handed to its security object for
// decryption. Reports 0x200000e on failure.
OFDPackage* OpenFromFile(IQVApiContext* context, const CCA_WString& path,
                         QVSharedPtr<const QVJson> options);
// Opens the package the reader holds; the reader stays the caller's. Reports 0x200000a when
// it is not a package, 0x200000e when it is encrypted and cannot be decrypted.
OFDPackage* OpenFromStream(IQVApiContext* context, ICA_StreamReader* reader,
                           QVSharedPtr<const QVJson> options);
// Not supported: always null, after 0x2000004 (or 0x200000a for a null handle). The call-back
// is never called.
OFDPackage* OpenFromNetStream(IQVApiContext* context, const void* handle, NetStreamReadFunc read,
                              QVSharedPtr<const QVJson> options);
// A new package of no documents, written to the writer (kept the caller's) or to path on the
// first flush.
OFDPackage* CreateDocument(IQVApiContext* context, ICA_StreamWriter* writer,
                           QVSharedPtr<const QVJson> options);
OFDPackage* CreateDocument(IQVApiContext* context, const CCA_WString& path,
                           QVSharedPtr<const QVJson> options);

// The host's font manager for the options' "WMInfo", or null when there is none to make.
IWMFontMgr* CreateFontManagerFromOptions(QVSharedPtr<const QVJson> options);
// Replaces an enveloped package by the package its security object decrypts: on success both
// slots hold the new package and its new security object (which may be null). On failure the
// package slot holds whatever package is left, for the caller to close, and the security slot
// is null: the old object has left the registry in any case.
bool ReopenFromDecryptedStream(IQVApiContext* context, COFD_Package*& package,
                               OFD_Security*& security);

}  // namespace quire

#pragma GCC visibility pop
