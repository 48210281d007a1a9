// The crypto plug-ins of a process, by provider name, and the search that fills them.
//
// Plug-ins come only from the folder the host configures ("OecDir") and, when the host allows
// it ("OecHomeAllowed" set to "1"), from the folder the OEC_HOME environment variable names
// (read with secure_getenv). Each folder is searched once: its sub-folders in sorted order,
// the first holding a readable "oec.so" giving the candidate. A candidate is loaded only
// after its file and folders pass the checks of oec_plugin_file_check.h.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/ca_string.h"
#include "src/security/crf_oec_plugin.h"

class OecPluginRegistry {
public:
    struct Candidate {
        CCA_String path;
        OecLoadStatus status;
    };

    OecPluginRegistry() = default;
    OecPluginRegistry(const OecPluginRegistry&) = delete;
    OecPluginRegistry& operator=(const OecPluginRegistry&) = delete;

    std::mutex mutex;
    CRF_OECPlugin* current = nullptr;  // the last one found by provider name
    int loaded = 0;                    // 1 once a search found a candidate
    CCA_String base_dir;               // "OecDir", UTF-8
    bool allow_oec_home = false;
    std::map<CCA_String, std::unique_ptr<CRF_OECPlugin>> plugins;
    // What the search found and how each load ended, in search order.
    std::vector<Candidate> candidates;
    // The settings of the last search that found no candidate: the same settings are not
    // searched again.
    bool searched_in_vain = false;
    CCA_String vain_dir, vain_home;
    bool vain_home_allowed = false;
};

// Searches and loads once (until a search finds a candidate; a fruitless search is repeated
// only when the folders to search change); the provider names of every registered plug-in,
// sorted.
std::vector<CCA_String> GetOECPlugins(OecPluginRegistry* registry);
// The plug-in library of the first sub-folder (sorted by name) of base_dir that holds one, or
// empty.
CCA_String FindOECPluginPath(const CCA_String& base_dir);
// The registered plug-in of that provider (exact name), which becomes the current one; null
// when there is none.
CRF_OECPlugin* FindOECPluginByProviderName(OecPluginRegistry* registry, const CCA_String& name);

// The registry the host hands out, or the library's own for the process when it hands none.
OecPluginRegistry* ProcessOecPluginRegistry();

// For a failure that wants a plug-in the registry has not got: where its last search looked,
// why each library found there was refused, and how to point it elsewhere.
std::string OecSearchSummary(OecPluginRegistry* registry);
