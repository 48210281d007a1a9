/*
 * Lays out plug-in folders on disk, loads a library from one through the real loader, and reaches
 * its test entry points by name. The layout sets file modes explicitly, because the loader checks
 * them. The hooks work on a plug-in that is already loaded and do nothing when it has no module.
 * Separate helpers make key pairs and encrypted private keys as PEM text through OpenSSL.
 */
#include "tests/support/oec_test_plugin.h"

#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/paths.h"

namespace quire_test {

std::unique_ptr<CRF_OECPlugin> LoadPlugin(const std::string& library) {
    // A copy in a tree of our own: the build tree's folders may be group-writable (umask 002),
    // which the loader rightly refuses.
    PluginTree tree;
    const std::string path = tree.Add("oec", library);
    auto plugin = std::make_unique<CRF_OECPlugin>(CCA_String(path));
    const OecLoadStatus status = plugin->LoadChecked();
    // A failed load does not stop here: the caller still gets the object, and OecHooks copes with
    // its null module.
    EXPECT_EQ(status, OecLoadStatus::kLoaded) << path << ": " << OecLoadStatusText(status);
    return plugin;
}

// The pointers found here lead into the loaded module, so they are good only while it stays
// loaded. With no module they stay null, and the methods below test for that.
OecHooks::OecHooks(CRF_OECPlugin& plugin) {
    void* module = plugin.GetModule();
    if (!module) return;
    set_fault_ = reinterpret_cast<void (*)(const char*, int)>(dlsym(module, "OECTest_SetFault"));
    get_log_ = reinterpret_cast<int (*)(char*, uint32_t*)>(dlsym(module, "OECTest_GetCallLog"));
    reset_ = reinterpret_cast<void (*)()>(dlsym(module, "OECTest_Reset"));
    live_ = reinterpret_cast<int (*)()>(dlsym(module, "OECTest_LiveHandles"));
    EXPECT_TRUE(set_fault_ && get_log_ && reset_ && live_) << "not a test build of the plug-in";
}

void OecHooks::SetFault(const char* entry, int code) const {
    if (set_fault_) set_fault_(entry, code);
}

std::string OecHooks::CallLog() const {
    if (!get_log_) return {};
    uint32_t length = 0;
    // The first call, with no buffer, asks for the length; the second fills a string of that size,
    // which is then cut to the length reported back.
    get_log_(nullptr, &length);
    std::string log(length, '\0');
    get_log_(log.data(), &length);
    log.resize(length);
    return log;
}

void OecHooks::Reset() const {
    if (reset_) reset_();
}

int OecHooks::LiveHandles() const {
    // -1 tells a missing hook from a true count of 0.
    return live_ ? live_() : -1;
}

const std::string& TestPluginRoot() {
    // The static initialiser runs once, on first use, so later callers share one tree and one copy
    // of the library.
    static const std::string root = [] {
        static PluginTree tree;
        tree.Add("oec", QUIRE_OEC_TEST_PLUGIN);
        return tree.Root();
    }();
    return root;
}

PluginTree::PluginTree() : root_(TempDir()) {
    chmod(root_.c_str(), 0755);
}

std::string PluginTree::Add(const std::string& folder, const std::string& library, int mode) {
    std::ifstream in(library, std::ios::binary);
    EXPECT_TRUE(in.good()) << library;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return AddBytes(folder, bytes, mode);
}

std::string PluginTree::AddBytes(const std::string& folder, const std::string& bytes, int mode) {
    const std::string dir = root_ + "/" + folder;
    std::filesystem::create_directories(dir);
    // Folder creation is subject to the umask; chmod sets the exact mode, so 002 cannot leave the
    // folder group-writable.
    chmod(dir.c_str(), 0755);
    const std::string path = dir + "/oec.so";
    {
        // The inner block closes the stream, so the bytes are flushed before the mode is set and
        // the path handed out. Adding to the same folder again replaces its library.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    chmod(path.c_str(), static_cast<mode_t>(mode));
    return path;
}

namespace {
std::string ToPem(EVP_PKEY* key, bool private_part) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (private_part)
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer belongs to the BIO, so the text is copied out before the BIO is freed.
    std::string text(data, static_cast<size_t>(size));
    BIO_free(bio);
    return text;
}
}  // namespace

PemKeyPair MakeKeyPair(const char* kind) {
    // Any kind other than "RSA" makes an SM2 key. The RSA size is passed as size_t because the
    // variadic call reads that type; a plain int would not match.
    EVP_PKEY* key = std::string(kind) == "RSA"
                        ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048})
                        : EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2");
    EXPECT_NE(key, nullptr) << kind;
    PemKeyPair pair;
    if (!key) return pair;
    pair.public_pem = ToPem(key, false);
    pair.private_pem = ToPem(key, true);
    EVP_PKEY_free(key);
    return pair;
}

std::string EncryptedPrivatePem(const std::string& private_pem, const std::string& pass_phrase) {
    BIO* in = BIO_new_mem_buf(private_pem.data(), static_cast<int>(private_pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    BIO_free(in);
    EXPECT_NE(key, nullptr);
    if (!key) return {};
    BIO* out = BIO_new(BIO_s_mem());
    std::string phrase = pass_phrase;
    EXPECT_EQ(PEM_write_bio_PKCS8PrivateKey(out, key, EVP_aes_256_cbc(), phrase.data(),
                                            static_cast<int>(phrase.size()), nullptr, nullptr),
              1);
    char* data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    std::string text(data, static_cast<size_t>(size));
    BIO_free(out);
    EVP_PKEY_free(key);
    return text;
}

}  // namespace quire_test
