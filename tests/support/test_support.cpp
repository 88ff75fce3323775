#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quintor::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quintor-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string archiveJsonPath() {
#ifdef QUINTOR_ARCHIVE_DIR
    std::string p = std::string(QUINTOR_ARCHIVE_DIR) + "/Lottonumbers_complete.json";
    if (std::filesystem::exists(p)) return p;
#endif
    return {};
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
