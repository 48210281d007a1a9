// quire's crypto plug-in, in its test build, loaded with dlopen by the real loader: the
// two-call rule on every output, every credential mode both ways, integrity failures, digests
// and ciphers against the standards' vectors, and every handle released.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/oec_test_plugin.h"

namespace {

using quire_test::TwoCall;
using Bytes = std::vector<uint8_t>;

// Digits are read in pairs, so "0f1" gives the one byte 0x0f and a last odd digit is dropped.
// Testing i + 1 < size() also keeps an empty string out of the loop, where size() - 1 would wrap
// round. A pair that does not start with a hex digit makes std::stoi throw, which fails the test.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The high four bits come first and the letters are lower case, because the results are compared
// as text with vectors written that way: 0x8e becomes "8e".
std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The plug-in's lengths are 32 bits wide, so the size is narrowed here; the buffers in these tests
// are far below that limit.
uint32_t Len(const Bytes& bytes) {
    return static_cast<uint32_t>(bytes.size());
}

// Takes the characters without a closing zero byte, so sizes worked out from the text hold
// exactly.
Bytes Of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Every test gets its own loaded plug-in and hooks. The helpers pass the plug-in's return codes on
// unchanged, so a test can expect a refusal as easily as a success.
class OecPlugin : public ::testing::Test {
protected:
    // The order matters: the hooks are made from the plug-in, so loading is checked first. If that
    // check fails, hooks_ stays null and TearDown has to allow for it. The live count must be zero
    // here, or a handle left at the end could not be blamed on the test.
    void SetUp() override {
        plugin_ = quire_test::LoadPlugin(QUIRE_OEC_TEST_PLUGIN);
        ASSERT_TRUE(plugin_->IsLoaded());
        hooks_ = std::make_unique<quire_test::OecHooks>(*plugin_);
        hooks_->Reset();
        ASSERT_EQ(hooks_->LiveHandles(), 0);
    }
    // GoogleTest runs this after a fatal assertion too, so a test that stops before its
    // Crypto_Release also reports the handle it left open.
    void TearDown() override {
        if (hooks_) {
            EXPECT_EQ(hooks_->LiveHandles(), 0) << "a handle was not released";
        }
    }

    // The expected code is not always 0: a password or certificate algorithm answers that it still
    // needs its credential, yet gives a usable handle. The handle therefore has to be non-zero,
    // and released, in those cases as well.
    OEC_HANDLE Init(uint32_t algorithm, int expected) {
        OEC_HANDLE h = 0;
        EXPECT_EQ(plugin_->Crypto_Init(algorithm, &h), expected);
        EXPECT_NE(h, 0u);
        return h;
    }
    // TwoCall runs the lambda first for the length and then with a buffer of that length, so the
    // input must stay unchanged between the two runs. On success out holds just the bytes
    // produced.
    int Encrypt(OEC_HANDLE h, const Bytes& in, Bytes& out) {
        return TwoCall(
            [&](uint8_t* b, uint32_t* l) {
                return plugin_->Encrypt_Data(h, in.data(), static_cast<uint32_t>(in.size()), b, l);
            },
            out);
    }
    int Decrypt(OEC_HANDLE h, const Bytes& in, Bytes& out) {
        return TwoCall(
            [&](uint8_t* b, uint32_t* l) {
                return plugin_->Decrypt_Data(h, in.data(), static_cast<uint32_t>(in.size()), b, l);
            },
            out);
    }
    // One use of this helper reaches the plug-in twice, which is why the call log test further
    // down expects two GetDecryptSeed lines for it.
    int Seed(OEC_HANDLE h, Bytes& out) {
        return TwoCall([&](uint8_t* b, uint32_t* l) { return plugin_->GetDecryptSeed(h, b, l); },
                       out);
    }
    int PutPassword(OEC_HANDLE h, const std::string& p) {
        return plugin_->Encrypt_PutUserPwd(h, p.data(), static_cast<uint32_t>(p.size()));
    }
    // Takes PEM text for both directions: the public half when the handle is to encrypt for a
    // holder, the private half when it is to open a seed.
    int PutCert(OEC_HANDLE h, const std::string& pem) {
        return plugin_->Encrypt_PutUserCert(h, reinterpret_cast<const uint8_t*>(pem.data()),
                                            static_cast<uint32_t>(pem.size()));
    }
    // A single call is enough, since nothing comes back but the code.
    int SetSeed(OEC_HANDLE h, const Bytes& seed) {
        return plugin_->SetDecryptSeed(h, seed.data(), static_cast<uint32_t>(seed.size()));
    }

    // Declared before hooks_, so it is destroyed after it; the hooks are built on this object.
    std::unique_ptr<CRF_OECPlugin> plugin_;
    std::unique_ptr<quire_test::OecHooks> hooks_;
};

// Only the provider name is pinned to a value, because the seed information in a later test must
// carry the same one. The other texts just have to be present.
TEST_F(OecPlugin, ReportsItsProviderThroughTheLoader) {
    EXPECT_EQ(plugin_->GetProviderName(), "Tolvar_OEC");
    EXPECT_FALSE(plugin_->GetPluginName().IsEmpty());
    EXPECT_FALSE(plugin_->GetCompany().IsEmpty());
    EXPECT_FALSE(plugin_->GetVersion().IsEmpty());
}

// Password seeds in both ciphers: a wrong password gets the dedicated code and a right one
// opens the data; the encrypting handle's seed is stable across the two calls.
TEST_F(OecPlugin, PasswordRoundTripInBothCiphers) {
    // Without the flag records are SM4 with an HMAC, with it they are AES-256-GCM; the format test
    // below checks both layouts. The whole round trip has to hold for each.
    for (uint32_t flag : {0u, uint32_t{OEC_ALG_FLAG_AES256GCM}}) {
        SCOPED_TRACE(flag);
        const Bytes plain = Of("<ofd:OFD>plain part bytes</ofd:OFD>");
        OEC_HANDLE enc = Init(OEC_ALG_PASSWORD | flag, OEC_NEED_PASSWORD);
        Bytes seed, record, seed_again;
        // Without a password there is nothing to seal the content key with, so asking for the seed
        // repeats the answer Init gave.
        EXPECT_EQ(Seed(enc, seed), OEC_NEED_PASSWORD);
        ASSERT_EQ(PutPassword(enc, "correct horse"), 0);
        ASSERT_EQ(Encrypt(enc, plain, record), 0);
        ASSERT_EQ(Seed(enc, seed), 0);
        // The seed is asked for again because a caller gets its length in one call and its bytes
        // in another. A seed sealed afresh each time could differ between them.
        ASSERT_EQ(Seed(enc, seed_again), 0);
        EXPECT_EQ(seed, seed_again);
        EXPECT_EQ(plugin_->InheritSeed(enc), 0);
        EXPECT_EQ(plugin_->Crypto_Release(enc), 0);

        OEC_HANDLE dec = Init(OEC_ALG_DECRYPT, 0);
        Bytes out;
        // No seed has been set, so the handle has no content key. That is reported as a wrong
        // state and not as a damaged record.
        EXPECT_EQ(Decrypt(dec, record, out), OEC_ERR_STATE);
        // The seed itself tells which credential it needs, so a handle opened only for decryption
        // learns here that a password is missing.
        EXPECT_EQ(SetSeed(dec, seed), OEC_NEED_PASSWORD);
        ASSERT_EQ(PutPassword(dec, "wrong horse"), 0);
        // The wrong password is found out when the seed is set, before any record is touched. The
        // handle stays usable: a new password replaces the old one and the same seed is tried
        // again.
        EXPECT_EQ(SetSeed(dec, seed), OEC_ERR_WRONG_SECRET);
        ASSERT_EQ(PutPassword(dec, "correct horse"), 0);
        ASSERT_EQ(SetSeed(dec, seed), 0);
        ASSERT_EQ(Decrypt(dec, record, out), 0);
        EXPECT_EQ(out, plain);
        EXPECT_EQ(plugin_->Crypto_Release(dec), 0);
    }
}

TEST_F(OecPlugin, DamagedRecordsAndSeedsFail) {
    for (uint32_t flag : {0u, uint32_t{OEC_ALG_FLAG_AES256GCM}}) {
        SCOPED_TRACE(flag);
        // A random-key handle can open its own records, so the damage can be tested without
        // passing a seed to a second handle.
        OEC_HANDLE h = Init(OEC_ALG_RANDOM_KEY | flag, 0);
        Bytes record, out;
        ASSERT_EQ(Encrypt(h, Of("sixteen bytes!!!and more"), record), 0);
        // The three places fall in different fields. The text has 24 bytes, so the GCM record has
        // 5 + 12 + 24 + 16 = 57: byte 5 starts the nonce, byte 28 lies in the cipher text and byte
        // 56 ends the tag. With SM4 the text is padded to 32, the record has 85 bytes, and bytes
        // 5, 42 and 84 hit the IV, the cipher text and the tag.
        for (size_t at : {size_t{5}, record.size() / 2, record.size() - 1}) {
            Bytes bad = record;
            bad[at] ^= 1;
            EXPECT_EQ(Decrypt(h, bad, out), OEC_ERR_INTEGRITY) << at;
            EXPECT_TRUE(out.empty());
        }
        // One byte short, the tag no longer lines up with its field. Only failure is required
        // here, not a particular code.
        Bytes cut(record.begin(), record.end() - 1);
        EXPECT_NE(Decrypt(h, cut, out), 0);
        // Three bytes cannot hold even the five-byte header, so this is a format error and not an
        // integrity one.
        EXPECT_EQ(Decrypt(h, Of("QOE"), out), OEC_ERR_FORMAT);
        EXPECT_EQ(SetSeed(h, Of("not a seed at all")), OEC_ERR_FORMAT);
        Bytes seed;
        ASSERT_EQ(Seed(h, seed), 0);
        // Eight bytes keep the seed's six-byte head and only two bytes of its body, so the head
        // alone must not be enough for acceptance.
        Bytes short_seed(seed.begin(), seed.begin() + 8);
        EXPECT_NE(SetSeed(h, short_seed), 0);
        EXPECT_EQ(plugin_->Crypto_Release(h), 0);
    }
}

// The length query opens the record once for the call that brings the buffer; that call
// still gets the text of the record it brings, and only under the key it was opened with.
TEST_F(OecPlugin, ALengthQueryHandsItsTextOnlyToTheSameRecordUnderTheSameKey) {
    for (uint32_t flag : {0u, uint32_t{OEC_ALG_FLAG_AES256GCM}}) {
        SCOPED_TRACE(flag);
        OEC_HANDLE h = Init(OEC_ALG_RANDOM_KEY | flag, 0);
        Bytes first, second, out;
        ASSERT_EQ(Encrypt(h, Of("the first record"), first), 0);
        ASSERT_EQ(Encrypt(h, Of("the other record"), second), 0);
        // Both texts have 16 characters, so the records are equally long. Only a comparison of the
        // records themselves can then tell that the second call brings another one.
        ASSERT_EQ(first.size(), second.size());
        uint32_t length = 0;
        // This query opens the first record to learn its length, and that text may be kept for the
        // next call.
        ASSERT_EQ(plugin_->Decrypt_Data(h, first.data(), Len(first), nullptr, &length), 0);
        // The spare byte keeps data() a real pointer even for a length of 0, since a null buffer
        // would mean another length query. The capacity told to the plug-in is still length.
        out.assign(length + 1, 0);
        ASSERT_EQ(plugin_->Decrypt_Data(h, second.data(), Len(second), out.data(), &length), 0);
        out.resize(length);
        EXPECT_EQ(out, Of("the other record"));

        EXPECT_EQ(plugin_->Crypto_Release(h), 0);

        // Two password seeds for two keys; the handle turns from the first to the second
        // between the two calls, and the first key's record no longer opens.
        Bytes seeds[2], record;
        // Both handles take the same password, but each makes its own content key, so the two
        // seeds lead to different keys.
        for (Bytes& seed : seeds) {
            OEC_HANDLE enc = Init(OEC_ALG_PASSWORD | flag, OEC_NEED_PASSWORD);
            ASSERT_EQ(PutPassword(enc, "same words"), 0);
            // The address tells the first round from the second; only the first key seals a
            // record.
            if (&seed == &seeds[0]) {
                ASSERT_EQ(Encrypt(enc, Of("under the first key"), record), 0);
            }
            ASSERT_EQ(Seed(enc, seed), 0);
            EXPECT_EQ(plugin_->Crypto_Release(enc), 0);
        }
        OEC_HANDLE dec = Init(OEC_ALG_DECRYPT, 0);
        ASSERT_EQ(PutPassword(dec, "same words"), 0);
        ASSERT_EQ(SetSeed(dec, seeds[0]), 0);
        // The length query succeeds under the first key, so the text may now be held for the
        // fetch. Setting the second seed has to make that text unavailable.
        ASSERT_EQ(plugin_->Decrypt_Data(dec, record.data(), Len(record), nullptr, &length), 0);
        ASSERT_EQ(SetSeed(dec, seeds[1]), 0);
        out.assign(length + 1, 0);
        EXPECT_EQ(plugin_->Decrypt_Data(dec, record.data(), Len(record), out.data(), &length),
                  OEC_ERR_INTEGRITY);
        EXPECT_EQ(plugin_->Crypto_Release(dec), 0);
    }
}

// Certificates: a seed for an SM2 and an RSA holder opens with either private key and with
// no other.
TEST_F(OecPlugin, CertificateSeedsOpenForEachRecipientOnly) {
    // The stranger holds an SM2 key like the first recipient, so its refusal below comes from the
    // key itself and not from an unfit key type.
    const auto sm2 = quire_test::MakeKeyPair("SM2");
    const auto rsa = quire_test::MakeKeyPair("RSA");
    const auto stranger = quire_test::MakeKeyPair("SM2");
    OEC_HANDLE enc = Init(OEC_ALG_CERTIFICATE, OEC_NEED_CERTIFICATE);
    ASSERT_EQ(PutCert(enc, sm2.public_pem), 0);
    ASSERT_EQ(PutCert(enc, rsa.public_pem), 0);
    // A refused certificate leaves the two recipients already added in place; the record and seed
    // made next still open for both.
    EXPECT_EQ(PutCert(enc, "-----BEGIN NOTHING-----"), OEC_ERR_FORMAT);
    Bytes record, seed;
    ASSERT_EQ(Encrypt(enc, Of("for two readers"), record), 0);
    ASSERT_EQ(Seed(enc, seed), 0);
    EXPECT_EQ(plugin_->Crypto_Release(enc), 0);

    // Pointers are used instead of copies so that the stranger can be recognised by address inside
    // the loop.
    for (const std::string* key : {&sm2.private_pem, &rsa.private_pem, &stranger.private_pem}) {
        OEC_HANDLE dec = Init(OEC_ALG_DECRYPT, 0);
        EXPECT_EQ(SetSeed(dec, seed), OEC_NEED_CERTIFICATE);
        ASSERT_EQ(PutCert(dec, *key), 0);
        Bytes out;
        if (key == &stranger.private_pem) {
            // A private key that fits no recipient gives the same code as a wrong password does.
            EXPECT_EQ(SetSeed(dec, seed), OEC_ERR_WRONG_SECRET);
        } else {
            ASSERT_EQ(SetSeed(dec, seed), 0);
            ASSERT_EQ(Decrypt(dec, record, out), 0);
            EXPECT_EQ(out, Of("for two readers"));
        }
        EXPECT_EQ(plugin_->Crypto_Release(dec), 0);
    }
}

// Random-key seeds: only the making handle hands out the key; the key opens the seed on
// another handle, and a wrong key does not. The output of each call is checked against an
// independent decryption with OpenSSL, which pins the record format.
TEST_F(OecPlugin, RandomKeySeedsAndTheRecordFormat) {
    for (uint32_t flag : {0u, uint32_t{OEC_ALG_FLAG_AES256GCM}}) {
        SCOPED_TRACE(flag);
        OEC_HANDLE enc = Init(OEC_ALG_RANDOM_KEY | flag, 0);
        const Bytes plain = Of("random key content, longer than one block of sixteen bytes");
        Bytes record, seed, key;
        ASSERT_EQ(Encrypt(enc, plain, record), 0);
        ASSERT_EQ(Seed(enc, seed), 0);
        uint32_t info = 99;
        // One query with three null buffers gives all three lengths, and the second call fills the
        // buffers. The spare zero byte ends the provider's name, which is read below as a C
        // string.
        auto seed_info = [&](OEC_HANDLE h, Bytes& key_out) {
            Bytes provider, format;
            uint32_t lp = 0, lf = 0, lk = 0;
            int r = plugin_->GetDecryptSeedInfo(h, seed.data(), static_cast<uint32_t>(seed.size()),
                                                &info, nullptr, &lp, nullptr, &lf, nullptr, &lk);
            if (r != 0) return r;
            provider.assign(lp + 1, 0);
            format.assign(lf + 1, 0);
            key_out.assign(lk + 1, 0);
            // Kept because the second call writes lk again; the length promised and the length
            // delivered must agree, also when both are 0.
            const uint32_t first_key = lk;
            r = plugin_->GetDecryptSeedInfo(h, seed.data(), static_cast<uint32_t>(seed.size()),
                                            &info, reinterpret_cast<char*>(provider.data()), &lp,
                                            reinterpret_cast<char*>(format.data()), &lf,
                                            key_out.data(), &lk);
            EXPECT_EQ(lk, first_key);
            key_out.resize(lk);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(provider.data())), "Tolvar_OEC");
            return r;
        };
        ASSERT_EQ(seed_info(enc, key), 0);
        EXPECT_EQ(info, uint32_t{OEC_SEED_RANDOM_KEY});
        ASSERT_EQ(key.size(), 32u);
        EXPECT_EQ(plugin_->Crypto_Release(enc), 0);

        OEC_HANDLE dec = Init(OEC_ALG_DECRYPT, 0);
        Bytes other_key;
        // Another handle may read what the seed says of itself, and the call succeeds, but the key
        // comes back with length 0.
        ASSERT_EQ(seed_info(dec, other_key), 0);
        EXPECT_TRUE(other_key.empty()) << "another handle was given the random key";
        EXPECT_EQ(SetSeed(dec, seed), OEC_NEED_RANDOM_KEY);
        Bytes wrong = key, next_seed, out;
        // One flipped bit in the 32-byte key is enough to be wrong.
        wrong[0] ^= 0x80;
        // Gives the key together with the seed and gets a new seed back. SetSeed then takes that
        // one on the same handle without a further credential.
        auto with_key = [&](const Bytes& k) {
            return TwoCall(
                [&](uint8_t* b, uint32_t* l) {
                    return plugin_->SetDecryptSeedRandKey(
                        dec, seed.data(), static_cast<uint32_t>(seed.size()), k.data(),
                        static_cast<uint32_t>(k.size()), b, l);
                },
                next_seed);
        };
        // The wrong key goes first, to show that a failed try does not spoil the handle for the
        // right one.
        EXPECT_EQ(with_key(wrong), OEC_ERR_WRONG_SECRET);
        ASSERT_EQ(with_key(key), 0);
        ASSERT_EQ(SetSeed(dec, next_seed), 0);
        ASSERT_EQ(Decrypt(dec, record, out), 0);
        EXPECT_EQ(out, plain);
        EXPECT_EQ(plugin_->Crypto_Release(dec), 0);

        // Independently: the seed's body is the content key sealed under the random key.
        const Bytes body(seed.begin() + 6, seed.end());
        // The sealed content key and the content have the same record layout, so this one function
        // opens both. Byte 4 names the cipher: 2 for AES-256-GCM, 1 for SM4.
        auto open = [&](const Bytes& k, const Bytes& rec) {
            Bytes result;
            EXPECT_EQ(rec[4], flag ? 2 : 1);
            EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
            int n = 0, t = 0;
            if (flag) {
                // The parts are header 5, nonce 12, cipher text, tag 16. For the 58-byte text the
                // record has 91 bytes, and 91 - 5 - 12 - 16 gives 58 again.
                const size_t text = rec.size() - 5 - 12 - 16;
                result.resize(text);
                Bytes tag(rec.end() - 16, rec.end());
                EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, k.data(), rec.data() + 5);
                // With no output buffer the bytes count as additional data: the header is not
                // encrypted, but the tag covers it.
                EVP_DecryptUpdate(ctx, nullptr, &n, rec.data(), 5);
                EVP_DecryptUpdate(ctx, result.data(), &n, rec.data() + 17, static_cast<int>(text));
                // The tag has to be set before the final call, which returns 1 only if it matches.
                EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
                EXPECT_EQ(EVP_DecryptFinal_ex(ctx, result.data() + n, &t), 1);
            } else {
                uint8_t enc_key[32], mac_key[32], tag[32];
                size_t len = 0;
                const std::string e = "quire-oec sm4 encryption", m = "quire-oec sm4 integrity";
                // SM4 and the HMAC each get a key of their own, derived from the one key with a
                // different label, so the two labels are part of the format.
                EVP_Q_mac(nullptr, "HMAC", nullptr, "SM3", nullptr, k.data(), k.size(),
                          reinterpret_cast<const uint8_t*>(e.data()), e.size(), enc_key, 32, &len);
                EVP_Q_mac(nullptr, "HMAC", nullptr, "SM3", nullptr, k.data(), k.size(),
                          reinterpret_cast<const uint8_t*>(m.data()), m.size(), mac_key, 32, &len);
                // The tag covers the header, the IV and the cipher text, which is everything
                // before the last 32 bytes.
                EVP_Q_mac(nullptr, "HMAC", nullptr, "SM3", nullptr, mac_key, 32, rec.data(),
                          rec.size() - 32, tag, 32, &len);
                EXPECT_EQ(std::memcmp(tag, rec.data() + rec.size() - 32, 32), 0);
                // The cipher text still has its padding: 58 bytes become 64, and the record has 5
                // + 16 + 64 + 32 = 117.
                const size_t text = rec.size() - 5 - 16 - 32;
                result.resize(text);
                EVP_DecryptInit_ex(ctx, EVP_sm4_cbc(), nullptr, enc_key, rec.data() + 5);
                // OpenSSL holds the last block back until the final call, which strips the
                // padding. For 64 bytes this call gives 48 and the final one 10.
                EVP_DecryptUpdate(ctx, result.data(), &n, rec.data() + 21, static_cast<int>(text));
                EXPECT_EQ(EVP_DecryptFinal_ex(ctx, result.data() + n, &t), 1);
            }
            EVP_CIPHER_CTX_free(ctx);
            result.resize(static_cast<size_t>(n + t));
            return result;
        };
        // Two steps as on the real road: the random key opens the seed's body, which yields the
        // content key, and that opens the record.
        const Bytes content_key = open(key, body);
        ASSERT_EQ(content_key.size(), 32u);
        EXPECT_EQ(open(content_key, record), plain);
    }
}

// The primitives the plug-in stands on, against the vectors of their standards.
TEST(OecPrimitives, MatchTheStandardsVectors) {
    struct Case {
        const EVP_CIPHER* cipher;
        const char *key, *plain, *cipher_text;
    };
    const Case cases[] = {
        // SM4 (GB/T 32907-2016, example 1)
        {EVP_sm4_ecb(), "0123456789abcdeffedcba9876543210", "0123456789abcdeffedcba9876543210",
         "681edf34d206965e86b3e94f536e4246"},
        // AES-256 (FIPS-197, appendix C.3)
        {EVP_aes_256_ecb(), "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const Case& c : cases) {
        const Bytes key = FromHex(c.key), plain = FromHex(c.plain);
        Bytes out(plain.size() + 32);
        int n = 0, t = 0;
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, c.cipher, nullptr, key.data(), nullptr);
        // Each vector is one whole block. With padding on, a second block would follow and the
        // text would not match.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
        EVP_EncryptFinal_ex(ctx, out.data() + n, &t);
        EVP_CIPHER_CTX_free(ctx);
        out.resize(static_cast<size_t>(n + t));
        EXPECT_EQ(Hex(out), c.cipher_text);
    }
    // AES-256-GCM, the GCM specification's test case 14: zero key, zero nonce, one zero block.
    const Bytes key(32, 0), nonce(12, 0), plain(16, 0);
    Bytes out(16), tag(16);
    int n = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce.data());
    EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), 16);
    // The final call adds no bytes in GCM but completes the tag, so it has to come before the tag
    // is read.
    EVP_EncryptFinal_ex(ctx, out.data() + n, &n);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_EQ(Hex(out), "cea7403d4d606b6e074ec5d3baf39d18");
    EXPECT_EQ(Hex(tag), "d0d1c8a799996bf0265b98b5d48ab919");
}

TEST_F(OecPlugin, DigestsMatchTheStandardsVectors) {
    struct Case {
        const char *name, *digest;
    };
    const Case cases[] = {
        {"MD5", "900150983cd24fb0d6963f7d28e17f72"},
        {"SHA-1", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SM3", "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0"},
    };
    // Digests need no credential, so a handle opened for decryption will do.
    OEC_HANDLE h = Init(OEC_ALG_DECRYPT, 0);
    for (const Case& c : cases) {
        OEC_DIGEST_CONTEXT ctx = 0;
        ASSERT_EQ(plugin_->Digest_Init(h, c.name, static_cast<uint32_t>(std::strlen(c.name)), &ctx),
                  0);
        // The input "abc" goes in as "a" and then "bc", so the context has to carry its state from
        // one update to the next.
        ASSERT_EQ(plugin_->Digest_Update(h, ctx, reinterpret_cast<const uint8_t*>("a"), 1), 0);
        ASSERT_EQ(plugin_->Digest_Update(h, ctx, reinterpret_cast<const uint8_t*>("bc"), 2), 0);
        Bytes digest;
        // The length query must leave the context alive; the call that delivers the digest ends
        // it, as the check after it shows.
        ASSERT_EQ(
            TwoCall([&](uint8_t* b, uint32_t* l) { return plugin_->Digest_Final(h, ctx, b, l); },
                    digest),
            0);
        EXPECT_EQ(Hex(digest), c.digest) << c.name;
        uint32_t length = 0;
        EXPECT_EQ(plugin_->Digest_Final(h, ctx, nullptr, &length), OEC_ERR_HANDLE)
            << "the context outlived its final call";
    }
    OEC_DIGEST_CONTEXT ctx = 0;
    EXPECT_EQ(plugin_->Digest_Init(h, "SHA-512", 7, &ctx), OEC_ERR_UNSUPPORTED);
    EXPECT_EQ(plugin_->Crypto_Release(h), 0);
}

// Capacities are checked: one byte short is refused with the size needed and nothing written;
// unknown handles are refused.
TEST_F(OecPlugin, RefusesShortBuffersAndUnknownHandles) {
    OEC_HANDLE h = Init(OEC_ALG_RANDOM_KEY, 0);
    const Bytes in = Of("abc");
    uint32_t need = 0;
    ASSERT_EQ(plugin_->Encrypt_Data(h, in.data(), 3, nullptr, &need), 0);
    // The filling makes a single written byte visible when the buffer is compared after the
    // refusal.
    Bytes buffer(need, 0xAA);
    uint32_t capacity = need - 1;
    EXPECT_EQ(plugin_->Encrypt_Data(h, in.data(), 3, buffer.data(), &capacity), OEC_ERR_BUFFER);
    // The refusal replaces the capacity given, need - 1, with the size that is needed, so a caller
    // can try again at once.
    EXPECT_EQ(capacity, need);
    EXPECT_EQ(buffer, Bytes(need, 0xAA));
    // Only three bytes stand behind this pointer, so the length has to be refused before any of
    // the input is read.
    uint32_t too_much = 0;
    EXPECT_EQ(plugin_->Encrypt_Data(h, in.data(), 0xFFFFFFFFu, nullptr, &too_much),
              OEC_ERR_TOO_LARGE);
    EXPECT_EQ(plugin_->Crypto_Release(h), 0);
    // A released handle is refused like an unknown one, both for a second release and for other
    // work.
    EXPECT_EQ(plugin_->Crypto_Release(h), OEC_ERR_HANDLE);
    EXPECT_EQ(plugin_->Encrypt_Data(h, in.data(), 3, nullptr, &need), OEC_ERR_HANDLE);
    OEC_HANDLE none = 0;
    EXPECT_EQ(plugin_->Crypto_Init(99, &none), OEC_ERR_ARGUMENT);
}

// Piecewise calls give the same record format as whole-buffer ones, and no plain text comes
// out of a decryption before the record is checked.
TEST_F(OecPlugin, PiecewiseCallsCollectAndCheckTheWholeRecord) {
    OEC_HANDLE h = Init(OEC_ALG_RANDOM_KEY, 0);
    const Bytes a = Of("first half, "), b = Of("second half");
    Bytes out;
    ASSERT_EQ(plugin_->Encrypt_Begin(h), 0);
    ASSERT_EQ(TwoCall(
                  [&](uint8_t* o, uint32_t* l) {
                      return plugin_->Encrypt_Update(h, a.data(), static_cast<uint32_t>(a.size()),
                                                     o, l);
                  },
                  out),
              0);
    // Nothing comes out yet: the first half is only collected, because the record is made as a
    // whole in the final call.
    EXPECT_TRUE(out.empty());
    Bytes record;
    ASSERT_EQ(TwoCall(
                  [&](uint8_t* o, uint32_t* l) {
                      return plugin_->Encrypt_Final(h, b.data(), static_cast<uint32_t>(b.size()), o,
                                                    l);
                  },
                  record),
              0);
    Bytes plain;
    // The whole-buffer call opens what the piecewise calls made, which shows that the format is
    // the same.
    ASSERT_EQ(Decrypt(h, record, plain), 0);
    EXPECT_EQ(plain, Of("first half, second half"));
    ASSERT_EQ(plugin_->Decrypt_Begin(h), 0);
    Bytes bad = record;
    bad.back() ^= 1;
    // The whole damaged record arrives in the final call, and its last byte belongs to the tag, so
    // the check must fail before any text is given out.
    EXPECT_EQ(TwoCall(
                  [&](uint8_t* o, uint32_t* l) {
                      return plugin_->Decrypt_Final(h, bad.data(),
                                                    static_cast<uint32_t>(bad.size()), o, l);
                  },
                  out),
              OEC_ERR_INTEGRITY);
    uint32_t length = 0;
    // An update made after the refusal still returns 0: it does not judge the byte it is given.
    EXPECT_EQ(plugin_->Decrypt_Update(h, a.data(), 1, nullptr, &length), 0);
    EXPECT_EQ(plugin_->Crypto_Release(h), 0);
}

// The call log shows the wrappers pass every call through once and in order.
TEST_F(OecPlugin, CallLogShowsEachCallOnceInOrder) {
    OEC_HANDLE h = Init(OEC_ALG_PASSWORD, OEC_NEED_PASSWORD);
    ASSERT_EQ(PutPassword(h, "pw"), 0);
    Bytes seed;
    // Once in the test, twice in the log: the length query and the fetch are separate calls into
    // the plug-in.
    ASSERT_EQ(Seed(h, seed), 0);
    ASSERT_EQ(plugin_->Crypto_Release(h), 0);
    EXPECT_EQ(hooks_->CallLog(),
              "OEC_Crypto_Init=256\nOEC_Encrypt_PutUserPwd=0\nOEC_GetDecryptSeed=0\n"
              "OEC_GetDecryptSeed=0\nOEC_Crypto_Release=0\n");
    // The fault makes the named function fail with the code given, and 0 takes it away again. The
    // same handle works afterwards, so the failure has left no mark on it.
    hooks_->SetFault("OEC_GetDecryptSeed", OEC_ERR_CRYPTO);
    h = Init(OEC_ALG_RANDOM_KEY, 0);
    EXPECT_EQ(Seed(h, seed), OEC_ERR_CRYPTO);
    hooks_->SetFault("OEC_GetDecryptSeed", 0);
    EXPECT_EQ(Seed(h, seed), 0);
    EXPECT_EQ(plugin_->Crypto_Release(h), 0);
}

}  // namespace
