#include "src/process/guarded_call.h"

#include "platform/base/ca_log.h"
#include "src/process/process_state.h"

namespace quire {

void ReportThrown(IQVApiContext* context, const char* call, QVErrorCode code,
                  const char* what) noexcept {
    // Memory may still be short: the report must not throw in its turn.
    try {
        CA_LogError("%s: %s", call, what);
        if (!context) context = g_ApiContext;
        if (code != 0 && context) context->ReportErrorF(code, "%s: %s", call, what);
    } catch (...) {
    }
}

}  // namespace quire
