// The set-up of the recognition tests: the library on a context whose module folder holds
// engine libraries copied from the build (the scripted ones, or quire's own on Leptonica) and
// the model files (for the scripted engines, their scripts).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/context/host_context.h"
#include "platform/base/ca_convert.h"
#include "platform/utility/qv_json.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "src/processing/recognition_engines.h"
#include "tests/support/paths.h"

namespace quire_test {

class ModuleContext : public quire_host::RecordingContext {
public:
    CCA_String GetModuleDir() override { return CCA_String(folder); }
    std::string folder;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        modules_ = TempDir() + "/modules/";
        std::filesystem::create_directories(modules_ + "models");
        context_.folder = modules_;
        QVInitQuire(&context_);
        package_.reset(
            quire::CreateDocument(&context_, CA_UTF8ToWide(TempDir() + "/out.ofd"), nullptr));
        ASSERT_NE(package_, nullptr);
        document_ = static_cast<quire::OFDDocument*>(package_->AddDocument(-1));
        ASSERT_NE(document_, nullptr);
    }
    void TearDown() override {
        quire::CloseQVSDC();
        quire::CloseQVTABLE();
        document_ = nullptr;
        package_.reset();
        QVUninitQuire();
    }

    // Copies the engine libraries of a build folder (below the build tree) into the modules.
    void InstallEngines(const std::string& built) {
        for (const char* name : {"qvsdc.so", "qvtable.so"}) {
            const std::string to = modules_ + name;
            std::filesystem::copy_file(BinaryPath(built + "/" + name), to,
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::permissions(to, std::filesystem::perms(0755));
        }
    }
    void InstallScripted() { InstallEngines("test_plugins/engines/scripted"); }
    // Both engines read the script; its calls go to the log.
    void Script(const std::string& sdc, const std::string& table = "") {
        std::ofstream(modules_ + "models/ssc.yml") << "log " << modules_ << "sdc.log\n" << sdc;
        std::ofstream(modules_ + "models/table.yml") << "log " << modules_ << "table.log\n"
                                                     << table;
    }
    std::string Log(const char* which) const {
        std::ifstream in(modules_ + which + ".log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ModuleContext context_;
    std::string modules_;
    std::unique_ptr<quire::OFDPackage> package_;
    quire::OFDDocument* document_ = nullptr;
};

}  // namespace quire_test
