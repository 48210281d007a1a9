/*
 * Builds seal signatures bottom-up as DER strings, and the OFD package or PNG file that can serve
 * as a seal's picture. Each leaf function wraps one OpenSSL value in an ASN1_TYPE and passes it to
 * Encode, which turns it into bytes and frees it; Seq joins finished encodings into a larger one.
 * SignatureV4 and SignatureV1 nest these pieces in two different layouts around the same kind of
 * picture. No hash or signature is computed: those fields hold literal text.
 */
#include "tests/support/ses_builder.h"

#include <openssl/asn1.h>
#include <openssl/objects.h>
#include <zip.h>

#include <memory>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_dib.h"

namespace quire_test::ses {

namespace {

// Takes ownership of type and frees it whatever the outcome, so callers must not touch it
// afterwards. A null type or a failed encoding gives an empty string.
Der Encode(ASN1_TYPE* type) {
    unsigned char* out = nullptr;
    // With out null, OpenSSL allocates the buffer itself, which is why it is released with
    // OPENSSL_free below.
    const int n = type ? i2d_ASN1_TYPE(type, &out) : -1;
    Der der = n > 0 ? Der(reinterpret_cast<char*>(out), static_cast<size_t>(n)) : Der();
    OPENSSL_free(out);
    ASN1_TYPE_free(type);
    return der;
}

// The bytes are stored as given, with no check that they suit the tag, so a malformed time or text
// can be encoded too. The length comes from size(), so zero bytes inside the string are kept.
Der EncodeString(int tag, const std::string& bytes) {
    ASN1_STRING* s = ASN1_STRING_type_new(tag);
    ASN1_STRING_set(s, bytes.data(), static_cast<int>(bytes.size()));
    ASN1_TYPE* t = ASN1_TYPE_new();
    // The ASN1_TYPE now owns the string, and Encode frees both together.
    ASN1_TYPE_set(t, tag, s);
    return Encode(t);
}

}  // namespace

// Parses each item back into an ASN1_TYPE and encodes the list in the order given. For example,
// Int(1) is 02 01 01, and Seq({Int(1)}) is 30 03 02 01 01.
Der Seq(std::initializer_list<Der> items) {
    ASN1_SEQUENCE_ANY* seq = sk_ASN1_TYPE_new_null();
    for (const Der& item : items) {
        // The decoder advances the pointer it is given, so it gets a local one.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(item.data());
        sk_ASN1_TYPE_push(seq, d2i_ASN1_TYPE(nullptr, &p, static_cast<long>(item.size())));
    }
    unsigned char* out = nullptr;
    const int n = i2d_ASN1_SEQUENCE_ANY(seq, &out);
    Der der = n > 0 ? Der(reinterpret_cast<char*>(out), static_cast<size_t>(n)) : Der();
    OPENSSL_free(out);
    sk_ASN1_TYPE_pop_free(seq, ASN1_TYPE_free);
    return der;
}

Der Int(long value) {
    ASN1_INTEGER* i = ASN1_INTEGER_new();
    ASN1_INTEGER_set(i, value);
    ASN1_TYPE* t = ASN1_TYPE_new();
    ASN1_TYPE_set(t, V_ASN1_INTEGER, i);
    return Encode(t);
}

Der IA5(const std::string& text) {
    return EncodeString(V_ASN1_IA5STRING, text);
}
Der Utf8(const std::string& text) {
    return EncodeString(V_ASN1_UTF8STRING, text);
}
Der Octets(const std::string& bytes) {
    return EncodeString(V_ASN1_OCTET_STRING, bytes);
}
Der Time(const std::string& generalized) {
    return EncodeString(V_ASN1_GENERALIZEDTIME, generalized);
}

// A bit string's content starts with a count of unused bits, so the result differs from Octets on
// the same bytes by more than its tag.
Der Bits(const std::string& bytes) {
    ASN1_BIT_STRING* b = ASN1_BIT_STRING_new();
    ASN1_BIT_STRING_set(b, reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                        static_cast<int>(bytes.size()));
    ASN1_TYPE* t = ASN1_TYPE_new();
    ASN1_TYPE_set(t, V_ASN1_BIT_STRING, b);
    return Encode(t);
}

Der Oid(const std::string& dotted) {
    ASN1_TYPE* t = ASN1_TYPE_new();
    // The 1 makes OpenSSL accept the dotted numeric form only, not names of known objects.
    ASN1_TYPE_set(t, V_ASN1_OBJECT, OBJ_txt2obj(dotted.c_str(), 1));
    return Encode(t);
}

Der Picture(const std::string& type, const std::string& data, long width, long height) {
    return Seq({IA5(type), Octets(data), Int(width), Int(height)});
}

namespace {

// The part common to both layouts; only the version differs, 4 from SignatureV4 and 2 from
// SignatureV1. The first two times are the default of 2024 and the last is in 2030.
Der SealInfo(const Der& picture, long version) {
    const Der header = Seq({IA5("ES"), Int(version), IA5("quire-test")});
    const Der property = Seq({Int(1), Utf8("测试印章"), Int(1), Seq({Octets("cert")}), Time(),
                              Time(), Time("20300101000000Z")});
    return Seq({header, IA5("seal-1"), property, picture});
}

}  // namespace

// Here the signer's certificate and algorithm stand beside the signed part, and the seal is a flat
// sequence of four items.
Der SignatureV4(const Der& picture) {
    const Der seal = Seq({SealInfo(picture, 4), Octets("maker cert"), Oid(), Bits("seal sig")});
    const Der tbs =
        Seq({Int(4), seal, Time(), Bits("hash"), IA5("/Doc_0/Signs/Sign_0/Signature.xml")});
    return Seq({tbs, Octets("signer cert"), Oid(), Bits("signature")});
}

// Unlike in SignatureV4, the signer's certificate and algorithm lie inside the signed part, the
// time is a bit string, and the seal's certificate, algorithm and signature sit in a sequence of
// their own.
Der SignatureV1(const Der& picture) {
    const Der seal =
        Seq({SealInfo(picture, 2), Seq({Octets("maker cert"), Oid(), Bits("seal sig")})});
    const Der tbs = Seq(
        {Int(1), seal, Bits("time"), Bits("hash"), IA5("property"), Octets("signer cert"), Oid()});
    return Seq({tbs, Bits("signature")});
}

std::string OfdSealPackage(const std::string& page_xml) {
    // libzip reads these buffers only when the archive is closed and does not copy them, so the
    // array must outlive zip_close.
    const std::pair<const char*, std::string> parts[] = {
        {"OFD.xml",
         "<?xml version=\"1.0\"?><ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" "
         "Version=\"1.0\" DocType=\"OFD\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>0</ofd:DocID>"
         "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>"},
        {"Doc_0/Document.xml",
         "<?xml version=\"1.0\"?><ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
         "<ofd:CommonData><ofd:MaxUnitID>9</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 "
         "40 40</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages><ofd:Page ID=\"1\" "
         "BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages></ofd:Document>"},
        {"Doc_0/Pages/Page_0/Content.xml", page_xml},
    };
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    // zip_close gives up the archive's reference to the buffer; this extra one keeps the written
    // bytes readable until zip_source_free.
    zip_source_keep(buffer);
    for (const auto& [name, data] : parts)
        zip_file_add(zip, name, zip_source_buffer(zip, data.data(), data.size(), 0), 0);
    zip_close(zip);
    std::string bytes;
    if (zip_source_open(buffer) == 0) {
        char chunk[4096];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, static_cast<size_t>(n));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

// The path runs through the page's four corners and C closes it. Its IDs 2 and 3 leave 1 to the
// page element in OfdSealPackage.
std::string RedSquarePage() {
    return "<?xml version=\"1.0\"?><ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
           "<ofd:Content><ofd:Layer ID=\"2\"><ofd:PathObject ID=\"3\" Boundary=\"0 0 40 40\" "
           "Fill=\"true\" Stroke=\"false\"><ofd:FillColor Value=\"255 0 0\"/>"
           "<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData>"
           "</ofd:PathObject></ofd:Layer></ofd:Content></ofd:Page>";
}

std::string SolidPng(int w, int h, uint32_t argb) {
    std::unique_ptr<CCA_Dib> dib = CCA_Dib::Create(w, h, CA_DIB_BGRA32);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib->GetScanline(y);
        for (int x = 0; x < w; ++x) {
            // The lowest byte of argb goes first, as BGRA wants: 0xFFCC8040 is stored as 40 80 CC
            // FF.
            row[4 * x] = argb & 0xFF;
            row[4 * x + 1] = (argb >> 8) & 0xFF;
            row[4 * x + 2] = (argb >> 16) & 0xFF;
            row[4 * x + 3] = (argb >> 24) & 0xFF;
        }
    }
    std::vector<uint8_t> out;
    CA_EncodeImage(dib.get(), CA_IMAGE_PNG, out);
    return std::string(out.begin(), out.end());
}

}  // namespace quire_test::ses
