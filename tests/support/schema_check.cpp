#include "tests/support/schema_check.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/paths.h"

namespace quire_test {

std::string SchemaCheckUnavailable() {
    if (std::system("xmllint --version > /dev/null 2>&1") != 0)
        return "xmllint (libxml2-utils) is not installed";
    if (!std::filesystem::exists(SchemaDir() + "/OFD.xsd"))
        return "schemas missing at " + SchemaDir();
    return {};
}

std::string ValidatePart(const std::string& name, const std::string& xml, const std::string& xsd) {
    static int counter = 0;
    const std::string file = TempDir() + "/part_" + std::to_string(counter++) + ".xml";
    std::ofstream(file, std::ios::binary) << xml;
    const std::string log = file + ".log";
    const std::string command = "xmllint --noout --schema '" + SchemaDir() + "/" + xsd + "' '" +
                                file + "' > '" + log + "' 2>&1";
    if (std::system(command.c_str()) == 0) return {};
    std::ifstream in(log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return name + ": " + text.str();
}

}  // namespace quire_test
