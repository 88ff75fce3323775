/*
 * Moves the tip list between memory and its file. Saving passes the lines on unchanged; reading
 * splits the bytes into lines and converts them from Windows-1252 unless they count as UTF-8.
 * Normalising is a separate call that rewrites the lines through parseTipLine and writeTipLine,
 * carrying the system box text from one line to the next.
 */
#include "tiplist/tip_file.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "base/textfile.h"
#include "tiplist/tip_list_edit.h"
#include "tips/tip_line.h"

namespace quintor {

// The steps lead to the next Wednesday or Saturday: a picker date on Sunday gives Sunday + 3 =
// Wednesday, one on Saturday gives Saturday + 4 = Wednesday.
std::string proposedTipFileName(DayNumber pickerDate, DayNumber todayDate) {
    DayNumber next = todayDate;
    switch (weekdayOf(pickerDate)) {
        case 1:  // Sunday
        case 4:  // Wednesday
            next = pickerDate + 3;
            break;
        case 7:  // Saturday
            next = pickerDate + 4;
            break;
        default: break;
    }
    return formatDateYmd(static_cast<DayNumber>(roundHalfEven(next))) + ".hlt";
}

FileDialogSpec tipFileSaveDialog(const std::string& folder, DayNumber pickerDate, DayNumber todayDate) {
    return {"Tipps speichern", folder + proposedTipFileName(pickerDate, todayDate), kTipFileExtension, kTipFileFilter};
}

FileDialogSpec tipFileOpenDialog(const std::string& folder) {
    return {"Tipps laden", folder, kTipFileExtension, kTipFileFilter};
}

bool saveTipFile(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    return writeTextLinesAtomic(path, lines, error);
}

namespace {

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        unsigned min;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text is rejected before it is read.
        if (i + static_cast<size_t>(extra) >= s.size()) return false;
        // Keeps the payload bits of the lead byte: five, four or three of them for one, two or
        // three following bytes. C3 BC gives 3, then 3 * 64 + 0x3C = 0xFC, the letter "ü".
        unsigned cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> readTipFile(const std::string& path, std::string* error) {
    auto bytes = readFileBytes(path);
    if (!bytes) {
        if (error) *error = "Die Tippdatei \"" + path + "\" " + unreadableReason(path) + ".";
        return std::nullopt;
    }
    std::string text = std::move(*bytes);
    bool utf8 = false;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
        utf8 = true;
    }
    // A byte-order mark settles the encoding without a look at the rest.
    utf8 = utf8 || isUtf8(text);
    std::vector<std::string> lines;
    std::string cur;
    auto push = [&] { lines.push_back(utf8 ? cur : cp1252ToUtf8(cur)); };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            push();
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    // Keeps a last line that has no line break; a file ending in a break gets no extra empty line.
    if (!cur.empty()) push();
    return lines;
}

NormalisedTips normaliseTipLines(const std::vector<std::string>& lines, const std::string& systemBoxText) {
    NormalisedTips out;
    out.systemBoxText = systemBoxText;
    for (const std::string& line : lines) {
        // A line of blanks is no tip, like an empty one.
        if (trimBlanks(line).empty()) continue;
        TipLine t = parseTipLine(line);
        // Must come before writing: a line without a code is written with the system left by the
        // lines above it.
        if (t.hasCode) out.systemBoxText = systemBoxTextForCode(t.code);
        std::vector<int> numbers;
        bool unreadable = false;
        for (int p = 1; p <= t.count(); ++p) {
            auto v = t.numberValue(p);
            if (!v) {
                unreadable = true;
                break;
            }
            // Zeros are skipped before the range test, which would otherwise end the line. The
            // values 5, 0, 3, 50, 7 leave 5 and 3.
            if (*v == 0) continue;
            if (*v < 1 || *v > 49) break;
            numbers.push_back(*v);
        }
        if (unreadable) {
            out.lines.push_back(line);
            continue;
        }
        std::optional<int> superzahl;
        if (t.hasSuperzahl()) superzahl = t.superzahl;
        if (auto written = writeTipLine(numbers, out.systemBoxText, superzahl)) out.lines.push_back(*written);
    }
    return out;
}

// Clamped before the cast, so a huge count cannot overflow int; 0 becomes 1 and 1000 becomes 960.
int tipsTotalAfterLoad(size_t lines) { return static_cast<int>(std::clamp<size_t>(lines, 1, 960)); }

}  // namespace quintor
