// Electronic-seal signature values made by the tests with OpenSSL's DER encoder: the pieces
// (integers, strings, sequences) and whole signatures of the older and current layouts, so
// that good and hostile signed values can be built case by case.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace quire_test::ses {

using Der = std::string;  // one encoded value

Der Seq(std::initializer_list<Der> items);
Der Int(long value);
Der IA5(const std::string& text);
Der Utf8(const std::string& text);
Der Octets(const std::string& bytes);
Der Bits(const std::string& bytes);
Der Time(const std::string& generalized = "20240101000000Z");
Der Oid(const std::string& dotted = "1.2.156.10197.1.501");

// SES_ESPictrueInfo: kind, file bytes, width and height in millimetres.
Der Picture(const std::string& type, const std::string& data, long width = 40, long height = 40);
// A whole SES_Signature around a picture, as a seal signer writes it.
Der SignatureV4(const Der& picture);
Der SignatureV1(const Der& picture);

// An OFD seal: the bytes of a package of one page of 40 by 40 mm with that content part.
std::string OfdSealPackage(const std::string& page_xml);
// A page content part whose one layer fills the 40 by 40 mm page with red.
std::string RedSquarePage();

// A PNG file of w by h pixels of one colour (0xAARRGGBB).
std::string SolidPng(int w, int h, uint32_t argb);

}  // namespace quire_test::ses
