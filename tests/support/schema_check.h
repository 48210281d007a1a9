// Checks a part we wrote against the standard's schemas with xmllint.
#pragma once

#include <string>

namespace quire_test {

// Empty when xmllint and the schemas are at hand, else why they are not (for GTEST_SKIP).
std::string SchemaCheckUnavailable();
// xmllint's verdict on one part against a schema of SchemaDir() ("Document.xsd") or at an
// absolute path; empty when it validates, else the part's name followed by xmllint's messages.
std::string ValidatePart(const std::string& name, const std::string& xml, const std::string& xsd);
// The absolute path of one of our own schemas in docs/ ("forms.xsd"), copied beside the
// standard's schemas that it includes.
std::string OwnSchemaPath(const std::string& file);

}  // namespace quire_test

// Skips the current test, saying why, when the parts cannot be checked here.
#define QUIRE_REQUIRE_SCHEMA_CHECK()                                                    \
    do {                                                                                \
        if (const std::string why = quire_test::SchemaCheckUnavailable(); !why.empty()) \
            GTEST_SKIP() << why;                                                        \
    } while (0)
