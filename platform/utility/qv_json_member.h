// Members of the JSON objects the library writes, named by string literals: jsoncpp then
// keeps a pointer to the literal instead of a copy of the name, which halves the
// allocations of building a tree.
#pragma once

#include <json/value.h>

#include "platform/base/ca_string.h"

// literal must live as long as the value (a string literal does).
inline Json::Value& QVJsonMember(Json::Value& object, const char* literal) {
    return object[Json::StaticString(literal)];
}

// A string value holding the text's bytes as they are (embedded NULs included).
inline Json::Value QVJsonText(const CCA_String& text) {
    return Json::Value(text.str().data(), text.str().data() + text.str().size());
}
