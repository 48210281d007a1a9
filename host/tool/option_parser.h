// The one option parser of every quire command, on getopt_long: "--opt value", "--opt=value",
// "-r 150" and "-r150", options before or after the operands, "--" before operands that
// begin with "-". Numbers are read by ParseInteger alone.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quire_tool {

struct OptionSpec {
    int id;                  // what the parsed arguments file the option under
    const char* long_name;   // without "--"; null for none
    char short_name;         // 0 for none
    const char* value_name;  // "FILE", "N"; null for a flag
    const char* help;
    // An integer value is checked against low..high; a text value when both are 0.
    long low = 0;
    long high = 0;
};

// Ids every command shares.
enum CommonOption : int { kOptHelp = 1000, kOptQuiet };

class ParsedArgs {
public:
    bool Has(int id) const { return values_.count(id) != 0; }
    // The last value given, or fallback.
    const std::string& Text(int id, const std::string& fallback = Empty()) const;
    long Integer(int id, long fallback) const;
    // Every value given, in order.
    std::vector<std::string> All(int id) const;

    std::vector<std::string> operands;

private:
    friend bool ParseOptions(const std::vector<OptionSpec>&, const std::vector<std::string>&,
                             ParsedArgs&, std::string&);
    static const std::string& Empty();
    std::map<int, std::vector<std::string>> values_;
    std::map<int, long> integers_;
};

// The whole decimal integer text in low..high; no sign other than a leading "-", no spaces.
bool ParseInteger(std::string_view text, long low, long high, long& out);

// Parses args against specs. False, with problem set to what a user reads, for an unknown
// option, a missing or unwanted value, or a number out of its range.
bool ParseOptions(const std::vector<OptionSpec>& specs, const std::vector<std::string>& args,
                  ParsedArgs& parsed, std::string& problem);

// "  -o, --output=FILE   help" lines for a command's --help.
std::string DescribeOptions(const std::vector<OptionSpec>& specs);

}  // namespace quire_tool
