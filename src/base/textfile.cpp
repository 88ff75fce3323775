/*
 * Converts texts between UTF-8 and Windows-1252, trims and splits them, and replaces files by way
 * of a temporary. Reading goes from readFileBytes through splitLines to cp1252ToUtf8; writing goes
 * through joinCrLf to atomicReplace, which takes an AtomicFileWriter through construction, write()
 * and commit(). Writers and removeStaleTemporaries coordinate through flock on the temporary
 * alone. The first failure in a writer is kept in error_, and ok() then blocks the later steps.
 */
#include "base/textfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace quintor {
namespace {

// Windows-1252 0x80..0x9F; 0 = undefined in the code page.
const char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Call it directly after the failed system call, before another one can overwrite errno.
std::string errnoText() { return std::strerror(errno); }

}  // namespace

// The first byte carries the length in its top bits, and each further byte holds six bits of the
// code point: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string cp1252ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0xA0) appendUtf8(out, kHigh[c - 0x80] ? kHigh[c - 0x80] : c);
        else appendUtf8(out, c);
    }
    return out;
}

std::string utf8ToCp1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        int len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { out += '?'; ++i; continue; }
        // A sequence cut off by the end of the text yields a single '?' for all that is left.
        if (i + static_cast<size_t>(len) > utf8.size()) { out += '?'; break; }
        bool bad = false;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) { bad = true; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Skips only the lead byte, so the byte that broke the sequence is read again: C3 41 gives
        // "?A".
        if (bad) { out += '?'; ++i; continue; }
        i += static_cast<size_t>(len);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) { out += static_cast<char>(cp); continue; }
        char mapped = '?';
        // Searches the table backwards: U+20AC is entry 0 and becomes byte 0x80. The zero entries
        // stand for no character and must not match.
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == cp && cp != 0) { mapped = static_cast<char>(0x80 + k); break; }
        out += mapped;
    }
    return out;
}

std::optional<std::string> readFileBytes(const std::string& path) {
    // On Linux a folder can be opened for reading, so the stream test below would not catch it.
    if (isDirectory(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, and so comes back as an empty string
    // rather than nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

// Examines the path afresh, from missing to folder to permission. The general answer at the end
// covers causes these checks do not show, or one that has passed since the failed read.
std::string unreadableReason(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return "gibt es nicht";
        return "kann nicht gelesen werden (" + errnoText() + ")";
    }
    if (S_ISDIR(st.st_mode)) return "ist ein Ordner, keine Datei";
    if (::access(path.c_str(), R_OK) != 0) return "darf nicht gelesen werden (" + errnoText() + ")";
    return "kann nicht gelesen werden";
}

std::string trimmed(std::string_view text, std::string_view chars) {
    const auto b = text.find_first_not_of(chars);
    // Nothing but trimmed characters, or an empty text. Past this point find_last_not_of is sure
    // to find something.
    if (b == std::string_view::npos) return {};
    return std::string(text.substr(b, text.find_last_not_of(chars) - b + 1));
}

std::string trimBlanks(std::string_view text) {
    // The bytes are compared as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be
    // negative and be cut off as blanks.
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

// Counts code points by stepping over continuation bytes, so a cut never splits a character. The
// limit is tested only while text remains: with maxChars 3, "abc" stays whole and "abcd" becomes
// "abc…".
std::string excerpt(const std::string& text, std::size_t maxChars) {
    std::size_t chars = 0, i = 0;
    while (i < text.size()) {
        if (chars == maxChars) return text.substr(0, i) + "\u2026";
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return text;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            // CR LF counts as one break; without this skip each such line would be followed by an
            // empty one.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    // Adds a last line that has no line end. Empty lines in between are kept: "a\n\nb" gives three
    // lines.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

std::optional<std::vector<std::string>> readTextLines(const std::string& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines = splitLines(*bytes);
    for (auto& l : lines) l = cp1252ToUtf8(l);
    return lines;
}

std::string joinCrLf(const std::vector<std::string>& utf8Lines) {
    std::string out;
    for (const auto& l : utf8Lines) out += utf8ToCp1252(l) + "\r\n";
    return out;
}

namespace {

// Demands exactly the six letters or digits that mkstemp puts in place of the X's, so a neighbour
// such as "list.txt.tmp-old" is not deleted.
bool isTemporaryOf(const std::string& name, const std::string& base) {
    const std::string prefix = base + ".tmp-";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

}  // namespace

int removeStaleTemporaries(const std::string& path) {
    const auto slash = path.rfind('/');
    // The folder keeps its slash so that a name can be appended directly; a bare file name means
    // the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (!isTemporaryOf(name, base)) continue;
        const std::string full = (slash == std::string::npos ? "" : folder) + name;
        // A writer holds a lock on its temporary until it is renamed or removed; a temporary no
        // one holds belongs to a writer that died.
        int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // The entry may be gone already, unreadable, or a symbolic link, which O_NOFOLLOW refuses.
        if (fd < 0) continue;
        struct stat st{};
        // The order matters: unlink runs only once the lock is held, and LOCK_NB gives up at once
        // if a writer has it. A writer waiting for this lock finds its file without a link
        // afterwards and starts another.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(full.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
    if (isDirectory(path_)) {
        error_ = "\"" + path_ + "\" ist ein Ordner; dort kann keine Datei gespeichert werden.";
        return;
    }
    // Runs before this writer has a temporary of its own.
    removeStaleTemporaries(path_);
    // Another writer's clean-up may remove the new temporary before it is locked; then take another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Placed beside the target because rename() cannot cross file systems.
        std::string pattern = path_ + ".tmp-XXXXXX";
        // mkstemp writes the chosen name into its argument, so it needs a writable,
        // null-terminated copy.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        fd_ = ::mkstemp(buf.data());
        if (fd_ < 0) {
            error_ = "Die temporäre Datei für \"" + path_ + "\" kann nicht angelegt werden: " + errnoText();
            return;
        }
        ::flock(fd_, LOCK_EX);
        struct stat st{};
        // A link count of 0 means the file was deleted between mkstemp and the lock; data written
        // to it could no longer be renamed into place.
        if (::fstat(fd_, &st) == 0 && st.st_nlink > 0) {
            // Set only for a file that is locked and still present, so the destructor removes
            // nothing else. mkstemp grants access to the owner alone, hence the wider mode.
            temp_ = buf.data();
            ::fchmod(fd_, 0644);
            return;
        }
        ::close(fd_);
        fd_ = -1;
    }
    error_ = "Die temporäre Datei für \"" + path_ + "\" kann nicht angelegt werden.";
}

// Covers every way out without a successful commit, including a failed write or rename. After a
// commit both conditions are false.
AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFileWriter::write(const void* data, size_t size) {
    if (!ok()) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // One call may take only part of the data, so the loop advances by n until nothing is
        // left; a size of 0 succeeds at once.
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            // A signal interrupted the call before anything was written; this is retried, not
            // reported.
            if (errno == EINTR) continue;
            error_ = "Schreibfehler in \"" + temp_ + "\": " + errnoText();
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (!ok()) return false;
    // The data must be on disk before the rename; otherwise a crash could leave the new name
    // pointing to incomplete content.
    if (::fsync(fd_) != 0) {
        error_ = "Die Datei \"" + path_ + "\" konnte nicht gespeichert werden: " + errnoText();
        return false;
    }
    // Renamed while still open and locked, so no clean-up of another writer takes it meanwhile.
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        error_ = "Die Datei \"" + path_ + "\" konnte nicht ersetzt werden: " + errnoText() +
                 ". Die bisherige Datei ist unverändert.";
        return false;
    }
    // The temporary name no longer exists, so the destructor must not unlink it. With fd_ at -1,
    // ok() is false and any further write() or commit() is refused.
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
    return true;
}

bool atomicReplace(const std::string& path, const std::string& bytes, std::string* error) {
    AtomicFileWriter w(path);
    // If the constructor failed, write() returns false at once and error() still holds the
    // constructor's message. The text is copied before w is destroyed; on success *error is left
    // alone.
    if (w.write(bytes.data(), bytes.size()) && w.commit()) return true;
    if (error) *error = w.error();
    return false;
}

bool writeTextLinesAtomic(const std::string& path, const std::vector<std::string>& utf8Lines, std::string* error) {
    return atomicReplace(path, joinCrLf(utf8Lines), error);
}

// stat follows symbolic links, so a link to a regular file counts. Any failure of stat, not only a
// missing file, gives false.
bool fileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace quintor
