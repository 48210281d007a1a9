/*
 * Writes XML text to a temporary file, has xmllint check it against a schema and hands back the
 * tool's messages, an empty string meaning valid. A verdict from ValidatePart says something about
 * the XML only where SchemaCheckUnavailable has come back empty. OwnSchemaPath yields an absolute
 * path that ValidatePart takes as its schema argument.
 */
#include "tests/support/schema_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/paths.h"

extern char** environ;

namespace quire_test {
namespace {

// Runs argv with standard output and error into log; the exit status, -1 when it cannot run.
int Run(const std::vector<std::string>& args, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 must already be the log when 2 becomes a copy of it: the two then share one
    // file offset, and neither stream overwrites the other.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string SchemaCheckUnavailable() {
    if (Run({"xmllint", "--version"}, TempDir() + "/xmllint-version.log") != 0)
        return "xmllint (libxml2-utils) is not installed";
    if (!std::filesystem::exists(SchemaDir() + "/OFD.xsd"))
        return "schemas missing at " + SchemaDir();
    return {};
}

std::string ValidatePart(const std::string& name, const std::string& xml, const std::string& xsd) {
    // Numbers the files, so that calls within one process, even from several threads, never write
    // to the same one.
    static std::atomic<int> counter{0};
    const std::string file = TempDir() + "/part_" + std::to_string(counter++) + ".xml";
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // xmllint opens it.
    std::ofstream(file, std::ios::binary) << xml;
    const std::string log = file + ".log";
    // No shell: the paths go to xmllint as they are.
    const std::string schema = !xsd.empty() && xsd[0] == '/' ? xsd : SchemaDir() + "/" + xsd;
    // Any status but 0 is a failure, including the -1 from Run when xmllint does not start.
    if (Run({"xmllint", "--noout", "--schema", schema, file}, log) == 0) return {};
    std::ifstream in(log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return name + ": " + text.str();
}

std::string OwnSchemaPath(const std::string& file) {
    const std::string dir = TempDir() + "/own-schemas";
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(SchemaDir()))
        if (entry.path().extension() == ".xsd")
            std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string(),
                                       std::filesystem::copy_options::skip_existing);
    // The standard's schemas are kept once copied, but our own is replaced on each call so that an
    // edit in docs/ takes effect.
    std::filesystem::copy_file(SourcePath("docs/" + file), dir + "/" + file,
                               std::filesystem::copy_options::overwrite_existing);
    return dir + "/" + file;
}

}  // namespace quire_test
