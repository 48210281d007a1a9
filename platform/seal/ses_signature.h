// The seal picture inside an electronic-seal signature value: the signed value file of a
// seal signature is a DER "SES_Signature" of GB/T 38540, in its older form (version 1:
// TBS_Sign with the signer's certificate inside, then the signature) or its current one
// (version 4: certificate, algorithm and signature beside TBS_Sign). Either way the seal
// ("SESeal") inside carries the picture of the stamp: its kind, its bytes and its size.
//
// The value comes from the file: it is decoded by OpenSSL's ASN.1 templates, which check
// every tag and length; nothing is read by hand. Verifying the signature is not done here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SES_SealPicture {
    int signatureVersion = 0;  // TBS_Sign's version field as written
    int structure = 0;         // 1 for the older layout, 4 for the current one
    std::string type;          // "PNG", "JPG", "BMP", "GIF", "OFD", ... as written
    std::string data;          // the picture file's bytes
    int64_t widthMM = 0;       // the seal's size as the picture gives it; 0 when it gives none
    int64_t heightMM = 0;
};

// Reads the picture out of a signed value; false with the reason when the bytes are not a
// seal signature of either layout (cut, wrong lengths or tags, trailing data, no picture).
bool SES_ReadSealPicture(const uint8_t* data, size_t size, SES_SealPicture& out,
                         std::string& reason);
