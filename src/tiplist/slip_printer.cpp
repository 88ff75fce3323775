/*
 * Hands the tips slip by slip to an external printing program through the file Druck.txt.
 * findSlipPrinter resolves the configured name to an existing file and records where it looked, so
 * that a failure can name the places. handSlipsToPrinter then writes one slip to the file, starts
 * the program, shows a message and empties the file before the next slip. Every slip goes through
 * the same file, so the order of these steps matters.
 */
#include "tiplist/slip_printer.h"

#include <algorithm>
#include <filesystem>

#include "base/textfile.h"

namespace quintor {

namespace {

namespace fs = std::filesystem;

bool isProgramFile(const fs::path& p) {
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string absoluteText(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    // If no absolute path can be made, the path as given is still normalized and used.
    return (ec ? p : a).lexically_normal().string();
}

}  // namespace

SlipPrinterLookup findSlipPrinter(const std::string& setting, const std::string& executableFolder,
                                  const std::string& workingFolder) {
    SlipPrinterLookup r;
    std::string name = setting;
#ifndef _WIN32
    // Outside Windows a backslash is an ordinary file name character, so a setting written with
    // backslashes would not be split into folders.
    std::replace(name.begin(), name.end(), '\\', '/');
#endif
    if (name.empty()) return r;
    const fs::path p(name);
    std::vector<fs::path> candidates;
    if (p.is_absolute()) {
        candidates.push_back(p);
    } else {
        // The executable's folder comes first and wins if both folders hold the program.
        if (!executableFolder.empty()) candidates.push_back(fs::path(executableFolder) / p);
        if (!workingFolder.empty()) candidates.push_back(fs::path(workingFolder) / p);
    }
    for (const auto& c : candidates) {
        const std::string text = absoluteText(c);
        // Both folders can be the same; the path is then checked and listed once.
        if (std::find(r.searched.begin(), r.searched.end(), text) != r.searched.end()) continue;
        r.searched.push_back(text);
        if (isProgramFile(c)) {
            r.found = text;
            return r;
        }
    }
    return r;
}

int handSlipsToPrinter(const SlipPrintJob& job, const std::vector<std::string>& lines, Prompts& ask,
                       ProgramStarter& starter) {
    const SlipPrinterLookup printer = findSlipPrinter(job.printerSetting, job.executableFolder, job.workingFolder);
    if (printer.found.empty()) {
        std::string text = kSlipPrinterMissing;
        // An empty list means that nothing could be tried, for example because the setting is
        // empty.
        if (!printer.searched.empty()) {
            text += "\n\nGesucht wurde:";
            for (const auto& s : printer.searched) text += "\n" + s;
        } else {
            text += "\n\nEs ist kein Programm eingetragen.";
        }
        ask.message(text);
        return 0;
    }
    const std::string druck = absoluteText(fs::path(job.home) / "Druck.txt");
    const size_t s = static_cast<size_t>(std::max(1, job.tipsPerSlip));
    int starts = 0;
    std::vector<std::string> slip;

    auto write = [&](const std::vector<std::string>& content) {
        std::string error;
        if (writeTextLinesAtomic(druck, content, &error)) return true;
        ask.message(error);
        return false;
    };
    auto startPrinter = [&] {
        // The slip must be in the file before the program starts, since the program is given just
        // the path.
        if (!write(slip)) return false;
        if (!starter.start(printer.found, {"D", druck})) {
            ask.message("Der Lotto-Quintor \"" + printer.found + "\" konnte nicht gestartet werden.");
            return false;
        }
        ++starts;
        return true;
    };

    // Empties what an earlier run left behind, and stops before any start if the file cannot be
    // written.
    if (!write({})) return 0;
    for (size_t i = 1; i <= lines.size(); ++i) {
        slip.push_back(lines[i - 1]);
        if (i % s != 0) continue;
        // A failure midway returns the number of programs already started, not 0.
        if (!startPrinter()) return starts;
        ask.message(kNextSlip);
        slip.clear();
        // Emptied only after the message call has returned, because the slip just handed over is
        // in this same file.
        if (!write({})) return starts;
    }
    // Lines left after the last full slip: 14 lines at 12 per slip leave 2, which go out as a
    // second, shorter slip.
    if (lines.size() % s != 0) {
        if (!startPrinter()) return starts;
        ask.message(kAllSlipsHandedOver);
    }
    return starts;
}

}  // namespace quintor
