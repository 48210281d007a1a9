// The older password envelope: an outer package whose "/Envelope.xml" describes the password
// and whose "/_Content.dat" is the inner package, encrypted with AES-128-ECB under the MD5 of
// the password. Read only, and in memory only.
#pragma once

#include "platform/base/ca_stream.h"
#include "platform/base/ca_string.h"

class COFD_Package;

class EnvelopeDecryptor {
public:
    // Over the already opened outer package, which it does not own.
    explicit EnvelopeDecryptor(COFD_Package* package);

    // A memory stream holding the inner package, at its start, owned by the caller; null when
    // the envelope is malformed, the content is not a non-zero multiple of 16 bytes, the pad
    // is not 1 to 16, or the password (tried in the local code page, then as UTF-8) does not
    // yield a package whose first document loads. *damaged, when given, is set when the
    // failure is the envelope's own (a part missing, malformed or cut), whatever the
    // password; the part is then in the outer package's problems.
    ICA_StreamWriter* Open(const CCA_String& password, bool* damaged = nullptr);

private:
    COFD_Package* package_;
};
