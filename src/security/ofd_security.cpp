#include "src/security/ofd_security.h"

#include <atomic>

#include "platform/api/ig_not_implemented.h"
#include "src/security/oec_plugin_choice.h"

namespace quire {
namespace {

// Chosen once for the process and never released.
std::atomic<CRF_OECPlugin*> g_OecPlugin{nullptr};

}  // namespace

OFD_Security::OFD_Security(COFD_Package* package) : package_(package) {}

OFD_Security::~OFD_Security() = default;

CRF_OECPlugin* OFD_Security::GetOecPlugin() {
    CRF_OECPlugin* plugin = g_OecPlugin.load();
    if (plugin) return plugin;
    plugin = ChooseOecPlugin();
    if (plugin) {
        CRF_OECPlugin* expected = nullptr;
        if (!g_OecPlugin.compare_exchange_strong(expected, plugin)) plugin = expected;
    }
    return plugin;
}

IG_SecType OFD_Security::GetSecType(COFD_Package* package) {
    // Telling the kind needs the document protector over the package's encryption list.
    if (!package) return IG_SecType_None;
    IG_NotImplemented("quire::OFD_Security::GetSecType");
    return IG_SecType_None;
}

IG_SecType OFD_Security::GetSecType() {
    return GetSecType(package_);
}

bool OFD_Security::DecryptPackage(IQVApiContext* context, OFD_Security* security,
                                  std::shared_ptr<QVJson> options) {
    (void)context;
    (void)options;
    if (!security) return false;
    IG_NotImplemented("quire::OFD_Security::DecryptPackage");
    return false;
}

int OFD_Security::DecryptToFile(OFDDocument* document, ICA_StreamWriter* writer,
                                std::shared_ptr<const QVJson> options) {
    (void)document;
    (void)options;
    if (!writer) return -1;
    IG_NotImplemented("quire::OFD_Security::DecryptToFile");
    return -1;
}

bool OFD_Security::SetSecParameter(IG_SecType type, const CCA_String& name,
                                   const CCA_String& value) {
    (void)name;
    (void)value;
    if (type == IG_SecType_BlockEncrypt || type == IG_SecType_Envelope) return false;
    IG_NotImplemented("quire::OFD_Security::SetSecParameter");
    return false;
}

CCA_String OFD_Security::GetSecParameter(IG_SecType type, const CCA_String& name) {
    (void)type;
    (void)name;
    IG_NotImplemented("quire::OFD_Security::GetSecParameter");
    return {};
}

bool OFD_Security::RemoveSecParameter(IG_SecType type, const CCA_String& name) {
    (void)type;
    (void)name;
    IG_NotImplemented("quire::OFD_Security::RemoveSecParameter");
    return false;
}

}  // namespace quire
