#pragma once
// quintor-cli: the program's core without windows. Each subcommand lives in its own file and is
// listed once in command_table.cpp.
#include <iosfwd>

#include "draws/day_filter.h"
#include "draws/history_file.h"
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

}  // namespace quintor::cli
