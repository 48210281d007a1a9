// The exported entry points over a table of handles. One lock guards the table and every
// call, so hosts may call from any thread.
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "oec_crypto.h"
#include "oec_test_hooks.h"

#include "quire/oec_plugin.h"

#ifndef OEC_PROVIDER_NAME
// This default holds unless the build defines its own name. The same text is reported by
// OEC_GetProviderInfo and OEC_GetDecryptSeedInfo, so both answers agree.
#define OEC_PROVIDER_NAME "Tolvar_OEC"
#endif
#ifndef OEC_REPORTED_INTERFACE
#define OEC_REPORTED_INTERFACE OEC_INTERFACE_VERSION
#endif

namespace oec {
namespace {

constexpr const char* kPluginName = "quire OEC";
constexpr const char* kCompany = "quire";
constexpr const char* kVersion = "1.0";
// Upper limit in bytes for OEC_Encrypt_PutUserPwd: a password of 4096 bytes is accepted, one of
// 4097 gets OEC_ERR_ARGUMENT.
constexpr uint32_t kMaxPassword = 4096;

struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// A handle runs one stream at a time. Update and Final must name the kind that Begin set, so an
// encryption cannot be finished as a decryption.
enum class Stream { kNone, kEncrypt, kDecrypt };

// All state behind one OEC_HANDLE. The content key encrypts the data; password, recipients and
// random key serve only to wrap or unwrap it in a seed. They can therefore change while records
// already written stay readable.
struct Handle {
    uint32_t mode = 0;  // the algorithm without its flags
    // Used for new records and new seeds. Decryption does not consult it: Open is given no cipher.
    Cipher cipher = Cipher::kSm4CbcHmacSm3;
    Secret password;
    bool has_password = false;
    // Public side, used when a seed is made. The private keys below are used when one is opened; a
    // private key given by the host lands in both lists.
    std::vector<PkeyPtr> recipients;
    std::vector<PkeyPtr> private_keys;
    Secret content_key;
    Secret random_key;
    std::vector<uint8_t> seed;  // the seed of content_key, once made or opened
    Stream stream = Stream::kNone;
    Secret stream_input;
    // The plain text of the record a length query opened, for the call that brings the
    // buffer: the two-call rule then decrypts once. The record is named by its length and
    // its last bytes (its integrity tag, which no other record under the same key has), and
    // the key it was opened with.
    Secret opened_plain;
    // Also the marker that a record is remembered. The plain text cannot serve for that, because
    // an empty plain text is a valid result.
    Secret opened_key;
    std::vector<uint8_t> opened_tail;
    uint32_t opened_length = 0;
    // Contexts belong to their handle, so an id means nothing on another handle, and releasing the
    // handle frees digests never finished.
    std::map<uint64_t, std::unique_ptr<EVP_MD_CTX, MdCtxFree>> digests;
    uint64_t next_digest = 1;
};

struct Table {
    std::mutex mutex;
    std::map<uint64_t, std::unique_ptr<Handle>> handles;
    // Ids start at 1 and only count up, so a released id is not given to a later handle and 0 is
    // not handed out.
    uint64_t next = 1;
};

// Destroyed when the library is unloaded, wiping what handles are left.
Table& Handles() {
    static Table table;
    return table;
}

// The pointer belongs to the table and holds only while the caller keeps the table lock; a release
// from another thread would otherwise destroy the handle under it.
Handle* Find(Table& t, OEC_HANDLE h) {
    auto it = t.handles.find(h);
    return it == t.handles.end() ? nullptr : it->second.get();
}

// The output side of the two-call rule.
int Put(const void* data, uint64_t size, void* out, uint32_t* out_length) {
    if (!out_length) return OEC_ERR_ARGUMENT;
    // Checked before the casts to 32 bits below, which rely on OEC_MAX_OUTPUT fitting in uint32_t.
    if (size > OEC_MAX_OUTPUT) return OEC_ERR_TOO_LARGE;
    if (!out) {
        *out_length = static_cast<uint32_t>(size);
        return OEC_OK;
    }
    if (*out_length < size) {
        *out_length = static_cast<uint32_t>(size);
        return OEC_ERR_BUFFER;
    }
    // Callers pass a null data pointer with size 0, which memcpy must not be given.
    if (size) std::memcpy(out, data, size);
    *out_length = static_cast<uint32_t>(size);
    return OEC_OK;
}

// The terminating zero is neither counted nor written: "1.0" reports and copies 3 bytes, so the
// host must go by the length.
int PutText(const char* text, char* out, uint32_t* out_length) {
    return Put(text, std::strlen(text), out, out_length);
}

bool ForEncryption(const Handle& h) {
    return h.mode != OEC_ALG_DECRYPT;
}

// Creates the content key on first need, even for a mere size query. A decrypting handle gets
// none, since a fresh random key could not open existing data; it must take its key from a seed
// first.
int EnsureContentKey(Handle& h) {
    if (!h.content_key.empty()) return OEC_OK;
    if (!ForEncryption(h)) return OEC_ERR_STATE;
    h.content_key = RandomKey();
    // A seed wraps one particular content key, so none may outlive a change of that key.
    h.seed.clear();
    return h.content_key.empty() ? OEC_ERR_CRYPTO : OEC_OK;
}

int MakeSeed(Handle& h) {
    // Keeps the size query and the fetch consistent: both return the same bytes. It comes before
    // the mode check, so a decrypting handle can also return a seed it adopted.
    if (!h.seed.empty()) return OEC_OK;
    if (!ForEncryption(h)) return OEC_ERR_STATE;
    // What the host still owes is checked before a content key is made, so a refused call leaves
    // the handle as it was.
    if (h.mode == OEC_ALG_PASSWORD && !h.has_password) return OEC_NEED_PASSWORD;
    if ((h.mode == OEC_ALG_CERTIFICATE || h.mode == OEC_ALG_CERTIFICATE2) && h.recipients.empty())
        return OEC_NEED_CERTIFICATE;
    int r = EnsureContentKey(h);
    if (r != OEC_OK) return r;
    std::vector<uint8_t> seed;
    switch (h.mode) {
        case OEC_ALG_PASSWORD:
            r = MakePasswordSeed(h.cipher, h.password, h.content_key, seed);
            break;
        case OEC_ALG_CERTIFICATE:
        case OEC_ALG_CERTIFICATE2:
            r = MakeCertificateSeed(h.cipher, h.recipients, h.content_key, seed);
            break;
        default:
            // The random key is kept in the handle because the host must fetch it afterwards
            // through OEC_GetDecryptSeedInfo; without it the seed cannot be opened.
            if (h.random_key.empty()) h.random_key = RandomKey();
            if (h.random_key.empty()) return OEC_ERR_CRYPTO;
            r = MakeRandomKeySeed(h.cipher, h.random_key, h.content_key, seed);
    }
    // Stored only on success, so a failed attempt leaves the seed empty and the next call tries
    // again.
    if (r == OEC_OK) h.seed = std::move(seed);
    return r;
}

// Opens a seed with what the handle holds; on success its key becomes the handle's.
int OpenSeed(Handle& h, const uint8_t* data, uint32_t length, bool adopt_seed) {
    std::vector<uint8_t> storage;
    SeedHeader seed{};
    int r = ParseSeed(data, length, storage, seed);
    if (r != OEC_OK) return r;
    // The key is opened into a local, so a wrong password or a damaged seed leaves the handle's
    // present key, cipher and seed in place.
    Secret key;
    switch (seed.kind) {
        case SeedKind::kPassword:
            if (!h.has_password) return OEC_NEED_PASSWORD;
            r = OpenPasswordSeed(seed, h.password, key);
            break;
        case SeedKind::kCertificates:
            if (h.private_keys.empty()) return OEC_NEED_CERTIFICATE;
            r = OpenCertificateSeed(seed, h.private_keys, key);
            break;
        case SeedKind::kRandomKey:
            if (h.random_key.empty()) return OEC_NEED_RANDOM_KEY;
            r = OpenRandomKeySeed(seed, h.random_key, key);
            break;
    }
    if (r != OEC_OK) return r;
    h.content_key = std::move(key);
    // Later encryption on this handle follows the seed's cipher, whatever Init asked for.
    // OEC_UpdateDecryptSeed undoes this step.
    h.cipher = seed.cipher;
    if (adopt_seed)
        h.seed = std::move(storage);
    else
        h.seed.clear();
    return OEC_OK;
}

// Applies the two-call rule without Put, because the record size is known in advance and Seal can
// write straight into the caller's buffer.
int EncryptInto(Handle& h, const uint8_t* in, uint32_t in_length, uint8_t* out,
                uint32_t* out_length) {
    if (!out_length || (!in && in_length)) return OEC_ERR_ARGUMENT;
    int r = EnsureContentKey(h);
    if (r != OEC_OK) return r;
    // By the layout in oec_crypto.h, 100 bytes become 5 + 16 + 112 + 32 = 165 with SM4 (padded to
    // 112) and 5 + 12 + 100 + 16 = 133 with AES. Even empty input gives a record, so 0 is free to
    // mean too large.
    const uint64_t size = SealedSize(h.cipher, in_length);
    if (size == 0) return OEC_ERR_TOO_LARGE;
    if (!out) {
        *out_length = static_cast<uint32_t>(size);
        return OEC_OK;
    }
    if (*out_length < size) {
        *out_length = static_cast<uint32_t>(size);
        return OEC_ERR_BUFFER;
    }
    r = Seal(h.cipher, h.content_key, in, in_length, out);
    if (r == OEC_OK) *out_length = static_cast<uint32_t>(size);
    return r;
}

// Covers the whole HMAC-SM3 of an SM4 record. For an AES record it covers the 16-byte tag and the
// 16 bytes before it.
constexpr uint32_t kRecordTail = 32;

bool IsOpenedRecord(const Handle& h, const uint8_t* in, uint32_t in_length) {
    // The minimum keeps in + in_length - tail from pointing before the buffer when the input is
    // shorter than 32 bytes.
    const uint32_t tail = std::min(in_length, kRecordTail);
    // The key is compared too, because the host may set another seed between the two calls; plain
    // text opened under the former key must not answer for the new one. The sizes are compared
    // first so that CRYPTO_memcmp reads equal lengths.
    return !h.opened_key.empty() && h.opened_length == in_length && h.opened_tail.size() == tail &&
           std::memcmp(h.opened_tail.data(), in + in_length - tail, tail) == 0 &&
           h.opened_key.size() == h.content_key.size() &&
           CRYPTO_memcmp(h.opened_key.data(), h.content_key.data(), h.content_key.size()) == 0;
}

void ForgetOpenedRecord(Handle& h) {
    h.opened_plain.Wipe();
    h.opened_key.Wipe();
    h.opened_tail.clear();
    h.opened_length = 0;
}

// The size of the plain text is known only after opening, as SM4 padding is variable, so even a
// size query decrypts in full. The result stays in the handle, and the call that brings the buffer
// finds it through IsOpenedRecord.
int DecryptInto(Handle& h, const uint8_t* in, uint32_t in_length, uint8_t* out,
                uint32_t* out_length) {
    if (!out_length || !in) return OEC_ERR_ARGUMENT;
    if (h.content_key.empty()) return OEC_ERR_STATE;
    if (!IsOpenedRecord(h, in, in_length)) {
        // Dropped before Open, so that a record that fails leaves no earlier plain text behind.
        ForgetOpenedRecord(h);
        Secret plain;
        const int r = Open(h.content_key, in, in_length, plain);
        if (r != OEC_OK) return r;
        h.opened_plain = std::move(plain);
        h.opened_key = h.content_key;
        const uint32_t tail = std::min(in_length, kRecordTail);
        h.opened_tail.assign(in + in_length - tail, in + in_length);
        h.opened_length = in_length;
    }
    // A null or too small buffer keeps the remembered record, so the retry is served without
    // decrypting again.
    const int r = Put(h.opened_plain.data(), h.opened_plain.size(), out, out_length);
    // Handed over: the plug-in keeps no copy once the caller has it.
    if (out && r == OEC_OK) ForgetOpenedRecord(h);
    return r;
}

// The input Update collected and this last piece, as one buffer.
Secret StreamInput(const Handle& h, const uint8_t* in, uint32_t in_length) {
    Secret all(h.stream_input.size() + in_length);
    if (!h.stream_input.empty())
        std::memcpy(all.data(), h.stream_input.data(), h.stream_input.size());
    if (in_length) std::memcpy(all.data() + h.stream_input.size(), in, in_length);
    return all;
}

// Only collects input and reports 0 bytes of output for both kinds. A record carries one integrity
// value over the whole, so no plain text is given out before Final has checked it. A call with a
// null out takes nothing, so the host must pass the same piece again with a buffer.
int StreamUpdate(Handle& h, Stream kind, const uint8_t* in, uint32_t in_length, uint8_t* out,
                 uint32_t* out_length) {
    if (!out_length || (!in && in_length)) return OEC_ERR_ARGUMENT;
    if (h.stream != kind) return OEC_ERR_STATE;
    // The input is taken once, on the call that brings a buffer.
    if (out) {
        // Widened to 64 bits so that the sum cannot wrap where size_t has 32 bits and slip under
        // the limit.
        if (uint64_t{h.stream_input.size()} + in_length > OEC_MAX_OUTPUT) return OEC_ERR_TOO_LARGE;
        h.stream_input = StreamInput(h, in, in_length);
    }
    *out_length = 0;
    return OEC_OK;
}

// Joins the collected input with the last piece and treats it as one record. The last piece is not
// added to stream_input, so the host must pass it again on the second call. For decryption the
// joined bytes are then the same, and DecryptInto recognises the record it opened for the size
// query.
int StreamFinal(Handle& h, Stream kind, const uint8_t* in, uint32_t in_length, uint8_t* out,
                uint32_t* out_length) {
    if (!out_length || (!in && in_length)) return OEC_ERR_ARGUMENT;
    if (h.stream != kind) return OEC_ERR_STATE;
    if (uint64_t{h.stream_input.size()} + in_length > OEC_MAX_OUTPUT) return OEC_ERR_TOO_LARGE;
    const Secret all = StreamInput(h, in, in_length);
    const uint32_t size = static_cast<uint32_t>(all.size());
    const int r = kind == Stream::kEncrypt ? EncryptInto(h, all.data(), size, out, out_length)
                                           : DecryptInto(h, all.data(), size, out, out_length);
    // A size query, a short buffer or a failure leaves the stream open with its input, so Final
    // can be repeated. Only success with a buffer ends it; otherwise the next Begin discards the
    // input.
    if (out && r == OEC_OK) {
        h.stream = Stream::kNone;
        h.stream_input.Wipe();
    }
    return r;
}

}  // namespace
}  // namespace oec

using oec::Handles;

// Each entry point: a call-log line and fault check in the test build, then the table lock.
#define OEC_ENTER(name)            \
    OEC_TEST_ENTER(name);          \
    oec::Table& table = Handles(); \
    std::lock_guard hold(table.mutex)
// Goes after OEC_ENTER, whose table and lock it uses. It declares state in the calling function
// and may return from it; the lock guard then releases the mutex.
#define OEC_HANDLE_OR_FAIL(h)            \
    oec::Handle* state = Find(table, h); \
    if (!state) return OEC_TEST_RESULT(OEC_ERR_HANDLE)

extern "C" {

#ifndef OEC_WITHOUT_PROVIDER_INFO
// Takes no lock, as it reads only constants. The four texts are put in order and the first error
// stops the rest, so lengths after a short buffer are not updated. Each length pointer is
// required, even when its text buffer is null.
int OEC_GetProviderInfo(char* provider, uint32_t* provider_length, char* name,
                        uint32_t* name_length, char* company, uint32_t* company_length,
                        char* version, uint32_t* version_length) {
    OEC_TEST_ENTER("OEC_GetProviderInfo");
    int r = oec::PutText(OEC_PROVIDER_NAME, provider, provider_length);
    if (r == OEC_OK) r = oec::PutText(oec::kPluginName, name, name_length);
    if (r == OEC_OK) r = oec::PutText(oec::kCompany, company, company_length);
    if (r == OEC_OK) r = oec::PutText(oec::kVersion, version, version_length);
    return OEC_TEST_RESULT(r);
}
#endif

int OEC_GetInterfaceVersion(void) {
    return OEC_REPORTED_INTERFACE;
}

int OEC_Crypto_Init(uint32_t algorithm, OEC_HANDLE* handle) {
    OEC_ENTER("OEC_Crypto_Init");
    if (!handle) return OEC_TEST_RESULT(OEC_ERR_ARGUMENT);
    // The low byte is the mode and AES-256-GCM is the only flag accepted above it. Any other high
    // bit is refused rather than ignored.
    const uint32_t mode = algorithm & 0xFF;
    if ((algorithm & ~uint32_t{0xFF | OEC_ALG_FLAG_AES256GCM}) != 0 ||
        ((mode < OEC_ALG_PASSWORD || mode > OEC_ALG_CERTIFICATE2) && mode != OEC_ALG_DECRYPT))
        return OEC_TEST_RESULT(OEC_ERR_ARGUMENT);
    auto state = std::make_unique<oec::Handle>();
    state->mode = mode;
    if (algorithm & OEC_ALG_FLAG_AES256GCM) state->cipher = oec::Cipher::kAes256Gcm;
    const OEC_HANDLE id = table.next++;
    table.handles.emplace(id, std::move(state));
    *handle = id;
    OEC_TEST_HANDLE_MADE(id);
    // The handle exists and *handle is set by now. These codes tell the host what to supply next,
    // so it must keep the handle and release it later, even though the result is not OEC_OK.
    if (mode == OEC_ALG_PASSWORD) return OEC_TEST_RESULT(OEC_NEED_PASSWORD);
    if (mode == OEC_ALG_CERTIFICATE || mode == OEC_ALG_CERTIFICATE2)
        return OEC_TEST_RESULT(OEC_NEED_CERTIFICATE);
    return OEC_TEST_RESULT(OEC_OK);
}

int OEC_Crypto_Release(OEC_HANDLE handle) {
    OEC_ENTER("OEC_Crypto_Release");
    // The handle's secrets are wiped by their destructors.
    if (table.handles.erase(handle) == 0) return OEC_TEST_RESULT(OEC_ERR_HANDLE);
    OEC_TEST_HANDLE_GONE(handle);
    return OEC_TEST_RESULT(OEC_OK);
}

int OEC_Encrypt_Data(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                     uint32_t* out_length) {
    OEC_ENTER("OEC_Encrypt_Data");
    OEC_HANDLE_OR_FAIL(handle);
    return OEC_TEST_RESULT(oec::EncryptInto(*state, in, in_length, out, out_length));
}

int OEC_Decrypt_Data(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                     uint32_t* out_length) {
    OEC_ENTER("OEC_Decrypt_Data");
    OEC_HANDLE_OR_FAIL(handle);
    return OEC_TEST_RESULT(oec::DecryptInto(*state, in, in_length, out, out_length));
}

int OEC_Encrypt_Begin(OEC_HANDLE handle) {
    OEC_ENTER("OEC_Encrypt_Begin");
    OEC_HANDLE_OR_FAIL(handle);
    // Begin does not look at a stream already running: it replaces it, of either kind, and
    // discards the input collected so far.
    state->stream = oec::Stream::kEncrypt;
    state->stream_input.Wipe();
    return OEC_TEST_RESULT(OEC_OK);
}

int OEC_Encrypt_Update(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                       uint32_t* out_length) {
    OEC_ENTER("OEC_Encrypt_Update");
    OEC_HANDLE_OR_FAIL(handle);
    return OEC_TEST_RESULT(
        oec::StreamUpdate(*state, oec::Stream::kEncrypt, in, in_length, out, out_length));
}

int OEC_Encrypt_Final(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                      uint32_t* out_length) {
    OEC_ENTER("OEC_Encrypt_Final");
    OEC_HANDLE_OR_FAIL(handle);
    return OEC_TEST_RESULT(
        oec::StreamFinal(*state, oec::Stream::kEncrypt, in, in_length, out, out_length));
}

int OEC_Decrypt_Begin(OEC_HANDLE handle) {
    OEC_ENTER("OEC_Decrypt_Begin");
    OEC_HANDLE_OR_FAIL(handle);
    state->stream = oec::Stream::kDecrypt;
    state->stream_input.Wipe();
    return OEC_TEST_RESULT(OEC_OK);
}

int OEC_Decrypt_Update(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                       uint32_t* out_length) {
    OEC_ENTER("OEC_Decrypt_Update");
    OEC_HANDLE_OR_FAIL(handle);
    return OEC_TEST_RESULT(
        oec::StreamUpdate(*state, oec::Stream::kDecrypt, in, in_length, out, out_length));
}

int OEC_Decrypt_Final(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                      uint32_t* out_length) {
    OEC_ENTER("OEC_Decrypt_Final");
    OEC_HANDLE_OR_FAIL(handle);
    return OEC_TEST_RESULT(
        oec::StreamFinal(*state, oec::Stream::kDecrypt, in, in_length, out, out_length));
}

int OEC_Digest_Init(OEC_HANDLE handle, const char* algorithm, uint32_t algorithm_length,
                    OEC_DIGEST_CONTEXT* context) {
    OEC_ENTER("OEC_Digest_Init");
    OEC_HANDLE_OR_FAIL(handle);
    // The name comes with a length and needs no terminating zero. The limit of 16 bounds what is
    // read from the host before the lookup.
    if (!algorithm || !context || algorithm_length > 16) return OEC_TEST_RESULT(OEC_ERR_ARGUMENT);
    const EVP_MD* md = oec::DigestByName(std::string(algorithm, algorithm_length));
    if (!md) return OEC_TEST_RESULT(OEC_ERR_UNSUPPORTED);
    std::unique_ptr<EVP_MD_CTX, oec::MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        return OEC_TEST_RESULT(OEC_ERR_CRYPTO);
    // The id is taken only after the context is ready, so a failed Init leaves nothing to finish.
    const OEC_DIGEST_CONTEXT id = state->next_digest++;
    state->digests.emplace(id, std::move(ctx));
    *context = id;
    return OEC_TEST_RESULT(OEC_OK);
}

int OEC_Digest_Update(OEC_HANDLE handle, OEC_DIGEST_CONTEXT context, const uint8_t* data,
                      uint32_t length) {
    OEC_ENTER("OEC_Digest_Update");
    OEC_HANDLE_OR_FAIL(handle);
    auto it = state->digests.find(context);
    if (it == state->digests.end()) return OEC_TEST_RESULT(OEC_ERR_HANDLE);
    if (!data && length) return OEC_TEST_RESULT(OEC_ERR_ARGUMENT);
    // Empty input is accepted as a no-op, also with a null pointer.
    if (length && EVP_DigestUpdate(it->second.get(), data, length) != 1)
        return OEC_TEST_RESULT(OEC_ERR_CRYPTO);
    return OEC_TEST_RESULT(OEC_OK);
}

int OEC_Digest_Final(OEC_HANDLE handle, OEC_DIGEST_CONTEXT context, uint8_t* out,
                     uint32_t* out_length) {
    OEC_ENTER("OEC_Digest_Final");
    OEC_HANDLE_OR_FAIL(handle);
    auto it = state->digests.find(context);
    if (it == state->digests.end()) return OEC_TEST_RESULT(OEC_ERR_HANDLE);
    if (!out_length) return OEC_TEST_RESULT(OEC_ERR_ARGUMENT);
    // The size depends on the algorithm chosen at Init, for example 32 bytes for SHA-256, so it is
    // asked of the context.
    const int size = EVP_MD_CTX_get_size(it->second.get());
    if (size <= 0) return OEC_TEST_RESULT(OEC_ERR_CRYPTO);
    // The first call leaves the context open for the second.
    if (!out || *out_length < static_cast<uint32_t>(size)) {
        *out_length = static_cast<uint32_t>(size);
        return OEC_TEST_RESULT(out ? OEC_ERR_BUFFER : OEC_OK);
    }
    unsigned int written = 0;
    const bool ok = EVP_DigestFinal_ex(it->second.get(), out, &written) == 1;
    // The context is spent whether or not finalising worked, and its id is no longer found. A
    // digest of further data needs a new Init.
    state->digests.erase(it);
    if (!ok) return OEC_TEST_RESULT(OEC_ERR_CRYPTO);
    *out_length = written;
    return OEC_TEST_RESULT(OEC_OK);
}

int OEC_Encrypt_PutUserPwd(OEC_HANDLE handle, const char* password, uint32_t length) {
    OEC_ENTER("OEC_Encrypt_PutUserPwd");
    OEC_HANDLE_OR_FAIL(handle);
    if (!password || length == 0 || length > oec::kMaxPassword)
        return OEC_TEST_RESULT(OEC_ERR_ARGUMENT);
    // Replaces any earlier password but keeps the content key. Clearing the seed below makes the
    // next OEC_GetDecryptSeed wrap that same key under the new password, so data already encrypted
    // stays readable.
    state->password.Assign(password, length);
    state->has_password = true;
    // A decrypting handle keeps its seed, as MakeSeed could not build another for it.
    if (oec::ForEncryption(*state)) state->seed.clear();
    return OEC_TEST_RESULT(OEC_OK);
}

int OEC_Encrypt_PutUserCert(OEC_HANDLE handle, const uint8_t* data, uint32_t length) {
    OEC_ENTER("OEC_Encrypt_PutUserCert");
    OEC_HANDLE_OR_FAIL(handle);
    oec::ParsedKey parsed;
    // Each successful call adds a key and none is replaced, so one seed can serve several
    // recipients and several private keys can be tried on opening.
    const int r = oec::ParseKey(data, length, parsed);
    if (r != OEC_OK) return OEC_TEST_RESULT(r);
    if (parsed.is_private) {
        // A private key also names its holder as a recipient of a new seed.
        EVP_PKEY_up_ref(parsed.key.get());
        // Two unique_ptr objects now own the same key and each will free it once, which the extra
        // reference above pays for.
        state->recipients.emplace_back(parsed.key.get());
        state->private_keys.push_back(std::move(parsed.key));
    } else {
        state->recipients.push_back(std::move(parsed.key));
    }
    if (oec::ForEncryption(*state)) state->seed.clear();
    return OEC_TEST_RESULT(OEC_OK);
}

int OEC_GetDecryptSeed(OEC_HANDLE handle, uint8_t* out, uint32_t* out_length) {
    OEC_ENTER("OEC_GetDecryptSeed");
    OEC_HANDLE_OR_FAIL(handle);
    if (!out_length) return OEC_TEST_RESULT(OEC_ERR_ARGUMENT);
    // The first call may create the content key, the random key and the seed, even when out is
    // null. Later calls return that stored seed until a password, a certificate or another key
    // clears it.
    const int r = oec::MakeSeed(*state);
    if (r != OEC_OK) return OEC_TEST_RESULT(r);
    return OEC_TEST_RESULT(oec::Put(state->seed.data(), state->seed.size(), out, out_length));
}

int OEC_SetDecryptSeed(OEC_HANDLE handle, const uint8_t* seed, uint32_t length) {
    OEC_ENTER("OEC_SetDecryptSeed");
    OEC_HANDLE_OR_FAIL(handle);
    // Password, private key or random key must already be in the handle, otherwise the result
    // names the one that is missing.
    return OEC_TEST_RESULT(oec::OpenSeed(*state, seed, length, true));
}

// Describes a seed without opening it or changing the handle. Three outputs follow the two-call
// rule in turn, and the first error stops the rest; *info is already set by then.
int OEC_GetDecryptSeedInfo(OEC_HANDLE handle, const uint8_t* seed, uint32_t length, uint32_t* info,
                           char* provider, uint32_t* provider_length, char* format,
                           uint32_t* format_length, uint8_t* key, uint32_t* key_length) {
    OEC_ENTER("OEC_GetDecryptSeedInfo");
    OEC_HANDLE_OR_FAIL(handle);
    if (!info) return OEC_TEST_RESULT(OEC_ERR_ARGUMENT);
    std::vector<uint8_t> storage;
    oec::SeedHeader parsed{};
    // ParseSeed yields raw bytes for Base64 text too, so the comparison with the handle's raw seed
    // below works for either form.
    int r = oec::ParseSeed(seed, length, storage, parsed);
    if (r != OEC_OK) return OEC_TEST_RESULT(r);
    *info = parsed.kind == oec::SeedKind::kPassword       ? OEC_SEED_PASSWORD
            : parsed.kind == oec::SeedKind::kCertificates ? OEC_SEED_CERTIFICATE
                                                          : OEC_SEED_RANDOM_KEY;
    // The random key goes only to the handle that made this very seed.
    const bool own = parsed.kind == oec::SeedKind::kRandomKey && !state->random_key.empty() &&
                     state->seed == storage;
    r = oec::PutText(OEC_PROVIDER_NAME, provider, provider_length);
    if (r == OEC_OK) r = oec::PutText("1", format, format_length);
    // For any other seed the key is reported with length 0 and OEC_OK, so an absent key is not an
    // error.
    if (r == OEC_OK)
        r = own ? oec::Put(state->random_key.data(), state->random_key.size(), key, key_length)
                : oec::Put(nullptr, 0, key, key_length);
    return OEC_TEST_RESULT(r);
}

// Opens a random-key seed with a key the host brings and adopts both. Everything is opened into
// locals first, so a wrong key leaves the handle unchanged.
int OEC_SetDecryptSeedRandKey(OEC_HANDLE handle, const uint8_t* seed, uint32_t seed_length,
                              const uint8_t* key, uint32_t key_length, uint8_t* out,
                              uint32_t* out_length) {
    OEC_ENTER("OEC_SetDecryptSeedRandKey");
    OEC_HANDLE_OR_FAIL(handle);
    if (!key || !out_length) return OEC_TEST_RESULT(OEC_ERR_ARGUMENT);
    std::vector<uint8_t> storage;
    oec::SeedHeader parsed{};
    int r = oec::ParseSeed(seed, seed_length, storage, parsed);
    if (r != OEC_OK) return OEC_TEST_RESULT(r);
    // Checked here because OpenRandomKeySeed expects the body of a random-key seed; password and
    // certificate seeds go through OEC_SetDecryptSeed.
    if (parsed.kind != oec::SeedKind::kRandomKey) return OEC_TEST_RESULT(OEC_ERR_FORMAT);
    oec::Secret random_key(key, key_length);
    oec::Secret content_key;
    r = oec::OpenRandomKeySeed(parsed, random_key, content_key);
    if (r != OEC_OK) return OEC_TEST_RESULT(r);
    state->random_key = std::move(random_key);
    state->content_key = std::move(content_key);
    state->cipher = parsed.cipher;
    state->seed = std::move(storage);
    // The handle is already set up at this point, even if the host only asked for the size or its
    // buffer was too small. The second call opens the same seed again and ends in the same state.
    return OEC_TEST_RESULT(oec::Put(state->seed.data(), state->seed.size(), out, out_length));
}

// Takes over the content key of an old seed and leaves the seed empty, so the next
// OEC_GetDecryptSeed on an encrypting handle wraps that key afresh. The handle must hold the
// secret that opens the old seed.
int OEC_UpdateDecryptSeed(OEC_HANDLE handle, const uint8_t* seed, uint32_t length) {
    OEC_ENTER("OEC_UpdateDecryptSeed");
    OEC_HANDLE_OR_FAIL(handle);
    const oec::Cipher cipher = state->cipher;
    const int r = oec::OpenSeed(*state, seed, length, false);
    // OpenSeed has put the old seed's cipher here. An AES handle given an SM4 seed thus stays with
    // AES, for new records as well. After a failure the value is unchanged and this has no effect.
    state->cipher = cipher;  // the new seed is made with the handle's own cipher
    // A random-key handle wraps the key under a random key of its own, never under the one
    // that opened the old seed: the old key must not open the new seed.
    if (r == OEC_OK && state->mode == OEC_ALG_RANDOM_KEY) state->random_key.Wipe();
    return OEC_TEST_RESULT(r);
}

// Changes nothing: it only reports whether the handle has a content key, from a seed or from an
// earlier encryption, that further calls will go on using.
int OEC_InheritSeed(OEC_HANDLE handle) {
    OEC_ENTER("OEC_InheritSeed");
    OEC_HANDLE_OR_FAIL(handle);
    return OEC_TEST_RESULT(state->content_key.empty() ? OEC_ERR_STATE : OEC_OK);
}

#ifndef OEC_WITHOUT_LOGIN
// An unknown handle is still reported as such; for a valid one the answer is OEC_ERR_UNSUPPORTED
// whatever the PIN, which is not read.
int OEC_Login(OEC_HANDLE handle, const char* pin, uint32_t length) {
    OEC_ENTER("OEC_Login");
    OEC_HANDLE_OR_FAIL(handle);
    (void)pin;
    (void)length;
    return OEC_TEST_RESULT(OEC_ERR_UNSUPPORTED);
}
#endif

}  // extern "C"
