/*
 * Reads two installation settings from the global context, when there is one, for the business
 * key's salt and a segment user's default key.
 */
#include "src/security/security_settings.h"

#include "platform/base/ca_log.h"
#include "src/process/process_state.h"

namespace quire {

bool BusinessKeySalt(CCA_String& out) {
    CCA_String value = g_ApiContext ? g_ApiContext->GetConfig("BusinessKeySalt") : CCA_String();
    if (value.IsEmpty()) value = kDefaultBusinessKeySalt;
    // The built-in default goes through the same test. The result is written only after it, so a
    // refused setting leaves the caller's value unchanged.
    bool ok = value.GetLength() == 32;
    for (char c : value.view())
        ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!ok) {
        CA_LogError("BusinessKeySalt: the setting is not 32 lowercase hexadecimal characters");
        return false;
    }
    out = value;
    return true;
}

CCA_String SegmentDefaultKey(const CCA_WString& user) {
    const CCA_String secret =
        g_ApiContext ? g_ApiContext->GetConfig("SegmentDefaultKey") : CCA_String();
    if (secret.IsEmpty() || user.IsEmpty()) return {};
    CA_LogWarning(
        "a protected segment's user without a key of its own takes the key made from the "
        "SegmentDefaultKey setting");
    return secret + "/" + user.ToUTF8();
}

}  // namespace quire
