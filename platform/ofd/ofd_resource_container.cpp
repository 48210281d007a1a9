#include "platform/ofd/ofd_resource_container.h"

#include <atomic>

namespace {
std::atomic<QVMD5DigestFunc> g_md5_digest{nullptr};
}

void COFD_ResourceContainer::SetMD5DigestFunc(QVMD5DigestFunc func) { g_md5_digest.store(func); }
QVMD5DigestFunc COFD_ResourceContainer::GetMD5DigestFunc() { return g_md5_digest.load(); }
