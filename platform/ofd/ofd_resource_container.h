// A document's resources: fonts, colour spaces, draw parameters, multimedia and composite
// units, and the digest hook that de-duplicates resource data.
#pragma once

#include "platform/host/api_context.h"

class COFD_ResourceContainer {
public:
    // The process-wide digest function for resource data; null until the host installs one.
    static void SetMD5DigestFunc(QVMD5DigestFunc func);
    static QVMD5DigestFunc GetMD5DigestFunc();
};
