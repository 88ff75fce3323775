#pragma once
#include <string>

namespace quintor::test {

// A fresh empty folder below the system's temporary folder, removed at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }  // with trailing '/'
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Path of the public archive JSON shipped with the program (data/draws).
std::string archiveJsonPath();
void writeFile(const std::string& path, const std::string& bytes);

struct CliRun {
    int code = -1;  // exit code; -1 when the program did not end normally
    std::string out, err;
};
// Runs quintor-cli with `home` as its Home; `args` go through the shell as written.
CliRun runCli(const TempDir& home, const std::string& args);
std::string readFile(const std::string& path);

}  // namespace quintor::test
