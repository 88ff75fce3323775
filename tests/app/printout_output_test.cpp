/*
 * Checks the two ways a printout leaves the program: as a PDF and as text files handed to an
 * external slip printer. The PDF part counts pages in the generated bytes and tries one writable
 * and one impossible path. The hand-off part runs a shell script as the printer and compares its
 * log with the expected slips; a scripted user holds each confirmation back until the script has
 * read the file.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "app/printout_document.h"
#include "app/program_starter.h"
#include "base/dates.h"
#include "support/test_support.h"

namespace quintor {
namespace {

// The last number runs from 10 to 48 and then starts over: i = 38 gives 48, i = 39 gives 10 again.
std::vector<std::string> tips(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("01,02,03,04,05," + std::to_string(10 + i % 39) + ":Normal");
    return v;
}

// Qt allows one application object per process and keeps referring to argc and argv, hence the
// statics. The platform must be set before the object is built; "offscreen" needs no display, and
// a value from the environment is respected.
void needGuiApplication() {
    static int argc = 1;
    static char name[] = "printout_output_test";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

int pdfPages(const QByteArray& pdf) {
    const std::string s = pdf.toStdString();
    // The character after "/Page" must not be an s, otherwise the "/Type /Pages" nodes of the page
    // tree would count as well.
    std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(s.begin(), s.end(), page), std::sregex_iterator()));
}

TEST(PrintoutPdf, OnePageForASmallListAndNewPagesBetweenSlips) {
    needGuiApplication();
    const DayNumber date = dayFromCivil(2024, 6, 8);
    struct Case {
        // An empty list still gives one page. 70 tips make 5 slips, 3 + 2 on two pages; 140 make
        // 10 slips, 3 + 3 + 3 + 1 on four.
        int tipCount, perSlip, pages;
    } cases[] = {{0, 12, 1}, {13, 12, 1}, {70, 14, 2}, {140, 14, 4}};  // three slips of 14 fit an A4 page
    for (const Case& c : cases) {
        const QByteArray pdf = printoutPdf(printoutLines(date, tips(c.tipCount), c.perSlip));
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_EQ(pdfPages(pdf), c.pages) << c.tipCount;
    }
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(writePrintoutPdf(dir.file("t.pdf"), printoutLines(date, tips(3), 12), &error)) << error;
    EXPECT_EQ(test::readFile(dir.file("t.pdf")).rfind("%PDF-", 0), 0u);
    EXPECT_FALSE(writePrintoutPdf(dir.file("no/such/t.pdf"), printoutLines(date, tips(3), 12), &error));
    EXPECT_FALSE(error.empty());
}

// A stand-in slip printer records its arguments and the file it was handed; the test plays the
// user who confirms each slip once the printer has read it.
TEST(SlipPrinterHandOff, StandInProgramGetsDAndTheFullPathOncePerSlip) {
    test::TempDir home, exe;
    const std::string log = home.file("printer.log");
    // The script logs each argument in brackets, then the content of the file named by the second
    // one, then a "--" line that marks the record as complete.
    test::writeFile(exe.file("lotto.exe"), "#!/bin/sh\n{ printf '[%s]' \"$@\"; echo; cat \"$2\"; echo '--'; } >> '" +
                                               log + "'\n");
    std::filesystem::permissions(exe.file("lotto.exe"), std::filesystem::perms::owner_all);

    // Returns once the log holds as many complete records as there have been messages. All slips
    // go through the same Druck.txt, so confirming earlier could let the next slip overwrite one
    // not yet read. After 500 waits of 20 ms it gives up, and the comparison of the log decides.
    struct WaitingUser : RecordingPrompts {
        std::string log;
        void message(const std::string& text) override {
            RecordingPrompts::message(text);
            const auto wanted = messages.size();
            for (int i = 0; i < 500; ++i) {
                const std::string s = test::readFile(log);
                size_t records = 0;
                for (size_t p = s.find("--\n"); p != std::string::npos; p = s.find("--\n", p + 3)) ++records;
                if (records >= wanted) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    } user;
    user.log = log;

    SlipPrintJob job{home.path(), "lotto.exe", exe.path(), home.path(), 12};
    DetachedProgramStarter starter;
    const auto lines = tips(25);
    // 25 tips at 12 per slip give slips of 12, 12 and 1.
    EXPECT_EQ(handSlipsToPrinter(job, lines, user, starter), 3);
    std::string expected;
    for (auto [from, to] : {std::pair{0, 12}, {12, 24}, {24, 25}}) {
        expected += "[D][" + home.file("Druck.txt") + "]\n";
        for (int i = from; i < to; ++i) expected += lines[static_cast<size_t>(i)] + "\r\n";
        expected += "--\n";
    }
    EXPECT_EQ(test::readFile(log), expected);
}

}  // namespace
}  // namespace quintor
