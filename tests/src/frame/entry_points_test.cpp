/*
 * Checks the library's version query, its start-up and shutdown, and two text helpers against the
 * process-wide state behind them. QVInitQuire puts the host's context, logger and digest function
 * where the rest of the library finds them, and the tests look at those places directly. This
 * state outlives a single test, so the tests that start the library also shut it down, and the one
 * that switches the local code page sets GB18030 again for those that follow.
 */
#include "quire/entry_points.h"
#include "src/process/process_state.h"
#include "src/process/text_routines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/context/host_context.h"
#include "platform/base/ca_context.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_resource_container.h"

namespace {

TEST(Version, NullPointersStillReturnTheSameVersionBuffer) {
    const char* first = QVGetQuireVersion(nullptr, nullptr);
    EXPECT_STREQ(first, "5.11.25.0723.1651");
    // This compares addresses, not text: every call has to return the same buffer.
    EXPECT_EQ(first, QVGetQuireVersion(nullptr, nullptr));
    uint32_t major = 0, minor = 0;
    EXPECT_EQ(QVGetQuireVersion(&major, &minor), first);
    EXPECT_EQ(major, 5u);
    EXPECT_EQ(minor, 11u);
}

TEST(InitQuire, KeepsContextLoggerAndDigestAndTracesStartUp) {
    quire_host::RecordingContext context;
    ASSERT_EQ(QVInitQuire(&context), 0);
    EXPECT_EQ(g_ApiContext, &context);
    EXPECT_EQ(g_Logger, context.GetLogger());
    EXPECT_TRUE(context.Logged("QVInitQuire"));
    EXPECT_TRUE(context.Logged("ofdtextpage library version: 5.0.23.1228.1710"));
    ASSERT_NE(COFD_ResourceContainer::GetMD5DigestFunc(), nullptr);
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(COFD_ResourceContainer::GetMD5DigestFunc()(abc, 3),
              "900150983cd24fb0d6963f7d28e17f72");
    QVUninitQuire();
    EXPECT_TRUE(context.Logged("QVUninitQuire"));
}

// Null clears the context but not the logger, which still belongs to the first context. That
// context must therefore stay alive as long as anything may log.
TEST(InitQuire, NullContextKeepsTheEarlierLogger) {
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    QVInitQuire(nullptr);
    EXPECT_EQ(g_ApiContext, nullptr);
    EXPECT_EQ(g_Logger, context.GetLogger());
    QVInitQuire(&context);
    QVUninitQuire();
}

TEST(InitQuire, OwnsOnlyTheBaseContextItCreated) {
    quire_host::RecordingContext context;
    // Removing any base context left by earlier tests makes sure that QVInitQuire has to create
    // its own, which QVUninitQuire then takes away. In the second half one already exists and must
    // survive the shutdown.
    CCA_Context::Destroy();
    QVInitQuire(&context);
    ASSERT_NE(CCA_Context::Get(), nullptr);
    QVUninitQuire();
    EXPECT_EQ(CCA_Context::Get(), nullptr);

    CCA_Context::Create();
    CCA_Context* existing = CCA_Context::Get();
    QVInitQuire(&context);
    QVUninitQuire();
    EXPECT_EQ(CCA_Context::Get(), existing);
    CCA_Context::Destroy();
}

TEST(StringPlusCString, AppendsTailAndCopiesOnEmptyTail) {
    EXPECT_EQ(StringPlusCString("Doc_", "0"), "Doc_0");
    EXPECT_EQ(StringPlusCString("head", ""), "head");
    EXPECT_EQ(StringPlusCString("head", nullptr), "head");
}

TEST(ConvertTextEncoding, ConvertsToTheLocalCodePage) {
    CCA_String out("stale");
    EXPECT_EQ(ConvertTextEncoding("", out), 0);
    EXPECT_TRUE(out.IsEmpty());

    ASSERT_EQ(CA_GetLocalCodePage(), "GB18030");
    EXPECT_EQ(ConvertTextEncoding("中文", out), 0);
    EXPECT_EQ(out, "\xD6\xD0\xCE\xC4");
}

TEST(ConvertTextEncoding, SubstitutesWhatTheCodePageLacks) {
    ASSERT_TRUE(CA_SetLocalCodePage("ISO-8859-1"));
    CCA_String out;
    // A character the code page lacks is replaced and still counts as success; only input that is
    // not valid UTF-8 returns -1.
    EXPECT_EQ(ConvertTextEncoding("a中b", out), 0);
    EXPECT_EQ(out, "a?b");
    ASSERT_TRUE(CA_SetLocalCodePage("GB18030"));
}

TEST(ConvertTextEncoding, RefusesInvalidUtf8WithEmptyOutputAndALogLine) {
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    CCA_String out("stale");
    testing::internal::CaptureStdout();
    // C3 announces a two-byte character, but 28 is no continuation byte. The failure must go to
    // the logger, with nothing printed to standard output.
    EXPECT_EQ(ConvertTextEncoding("\xC3\x28", out), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(context.Logged("error at MultiByteToWideChar()"));
    EXPECT_TRUE(out.IsEmpty());
    QVUninitQuire();
}

}  // namespace
