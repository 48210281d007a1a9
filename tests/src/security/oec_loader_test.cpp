// The plug-in loader over plug-in trees laid out in a temporary folder: what is searched,
// what is refused and why, which provider wins.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "quire/entry_points.h"
#include "src/process/process_state.h"
#include "src/security/oec_plugin_choice.h"
#include "src/security/oec_plugin_registry.h"
#include "tests/support/oec_test_plugin.h"

namespace {

using quire_test::PluginTree;

std::vector<std::string> Names(OecPluginRegistry& registry) {
    std::vector<std::string> out;
    for (const CCA_String& n : GetOECPlugins(&registry))
        out.push_back(n.str());
    return out;
}

struct TreeCase {
    const char* what;
    std::function<void(PluginTree&)> lay_out;
    std::vector<OecLoadStatus> statuses;  // of the candidates, in order
    std::vector<std::string> providers;
};

TEST(OecLoader, RefusesUnsafeOrWrongLibrariesWithTheirReason) {
    const std::vector<TreeCase> cases = {
        {"one plug-in",
         [](PluginTree& t) { t.Add("oec", QUIRE_OEC_PLUGIN); },
         {OecLoadStatus::kLoaded},
         {"Tolvar_OEC"}},
        {"two sub-folders: only the first in sorted order",
         [](PluginTree& t) {
             t.Add("b", QUIRE_OEC_TEST_PLUGIN);
             t.Add("a", QUIRE_OEC_TEST_PLUGIN_RIX);
         },
         {OecLoadStatus::kLoaded},
         {"RIX_OEC"}},
        {"a sub-folder without a library is passed over",
         [](PluginTree& t) {
             std::filesystem::create_directories(t.Root() + "/a");
             t.Add("b", QUIRE_OEC_PLUGIN);
         },
         {OecLoadStatus::kLoaded},
         {"Tolvar_OEC"}},
        {"world-writable file",
         [](PluginTree& t) { t.Add("oec", QUIRE_OEC_PLUGIN, 0757); },
         {OecLoadStatus::kUnsafeFile},
         {}},
        {"group-writable folder",
         [](PluginTree& t) {
             t.Add("oec", QUIRE_OEC_PLUGIN);
             chmod((t.Root() + "/oec").c_str(), 0775);
         },
         {OecLoadStatus::kUnsafeFolder},
         {}},
        {"world-writable base folder",
         [](PluginTree& t) {
             t.Add("oec", QUIRE_OEC_PLUGIN);
             chmod(t.Root().c_str(), 0777);
         },
         {OecLoadStatus::kUnsafeFolder},
         {}},
        {"a symbolic link",
         [](PluginTree& t) {
             std::filesystem::create_directories(t.Root() + "/oec");
             symlink(QUIRE_OEC_PLUGIN, (t.Root() + "/oec/oec.so").c_str());
         },
         {OecLoadStatus::kCannotOpen},
         {}},
        {"a file of the wrong kind",
         [](PluginTree& t) { t.AddBytes("oec", "#!/bin/sh\necho not a library\n", 0755); },
         {OecLoadStatus::kNotSharedObject},
         {}},
        {"an ELF header that is not a shared object",
         [](PluginTree& t) {
             t.AddBytes("oec", std::string("\x7f"
                                           "ELF\x02\x01\x01",
                                           7) +
                                   std::string(57, '\0'));
         },
         {OecLoadStatus::kNotSharedObject},
         {}},
        {"no provider information",
         [](PluginTree& t) { t.Add("oec", QUIRE_OEC_TEST_PLUGIN_NOINFO); },
         {OecLoadStatus::kNoProviderInfo},
         {}},
        {"another interface version",
         [](PluginTree& t) { t.Add("oec", QUIRE_OEC_TEST_PLUGIN_INTERFACE); },
         {OecLoadStatus::kWrongInterface},
         {}},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        PluginTree tree;
        c.lay_out(tree);
        OecPluginRegistry registry;
        registry.base_dir = tree.Root();
        EXPECT_EQ(Names(registry), c.providers);
        std::vector<OecLoadStatus> statuses;
        for (const auto& candidate : registry.candidates)
            statuses.push_back(candidate.status);
        EXPECT_EQ(statuses, c.statuses);
        // Searched once: a second call only lists.
        EXPECT_EQ(registry.loaded, 1);
        EXPECT_EQ(Names(registry), c.providers);
    }
}

// A search that found nothing is not repeated, and not logged again, until the folders to
// search change.
TEST(OecLoader, AFruitlessSearchIsRememberedUntilTheSettingsChange) {
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    OecPluginRegistry registry;
    ::setenv("OEC_HOME", "/nonexistent", 1);
    EXPECT_TRUE(Names(registry).empty());
    EXPECT_EQ(registry.loaded, 0);
    PluginTree empty;
    registry.base_dir = empty.Root();
    EXPECT_TRUE(Names(registry).empty());
    empty.Add("oec", QUIRE_OEC_PLUGIN);
    context.Clear();
    EXPECT_TRUE(Names(registry).empty()) << "the same folder was searched again";
    EXPECT_FALSE(context.Logged("OecBasePath")) << "the same search was logged again";
    PluginTree tree;
    tree.Add("oec", QUIRE_OEC_PLUGIN);
    registry.base_dir = tree.Root();
    EXPECT_EQ(Names(registry), std::vector<std::string>{"Tolvar_OEC"});
    ::unsetenv("OEC_HOME");
    QVUninitQuire();
}

// OEC_HOME counts only where the host allows it; its plug-in comes after the configured one,
// a second library of the same provider is dropped, and the preferred provider wins.
TEST(OecLoader, OecHomeOnlyWhenAllowedDuplicatesDroppedPreferenceKept) {
    PluginTree configured, home;
    configured.Add("oec", QUIRE_OEC_TEST_PLUGIN_RIX);
    const std::string home_path = home.Add("oec", QUIRE_OEC_TEST_PLUGIN);
    ::setenv("OEC_HOME", home.Root().c_str(), 1);
    {
        OecPluginRegistry registry;
        registry.base_dir = configured.Root();
        EXPECT_EQ(Names(registry), std::vector<std::string>{"RIX_OEC"});
        EXPECT_EQ(quire::ChooseOecPlugin(&registry, nullptr)->GetProviderName(), "RIX_OEC");
    }
    {
        OecPluginRegistry registry;
        registry.base_dir = configured.Root();
        registry.allow_oec_home = true;
        EXPECT_EQ(Names(registry), (std::vector<std::string>{"RIX_OEC", "Tolvar_OEC"}));
        CRF_OECPlugin* chosen = quire::ChooseOecPlugin(&registry, nullptr);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->GetProviderName(), "Tolvar_OEC");
        EXPECT_EQ(chosen->GetLibraryPath(), home_path);
        EXPECT_EQ(registry.current, chosen);
    }
    {
        PluginTree again;
        again.Add("oec", QUIRE_OEC_TEST_PLUGIN);
        OecPluginRegistry registry;
        registry.base_dir = again.Root();
        registry.allow_oec_home = true;
        EXPECT_EQ(Names(registry), std::vector<std::string>{"Tolvar_OEC"});
        ASSERT_EQ(registry.candidates.size(), 2u);
        EXPECT_EQ(registry.plugins.at("Tolvar_OEC")->GetLibraryPath(), registry.candidates[0].path);
    }
    ::unsetenv("OEC_HOME");
}

// The host's configuration names the folder; a context with a recorder shows the search in
// the log and nothing on standard output.
TEST(OecLoader, ChoiceReadsTheHostsFolderSetting) {
    PluginTree tree;
    tree.Add("oec", QUIRE_OEC_PLUGIN);
    quire_host::RecordingContext context;
    context.SetConfig("OecDir", tree.Root());
    QVInitQuire(&context);
    OecPluginRegistry registry;
    testing::internal::CaptureStdout();
    CRF_OECPlugin* chosen = quire::ChooseOecPlugin(&registry, &context);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetProviderName(), "Tolvar_OEC");
    EXPECT_TRUE(context.Logged("Oec name:Tolvar_OEC"));
    // The context goes with this test: the process must not keep it.
    quire::AttachProcessContext(nullptr);
    QVUninitQuire();
}

// A module that dlclose does not unload (one with symbols the C++ runtime makes unique to the
// process, as the test builds hold in a Release build) stays known to the dynamic loader by
// the name it was loaded under. A library loaded after it must still be the one that answers:
// its own provider name, its own missing entry point.
TEST(OecLoader, EachLoadRunsTheFileItCheckedThoughAnEarlierOneStaysResident) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto resident = quire_test::LoadPlugin(QUIRE_OEC_TEST_PLUGIN_RIX);
        ASSERT_TRUE(resident->IsLoaded());
        EXPECT_EQ(resident->GetProviderName(), "RIX_OEC");
        // Kept resident in every build, whatever the compiler made of its symbols.
        link_map* map = nullptr;
        ASSERT_EQ(dlinfo(resident->GetModule(), RTLD_DI_LINKMAP, &map), 0);
        ASSERT_NE(dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE), nullptr);
        resident->Unload();
        auto later = quire_test::LoadPlugin(QUIRE_OEC_TEST_PLUGIN_NOLOGIN);
        ASSERT_TRUE(later->IsLoaded());
        EXPECT_EQ(later->GetProviderName(), "Tolvar_OEC");
        OEC_HANDLE h = 0;
        ASSERT_EQ(later->Crypto_Init(OEC_ALG_DECRYPT, &h), 0);
        EXPECT_EQ(later->Login(h, "1234", 4), kOecMissingEntryPoint);
        EXPECT_EQ(later->Crypto_Release(h), 0);
    }
}

// Another part of the process loaded a library through a descriptor and closed it: the next
// file opened under that number is refused when the loader answers with the old module, and
// loads on the next try, under a number of its own.
TEST(OecLoader, AModuleOfAnotherFileUnderTheDescriptorsNameIsRefused) {
    PluginTree stray_tree, tree;
    const std::string stray = stray_tree.Add("oec", QUIRE_OEC_TEST_PLUGIN_RIX);
    const std::string path = tree.Add("oec", QUIRE_OEC_TEST_PLUGIN_NOLOGIN);
    const int fd = open(stray.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    ASSERT_NE(dlopen(name.c_str(), RTLD_NOW | RTLD_NODELETE), nullptr);
    close(fd);
    const int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    close(probe);
    ASSERT_EQ(probe, fd) << "the plug-in would not take the freed number";

    CRF_OECPlugin plugin{CCA_String(path)};
    EXPECT_EQ(plugin.LoadChecked(), OecLoadStatus::kNotTheCheckedFile);
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_EQ(plugin.GetProviderName(), "") << "the stray module was asked for its provider";
    ASSERT_EQ(plugin.LoadChecked(), OecLoadStatus::kLoaded);
    EXPECT_EQ(plugin.GetProviderName(), "Tolvar_OEC");
}

TEST(OecLoader, APluginWithoutLoginLoadsAndItsWrapperReportsTheMissingEntry) {
    auto plugin = quire_test::LoadPlugin(QUIRE_OEC_TEST_PLUGIN_NOLOGIN);
    ASSERT_TRUE(plugin->IsLoaded());
    OEC_HANDLE h = 0;
    ASSERT_EQ(plugin->Crypto_Init(OEC_ALG_DECRYPT, &h), 0);
    EXPECT_EQ(plugin->Login(h, "1234", 4), kOecMissingEntryPoint);
    EXPECT_EQ(plugin->Crypto_Release(h), 0);
    plugin->Unload();
    EXPECT_EQ(plugin->Crypto_Init(OEC_ALG_DECRYPT, &h), kOecMissingEntryPoint);
}

// A search that found no plug-in says where it looked, why what it found was refused, and
// how to point elsewhere.
TEST(OecLoader, AFailedSearchSaysWhereItLookedAndHowToPointElsewhere) {
    PluginTree tree;
    const std::string library = tree.Add("oec", QUIRE_OEC_PLUGIN);
    chmod((tree.Root() + "/oec").c_str(), 0775);
    OecPluginRegistry registry;
    registry.base_dir = tree.Root();
    ASSERT_TRUE(Names(registry).empty());
    const std::string summary = OecSearchSummary(&registry);
    EXPECT_NE(summary.find("in \"" + tree.Root() + "\" (OecDir)"), std::string::npos) << summary;
    EXPECT_NE(summary.find(library + " refused: a folder above it is writable by others"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("point OecDir (QUIRE_OECDIR with the default context)"),
              std::string::npos)
        << summary;
    OecPluginRegistry unset;
    ASSERT_TRUE(Names(unset).empty());
    EXPECT_EQ(OecSearchSummary(&unset).rfind("no crypto plug-in: the OecDir setting names no "
                                             "folder; point OecDir",
                                             0),
              0u)
        << OecSearchSummary(&unset);
}

// A library the dynamic loader keeps mapped after it is unloaded keeps the descriptor name it
// was loaded under; the next plug-in, opened on the same descriptor number, must still be
// the file that was checked, not the library still known by that name.
TEST(OecLoader, ALibraryStillMappedUnderADescriptorNameIsNotHandedOutAgain) {
    PluginTree first, second;
    CRF_OECPlugin rix(CCA_String(first.Add("oec", QUIRE_OEC_TEST_PLUGIN_RIX)));
    ASSERT_EQ(rix.LoadChecked(), OecLoadStatus::kLoaded);
    ASSERT_EQ(rix.GetProviderName(), "RIX_OEC");
    Dl_info info{};
    ASSERT_NE(dladdr(dlsym(rix.GetModule(), "OEC_GetProviderInfo"), &info), 0);
    const std::string name = info.dli_fname;
    // Kept mapped for the process, as the loader does with a library of unique symbols.
    ASSERT_NE(dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE), nullptr);
    rix.Unload();
    CRF_OECPlugin tolvar(CCA_String(second.Add("oec", QUIRE_OEC_PLUGIN)));
    ASSERT_EQ(tolvar.LoadChecked(), OecLoadStatus::kLoaded);
    EXPECT_EQ(tolvar.GetProviderName(), "Tolvar_OEC");
    ASSERT_NE(dladdr(dlsym(tolvar.GetModule(), "OEC_GetProviderInfo"), &info), 0);
    EXPECT_NE(info.dli_fname, name);
}

}  // namespace
