// A child process writes a file over and over and is killed (SIGKILL) at many moments: the file
// must then hold the complete old or the complete new content, and the next write leaves no
// temporary file behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "backtest/report.h"
#include "base/textfile.h"
#include "draws/history_file.h"
#include "draws/import.h"
#include "online/click_script.h"
#include "support/draw_fixtures.h"
#include "support/test_support.h"
#include "tiplist/printout.h"
#include "tiplist/tip_file.h"

namespace quintor {
namespace {

std::vector<std::string> lines(const std::string& text, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(text + " " + std::to_string(i));
    return out;
}

struct KillCase {
    const char* what;
    std::string file;                   // relative to the folder
    std::function<void(const std::string& folder, bool second)> write;  // one complete write
};

// The child alternates between the two contents until it is killed; `kills` moments spread over
// a few write durations.
void killDuringWrites(const KillCase& c, int kills) {
    test::TempDir dir;
    const std::string path = dir.file(c.file);
    c.write(dir.path(), false);
    const std::string first = test::readFile(path);
    c.write(dir.path(), true);
    const std::string second = test::readFile(path);
    ASSERT_NE(first, second);
    ASSERT_FALSE(first.empty());

    for (int k = 0; k < kills; ++k) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (bool flip = false;; flip = !flip) c.write(dir.path(), flip);
        }
        ::usleep(static_cast<useconds_t>(200 + (k * 7919) % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = test::readFile(path);
        ASSERT_TRUE(now == first || now == second) << c.what << ": after kill " << k << " the file holds "
                                                   << now.size() << " bytes of neither content";
    }
    // The next write cleans up what the killed writers left.
    c.write(dir.path(), false);
    EXPECT_EQ(test::readFile(path), first);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << c.what << ": " << e.path();
}

TEST(KillDuringWrite, EveryKindOfFileIsOldOrNewAndTheNextWriteCleansUp) {
    const std::vector<KillCase> cases = {
        {"history rewrite", "Zahlen08.dat",
         [](const std::string& folder, bool second) {
             writeHistory(historyFilePath(folder), test::consecutiveDraws(second ? 7 : 1, 60000), nullptr);
         }},
        {"import", "Zahlen08.dat",
         [](const std::string& folder, bool second) {
             // The import replaces the draw of one date in a history of 60000 records.
             const std::string h = historyFilePath(folder);
             if (!fileExists(h)) writeHistory(h, test::consecutiveDraws(1, 60000), nullptr);
             const std::string csv = folder + (second ? "b.csv" : "a.csv");
             if (!fileExists(csv)) test::writeFile(csv, second ? "09.10.1955,7,8,9,10,11,12\n" : "09.10.1955,1,2,3,4,5,6\n");
             importDrawFile(csv, h);
         }},
        {"tip list", "tipps.txt",
         [](const std::string& folder, bool second) {
             writeTextLinesAtomic(folder + "tipps.txt", lines(second ? "07,08,09,10,11,12:Normal" : "01,02,03,04,05,06:Normal", 40000));
         }},
        {"tip file", "tipps.hlt",
         [](const std::string& folder, bool second) {
             saveTipFile(folder + "tipps.hlt", lines(second ? "13,14,15,16,17,18:Normal" : "01,02,03,04,05,06:Normal", 40000));
         }},
        {"printout", "Tipp.txt",
         [](const std::string& folder, bool second) {
             writePrintoutFile(folder, printoutLines(45752 + (second ? 7 : 0), lines("01,02,03,04,05,06:Normal", 4000), 12));
         }},
        {"template replacement", "Normalschein.vks",
         [](const std::string& folder, bool second) {
             // The service's newer template (a date far ahead, so every reply counts as newer).
             const std::string path = folder + "Normalschein.vks";
             if (!fileExists(path)) test::writeFile(path, "alt");
             HttpResponse reply;
             reply.success = true;
             reply.status = 200;
             reply.bytes = std::string(kTemplateSizeLimit, second ? 'b' : 'a');
             reply.lastModified = 4102444800;  // 01.01.2100
             applyTemplateUpdate(path, reply);
         }},
        {"report", "Test.txt",
         [](const std::string& folder, bool second) { writeReport(folder, lines(second ? "zweiter" : "erster", 40000), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        killDuringWrites(c, 30);
    }
}

TEST(KillDuringWrite, AnAppendLeavesWholeRecords) {
    test::TempDir dir;
    const std::string path = historyFilePath(dir.path());
    ASSERT_TRUE(writeHistory(path, test::consecutiveDraws(1, 10), nullptr));
    for (int k = 0; k < 30; ++k) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (long i = 0;; ++i) appendRecord(path, test::makeDraw(static_cast<DayNumber>(40000 + i), {1, 2, 3, 4, 5, 6}), nullptr);
        }
        ::usleep(static_cast<useconds_t>(100 + (k * 131) % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_EQ(test::readFile(path).size() % DrawRecord::kSize, 0u) << "after kill " << k;
        ASSERT_TRUE(writeHistory(path, test::consecutiveDraws(1, 10), nullptr));
    }
}

}  // namespace
}  // namespace quintor
