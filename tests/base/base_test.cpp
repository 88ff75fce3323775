/*
 * Pins down the basic helpers for dates, numbers, random values and text files. Dates are day
 * counts, converted both ways and shown with German labels. Number texts use the German form and
 * are tested under two C locales, because the locale is global to the process. The random tests
 * recompute the generator's sequence by hand. The file tests work in temporary folders and check
 * that a target changes only when a complete new content replaces it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/dates.h"
#include "base/numbers.h"
#include "base/random.h"
#include "base/textfile.h"
#include "support/test_support.h"

using namespace quintor;

TEST(Dates, DayNumbersAndWeekdays) {
    // Day 0 is 30.12.1899, and weekdays count from 1 for Sunday to 7 for Saturday. The cases
    // include the day before the year 1900 and the leap day of 2000, which exists because 2000 is
    // divisible by 400.
    struct Case { int y, m, d; int day; int weekday; const char* shortLabel; const char* longLabel; };
    const Case cases[] = {
        {1899, 12, 30, 0, 7, "Sa 30.12.99", "Samstag 30.12.99"},
        {1955, 10, 9, 20371, 1, "So 09.10.55", "Sonntag 09.10.55"},
        {2000, 2, 29, 36585, 3, "Di 29.02.00", "Dienstag 29.02.00"},
        {2025, 4, 5, 45752, 7, "Sa 05.04.25", "Samstag 05.04.25"},
        {2026, 7, 22, 46225, 4, "Mi 22.07.26", "Mittwoch 22.07.26"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortLabel);
        EXPECT_EQ(dayFromCivil(c.y, c.m, c.d), c.day);
        CivilDate back = civilFromDay(c.day);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
        EXPECT_EQ(weekdayOf(c.day), c.weekday);
        EXPECT_EQ(formatDateShortLabel(c.day), c.shortLabel);
        EXPECT_EQ(formatDateLongLabel(c.day), c.longLabel);
    }
    EXPECT_EQ(formatDate(45752), "05.04.2025");
    EXPECT_EQ(formatDateYmd(45752), "20250405");
}

// A leading blank and missing zeros are tolerated. Two-digit years, other separators, trailing
// characters and days that the month does not have are refused, so a typing error never turns into
// a neighbouring date.
TEST(Dates, ParsingRejectsWhatIsNotADate) {
    EXPECT_EQ(parseDate("05.04.2025"), 45752);
    EXPECT_EQ(parseDate(" 5.4.2025"), 45752);
    EXPECT_EQ(parseDateYmd("20250405"), 45752);
    for (const char* bad : {"", "31.02.2025", "05.04.25", "5/4/2025", "05.04.2025x", "abc", "00.01.2000"})
        EXPECT_FALSE(parseDate(bad).has_value()) << bad;
    EXPECT_FALSE(parseDateYmd("20251301").has_value());
}

// German weekday names must come out even in the plain C locale, where the C library would supply
// English ones.
TEST(Dates, WeekdayNamesIgnoreTheMachineLocale) {
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(formatDateShortLabel(46225), "Mi 22.07.26");
}

// Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Anything off the tie rounds to
// the nearest, so 2.5001 gives 3. Values beyond 64 bits are clamped to the limits, as converting
// them directly would be undefined.
TEST(Numbers, RoundHalfEven) {
    const std::pair<double, long long> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2},
                                                  {2.4999, 2}, {2.5001, 3}, {-0.5, 0}, {14.7, 15}};
    for (auto [x, want] : cases) EXPECT_EQ(roundHalfEven(x), want) << x;
    EXPECT_EQ(roundHalfEven(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(roundHalfEven(-1e300), std::numeric_limits<std::int64_t>::min());
}

// Qt sets the C library's locale from the desktop; the number texts must not follow it.
class NumbersUnderLocale : public ::testing::TestWithParam<const char*> {
protected:
    // A locale missing on the machine skips the test instead of failing it.
    void SetUp() override {
        if (!std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << "locale " << GetParam() << " is not installed";
    }
    // The locale belongs to the whole process, so it is set back for the tests that follow.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(NumbersUnderLocale, FixedTexts) {
    EXPECT_EQ(formatGeneral(2.5), "2,5");
    EXPECT_EQ(formatGeneral(100), "100");
    // Fifteen significant digits are shown, without trailing zeros, as 2,5 and 100 above
    // demonstrate.
    EXPECT_EQ(formatGeneral(1.0 / 3), "0,333333333333333");
    EXPECT_EQ(formatGeneral(1e20), "1E20");
    EXPECT_EQ(formatGeneral(-1.5e-7), "-1,5E-7");
    // A negative zero loses its sign. The same holds for an amount that rounds to zero, such as
    // -0.001 below.
    EXPECT_EQ(formatGeneral(-0.0), "0");
    EXPECT_EQ(formatFixed(1234.5, 2), "1234,50");
    EXPECT_EQ(formatFixed(1000000, 2), "1000000,00");
    EXPECT_EQ(formatThousands(1234567.891, 2), "1.234.567,89");
    EXPECT_EQ(formatThousands(-1234.5, 1), "-1.234,5");
    EXPECT_EQ(formatCurrency(12), "12,00 \u20ac");
    EXPECT_EQ(formatCurrency(1234.5), "1.234,50 \u20ac");
    EXPECT_EQ(formatCurrency(-0.001), "0,00 \u20ac");
    // The number has 301 digits. 301 leaves 1 when divided by 3, so the first group is a single
    // digit. The test guards against a fixed buffer or an integer conversion in the formatting.
    EXPECT_EQ(formatCurrency(1e300).substr(0, 8), "1.000.00");
    EXPECT_EQ(formatIntThousands(13983816), "13.983.816");
}

TEST_P(NumbersUnderLocale, Parsing) {
    // Only the comma is a decimal sign here, so 12.5 is refused and not read as 125. The words nan
    // and inf, hexadecimal text and values too large for a double are refused as well, so a parsed
    // number is finite.
    const std::pair<const char*, std::optional<double>> numbers[] = {
        {"12,5", 12.5}, {"1,5", 1.5}, {" -3 ", -3}, {"+2", 2}, {",5", 0.5}, {"1e3", 1000},
        {"12.5", std::nullopt}, {"1,2,3", std::nullopt}, {"", std::nullopt}, {"nan", std::nullopt},
        {"inf", std::nullopt}, {"1e400", std::nullopt}, {"+-1", std::nullopt}, {"--1", std::nullopt},
        {"-", std::nullopt}, {"0x10", std::nullopt}};
    for (const auto& [text, want] : numbers) EXPECT_EQ(parseNumber(text), want) << text;
    // Amounts, in contrast, may carry grouping points and the euro sign, so the output of the
    // currency format can be read back.
    EXPECT_EQ(parseAmount("1.234,50 \u20ac"), 1234.5);
    // The smallest int is written as a subtraction because 2147483648 by itself does not fit an
    // int. Larger values are refused, not wrapped or clamped.
    const std::pair<const char*, std::optional<int>> ints[] = {
        {"42", 42}, {" +7 ", 7}, {"-2147483648", -2147483647 - 1}, {"4x", std::nullopt},
        {"99999999999", std::nullopt}, {"4,0", std::nullopt}, {"+", std::nullopt}};
    for (const auto& [text, want] : ints) EXPECT_EQ(parseInt(text), want) << text;
}

// Counts of 1/100 (or 1/10000): exact, with a decimal comma or point, never an exponent.
TEST_P(NumbersUnderLocale, ScaledDecimals) {
    // The second argument is the number of decimals: 1,5 with two places is 150. More decimals
    // than that are refused and not rounded, as 1,234 shows. In -0,05 the sign must survive
    // although the whole part is zero.
    const std::pair<const char*, std::optional<std::int64_t>> hundredths[] = {
        {"1,5", 150}, {"1.5", 150}, {"-0,05", -5}, {" 12 ", 1200}, {",5", 50}, {"+3,10", 310},
        {"1,234", std::nullopt}, {"1e3", std::nullopt}, {"1.000,00", std::nullopt}, {"", std::nullopt},
        {"-", std::nullopt}, {"1 000", std::nullopt}, {"nan", std::nullopt}, {"92233720368547758,08", std::nullopt}};
    for (const auto& [text, want] : hundredths) EXPECT_EQ(parseScaled(text, 2), want) << text;
    // The largest 64-bit value, 9223372036854775807, read as hundredths. One hundredth more, in
    // the list above, must be refused.
    EXPECT_EQ(parseScaled("92233720368547758,07", 2), std::numeric_limits<std::int64_t>::max());
    const std::pair<std::int64_t, const char*> shown[] = {{15000, "1,5"}, {1, "0,0001"}, {-2500, "-0,25"},
                                                          {30000, "3"},   {0, "0"},      {123456, "12,3456"}};
    // With four places 15000 is 1,5 and 1 is 0,0001: trailing zeros go, and leading zeros after
    // the comma stay.
    for (const auto& [count, want] : shown) EXPECT_EQ(formatScaled(count, 4), want) << count;
    // The smallest value has no positive counterpart in 64 bits, so formatting that simply negated
    // it would overflow.
    EXPECT_EQ(formatScaled(std::numeric_limits<std::int64_t>::min(), 0), "-9223372036854775808");
}

// Runs each test of the class once per locale. The readable names are needed because a test name
// may not contain the dot and hyphen of the locale name.
INSTANTIATE_TEST_SUITE_P(Locales, NumbersUnderLocale, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

// Each call first advances the seed to seed * 134775813 + 1 modulo 2^32, then returns seed * range
// / 2^32 rounded down. The result is therefore below the range. Changing either step would change
// every sequence drawn from a given seed.
TEST(RandomGenerator, FirstValuesForAFixedSeed) {
    RandomGenerator r(0);
    // seed 0 -> 1 -> 134775814 -> ...
    EXPECT_EQ(r.next(49), 0u);  // floor(1 * 49 / 2^32)
    EXPECT_EQ(r.seed(), 1u);
    // 134775814 * 49 is 6604014886, which divided by 2^32 gives 1. The product needs 64 bits.
    EXPECT_EQ(r.next(49), static_cast<std::uint32_t>((134775814ull * 49) >> 32));
    EXPECT_EQ(r.seed(), 134775814u);
    // Unsigned arithmetic wraps at 2^32, which is exactly the modulus of the generator.
    std::uint32_t s = 134775814u * 134775813u + 1u;
    EXPECT_EQ(r.next(1000), static_cast<std::uint32_t>((static_cast<std::uint64_t>(s) * 1000) >> 32));
    RandomGenerator a(123456789), b(123456789);
    for (int i = 0; i < 1000; ++i) {
        std::uint32_t v = a.next(49);
        ASSERT_LT(v, 49u);
        ASSERT_EQ(v, b.next(49));
    }
    RandomGenerator one(77);
    // A range of 1 leaves only 0 as a result.
    EXPECT_EQ(one.next(1), 0u);
}

TEST(TextFiles, Windows1252RoundTripWithCrLf) {
    test::TempDir dir;
    std::string path = dir.file("t.txt");
    std::vector<std::string> lines = {"Glücksspirale", "Größe 12 \u20ac", "", "ende"};
    ASSERT_TRUE(writeTextLinesAtomic(path, lines));
    std::string bytes = test::readFile(path);
    // Each special character becomes one byte, and each line, the empty one included, ends in CR
    // LF. The literal is split after an escape because a following c or e would be read as another
    // hex digit.
    EXPECT_EQ(bytes, std::string("Gl\xFC" "cksspirale\r\nGr\xF6\xDF" "e 12 \x80\r\n\r\nende\r\n"));
    auto back = readTextLines(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, lines);
    // A character without a place in Windows-1252 becomes a question mark.
    EXPECT_EQ(utf8ToCp1252("\u4e2d"), "?");
}

// The writer puts its data into a temporary file beside the target. Only commit replaces the
// target; leaving the scope without it removes the temporary and keeps the old content.
TEST(TextFiles, AnUncommittedRewriteLeavesTheOldFile) {
    test::TempDir dir;
    std::string path = dir.file("data.bin");
    test::writeFile(path, "old");
    {
        AtomicFileWriter w(path);
        ASSERT_TRUE(w.write("new content", 11));
        // the process "crashes" before commit
    }
    EXPECT_EQ(test::readFile(path), "old");
    // Counting the folder's entries shows that no temporary was left behind.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    EXPECT_EQ(files, 1) << "the temporary file is removed";
    AtomicFileWriter w(path);
    ASSERT_TRUE(w.write("new", 3));
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(test::readFile(path), "new");
}

// A folder cannot be replaced by a file, and a file cannot be created under a folder that does not
// exist. Both calls return false with a message, and the folder keeps its content.
TEST(TextFiles, AFailedReplaceReportsInGermanAndKeepsTheTarget) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    test::writeFile(dir.file("folder/keep"), "x");
    std::string err;
    EXPECT_FALSE(atomicReplace(dir.file("folder"), "data", &err));
    EXPECT_NE(err.find("ist ein Ordner"), std::string::npos) << err;
    EXPECT_EQ(test::readFile(dir.file("folder/keep")), "x");
    EXPECT_FALSE(atomicReplace(dir.file("missing/dir/file"), "data", &err));
    EXPECT_FALSE(err.empty());
}


// A write clears away leftovers of earlier writers to the same target. A leftover is a regular
// file named after the target with .tmp- and six characters, held by no running writer. The test
// surrounds two such files with near misses that must all survive.
TEST(TextFiles, TemporariesOfAKilledWriterGoAtTheNextWrite) {
    test::TempDir dir;
    const std::string path = dir.file("Zahlen08.dat");
    test::writeFile(path, "old");
    // Leftovers of killed writers: no process holds them.
    test::writeFile(path + ".tmp-a1B2c3", std::string(1000, 'x'));
    test::writeFile(path + ".tmp-Zz9999", "half");
    // Not ours: other files, other names, other patterns.
    test::writeFile(dir.file("tipps.txt.tmp-a1B2c3"), "other file");
    test::writeFile(path + ".tmp-short", "not a temporary of the writer");
    test::writeFile(path + ".beschaedigt", "backup");
    // The suffix has the six characters of a real temporary, but this is a folder and must stay.
    std::filesystem::create_directory(path + ".tmp-dir123");

    // This writer is opened before the replacement below, so its temporary is present while the
    // cleaning runs. If cleaning took it away, the later commit would have nothing to move into
    // place.
    AtomicFileWriter living(path);  // a writer still at work keeps its temporary
    ASSERT_TRUE(living.write("from the living writer", 22));
    ASSERT_TRUE(atomicReplace(path, "new"));
    EXPECT_EQ(test::readFile(path), "new");
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    const std::string livingName = std::filesystem::path(living.tempPath()).filename().string();
    // The two leftovers are gone; the target, the living temporary and the four near misses
    // remain.
    EXPECT_EQ(names, (std::set<std::string>{"Zahlen08.dat", livingName, "tipps.txt.tmp-a1B2c3", "Zahlen08.dat.tmp-short",
                                            "Zahlen08.dat.beschaedigt", "Zahlen08.dat.tmp-dir123"}));
    // The later commit wins and replaces the content written in between.
    ASSERT_TRUE(living.commit()) << living.error();
    EXPECT_EQ(test::readFile(path), "from the living writer");
    // The commit has used up the last temporary, and the near misses are not counted as stale.
    EXPECT_EQ(removeStaleTemporaries(path), 0);
}

// On Linux a folder can be opened for reading, and only the read fails, so readers have to
// recognise it themselves. The reasons are kept apart: a folder in the place of a file, or nothing
// there at all.
TEST(TextFiles, AFolderIsNoFileToRead) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    EXPECT_FALSE(readFileBytes(dir.file("sub")).has_value());
    EXPECT_FALSE(readTextLines(dir.file("sub")).has_value());
    EXPECT_EQ(unreadableReason(dir.file("sub")), "ist ein Ordner, keine Datei");
    EXPECT_EQ(unreadableReason(dir.file("none")), "gibt es nicht");
}

TEST(TextFiles, ExcerptsStopAfterAFewCharacters) {
    EXPECT_EQ(excerpt("kurz"), "kurz");
    // Ten characters and an ellipsis come out of 50 million; an error message can quote a damaged
    // line without growing with it.
    EXPECT_EQ(excerpt(std::string(50000000, '9'), 10), "9999999999\u2026");
    // The limit counts characters, not bytes: the four kept letters take eight bytes, and the cut
    // must not split one of them.
    EXPECT_EQ(excerpt("äöüßäöü", 4), "äöüß\u2026");
    // A text exactly as long as the default limit is returned whole, without an ellipsis.
    EXPECT_EQ(excerpt(std::string(40, 'a')), std::string(40, 'a'));
    // Bytes that are no UTF-8 (here a long run of continuation bytes) keep the excerpt short too.
    EXPECT_LE(excerpt(" " + std::string(100000, '\xa8'), 10).size(), 10u * 4 + 3);
}

TEST(TextFiles, AWriteThatFailsOnAFullDiskKeepsTheOldFile) {
    // A file-size limit stands in for a full disk: writes beyond it fail as on a full file system.
    test::TempDir dir;
    const std::string path = dir.file("Zahlen08.dat");
    test::writeFile(path, "old content");
    // The size limit applies to a whole process and, once lowered, may not be raised again without
    // privileges. A child process takes it on so that the other tests can still write.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills a process that writes beyond the limit. Ignored, it lets
        // the write return an error, which is the case to be tested.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        // 100000 bytes against a limit of 4096 must fail during the write. The child reports
        // through its exit code, 0 for the expected failure, and leaves by _exit so that it does
        // not run the parent's test framework to its end.
        const bool written = atomicReplace(path, std::string(100000, 'n'), &error);
        ::_exit(!written && error.find("Schreibfehler") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal fails here too, since WIFEXITED is false for it.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write must fail with a German message";
    EXPECT_EQ(test::readFile(path), "old content");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++files;
    EXPECT_EQ(files, 1) << "the temporary file is removed";
}
