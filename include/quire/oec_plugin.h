/* The C interface of a crypto plug-in: the entry points an "oec.so" library exports and the
 * library looks up by name (dlsym) at every call.
 *
 * Every entry point returns 0 for success or one of the codes below. Handles and digest
 * contexts are opaque 64-bit values of the plug-in; an unknown one is refused with
 * OEC_ERR_HANDLE, never dereferenced.
 *
 * Two-call rule for every output of variable size (a buffer with a length pointer):
 *   1. call with a null buffer: *length receives the exact size of the output;
 *   2. allocate at least that size (callers allocate size + 1 zeroed bytes), set *length to
 *      the capacity and call again: *length receives the size written.
 * The second call gives the same size as the first for the same input and state. A capacity
 * below the size needed fails with OEC_ERR_BUFFER and *length set to the size needed; nothing
 * is written. No output ever exceeds OEC_MAX_OUTPUT, so size + 1 never wraps in 32 bits. */
#ifndef QUIRE_OEC_PLUGIN_H
#define QUIRE_OEC_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Plug-ins are built with hidden symbols; the entry points stay visible. */
#define OEC_API __attribute__((visibility("default")))

/* The interface version this header describes; OEC_GetInterfaceVersion returns it. */
#define OEC_INTERFACE_VERSION 1

/* The file name a plug-in library has in its folder. */
#define OEC_LIBRARY_NAME "oec.so"

#define OEC_MAX_OUTPUT 0x7FFFFFF0u

/* Algorithms of OEC_Crypto_Init: the credential a new encryption asks for, or decryption and
 * digests. OEC_ALG_FLAG_AES256GCM makes a new encryption use AES-256-GCM instead of the
 * default SM4-CBC with HMAC-SM3; decryption reads the cipher from the data. */
#define OEC_ALG_PASSWORD 16
#define OEC_ALG_CERTIFICATE 17
#define OEC_ALG_RANDOM_KEY 18
#define OEC_ALG_CERTIFICATE2 19
#define OEC_ALG_DECRYPT 21
#define OEC_ALG_FLAG_AES256GCM 0x100

/* Results. OEC_Crypto_Init and OEC_SetDecryptSeed answer with the credential still needed. */
#define OEC_OK 0
#define OEC_NEED_LOGIN 1
#define OEC_NEED_PASSWORD 256
#define OEC_NEED_PASSWORD2 257
#define OEC_NEED_MACHINE_CODE 258
#define OEC_NEED_CERTIFICATE 272
#define OEC_NEED_CERTIFICATE2 273
#define OEC_NEED_RANDOM_KEY 274
#define OEC_ERR_ARGUMENT 0x4001     /* null pointer, bad length, unknown algorithm */
#define OEC_ERR_BUFFER 0x4002       /* capacity below the size needed */
#define OEC_ERR_HANDLE 0x4003       /* unknown handle or digest context */
#define OEC_ERR_STATE 0x4004        /* the call does not fit the handle's state */
#define OEC_ERR_WRONG_SECRET 0x4005 /* the password, key or certificate does not open the seed */
#define OEC_ERR_INTEGRITY 0x4006    /* data or seed damaged: the integrity check failed */
#define OEC_ERR_FORMAT 0x4007       /* not a seed or a data record of this plug-in */
#define OEC_ERR_UNSUPPORTED 0x4008  /* digest or key kind not supported */
#define OEC_ERR_CRYPTO 0x4009       /* the cryptographic library failed */
#define OEC_ERR_TOO_LARGE 0x400A    /* the output would exceed OEC_MAX_OUTPUT */

/* Kinds OEC_GetDecryptSeedInfo reports for a seed. */
#define OEC_SEED_RANDOM_KEY 0
#define OEC_SEED_PASSWORD 256
#define OEC_SEED_CERTIFICATE 272

typedef uint64_t OEC_HANDLE;
typedef uint64_t OEC_DIGEST_CONTEXT;

/* Provider name, plug-in name, company and version. */
OEC_API int OEC_GetProviderInfo(char* provider, uint32_t* provider_length, char* name,
                                uint32_t* name_length, char* company, uint32_t* company_length,
                                char* version, uint32_t* version_length);
/* OEC_INTERFACE_VERSION of the header the plug-in was built with. */
OEC_API int OEC_GetInterfaceVersion(void);

/* A new handle in *handle, also when the result names a credential still needed. */
OEC_API int OEC_Crypto_Init(uint32_t algorithm, OEC_HANDLE* handle);
/* Wipes every secret of the handle and forgets it. */
OEC_API int OEC_Crypto_Release(OEC_HANDLE handle);

/* Whole buffers: a record with integrity protection, and back. A damaged record fails with
 * OEC_ERR_INTEGRITY. */
OEC_API int OEC_Encrypt_Data(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                             uint32_t* out_length);
OEC_API int OEC_Decrypt_Data(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length, uint8_t* out,
                             uint32_t* out_length);
/* The same in pieces: Update collects the input (its output is empty) and Final gives the
 * whole result, so that no plain text is handed out before the record is checked. */
OEC_API int OEC_Encrypt_Begin(OEC_HANDLE handle);
OEC_API int OEC_Encrypt_Update(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length,
                               uint8_t* out, uint32_t* out_length);
OEC_API int OEC_Encrypt_Final(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length,
                              uint8_t* out, uint32_t* out_length);
OEC_API int OEC_Decrypt_Begin(OEC_HANDLE handle);
OEC_API int OEC_Decrypt_Update(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length,
                               uint8_t* out, uint32_t* out_length);
OEC_API int OEC_Decrypt_Final(OEC_HANDLE handle, const uint8_t* in, uint32_t in_length,
                              uint8_t* out, uint32_t* out_length);

/* Digests "MD5", "SM3" and "SHA-1" (also "SHA1"). Final gives the raw digest and ends the
 * context; its first call (null buffer) leaves the context open. */
OEC_API int OEC_Digest_Init(OEC_HANDLE handle, const char* algorithm, uint32_t algorithm_length,
                            OEC_DIGEST_CONTEXT* context);
OEC_API int OEC_Digest_Update(OEC_HANDLE handle, OEC_DIGEST_CONTEXT context, const uint8_t* data,
                              uint32_t length);
OEC_API int OEC_Digest_Final(OEC_HANDLE handle, OEC_DIGEST_CONTEXT context, uint8_t* out,
                             uint32_t* out_length);

/* Credentials: a password (bytes), or a PEM certificate, public key (to encrypt for) or
 * private key (to decrypt with), SM2 or RSA. */
OEC_API int OEC_Encrypt_PutUserPwd(OEC_HANDLE handle, const char* password, uint32_t length);
OEC_API int OEC_Encrypt_PutUserCert(OEC_HANDLE handle, const uint8_t* data, uint32_t length);

/* The seed of the handle's content key, made on first use: the key wrapped under the
 * password, for every certificate put, or under a random key. */
OEC_API int OEC_GetDecryptSeed(OEC_HANDLE handle, uint8_t* out, uint32_t* out_length);
/* Opens a seed with the credentials put: 0, or the credential still needed. */
OEC_API int OEC_SetDecryptSeed(OEC_HANDLE handle, const uint8_t* seed, uint32_t length);
/* The seed's kind (OEC_SEED_*) in *info; then the provider name, the seed format version
 * and, for a random-key seed this handle made, the random key (empty otherwise). */
OEC_API int OEC_GetDecryptSeedInfo(OEC_HANDLE handle, const uint8_t* seed, uint32_t length,
                                   uint32_t* info, char* provider, uint32_t* provider_length,
                                   char* format, uint32_t* format_length, uint8_t* key,
                                   uint32_t* key_length);
/* Opens a random-key seed with its key; the output is the seed to use from then on. */
OEC_API int OEC_SetDecryptSeedRandKey(OEC_HANDLE handle, const uint8_t* seed, uint32_t seed_length,
                                      const uint8_t* key, uint32_t key_length, uint8_t* out,
                                      uint32_t* out_length);
/* Takes the content key of a seed (opened with the credentials put, or a random-key seed
 * opened with OEC_SetDecryptSeedRandKey) as the handle's own, so that the next
 * OEC_GetDecryptSeed wraps it under the handle's credentials: a random-key handle makes a new
 * random key for it. OEC_NEED_RANDOM_KEY when a random-key seed was not opened first. */
OEC_API int OEC_UpdateDecryptSeed(OEC_HANDLE handle, const uint8_t* seed, uint32_t length);
/* Confirms the opened or made content key as the one data calls use. */
OEC_API int OEC_InheritSeed(OEC_HANDLE handle);
/* Key devices: this plug-in has none. */
OEC_API int OEC_Login(OEC_HANDLE handle, const char* pin, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif /* QUIRE_OEC_PLUGIN_H */
