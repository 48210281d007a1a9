// A test over the initialised library whose crypto plug-in is quire's test build, chosen by
// the real loader from TestPluginRoot(): each test leaves as many plug-in handles open as it
// found. Context is the host's context (a RecordingContext, with whatever the test adds).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quire/entry_points.h"
#include "src/security/ofd_security.h"
#include "tests/support/oec_test_plugin.h"
#include "tests/support/paths.h"

namespace quire_test {

template <class Context>
class OecProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_.SetConfig("OecDir", TestPluginRoot());
        QVInitQuire(&context_);
        plugin_ = quire::OFD_Security::GetOecPlugin();
        ASSERT_NE(plugin_, nullptr) << "quire's test plug-in was not chosen";
        hooks_ = std::make_unique<OecHooks>(*plugin_);
        handles_before_ = hooks_->LiveHandles();
    }
    void TearDown() override {
        EXPECT_EQ(hooks_->LiveHandles(), handles_before_) << "a plug-in handle was left open";
        QVUninitQuire();
    }

    Context context_;
    CRF_OECPlugin* plugin_ = nullptr;
    std::unique_ptr<OecHooks> hooks_;
    int handles_before_ = 0;
};

}  // namespace quire_test
