#include "platform/base/ca_base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace {

// OpenSSL counts in int: work through large buffers in pieces that keep every count small.
constexpr size_t kEncodeChunk = 3 * 1024 * 1024;  // a multiple of 3, so pieces join cleanly
constexpr size_t kDecodeChunk = 4 * 1024 * 1024;

struct EncodeCtxDeleter {
    void operator()(EVP_ENCODE_CTX* ctx) const { EVP_ENCODE_CTX_free(ctx); }
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// OpenSSL's decoder reads "-" as the end of the data and drops whatever follows, which would
// pass off a truncated payload as a whole one: only the alphabet, white space and padding at
// the very end get through to it.
bool OnlyAlphabetSpaceAndFinalPadding(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (IsAlphabet(text[i]) || IsSpace(text[i])))
        ++i;
    while (i < text.size() && (text[i] == '=' || IsSpace(text[i])))
        ++i;
    return i == text.size();
}

}  // namespace

CCA_String CA_Base64Encode(const void* data, size_t size) {
    if (!data || size == 0) return {};
    const auto* in = static_cast<const unsigned char*>(data);
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    size_t written = 0;
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(kEncodeChunk, size - done);
        written += static_cast<size_t>(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + written), in + done,
                            static_cast<int>(n)));
        done += n;
    }
    text.resize(written);
    return CCA_String(std::move(text));
}

bool CA_Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.empty()) return true;
    if (!OnlyAlphabetSpaceAndFinalPadding(text)) return false;
    std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxDeleter> ctx(EVP_ENCODE_CTX_new());
    if (!ctx) return false;
    EVP_DecodeInit(ctx.get());
    // Each piece decodes to at most 3/4 of its length plus what an earlier piece left over.
    std::vector<uint8_t> decoded(text.size() / 4 * 3 + 80);
    size_t written = 0;
    for (size_t done = 0; done < text.size();) {
        const size_t n = std::min(kDecodeChunk, text.size() - done);
        int produced = 0;
        if (EVP_DecodeUpdate(ctx.get(), decoded.data() + written, &produced,
                             reinterpret_cast<const unsigned char*>(text.data() + done),
                             static_cast<int>(n)) < 0)
            return false;
        written += static_cast<size_t>(produced);
        done += n;
    }
    int tail = 0;
    if (EVP_DecodeFinal(ctx.get(), decoded.data() + written, &tail) < 0) return false;
    written += static_cast<size_t>(tail);
    decoded.resize(written);
    out.swap(decoded);
    return true;
}
