#pragma once
// Files the user sees or exchanges are 8-bit Windows-1252 with CR LF; inside the program texts
// are UTF-8. Every rewrite goes through a temporary file in the same folder that is flushed and
// renamed over the old one, so a crash never leaves the user without the previous file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintor {

std::string utf8ToCp1252(const std::string& utf8);   // characters outside the code page become '?'
std::string cp1252ToUtf8(const std::string& bytes);
void appendUtf8(std::string& out, char32_t codePoint);

// Whole file as bytes; nullopt when it cannot be read (a folder cannot).
std::optional<std::string> readFileBytes(const std::string& path);
// Why `path` cannot be read as a file, in German ("ist ein Ordner", "gibt es nicht", ...), to
// follow the quoted name in a message.
std::string unreadableReason(const std::string& path);
// `text` without the characters of `chars` at either end.
std::string trimmed(std::string_view text, std::string_view chars = " \t\r\n");
// `text` without blanks and control characters (bytes up to ' ') at either end.
std::string trimBlanks(std::string_view text);
// At most `maxChars` characters of `text` for quoting in a message; longer texts end in "…".
std::string excerpt(const std::string& text, std::size_t maxChars = 40);
// Lines split at CR LF, LF or CR; a line break at the end does not start another line.
std::vector<std::string> splitLines(const std::string& text);
// Lines of an 8-bit text file (CR LF, LF or CR line ends), converted to UTF-8.
std::optional<std::vector<std::string>> readTextLines(const std::string& path);
std::string joinCrLf(const std::vector<std::string>& utf8Lines);  // each line ends with CR LF

// Writes a temporary file beside `path`, flushes it to disk, then renames it over `path`.
// The temporary file is "<name>.tmp-XXXXXX" and stays locked while it is written; one left
// behind by a writer that was killed is removed by the next write of the same file.
// On failure the old file is untouched, the temporary is removed and `error` holds a German text.
bool atomicReplace(const std::string& path, const std::string& bytes, std::string* error = nullptr);
bool writeTextLinesAtomic(const std::string& path, const std::vector<std::string>& utf8Lines,
                          std::string* error = nullptr);

// Staged rewrite: write() collects into the temporary file; only commit() replaces the target.
// Destroying an uncommitted writer removes the temporary file and leaves the target as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return fd_ >= 0 && error_.empty(); }
    bool write(const void* data, size_t size);
    bool commit();
    const std::string& error() const { return error_; }
    const std::string& tempPath() const { return temp_; }

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    std::string error_;
    bool committed_ = false;
};

// Removes the temporaries of `path` that no living writer holds; returns how many.
int removeStaleTemporaries(const std::string& path);

bool fileExists(const std::string& path);  // a regular file
bool isDirectory(const std::string& path);

}  // namespace quintor
