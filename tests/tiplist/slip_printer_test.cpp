/*
 * Checks that a tip list reaches an external printing program slip by slip, with a fake starter in
 * place of real processes. The code under test writes the lines of one slip to "Druck.txt", starts
 * the program and shows a message before the next slip reuses the same file. The cases cover the
 * split into slips of twelve lines, the messages, the lookup of the program in two folders, and
 * the stop on a missing program or a failed start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_support.h"
#include "tiplist/slip_printer.h"

namespace quintor {
namespace {

// Records every start with what "Druck.txt" held at that moment.
struct RecordingStarter : ProgramStarter {
    std::string druck;
    bool succeed = true;
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        std::string file;
    };
    std::vector<Start> starts;
    bool start(const std::string& program, const std::vector<std::string>& arguments) override {
        // The file has to be read here, during the start, because the next slip overwrites it.
        // After the run only the last content would be left to compare.
        starts.push_back({program, arguments, test::readFile(druck)});
        return succeed;
    }
};

// The last number grows with the index, so tips(25) runs from 10 to 34 and no two lines are alike.
// A slip that received the wrong range therefore can't match by chance.
std::vector<std::string> tips(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("01,02,03,04,05," + std::to_string(10 + i) + ":Normal");
    return v;
}

std::string crlf(const std::vector<std::string>& lines, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) s += lines[i] + "\r\n";
    return s;
}

struct Fixture {
    test::TempDir home, exe;
    SlipPrintJob job;
    RecordingStarter starter;
    RecordingPrompts ask;
    // The program file may be empty since nothing runs it, but it must exist or the lookup would
    // stop the job. starter.druck has to name the job's own "Druck.txt", otherwise the recorded
    // contents would come from elsewhere.
    Fixture() {
        test::writeFile(exe.file("lotto.exe"), "");
        job.home = home.path();
        job.printerSetting = "lotto.exe";
        job.executableFolder = exe.path();
        job.workingFolder = home.path();
        starter.druck = home.file("Druck.txt");
    }
};

TEST(SlipPrinter, OneStartPerSlip) {
    struct Case {
        int lines;
        std::vector<std::pair<size_t, size_t>> slips;  // line ranges handed over
        std::vector<std::string> messages;
        // A list that fills its last slip exactly behaves differently: 24 lines end on kNextSlip
        // with an empty file, while 25 lines end on kAllSlipsHandedOver and leave the last line in
        // the file.
        std::string druckAfter;  // "Druck.txt" as the hand-off leaves it: lines from..to
    } cases[] = {
        {25, {{0, 12}, {12, 24}, {24, 25}}, {kNextSlip, kNextSlip, kAllSlipsHandedOver}, "24-25"},
        {24, {{0, 12}, {12, 24}}, {kNextSlip, kNextSlip}, ""},
        {0, {}, {}, ""},
        {5, {{0, 5}}, {kAllSlipsHandedOver}, "0-5"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const auto lines = tips(c.lines);
        EXPECT_EQ(handSlipsToPrinter(f.job, lines, f.ask, f.starter), static_cast<int>(c.slips.size()));
        ASSERT_EQ(f.starter.starts.size(), c.slips.size()) << c.lines;
        for (size_t k = 0; k < c.slips.size(); ++k) {
            const auto& s = f.starter.starts[k];
            EXPECT_EQ(s.program, f.exe.file("lotto.exe"));
            EXPECT_EQ(s.arguments, (std::vector<std::string>{"D", f.home.file("Druck.txt")}));
            EXPECT_EQ(s.file, crlf(lines, c.slips[k].first, c.slips[k].second));
        }
        EXPECT_EQ(f.ask.messages, c.messages);
        std::string after;
        // druckAfter only decides whether something is expected at all; the expected text itself
        // is built from the last range in `slips`.
        if (!c.druckAfter.empty()) after = crlf(lines, c.slips.back().first, c.slips.back().second);
        EXPECT_EQ(test::readFile(f.home.file("Druck.txt")), after) << c.lines;
    }
}

TEST(SlipPrinter, ProgramIsLookedUpBesideUsFirstThenInTheWorkingFolder) {
    test::TempDir exe, work;
    std::filesystem::create_directories(exe.file("druck"));
    std::filesystem::create_directories(work.file("druck"));
    test::writeFile(work.file("druck/lotto.exe"), "");
    // The setting uses a backslash and still matches the path with a forward slash. Only the
    // working folder holds the program so far, so both candidates show up in `searched`, in lookup
    // order.
    auto found = findSlipPrinter("druck\\lotto.exe", exe.path(), work.path());
    EXPECT_EQ(found.found, work.file("druck/lotto.exe"));
    EXPECT_EQ(found.searched, (std::vector<std::string>{exe.file("druck/lotto.exe"), work.file("druck/lotto.exe")}));
    test::writeFile(exe.file("druck/lotto.exe"), "");
    EXPECT_EQ(findSlipPrinter("druck/lotto.exe", exe.path(), work.path()).found, exe.file("druck/lotto.exe"));
    EXPECT_EQ(findSlipPrinter(work.file("druck/lotto.exe"), exe.path(), "/").found, work.file("druck/lotto.exe"));
    EXPECT_TRUE(findSlipPrinter("druck", exe.path(), work.path()).found.empty()) << "a folder is no program";
}

TEST(SlipPrinter, MissingProgramOrFailedStartStopsWithAMessage) {
    {
        Fixture f;
        f.job.printerSetting = "..\\lotto-quintor\\lotto.exe";
        EXPECT_EQ(handSlipsToPrinter(f.job, tips(3), f.ask, f.starter), 0);
        ASSERT_EQ(f.ask.messages.size(), 1u);
        // rfind with position 0 returning 0 means the message begins with this text; the places
        // searched follow it.
        EXPECT_EQ(f.ask.messages[0].rfind(kSlipPrinterMissing, 0), 0u);
        EXPECT_NE(f.ask.messages[0].find("lotto-quintor/lotto.exe"), std::string::npos) << "says where it looked";
        EXPECT_TRUE(f.starter.starts.empty());
        EXPECT_FALSE(std::filesystem::exists(f.home.file("Druck.txt"))) << "no file is written";
    }
    {
        Fixture f;
        // 25 lines would need three starts. The failed first one ends the run and isn't counted,
        // hence the result 0 beside one recorded start.
        f.starter.succeed = false;
        EXPECT_EQ(handSlipsToPrinter(f.job, tips(25), f.ask, f.starter), 0);
        EXPECT_EQ(f.starter.starts.size(), 1u) << "no further slip after a failed start";
        ASSERT_EQ(f.ask.messages.size(), 1u);
        EXPECT_NE(f.ask.messages[0].find("konnte nicht gestartet werden"), std::string::npos);
    }
}

}  // namespace
}  // namespace quintor
