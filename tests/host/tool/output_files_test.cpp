// Nothing of the user's is lost by a command that writes (text, attachments, protect, render):
// a regular file is replaced whole and only once the output is complete, keeping its
// permissions; a symbolic link is written through and stays a link (a link to nothing is
// refused); a pipe and a device are written to as they are; a full disk is an error; the file
// being read is never written over; a failure leaves an existing file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/tool/tool_fixtures.h"
#include "tests/support/oec_test_plugin.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using quire_test::ReadFileBytes;
using quire_test::RunQuire;
using quire_test::ToolRun;

// SetUp writes this to the password file with a newline after it. The protect writer and
// OpensWithThePassword both use that file, so the newline has no part in whether the two agree.
constexpr const char* kPassword = "output-pass-5120";

// Everything a FIFO receives while the tool runs; the FIFO stays one.
class FifoReader {
public:
    // The FIFO is made before the thread starts, so the path exists by the time the constructor
    // returns. The thread holds this, so the object must stay where it was built until Take has
    // joined it.
    explicit FifoReader(const std::string& path) : path_(path) {
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        thread_ = std::thread([this] {
            // This open blocks until some process opens the FIFO for writing, which is why it runs
            // on a thread of its own.
            const int fd = open(path_.c_str(), O_RDONLY);
            char buffer[4096];
            ssize_t n;
            // read returns 0 once the last writer has closed its end. Longer output arrives in
            // several rounds: the 5008-byte attachment needs at least two with this 4096-byte
            // buffer.
            while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
                bytes_.append(buffer, static_cast<size_t>(n));
            if (fd >= 0) close(fd);
        });
    }
    // Waits for the writer to finish; a run that never opened the FIFO releases the reader.
    std::string Take() {
        // If the tool never wrote, the reader still waits in its open, and opening and closing the
        // write end gives it an end of file. If the reader has already finished, O_NONBLOCK makes
        // this open fail at once instead of waiting for a new one.
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
        // The join comes before bytes_ is read, since no lock guards it.
        thread_.join();
        return bytes_;
    }

private:
    std::string path_;
    std::string bytes_;
    // Take must be called exactly once for each reader: destroying a joinable std::thread ends the
    // process, and joining it twice throws.
    std::thread thread_;
};

// One command that writes a file, described so that the same test body can run for each. A test
// passes a target to args, looks for the result at file(target) and judges the bytes with good.
struct Writer {
    const char* name;
    // The arguments that write to target.
    std::function<std::vector<std::string>(const std::string& target)> args;
    // Where the output lands for a target (render adds "-1.png").
    std::function<std::string(const std::string& target)> file;
    // True when bytes are this writer's output.
    std::function<bool(const std::string& bytes)> good;
};

class OutputFiles : public ::testing::Test {
protected:
    // Builds the inputs, the environment and the table of writers. The lambdas that capture by
    // reference use only members of the fixture, so they stay valid after SetUp returns.
    void SetUp() override {
        dir_ = quire_test::TempDir();
        sample_ = quire_test::SamplePath("hello.ofd");
        tree_.Add("oec", QUIRE_OEC_PLUGIN);
        env_ = {"QUIRE_OECDIR=" + tree_.Root()};
        password_file_ = quire_test::WriteTempFile(std::string(kPassword) + "\n", "pw.txt", dir_);
        attachment_ = std::string(5000, 'a') + "attached";
        with_attachment_ =
            tool_test::MakePackage(dir_, "attached.ofd", {{"data.bin", attachment_}});
        // The text printed without -o is the reference for the text writer, and an empty one would
        // let a run that writes nothing pass.
        text_ = RunQuire({"text", sample_}).out;
        ASSERT_FALSE(text_.empty());
        // A local of SetUp, so the lambda that uses it captures by copy. There rfind with position
        // 0 is a test for a prefix, not a search through the image.
        const std::string png_signature = "\x89PNG\r\n\x1a\n";
        writers_ = {
            {"text",
             [&](const std::string& t) {
                 // The input is the second argument here and in the other writers.
                 // TheFileBeingReadIsNeverWrittenOver relies on that place.
                 return Args({"text", sample_, "-o", t});
             },
             Same, [&](const std::string& b) { return b == text_; }},
            {"attachments",
             [&](const std::string& t) {
                 return Args({"attachments", with_attachment_, "--save", "1", "-o", t});
             },
             Same, [&](const std::string& b) { return b == attachment_; }},
            {"protect",
             [&](const std::string& t) {
                 return Args({"protect", sample_, "-o", t, "--password-file", password_file_});
             },
             Same, [&](const std::string& b) { return OpensWithThePassword(b); }},
            {"render",
             [&](const std::string& t) {
                 return Args({"render", sample_, "-o", t, "-r", "10"});
             },
             [](const std::string& t) { return t + "-1.png"; },
             [=](const std::string& b) { return b.rfind(png_signature, 0) == 0; }},
        };
    }

    // A lambda cannot deduce its return type from a braced list, so the list is passed through
    // here to become a vector.
    static std::vector<std::string> Args(std::vector<std::string> args) { return args; }
    static std::string Same(const std::string& target) { return target; }

    // The protected bytes are not compared with a stored copy. They are written to a file and
    // opened by the tool with the password, and the size of page 1 in the listing shows that the
    // content could be read.
    bool OpensWithThePassword(const std::string& bytes) {
        const std::string copy = quire_test::WriteTempFile(bytes, "check.ofd", dir_);
        const ToolRun info = RunQuire({"info", copy, "--password-file", password_file_}, env_);
        return info.status == 0 && info.out.find("page 1: 210.00 x 297.00 mm") != std::string::npos;
    }
    // No temporary file of the tool is left in the folder.
    void ExpectNoLeftovers(const std::string& folder) {
        // Only the folder itself is looked through, not those below it. rfind with position 0
        // matches just names that begin with .quire-, and hidden files are listed too.
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().rfind(".quire-", 0), std::string::npos)
                << entry.path();
    }
    std::string Folder(const std::string& name) {
        const std::string folder = dir_ + "/" + name;
        fs::create_directories(folder);
        return folder;
    }

    std::string dir_, sample_, password_file_, attachment_, with_attachment_, text_;
    quire_test::PluginTree tree_;
    std::vector<std::string> env_;
    std::vector<Writer> writers_;
};

TEST_F(OutputFiles, ARegularFileIsReplacedWholeKeepingItsPermissions) {
    for (const Writer& w : writers_) {
        SCOPED_TRACE(w.name);
        const std::string folder = Folder(std::string("regular-") + w.name);
        const std::string target = folder + "/out";
        const std::string file = w.file(target);
        // The old file must stand where the output lands: for render that is out-1.png, not out.
        quire_test::WriteTempFile("old", fs::path(file).filename().string(), folder);
        // chmod is not subject to the umask, so the mode is exactly 0640. With a common umask of
        // 022 a newly made file would have 0644, so the check below can tell a kept mode from a
        // default one.
        ASSERT_EQ(chmod(file.c_str(), 0640), 0);
        const ToolRun run = RunQuire(w.args(target), env_);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(w.good(ReadFileBytes(file)));
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        ExpectNoLeftovers(folder);
        // A new file gets the permissions the umask leaves.
        const std::string fresh = folder + "/fresh";
        // Nothing exists at this path yet, so there is no mode to keep.
        ASSERT_EQ(RunQuire(w.args(fresh), env_).status, 0);
        ASSERT_EQ(stat(w.file(fresh).c_str(), &st), 0);
        // umask can be read only by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 the expected mode is 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
    }
}

TEST_F(OutputFiles, ALinkIsWrittenThroughAndALinkToNothingIsRefused) {
    for (const Writer& w : writers_) {
        SCOPED_TRACE(w.name);
        const std::string folder = Folder(std::string("links-") + w.name);
        const std::string elsewhere = Folder(std::string("elsewhere-") + w.name);
        const std::string target = folder + "/out";
        const std::string file = w.file(target);
        // The real file lies in another folder than its link, so both folders are searched for
        // temporary files.
        const std::string real = quire_test::WriteTempFile("old", "real", elsewhere);
        fs::create_symlink(real, file);
        const ToolRun run = RunQuire(w.args(target), env_);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::is_symlink(file)) << "the link was replaced";
        EXPECT_TRUE(w.good(ReadFileBytes(real)));
        ExpectNoLeftovers(folder);
        ExpectNoLeftovers(elsewhere);

        // This removes the link and not the file it points to, which frees the name for the
        // dangling link.
        fs::remove(file);
        fs::create_symlink(elsewhere + "/nothing", file);
        const ToolRun dangling = RunQuire(w.args(target), env_);
        EXPECT_EQ(dangling.status, 1);
        EXPECT_NE(dangling.err.find("is a symbolic link to nothing"), std::string::npos)
            << dangling.err;
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_FALSE(fs::exists(elsewhere + "/nothing"));
    }
}

TEST_F(OutputFiles, APipeIsWrittenToAsItIsAndAFullDeviceIsAnError) {
    for (const Writer& w : writers_) {
        SCOPED_TRACE(w.name);
        const std::string folder = Folder(std::string("pipe-") + w.name);
        const std::string target = folder + "/out";
        // The reader comes before the run, since it makes the FIFO that the tool is to find at the
        // output path.
        FifoReader reader(w.file(target));
        const ToolRun run = RunQuire(w.args(target), env_);
        // Take comes before the assertion on the status, which would leave the test with the
        // thread still running.
        const std::string received = reader.Take();
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(w.good(received));
        struct stat st {};
        // lstat looks at the path itself, so a link put in the place of the pipe would be noticed.
        ASSERT_EQ(lstat(w.file(target).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
        ExpectNoLeftovers(folder);
    }
    for (const Writer& w : writers_) {
        if (std::string(w.name) == "render") continue;  // its names are PREFIX-N.png
        SCOPED_TRACE(w.name);
        // On Linux each write to /dev/full fails with ENOSPC, which gives a full disk without
        // filling one.
        const ToolRun full = RunQuire(w.args("/dev/full"), env_);
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("/dev/full: cannot write: No space left on device"),
                  std::string::npos)
            << full.err;
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
}

TEST_F(OutputFiles, StandardOutputTakesTheOneStreamACommandWrites) {
    for (const Writer& w : writers_) {
        if (std::string(w.name) == "render") continue;
        SCOPED_TRACE(w.name);
        const ToolRun run = RunQuire(w.args("-"), env_);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(w.good(run.out));
        // The target is still "-", but standard output itself is now the full device, so the error
        // must be noticed on the stream and not on a file opened by name.
        const ToolRun full = RunQuire(w.args("-"), env_, "", "/dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    }
}

TEST_F(OutputFiles, TheFileBeingReadIsNeverWrittenOver) {
    for (const Writer& w : writers_) {
        SCOPED_TRACE(w.name);
        const std::string folder = Folder(std::string("self-") + w.name);
        const std::string target = folder + "/in";
        // The input copied to where the output would go.
        std::vector<std::string> args = w.args(target);
        const std::string file = w.file(target);
        // A copy and not a reference: std::replace below takes the old value by reference, and it
        // would change under it once args[1] is overwritten.
        const std::string input = args[1];
        fs::copy_file(input, file);
        // Only the input argument changes. For text, both it and the target become folder/in; for
        // render the input is folder/in-1.png while the target stays the prefix folder/in, so the
        // clash shows only in the name made from it.
        std::replace(args.begin(), args.end(), input, file);
        const std::string before = ReadFileBytes(file);
        const ToolRun run = RunQuire(args, env_);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("is the file being read"), std::string::npos) << run.err;
        // Compared inside EXPECT_TRUE, so a failure does not print two whole packages.
        EXPECT_TRUE(ReadFileBytes(file) == before);
        ExpectNoLeftovers(folder);
    }
}

// The attachment whose data is missing from its package once deleted the file it was to be
// saved to: now nothing is written, and a file, a link or a pipe there stays as it was.
TEST_F(OutputFiles, AnAttachmentThatCannotBeReadLeavesTheTargetAsItWas) {
    const std::string broken =
        tool_test::MakePackage(dir_, "broken.ofd", {{"gone.bin", std::string(700, 'g')}});
    // The data is taken out after the package is made, so the attachment can still be asked for by
    // number and the failure comes when its bytes are read.
    tool_test::DropEntriesHolding(broken, {std::string(700, 'g')});
    const std::string folder = Folder("kept");
    const std::string existing = quire_test::WriteTempFile("the user's own", "existing", folder);
    const std::string link = folder + "/link";
    fs::create_symlink(existing, link);
    // Both targets lead to the same file, so reading existing checks the content for either one.
    for (const std::string& target : {existing, link}) {
        SCOPED_TRACE(target);
        const ToolRun run = RunQuire({"attachments", broken, "--save", "1", "-o", target});
        EXPECT_EQ(run.status, 1);
        // One newline in the error output means one message and nothing after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("attachment 1: error 0x200000e"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(existing), "the user's own");
        EXPECT_TRUE(fs::is_symlink(link));
        ExpectNoLeftovers(folder);
    }
    FifoReader reader(folder + "/pipe");
    EXPECT_EQ(RunQuire({"attachments", broken, "--save", "1", "-o", folder + "/pipe"}).status, 1);
    // The result is empty whether the tool left the pipe alone or opened it and wrote nothing; in
    // the first case Take itself releases the reader.
    EXPECT_EQ(reader.Take(), "");
    EXPECT_TRUE(fs::is_fifo(folder + "/pipe"));
}

}  // namespace
