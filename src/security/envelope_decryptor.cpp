/*
 * Turns an encrypted content part back into the package inside it and returns that as a memory
 * stream. Open checks the description and the content's length first, and a failure there counts
 * as damage. It then tries up to two byte forms of the password, each through DecryptContent and
 * then IsReadablePackage: a wrong key can still leave a plausible pad, so only a document that
 * loads proves the password. Each attempt has its own plaintext buffer, wiped before the next
 * attempt or the return.
 */
#include "src/security/envelope_decryptor.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_xml.h"
#include "src/security/secret_wipe.h"

namespace {

constexpr size_t kBlock = 16;
// A whole number of blocks (1024 of 16 bytes), so each update writes exactly as many bytes as it
// reads; a chunk also fits the int length OpenSSL takes.
constexpr size_t kChunk = 16384;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Decrypts and strips the pad; false (out wiped) on a cipher failure or a pad outside 1..16.
bool DecryptContent(const std::vector<uint8_t>& content, const std::string& password,
                    std::vector<uint8_t>& out) {
    // An MD5 digest is 16 bytes, exactly the key length of AES-128, so it serves as the key
    // unchanged.
    unsigned char key[16];
    unsigned int key_size = 0;
    if (EVP_Digest(password.data(), password.size(), key, &key_size, EVP_md5(), nullptr) != 1)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    // With padding off, OpenSSL does not hold back the last block, so no final call is needed and
    // the pad is read by hand below.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1;
    // The context keeps its own key schedule, so the key can be wiped before the loop, and it is
    // wiped when the setup failed too.
    OPENSSL_cleanse(key, sizeof(key));
    out.assign(content.size(), 0);
    // 40000 bytes go through as 16384, 16384 and 7232, each written at the offset it was read
    // from.
    for (size_t at = 0; ok && at < content.size(); at += kChunk) {
        const size_t size = std::min(kChunk, content.size() - at);
        int written = 0;
        ok = EVP_DecryptUpdate(ctx.get(), out.data() + at, &written, content.data() + at,
                               static_cast<int>(size)) == 1 &&
             static_cast<size_t>(written) == size;
    }
    // Needs non-empty content, which Open ensures. Only the last byte is looked at: 32 bytes
    // ending in 5 leave 27, while a last byte of 0 or 17 is refused.
    const size_t pad = ok ? out.back() : 0;
    if (!ok || pad < 1 || pad > kBlock) {
        WipeSecret(out);
        return false;
    }
    out.resize(out.size() - pad);
    return true;
}

// The inner bytes are a package whose first document loads.
bool IsReadablePackage(const std::vector<uint8_t>& bytes) {
    ICA_StreamReader* reader = ICA_StreamReader::CreateMemoryStreamReader(
        bytes.data(), static_cast<int64_t>(bytes.size()), 0);
    if (!reader) return false;
    COFD_Package check;
    if (check.LoadFromStream(reader, 1) != OFD_Load::kOK) return false;
    COFD_DocBody* body = check.GetDocument(0);
    // Declared after the package it loads from, so it is destroyed first.
    COFD_Document document;
    return body && document.LoadDocument(&check, body, -1) == 0;
}

}  // namespace

EnvelopeDecryptor::EnvelopeDecryptor(COFD_Package* package) : package_(package) {}

ICA_StreamWriter* EnvelopeDecryptor::Open(const CCA_String& password, bool* damaged) {
    // Cleared before any return, so a null package or a wrong password leaves it false.
    if (damaged) *damaged = false;
    if (!package_) return nullptr;
    // A failure of the envelope's own parts says the package is damaged: no password helps.
    const auto broken = [&](const char* part, const std::string& what) -> ICA_StreamWriter* {
        package_->AddProblem(OFD_Problem::kUnreadablePart, part, what);
        if (damaged) *damaged = true;
        return nullptr;
    };
    // The outer package is already open: its parts are read from it, never loaded again.
    std::unique_ptr<CCA_XMLDoc> envelope = package_->LoadXMLDoc(nullptr, "/Envelope.xml", 0);
    if (!envelope) return broken("Envelope.xml", "the envelope's description cannot be read");
    const pugi::xml_node credential = OFD_Child(envelope->Pugi().document_element(), "Password");
    // Either child is enough, and only its presence counts here; the password itself is tested by
    // decrypting.
    if (!credential ||
        (!OFD_Child(credential, "DecryptSeed") && !OFD_Child(credential, "EncryptData")))
        return broken("Envelope.xml", "the envelope describes no password");
    CA_ReaderPtr stream(package_->LoadRawStream(nullptr, "/_Content.dat", 0));
    std::vector<uint8_t> content;
    if (!stream || !stream->ReadAll(content))
        return broken("_Content.dat", "the envelope's content cannot be read");
    // 48 bytes pass, while 40 leave a remainder of 8 and are refused. The empty check is separate
    // because 0 % 16 is 0 as well.
    if (content.empty() || content.size() % kBlock != 0)
        return broken("_Content.dat", "the envelope's content is " +
                                          std::to_string(content.size()) +
                                          " bytes, not a whole number of blocks");
    // The password in the local code page, then as given when that differs; only the
    // converted form is a copy of our own.
    ScopedSecret local;
    // Pointers avoid further copies of the password; both strings they refer to outlive the loop.
    std::vector<const std::string*> forms;
    if (CA_UTF8ToLocal(password.view(), local.get().str())) forms.push_back(&local.get().str());
    // If the conversion fails, the given form is the only one tried; if it yields the same bytes,
    // the content is decrypted once, not twice.
    if (forms.empty() || *forms[0] != password.str()) forms.push_back(&password.str());
    for (const std::string* form : forms) {
        std::vector<uint8_t> inner;
        const bool opened = DecryptContent(content, *form, inner) && IsReadablePackage(inner);
        if (!opened) {
            WipeSecret(inner);
            continue;
        }
        ICA_StreamWriter* writer = ICA_StreamWriter::CreateMemoryStreamWriter(inner.size());
        // The seek puts the stream back at its start for the caller. Once a form has opened the
        // content, a failed write ends the call with null and the other form is not tried.
        const bool written =
            writer && writer->WriteBlock(inner.data(), inner.size()) && writer->Seek(0);
        WipeSecret(inner);
        if (!written) {
            if (writer) writer->Release();
            writer = nullptr;
        }
        return writer;
    }
    // Content altered without changing its length can end here too, with the damage flag still
    // false.
    CA_LogError("EnvelopeDecryptor: the password does not open the envelope");
    return nullptr;
}
