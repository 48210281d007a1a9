/*
 * Turns a table of option specs and a list of arguments into values filed by option id, and prints
 * the same table as help. ParseOptions builds getopt_long's two tables from the specs, then maps
 * what each scan step returns back to its spec through FindByValue. Integer options pass through
 * ParseInteger before they are stored, and the accessors of ParsedArgs read the stored maps
 * afterwards. The scan runs on getopt's global variables, so two threads must not parse at once.
 */
#include "host/tool/option_parser.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>

namespace quire_tool {
namespace {

// getopt_long hands back this plus the option's place in the table for an option without a
// short name.
constexpr int kLongOnly = 0x1000;

std::string NameOf(const OptionSpec& spec) {
    if (spec.long_name) return std::string("--") + spec.long_name;
    return std::string("-") + spec.short_name;
}

// Both bounds at 0 mark text, so an integer option whose sole legal value is 0 cannot be
// expressed.
bool IsInteger(const OptionSpec& spec) {
    return spec.low != 0 || spec.high != 0;
}

// Undoes the numbering of ParseOptions: 0x1002 is row 2 of specs, while a smaller value is looked
// up as a short name.
const OptionSpec* FindByValue(const std::vector<OptionSpec>& specs, int value) {
    if (value >= kLongOnly && value < kLongOnly + static_cast<int>(specs.size()))
        return &specs[static_cast<size_t>(value - kLongOnly)];
    for (const OptionSpec& spec : specs)
        if (spec.short_name != 0 && spec.short_name == value) return &spec;
    return nullptr;
}

}  // namespace

const std::string& ParsedArgs::Empty() {
    static const std::string empty;
    return empty;
}

// The reference points into the stored list or at the caller's fallback, so a temporary passed as
// fallback must not be used past the full expression. back() has an element, as ParseOptions
// creates an entry by pushing a value.
const std::string& ParsedArgs::Text(int id, const std::string& fallback) const {
    auto it = values_.find(id);
    return it == values_.end() ? fallback : it->second.back();
}

long ParsedArgs::Integer(int id, long fallback) const {
    auto it = integers_.find(id);
    return it == integers_.end() ? fallback : it->second;
}

std::vector<size_t> ParsedArgs::OperandsBefore(int id) const {
    auto it = positions_.find(id);
    return it == positions_.end() ? std::vector<size_t>() : it->second;
}

std::vector<std::string> ParsedArgs::All(int id) const {
    auto it = values_.find(id);
    return it == values_.end() ? std::vector<std::string>() : it->second;
}

// from_chars stops at the first character that is no digit, so "12x" fails because stop is not
// end, and a number too big for long fails through error. On failure out keeps its old value.
bool ParseInteger(std::string_view text, long low, long high, long& out) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool ParseOptions(const std::vector<OptionSpec>& specs, const std::vector<std::string>& args,
                  ParsedArgs& parsed, std::string& problem) {
    // '-' first: operands come back in order among the options (as value 1), so that an
    // option's place among them is known; ':' then: a missing value comes back as ':' rather
    // than a message of getopt's own.
    std::string short_options = "-:";
    std::vector<option> long_options;
    for (size_t i = 0; i < specs.size(); ++i) {
        const OptionSpec& spec = specs[i];
        const int takes = spec.value_name ? required_argument : no_argument;
        // Options without a short name get numbers above every character, so they cannot collide
        // with a short name or with getopt's own 1, '?' and ':'.
        const int value = spec.short_name ? spec.short_name : kLongOnly + static_cast<int>(i);
        if (spec.short_name) {
            short_options += spec.short_name;
            if (spec.value_name) short_options += ':';
        }
        if (spec.long_name) long_options.push_back({spec.long_name, takes, nullptr, value});
    }
    long_options.push_back({nullptr, 0, nullptr, 0});

    // getopt_long wants writable char pointers and skips the first word, so the arguments are
    // copied behind a program name. storage must not grow once argv points into it.
    std::vector<std::string> storage{"quire"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    optind = 0;  // a fresh scan: 0 also resets getopt's own state
    opterr = 0;
    int c = 0;
    while ((c = getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(),
                            nullptr)) != -1) {
        // What the user typed for the option just read, for messages.
        // getopt_long permutes argv, not storage: read the words back from argv.
        const std::string typed = optind - 1 < argc ? argv[static_cast<size_t>(optind - 1)] : "";
        if (c == 1) {
            parsed.operands.push_back(optarg);
            continue;
        }
        if (c == '?' || c == ':') {
            // optopt holds the short letter or the number given in long_options; it is 0 for a
            // long name that is not in the table.
            const OptionSpec* spec = optopt ? FindByValue(specs, optopt) : nullptr;
            if (c == ':' && spec) {
                problem = typed + " needs a value (" + spec->value_name + ")";
            } else if (spec) {
                problem = NameOf(*spec) + " takes no value";
            } else if (optopt && optopt < kLongOnly) {
                problem = std::string("unknown option -") + static_cast<char>(optopt);
            } else {
                problem = "unknown option " + typed.substr(0, typed.find('='));
            }
            return false;
        }
        const OptionSpec* spec = FindByValue(specs, c);
        if (!spec) {
            problem = "unknown option " + typed;
            return false;
        }
        const std::string value = spec->value_name && optarg ? optarg : "";
        if (IsInteger(*spec)) {
            long number = 0;
            if (!ParseInteger(value, spec->low, spec->high, number)) {
                problem = NameOf(*spec) + " takes a whole number from " +
                          std::to_string(spec->low) + " to " + std::to_string(spec->high) +
                          ", not '" + value + "'";
                return false;
            }
            // A repeated integer option overwrites its number, while values_ keeps each text, so
            // Has and All work for integer options too.
            parsed.integers_[spec->id] = number;
        }
        parsed.values_[spec->id].push_back(value);
        parsed.positions_[spec->id].push_back(parsed.operands.size());
    }
    // What is still unread here are the words after "--"; operands before it came through the loop
    // as value 1.
    for (int i = optind; i < argc; ++i)
        parsed.operands.push_back(argv[static_cast<size_t>(i)]);
    return true;
}

std::string DescribeOptions(const std::vector<OptionSpec>& specs) {
    std::vector<std::pair<std::string, const char*>> rows;
    size_t width = 0;
    for (const OptionSpec& spec : specs) {
        std::string left = spec.short_name ? std::string("-") + spec.short_name : "  ";
        if (spec.long_name) left += std::string(spec.short_name ? ", --" : "  --") + spec.long_name;
        if (spec.value_name) left += std::string(spec.long_name ? "=" : " ") + spec.value_name;
        width = std::max(width, left.size());
        rows.emplace_back(std::move(left), spec.help);
    }
    std::string out;
    // With "-o, --output=FILE" (17 characters) as the widest row, "-q, --quiet" (11) gets 17 - 11
    // + 2 = 8 spaces before its help.
    for (const auto& [left, help] : rows)
        out += "  " + left + std::string(width - left.size() + 2, ' ') + help + "\n";
    return out;
}

}  // namespace quire_tool
