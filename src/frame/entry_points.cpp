#include "quire/entry_points.h"

#include "platform/base/ca_context.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/process/process_state.h"
#include "src/textpage/tp_version.h"

namespace {

CCA_Context* g_OwnedBaseContext = nullptr;

constexpr char kLibraryVersion[] = "5.11.25.0723.1651";

}  // namespace

extern "C" int QVInitQuire(IQVApiContext* context) {
    quire::AttachProcessContext(context);
    CA_LogTrace("QVInitQuire");
    if (!CCA_Context::Get()) {
        CCA_Context::Create();
        g_OwnedBaseContext = CCA_Context::Get();
    }
    if (context) COFD_ResourceContainer::SetMD5DigestFunc(context->GetMD5DigestFunc());
    CA_LogInfo("ofdtextpage library version: %s", QuireTextpageVersion());
    return 0;
}

extern "C" void QVUninitQuire() {
    CA_LogTrace("QVUninitQuire");
    quire::DetachProcessLog();
    if (g_OwnedBaseContext) {
        CCA_Context::Destroy();
        g_OwnedBaseContext = nullptr;
    }
}

extern "C" const char* QVGetQuireVersion(uint32_t* major, uint32_t* minor) {
    if (major) *major = 5;
    if (minor) *minor = 11;
    return kLibraryVersion;
}

const char* QuireTextpageVersion() {
    return quire::GetTextPageLibraryVersion();
}
