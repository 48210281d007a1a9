// Numbers as OFD parts write them: locale-free, parsed with std::from_chars and written back
// in the shortest form that reads back to the same value.
//
// Every parser takes the whole text. Leading and trailing white space is tolerated (and, in
// lists, any run of white space separates items); anything else that is not a number, NaN,
// infinity, a value outside the target type's range, or a wrong item count makes it return
// false and leave the output unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_geometry.h"

// Boxes larger than this (in millimetres, any coordinate, width or height) are refused: no
// page is a kilometre wide, and such values overflow the arithmetic of everything downstream.
inline constexpr double OFD_kMaxBoxExtent = 1.0e6;

// XML white space, which separates the items of every list an OFD part writes.
inline bool OFD_IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
std::string_view OFD_TrimXmlSpace(std::string_view s);
// The items of a white-space separated list, as views into text.
std::vector<std::string_view> OFD_SplitXmlTokens(std::string_view text);

bool OFD_ParseDouble(std::string_view text, double& out);
// Refused when the value would round to a float infinity; tiny values round to zero.
bool OFD_ParseFloat(std::string_view text, float& out);
bool OFD_ParseInt(std::string_view text, int32_t& out);
// ST_ID and ST_RefID: decimal digits only, at most 4294967295.
bool OFD_ParseUInt(std::string_view text, uint32_t& out);
// xs:boolean: "true", "false", "1", "0".
bool OFD_ParseBool(std::string_view text, bool& out);

// ST_Array of numbers: "0 0 210 297". An empty or all-blank text is an empty list.
bool OFD_ParseNumberList(std::string_view text, std::vector<float>& out);
bool OFD_ParseNumberList(std::string_view text, std::vector<double>& out);
// ST_Pos: exactly two numbers.
bool OFD_ParsePos(std::string_view text, CCA_GPoint& out);
// ST_Box: exactly four numbers x y w h with w, h >= 0, each within OFD_kMaxBoxExtent; the
// result is the rectangle (x, y, x + w, y + h).
bool OFD_ParseBox(std::string_view text, CCA_GRect& out);
// A matrix written as an ST_Array of exactly six numbers "a b c d e f".
bool OFD_ParseMatrix(std::string_view text, CCA_Matrix& out);

// Shortest round-trip text: 1 -> "1", 0.1f -> "0.1", -0 -> "0". Non-finite values (which the
// parsers never produce) are written as "0" so that a part stays readable.
void OFD_AppendNumber(std::string& out, double value);
void OFD_AppendNumber(std::string& out, float value);
std::string OFD_FormatNumber(double value);
std::string OFD_FormatNumber(float value);
std::string OFD_FormatNumberList(const std::vector<float>& values);
std::string OFD_FormatPos(const CCA_GPoint& p);
// "x y w h" of the rectangle.
std::string OFD_FormatBox(const CCA_GRect& r);
std::string OFD_FormatMatrix(const CCA_Matrix& m);
