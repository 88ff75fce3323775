#include "fuzz_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace quintor::fuzz {

namespace {

// Removes the scratch folder when the process ends normally.
struct Scratch {
    std::string path;
    Scratch() {
        // In memory where the machine offers it: a flush to a busy disk would pass for a hang.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::string pattern = (base / "quintor-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

std::string scratchFolder() {
    static Scratch scratch;
    return scratch.path;
}

std::string writeInput(const std::uint8_t* data, std::size_t size, const std::string& name) {
    const std::string path = scratchFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::string dataFolder() { return QUINTOR_DATA_DIR "/"; }

}  // namespace quintor::fuzz
