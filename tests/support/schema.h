// Validating what the library writes against the standard's schemas with xmllint.
#pragma once

#include <string>

namespace quire_test {

// True when xmllint and the schemas are there to validate with.
bool CanValidate();
// xmllint's verdict on the XML text against the schema file (e.g. "Attachments.xsd"): empty
// when it validates, otherwise what xmllint said.
std::string SchemaVerdict(const std::string& xml, const std::string& xsd);

}  // namespace quire_test
