#pragma once
// quintor-cli: the program's core without windows. Each subcommand lives in its own file and is
// listed once in command_table.cpp.
#include <iosfwd>

#include "draws/day_filter.h"
#include "draws/history_file.h"
#include "online/costs.h"
#include <optional>
#include <string>
#include <vector>

namespace quintor::cli {

struct Context {
    std::string home;  // with trailing separator
    std::ostream& out;
    std::ostream& err;
};

struct Command {
    const char* name;
    const char* usage;    // one line: arguments after the name
    const char* summary;  // German, one line
    int (*run)(Context& ctx, const std::vector<std::string>& args);
};

const std::vector<Command>& commands();

// Small helpers for argument lists: "--name value" options and positional arguments.
struct Args {
    std::vector<std::pair<std::string, std::string>> options;  // in order; flags have ""
    std::vector<std::string> positional;
    std::string error;
    // `valued` lists the options that take a value; any other "--x" is a flag.
    static Args parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                      const std::vector<std::string>& flags);
    const std::string* get(const std::string& name) const;  // last occurrence
    std::vector<std::string> all(const std::string& name) const;
    bool has(const std::string& name) const { return get(name) != nullptr; }
};

int usageError(Context& ctx, const std::string& command, const std::string& text);

// Reads the draw history of Home; false after telling why it cannot be used.
bool readHistoryFile(Context& ctx, HistoryLoad& h);

// "--days sa,mi|sa|mi|none": the two weekday boxes; nullopt for any other text.
std::optional<DrawDayFilter> parseDays(const std::string& text);

// A whole number option "--name" within [lo, hi] into `target` (untouched when absent); false
// after a usage message.
bool readIntOption(Context& ctx, const Args& a, const std::string& command, const std::string& name, int lo, int hi,
                   int& target);

// The fees "--ein" and "--zwei" (texts as on "Internet-Optionen"; absent or no number: 0,50 and 1,00).
Fees readFees(const Args& a);

// The submission dialog's boxes from "--days" (preset by today's weekday when absent) and the
// flags "--spiel77", "--super6", "--glueck"; false after a usage message.
bool readSubmissionBoxes(Context& ctx, const Args& a, const std::string& command, SubmissionBoxes& boxes);

}  // namespace quintor::cli
