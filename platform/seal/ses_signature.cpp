/*
 * Reads the picture of an electronic seal, with its kind and its size in millimetres, out of an
 * ASN.1 signature value. The structs and the templates describe two layouts to OpenSSL's decoder,
 * which builds a tree of them from the bytes. SES_ReadSealPicture tries the current layout, then
 * the older one; both lead to the same seal info type, so TakePicture serves both and copies the
 * result out before the tree is freed. Certificates, hashes and signature values are merely passed
 * over: a picture read here says nothing about whether the signature is valid.
 */
#include "platform/seal/ses_signature.h"

#include <openssl/asn1.h>
#include <openssl/asn1t.h>
#include <openssl/err.h>

#include <climits>
#include <memory>

// The layouts, field for field. Fields the picture does not depend on are taken as ANY:
// their tags and lengths are still checked by the decoder, only their types are not.
extern "C" {

// In this and the following structs, the templates further down decide the order of fields in the
// encoding and find the members by name, so a field changed here must be changed there too.
typedef struct {
    ASN1_IA5STRING* id;
    ASN1_INTEGER* version;
    ASN1_IA5STRING* vid;
} QSES_HEADER;

// The type names the format of the bytes in data. Width and height are plain ASN.1 integers of any
// size, and are brought into range by Millimetres.
typedef struct {
    ASN1_IA5STRING* type;
    ASN1_OCTET_STRING* data;
    ASN1_INTEGER* width;
    ASN1_INTEGER* height;
} QSES_PICTURE;

// Shared by both layouts, so a change here affects reading either. Only extDatas may be absent,
// and is null then.
typedef struct {
    QSES_HEADER* header;
    ASN1_IA5STRING* esID;
    ASN1_TYPE* property;
    QSES_PICTURE* picture;
    ASN1_TYPE* extDatas;
} QSES_SEALINFO;

// Current layout: SESeal signs its own info; the signature sits beside TBS_Sign.
typedef struct {
    QSES_SEALINFO* sealInfo;
    ASN1_TYPE* cert;
    ASN1_TYPE* signAlgID;
    ASN1_TYPE* signedValue;
} QSES_SEAL4;

// extDatas is optional and sits under the explicit tag 0, as timeStamp does in the signature.
typedef struct {
    ASN1_INTEGER* version;
    QSES_SEAL4* eseal;
    ASN1_TYPE* timeInfo;
    ASN1_TYPE* dataHash;
    ASN1_TYPE* propertyInfo;
    ASN1_TYPE* extDatas;
} QSES_TBS4;

typedef struct {
    QSES_TBS4* toSign;
    ASN1_TYPE* cert;
    ASN1_TYPE* signatureAlgID;
    ASN1_TYPE* signature;
    ASN1_TYPE* timeStamp;
} QSES_SIGNATURE4;

// Older layout: SESeal's signature is one SES_SignInfo; the certificate and algorithm are
// inside TBS_Sign.
typedef struct {
    QSES_SEALINFO* sealInfo;
    ASN1_TYPE* signInfo;
} QSES_SEAL1;

typedef struct {
    ASN1_INTEGER* version;
    QSES_SEAL1* eseal;
    ASN1_TYPE* timeInfo;
    ASN1_TYPE* dataHash;
    ASN1_TYPE* propertyInfo;
    ASN1_TYPE* cert;
    ASN1_TYPE* signatureAlgorithm;
} QSES_TBS1;

// Exactly two elements, where the current layout needs at least four; no value can therefore
// decode as both.
typedef struct {
    QSES_TBS1* toSign;
    ASN1_TYPE* signature;
} QSES_SIGNATURE1;

// Declared ahead of the templates because these refer to each other's types. The decoding and
// freeing functions used below come from the same macros.
DECLARE_ASN1_FUNCTIONS(QSES_HEADER)
DECLARE_ASN1_FUNCTIONS(QSES_PICTURE)
DECLARE_ASN1_FUNCTIONS(QSES_SEALINFO)
DECLARE_ASN1_FUNCTIONS(QSES_SEAL4)
DECLARE_ASN1_FUNCTIONS(QSES_TBS4)
DECLARE_ASN1_FUNCTIONS(QSES_SIGNATURE4)
DECLARE_ASN1_FUNCTIONS(QSES_SEAL1)
DECLARE_ASN1_FUNCTIONS(QSES_TBS1)
DECLARE_ASN1_FUNCTIONS(QSES_SIGNATURE1)

// clang-format off
ASN1_SEQUENCE(QSES_HEADER) = {
    ASN1_SIMPLE(QSES_HEADER, id, ASN1_IA5STRING),
    ASN1_SIMPLE(QSES_HEADER, version, ASN1_INTEGER),
    ASN1_SIMPLE(QSES_HEADER, vid, ASN1_IA5STRING),
} ASN1_SEQUENCE_END(QSES_HEADER)

ASN1_SEQUENCE(QSES_PICTURE) = {
    ASN1_SIMPLE(QSES_PICTURE, type, ASN1_IA5STRING),
    ASN1_SIMPLE(QSES_PICTURE, data, ASN1_OCTET_STRING),
    ASN1_SIMPLE(QSES_PICTURE, width, ASN1_INTEGER),
    ASN1_SIMPLE(QSES_PICTURE, height, ASN1_INTEGER),
} ASN1_SEQUENCE_END(QSES_PICTURE)

ASN1_SEQUENCE(QSES_SEALINFO) = {
    ASN1_SIMPLE(QSES_SEALINFO, header, QSES_HEADER),
    ASN1_SIMPLE(QSES_SEALINFO, esID, ASN1_IA5STRING),
    ASN1_SIMPLE(QSES_SEALINFO, property, ASN1_ANY),
    ASN1_SIMPLE(QSES_SEALINFO, picture, QSES_PICTURE),
    ASN1_OPT(QSES_SEALINFO, extDatas, ASN1_ANY),
} ASN1_SEQUENCE_END(QSES_SEALINFO)

ASN1_SEQUENCE(QSES_SEAL4) = {
    ASN1_SIMPLE(QSES_SEAL4, sealInfo, QSES_SEALINFO),
    ASN1_SIMPLE(QSES_SEAL4, cert, ASN1_ANY),
    ASN1_SIMPLE(QSES_SEAL4, signAlgID, ASN1_ANY),
    ASN1_SIMPLE(QSES_SEAL4, signedValue, ASN1_ANY),
} ASN1_SEQUENCE_END(QSES_SEAL4)

ASN1_SEQUENCE(QSES_TBS4) = {
    ASN1_SIMPLE(QSES_TBS4, version, ASN1_INTEGER),
    ASN1_SIMPLE(QSES_TBS4, eseal, QSES_SEAL4),
    ASN1_SIMPLE(QSES_TBS4, timeInfo, ASN1_ANY),
    ASN1_SIMPLE(QSES_TBS4, dataHash, ASN1_ANY),
    ASN1_SIMPLE(QSES_TBS4, propertyInfo, ASN1_ANY),
    ASN1_EXP_OPT(QSES_TBS4, extDatas, ASN1_ANY, 0),
} ASN1_SEQUENCE_END(QSES_TBS4)

ASN1_SEQUENCE(QSES_SIGNATURE4) = {
    ASN1_SIMPLE(QSES_SIGNATURE4, toSign, QSES_TBS4),
    ASN1_SIMPLE(QSES_SIGNATURE4, cert, ASN1_ANY),
    ASN1_SIMPLE(QSES_SIGNATURE4, signatureAlgID, ASN1_ANY),
    ASN1_SIMPLE(QSES_SIGNATURE4, signature, ASN1_ANY),
    ASN1_EXP_OPT(QSES_SIGNATURE4, timeStamp, ASN1_ANY, 0),
} ASN1_SEQUENCE_END(QSES_SIGNATURE4)

ASN1_SEQUENCE(QSES_SEAL1) = {
    ASN1_SIMPLE(QSES_SEAL1, sealInfo, QSES_SEALINFO),
    ASN1_SIMPLE(QSES_SEAL1, signInfo, ASN1_ANY),
} ASN1_SEQUENCE_END(QSES_SEAL1)

ASN1_SEQUENCE(QSES_TBS1) = {
    ASN1_SIMPLE(QSES_TBS1, version, ASN1_INTEGER),
    ASN1_SIMPLE(QSES_TBS1, eseal, QSES_SEAL1),
    ASN1_SIMPLE(QSES_TBS1, timeInfo, ASN1_ANY),
    ASN1_SIMPLE(QSES_TBS1, dataHash, ASN1_ANY),
    ASN1_SIMPLE(QSES_TBS1, propertyInfo, ASN1_ANY),
    ASN1_SIMPLE(QSES_TBS1, cert, ASN1_ANY),
    ASN1_SIMPLE(QSES_TBS1, signatureAlgorithm, ASN1_ANY),
} ASN1_SEQUENCE_END(QSES_TBS1)

ASN1_SEQUENCE(QSES_SIGNATURE1) = {
    ASN1_SIMPLE(QSES_SIGNATURE1, toSign, QSES_TBS1),
    ASN1_SIMPLE(QSES_SIGNATURE1, signature, ASN1_ANY),
} ASN1_SEQUENCE_END(QSES_SIGNATURE1)

IMPLEMENT_ASN1_FUNCTIONS(QSES_HEADER)
IMPLEMENT_ASN1_FUNCTIONS(QSES_PICTURE)
IMPLEMENT_ASN1_FUNCTIONS(QSES_SEALINFO)
IMPLEMENT_ASN1_FUNCTIONS(QSES_SEAL4)
IMPLEMENT_ASN1_FUNCTIONS(QSES_TBS4)
IMPLEMENT_ASN1_FUNCTIONS(QSES_SIGNATURE4)
IMPLEMENT_ASN1_FUNCTIONS(QSES_SEAL1)
IMPLEMENT_ASN1_FUNCTIONS(QSES_TBS1)
IMPLEMENT_ASN1_FUNCTIONS(QSES_SIGNATURE1)
// clang-format on

}  // extern "C"

namespace {

// Frees the whole tree, including the seal info and picture inside it, so pointers into it must
// not outlive the owner.
struct Free4 {
    void operator()(QSES_SIGNATURE4* p) const { QSES_SIGNATURE4_free(p); }
};
struct Free1 {
    void operator()(QSES_SIGNATURE1* p) const { QSES_SIGNATURE1_free(p); }
};

// Decodes one whole value: a layout that does not match, or bytes left over after it other
// than zero padding, is no value of that layout.
template <typename T, typename Deleter>
std::unique_ptr<T, Deleter> DecodeWhole(T* (*d2i)(T**, const unsigned char**, long),
                                        const uint8_t* data, size_t size) {
    // The decoder moves p past what it has read, while data keeps the start, so afterwards p marks
    // the first byte left over.
    const unsigned char* p = data;
    // The decoder's reasons for a refusal stay out of the thread's error queue.
    ERR_set_mark();
    // The cast relies on the caller having refused sizes above LONG_MAX.
    std::unique_ptr<T, Deleter> value(d2i(nullptr, &p, static_cast<long>(size)));
    // Drops only the errors added since the mark; those queued earlier by other work on this
    // thread remain.
    ERR_pop_to_mark();
    if (!value) return nullptr;
    // A 300-byte value in a 4096-byte field passes if bytes 300 to 4095 are all zero; a single
    // other byte refuses it, and the decoded tree is freed on return.
    for (const uint8_t* q = p; q < data + size; ++q)
        if (*q != 0) return nullptr;
    return value;
}

// Gives -1 for a number that is absent or does not fit an int, so an encoded -1 cannot be told
// from these.
int SmallInt(const ASN1_INTEGER* value) {
    int64_t v = 0;
    if (!value || ASN1_INTEGER_get_int64(&v, value) != 1 || v < INT_MIN || v > INT_MAX) return -1;
    return static_cast<int>(v);
}

// A size in millimetres, 0 when the value is negative or too large to mean one.
int64_t Millimetres(const ASN1_INTEGER* value) {
    // 40 stays 40, while -5, 100001 and an absent number all become 0, so callers must take 0 as
    // "size not known". The upper limit of 100000 is itself accepted.
    int64_t v = 0;
    if (!value || ASN1_INTEGER_get_int64(&v, value) != 1 || v < 0 || v > 100000) return 0;
    return v;
}

// Fails only for an absent or empty picture. An unusable size is no failure; it leaves 0 in the
// result.
bool TakePicture(const QSES_SEALINFO* info, SES_SealPicture& out, std::string& reason) {
    const QSES_PICTURE* picture = info ? info->picture : nullptr;
    if (!picture || !picture->type || !picture->data) {
        reason = "the seal has no picture";
        return false;
    }
    const int type_len = ASN1_STRING_length(picture->type);
    const int data_len = ASN1_STRING_length(picture->data);
    // The lengths are signed, so they are checked before the casts to size_t below.
    if (type_len <= 0 || data_len <= 0) {
        reason = "the seal's picture is empty";
        return false;
    }
    // Copied by length, not as a C string: picture data may hold zero bytes. The copies also let
    // the result outlive the decoded tree.
    out.type.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(picture->type)),
                    static_cast<size_t>(type_len));
    out.data.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(picture->data)),
                    static_cast<size_t>(data_len));
    out.widthMM = Millimetres(picture->width);
    out.heightMM = Millimetres(picture->height);
    return true;
}

}  // namespace

// The result is reset first, so nothing from an earlier call survives a failure. When a layout
// matches but its picture is unusable, structure and signatureVersion are still filled in although
// the call returns false.
bool SES_ReadSealPicture(const uint8_t* data, size_t size, SES_SealPicture& out,
                         std::string& reason) {
    out = SES_SealPicture();
    if (!data || size == 0) {
        reason = "the signed value is empty";
        return false;
    }
    // The decoder takes its length as a long, and a larger size would turn into a wrong one in the
    // cast.
    if (size > static_cast<size_t>(LONG_MAX)) {
        reason = "the signed value is too large";
        return false;
    }
    // toSign, eseal and sealInfo can be followed without null checks because their templates make
    // them mandatory: a decode that succeeded has filled them.
    if (auto v4 = DecodeWhole<QSES_SIGNATURE4, Free4>(d2i_QSES_SIGNATURE4, data, size)) {
        out.structure = 4;
        out.signatureVersion = SmallInt(v4->toSign->version);
        return TakePicture(v4->toSign->eseal->sealInfo, out, reason);
    }
    // Tried only when the current layout did not match. A value that matched it but had no usable
    // picture has already returned its own reason.
    if (auto v1 = DecodeWhole<QSES_SIGNATURE1, Free1>(d2i_QSES_SIGNATURE1, data, size)) {
        out.structure = 1;
        out.signatureVersion = SmallInt(v1->toSign->version);
        return TakePicture(v1->toSign->eseal->sealInfo, out, reason);
    }
    reason = "the signed value is no seal signature of a known layout";
    return false;
}
