// The library's default host context: its logger, reports, digest and configuration.
#include "quire/default_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Length decides before the pointer does: null with length 0 is the empty message and has a
// digest, while null with a positive length, or any negative length, gives an empty string in
// place of a digest.
TEST(Md5Hex, KnownDigestsAndRefusedInputs) {
    const struct {
        // A std::string rather than a C string, because the last case holds a zero byte. Built
        // with an explicit length of 2 it is the bytes 00 FF; without the length it would end
        // before the first byte.
        std::string data;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("\0\xFF", 2), "d07d34efac6328007ad67c7e0a985e00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.data.data());
        EXPECT_EQ(quire::DefaultContext::Md5Hex(bytes, static_cast<int>(c.data.size())), c.hex);
    }
    EXPECT_EQ(quire::DefaultContext::Md5Hex(nullptr, 0), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(quire::DefaultContext::Md5Hex(nullptr, 3), "");
    const uint8_t one = 1;
    EXPECT_EQ(quire::DefaultContext::Md5Hex(&one, -1), "");
    quire::DefaultContext context;
    EXPECT_EQ(context.GetMD5DigestFunc(), &quire::DefaultContext::Md5Hex);
}

// Captures what a StreamLogger writes.
class LoggerOutput {
public:
    // The temporary file has no lasting name and disappears when closed. This class owns it and
    // the logger only writes to it, so a LoggerOutput has to be declared before its logger and
    // outlive it.
    LoggerOutput() : file_(std::tmpfile()) {}
    ~LoggerOutput() { std::fclose(file_); }
    FILE* file() { return file_; }
    // The flush brings buffered lines into the file before it is read from the start. Reading on
    // to the end of the file matters too: C allows writing straight after reading only once the
    // end was met. The next lines are thus added behind the old ones, and a later call returns
    // everything so far.
    std::string Text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        char buffer[256];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            text.append(buffer, n);
        return text;
    }

private:
    FILE* file_;
};

TEST(StreamLogger, WritesOnlyLevelsUpToItsThreshold) {
    LoggerOutput out;
    quire::StreamLogger logger(out.file(), Logger::LevelWarning);
    logger.Error("e%d", 1);
    logger.Warning("w%s", "2");
    logger.Info("i3");
    logger.Trace("t4");
    EXPECT_EQ(out.Text(), "quire: error: e1\nquire: warning: w2\n");
    logger.SetMaxLevel(Logger::LevelTrace);
    logger.Trace("t5 %s", "宋体");
    // Raising the level works from then on only. The "i3" and "t4" refused earlier were not held
    // back for later, so just "t5" is added.
    EXPECT_EQ(out.Text(), "quire: error: e1\nquire: warning: w2\nquire: trace: t5 宋体\n");
}

// The variable is looked up on each call, so one process can run through all the values. Removing
// it at the end both tests the default and keeps the last value from reaching other tests.
TEST(StreamLogger, QuireLogEnvironmentSetsTheThreshold) {
    const struct {
        const char* value;
        int level;
    } cases[] = {
        {"error", Logger::LevelError},   {"warning", Logger::LevelWarning},
        {"info", Logger::LevelInfo},     {"trace", Logger::LevelTrace},
        {"TRACE", Logger::LevelWarning},  // names are lower case; anything else keeps warning
        {"", Logger::LevelWarning},      {"debug", Logger::LevelWarning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("QUIRE_LOG", c.value, 1);
        EXPECT_EQ(quire::StreamLogger::LevelFromEnvironment(), c.level);
    }
    unsetenv("QUIRE_LOG");
    EXPECT_EQ(quire::StreamLogger::LevelFromEnvironment(), Logger::LevelWarning);
}

TEST(DefaultContext, ReportsKeepTheLastCodeAndMessage) {
    quire::DefaultContext context;
    EXPECT_EQ(context.LastErrorCode(), QVError::kSuccess);
    // The context's own logger writes to standard error, so the reports are captured there.
    testing::internal::CaptureStderr();
    context.ReportError(QVError::kInvalidArgument, "bad index");
    context.ReportErrorF(QVError::kLoadFailed, "cannot load %s (%d)", "Doc_0/Document.xml", 3);
    // The last report wins even without a message: null is kept as an empty text and does not
    // leave the earlier message standing beside the new code.
    context.ReportError(QVError::kCancelled, nullptr);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(context.LastErrorCode(), QVError::kCancelled);
    EXPECT_EQ(context.LastErrorMessage(), "");
    // The line carries the code in hexadecimal ahead of the formatted message. It was logged when
    // reported, although a later report has since replaced it as the last error.
    EXPECT_NE(logged.find("quire: error: error 0x200000e: cannot load Doc_0/Document.xml (3)"),
              std::string::npos)
        << logged;
    EXPECT_EQ(context.CreateFontManager("code", "password", 0), nullptr);
    context.ReleaseFontManager(nullptr);
}

// A value set by the host comes first, then the environment variable, and for OecDir the plug-in
// folder last. Names without such a fallback, and null, give an empty string.
TEST(DefaultContext, ConfigComesFromSetValuesThenTheEnvironment) {
    quire::DefaultContext context;
    unsetenv("QUIRE_OECDIR");
    // Without either, the library's own plug-in folder.
    EXPECT_EQ(context.GetConfig("OecDir"), quire::PluginFolder());
    setenv("QUIRE_OECDIR", "", 1);
    EXPECT_EQ(context.GetConfig("OecDir"), "");  // set but empty: no folder at all
    setenv("QUIRE_OECDIR", "/opt/oec", 1);
    EXPECT_EQ(context.GetConfig("OecDir"), "/opt/oec");  // upper-cased behind QUIRE_
    context.SetConfig("OecDir", "/usr/lib/oec");
    EXPECT_EQ(context.GetConfig("OecDir"), "/usr/lib/oec");
    // "oecdir" does not match the set name "OecDir", but in upper case both lead to QUIRE_OECDIR,
    // so the environment still answers.
    EXPECT_EQ(context.GetConfig("oecdir"), "/opt/oec");  // set names are exact
    unsetenv("QUIRE_OECDIR");
    EXPECT_EQ(context.GetConfig("Unknown"), "");
    EXPECT_EQ(context.GetConfig(nullptr), "");
}

// A separator is added only where it is missing, and an empty setting stays empty: it must not
// turn into "/", which would name the root folder.
TEST(DefaultContext, ModuleDirComesFromItsSettingAndEndsInASeparator) {
    const struct {
        const char* set;          // null: not set
        const char* environment;  // null: unset
        const char* dir;
    } cases[] = {
        {nullptr, nullptr, ""},
        {"/opt/quire", nullptr, "/opt/quire/"},
        {"/opt/quire/", nullptr, "/opt/quire/"},
        {nullptr, "/srv/engines", "/srv/engines/"},
        {"/opt/quire", "/srv/engines", "/opt/quire/"},  // the host's own value wins
        {"", "/srv/engines", ""},                       // set empty: none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.set ? c.set : "-") << " " << (c.environment ? c.environment : "-"));
        if (c.environment)
            setenv("QUIRE_MODULEDIR", c.environment, 1);
        else
            unsetenv("QUIRE_MODULEDIR");
        // A new context for each case, so that a value set in one cannot hide the environment of
        // the next.
        quire::DefaultContext context;
        if (c.set) context.SetConfig("ModuleDir", c.set);
        IQVApiContext& host = context;
        EXPECT_EQ(host.GetModuleDir().str(), c.dir);
    }
    unsetenv("QUIRE_MODULEDIR");
}

}  // namespace
