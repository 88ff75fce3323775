/*
 * Turns a script template into the script for one slip, and handles what surrounds that: finding
 * templates, naming the filled script, locating the program and its arguments, and updating a
 * template from the service. Filling is a chain of whole-text replacements, each working on the
 * result of the one before. An update has two halves with the HTTP request between them:
 * templateUpdateRequest yields the address, or an empty string when there is nothing to ask for,
 * and applyTemplateUpdate judges the reply and writes the file. The functions share no state in
 * memory.
 */
#include "online/click_script.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "base/numbers.h"
#include "base/textfile.h"
#include "net/http_client.h"
#include "tips/tip_line.h"

namespace quintor {

namespace {

// Changes A to Z only, whatever the locale, so the bytes of UTF-8 umlauts are compared exactly.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string placeholder(int position, int tip) { return "[Z" + formatInt(position) + "_" + formatInt(tip) + "]"; }

const char* yesNo(bool on) { return on ? "JA" : "NEIN"; }

}  // namespace

// Copies the stretch before each match and then the replacement into a separate string. For
// "a[mi]b" with "[MI]" -> "JA" the match is at 1, the search goes on at 5, and the tail "b" is
// added after the loop: "aJAb". An empty search text would match without ever advancing, hence the
// early return.
std::string replaceIgnoringCase(std::string text, std::string_view search, std::string_view replacement) {
    if (search.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    while (from + search.size() <= text.size()) {
        auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), search.begin(),
                              search.end(), [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
        if (it == text.end()) break;
        const size_t at = static_cast<size_t>(it - text.begin());
        out.append(text, from, at - from);
        out.append(replacement);
        from = at + search.size();
    }
    out.append(text, std::min(from, text.size()), std::string::npos);
    return out;
}

std::string fillClickScript(std::string text, const std::vector<std::string>& slipLines, const SubmissionBoxes& boxes,
                            const LotDigits& digits) {
    const int tips = static_cast<int>(slipLines.size());
    for (int t = 1; t <= tips; ++t) {
        const TipLine line = parseTipLine(slipLines[static_cast<size_t>(t - 1)]);
        // The closing bracket is part of the placeholder, so "[Z1_1]" does not hit the beginning
        // of "[Z1_10]".
        for (int l = 1; l <= kMaxTipNumbers; ++l) text = replaceIgnoringCase(std::move(text), placeholder(l, t), line.numberText(l));
    }
    // After a slip of 12 tips this empties tips 13 to 27; placeholders of tip 28 and later would
    // stay in the text.
    for (int t = tips + 1; t <= tips + kEmptiedTipsAfterSlip; ++t)
        for (int l = 1; l <= kMaxTipNumbers; ++l) text = replaceIgnoringCase(std::move(text), placeholder(l, t), "");
    text = replaceIgnoringCase(std::move(text), "[MELDUNGFERTIG]", kScriptReadyText);
    text = replaceIgnoringCase(std::move(text), "[MI]", yesNo(boxes.wednesday));
    text = replaceIgnoringCase(std::move(text), "[SA]", yesNo(boxes.saturday));
    text = replaceIgnoringCase(std::move(text), "[MISA]", yesNo(boxes.saturday && boxes.wednesday));
    text = replaceIgnoringCase(std::move(text), "[GLUECK]", yesNo(boxes.glueck));
    text = replaceIgnoringCase(std::move(text), "[SPIEL77]", yesNo(boxes.spiel77));
    text = replaceIgnoringCase(std::move(text), "[SUPER6]", yesNo(boxes.super6));
    for (int d = 0; d < 7; ++d)
        text = replaceIgnoringCase(std::move(text), "[LOS" + formatInt(d + 1) + "]", formatInt(digits[static_cast<size_t>(d)]));
    return text;
}

std::string filledScriptFileName(DayNumber day) { return formatDateYmd(day) + kScriptExtension; }

std::vector<std::string> clickScriptArguments(const std::string& scriptPath, const ScriptParameters& p) {
    return {"START", scriptPath, p.zahl1, p.text1, p.zahl2, p.text2};
}

std::string clickScriptProgram(const std::string& folder) {
    if (folder.empty()) return "";
    for (const char* name : {"Klicklauf.exe", "Klicklauf"}) {
        const std::string path = (std::filesystem::path(folder) / name).string();
        if (fileExists(path)) return path;
    }
    return "";
}

std::vector<std::string> listScriptTemplates(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing: the loop ends
    // and the templates found so far, perhaps none, are returned.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), lowerAscii);
        if (ext == kScriptExtension) found.push_back(it->path().string());
    }
    // Directory order is unspecified; scriptFieldOnShow relies on this sort when it takes the last
    // entry.
    std::sort(found.begin(), found.end());
    return found;
}

std::string scriptFieldOnShow(const std::string& remembered, const std::vector<std::string>& found) {
    if (!remembered.empty() || found.empty()) return remembered;
    return found.back();
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\") != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    // Without the unsigned cast, UTF-8 bytes from 0x80 on would be negative where char is signed
    // and would count as control characters.
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string templateUpdateUrl(const std::string& base, const std::string& fileName) {
    return buildUrl(base, "/scripts/" + urlEncode(fileName + ".txt"));
}

// Equal times or a missing one on either side mean no replacement.
bool templateIsNewer(std::optional<std::int64_t> remote, std::optional<std::int64_t> local) {
    return remote && local && *remote > *local;
}

namespace {

// Whole seconds since the system clock's epoch, to be comparable with the reply's time. A path
// that is not an existing regular file gives nullopt, so an update replaces templates but does not
// create them.
std::optional<std::int64_t> modifiedSeconds(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    const auto sys = std::chrono::file_clock::to_sys(t);
    return std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
}

}  // namespace

std::string templateUpdateRequest(const std::string& templatePath, const std::string& scriptFolder,
                                  const std::string& serviceBase) {
    if (serviceBase.empty() || templatePath.empty() || scriptFolder.empty()) return "";
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(templatePath);
    const std::string name = file.filename().string();
    if (!isPlainFileName(name)) return "";
    // Both paths are resolved the same way before the comparison, so that links, ".." or a
    // relative spelling do not make equal folders differ. The file must lie directly in the script
    // folder; one in a subfolder gets no request.
    const fs::path folder = fs::weakly_canonical(fs::path(scriptFolder), ec);
    if (ec) return "";
    const fs::path parent = fs::weakly_canonical(file.parent_path(), ec);
    if (ec || parent != folder) return "";
    return templateUpdateUrl(serviceBase, name);
}

// Takes templatePath as given, because the folder check belongs to templateUpdateRequest, which
// has to come first. A reply of exactly kTemplateSizeLimit bytes is still accepted. False covers a
// failed request, a template that is already current and a failed write alike.
bool applyTemplateUpdate(const std::string& templatePath, const HttpResponse& reply) {
    if (!reply.success || reply.bytes.size() > kTemplateSizeLimit) return false;
    if (!templateIsNewer(reply.lastModified, modifiedSeconds(templatePath))) return false;
    return atomicReplace(templatePath, reply.bytes);
}

}  // namespace quintor
