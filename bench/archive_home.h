#pragma once
// A temporary Home holding the public draw archive as the draw-history file, for the benchmarks.
#include <filesystem>
#include <string>

#include "draws/history_file.h"
#include "draws/import.h"

struct ArchiveHome {
    std::string home;
    std::string historyPath;
    std::string error;  // set when the archive is absent or cannot be imported

    explicit ArchiveHome(const std::string& folderName) {
        std::string archive = std::string(QUINTOR_ARCHIVE_DIR) + "/Lottonumbers_complete.json";
        if (!std::filesystem::exists(archive)) {
            error = "Archiv fehlt: " + archive;
            return;
        }
        home = (std::filesystem::temp_directory_path() / folderName).string() + "/";
        std::filesystem::create_directories(home);
        historyPath = quintor::historyFilePath(home);
        std::filesystem::remove(historyPath);
        quintor::ImportReport rep = quintor::importDrawFile(archive, historyPath);
        if (!rep.ok) error = rep.error;
    }
    ~ArchiveHome() {
        std::error_code ec;
        if (!home.empty()) std::filesystem::remove_all(home, ec);
    }
    ArchiveHome(const ArchiveHome&) = delete;
    ArchiveHome& operator=(const ArchiveHome&) = delete;
};
