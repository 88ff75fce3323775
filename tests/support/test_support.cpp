/*
 * Gives tests a temporary folder, whole-file reading and writing, and a way to run the command
 * line program inside such a folder.
 */
#include "support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quintor::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quintor-test-XXXXXX").string();
    // mkdtemp() writes the chosen name over the X's in place.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl + "/";
}

TempDir::~TempDir() {
    // With an error code, remove_all() reports failures there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string archiveJsonPath() {
#ifdef QUINTOR_ARCHIVE_DIR
    return std::string(QUINTOR_ARCHIVE_DIR) + "/Lottonumbers_complete.json";
#else
    return {};
#endif
}

CliRun runCli(const TempDir& home, const std::string& args) {
    CliRun r;
#ifdef QUINTOR_CLI
    // popen() delivers only standard output, so errors go through a file in the home folder, read
    // after pclose() has waited for the end. Without QUINTOR_CLI the result keeps code -1 and
    // empty texts.
    const std::string errFile = home.file("stderr.txt");
    const std::string cmd = std::string(QUINTOR_CLI) + " --home " + home.path() + " " + args + " 2>" + errFile;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readFile(errFile);
#else
    (void)home, (void)args;
#endif
    return r;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace quintor::test
