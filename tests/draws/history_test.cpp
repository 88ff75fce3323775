/*
 * Tests the draw history from its 32-byte records up to imports from CSV and JSON. Records are
 * built with draw, written to a temporary Zahlen08.dat or encoded directly into damaged bytes,
 * then loaded, merged and compared, often only by their dates through days. The rules checked
 * throughout are that the file is in ascending date order, that it holds only possible draws, and
 * that a damaged file is reported on loading and repaired by the next import with a copy of the
 * old bytes kept. Weekday filters, stepping and the labels of the current draw are covered as
 * well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/dates.h"
#include "base/prompts.h"
#include "draws/current_draw.h"
#include "draws/day_filter.h"
#include "draws/history_file.h"
#include "draws/import.h"
#include "support/test_support.h"

using namespace quintor;

namespace {

// Narrows the values to bytes without any check, so that impossible draws can be built for the
// tests of damaged files. The lot digits stay zero.
DrawRecord draw(int y, int m, int d, std::array<int, 6> n, int zusatz = 0, int superzahl = 0) {
    DrawRecord r;
    r.date = dayFromCivil(y, m, d);
    for (size_t i = 0; i < 6; ++i) r.numbers[i] = static_cast<std::uint8_t>(n[i]);
    r.zusatz = static_cast<std::uint8_t>(zusatz);
    r.superzahl = static_cast<std::uint8_t>(superzahl);
    return r;
}

// Leaves only the dates in stored order, which is enough to check sorting, insertion and removal.
std::vector<long> days(const std::vector<DrawRecord>& rs) {
    std::vector<long> out;
    for (const auto& r : rs) out.push_back(r.day());
    return out;
}

}  // namespace

// The layout is a date of 8 bytes, six numbers, Zusatzzahl, Superzahl, seven Spiel 77 digits, six
// Super 6 digits and three zero bytes: 8 + 6 + 1 + 1 + 7 + 6 + 3 = 32. Existing files depend on
// it, so no field may move.
TEST(DrawRecord, ExactByteLayout) {
    DrawRecord r = draw(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 0, 7);
    r.spiel77 = {1, 2, 3, 4, 5, 6, 7};
    r.super6 = {9, 8, 7, 6, 5, 4};
    std::uint8_t b[32];
    r.encode(b);
    // 45752.0 as IEEE-754 little-endian
    const std::uint8_t date[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x57, 0xE6, 0x40};
    EXPECT_EQ(0, std::memcmp(b, date, 8));
    const std::uint8_t rest[24] = {3, 11, 17, 28, 36, 44, 0, 7, 1, 2, 3, 4, 5, 6, 7, 9, 8, 7, 6, 5, 4, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(b + 8, rest, 24));
    EXPECT_EQ(DrawRecord::decode(b), r);
    // The export holds the date, the six numbers, Zusatzzahl and Superzahl; the lot digits are not
    // part of it.
    EXPECT_EQ(exportLine(r), "05.04.2025,3,11,17,28,36,44,0,7;");
    EXPECT_EQ(r.spiel77Text(), "1234567");
    // Six zeros mean that no Super 6 number is known.
    EXPECT_FALSE(draw(2025, 4, 5, {1, 2, 3, 4, 5, 6}).hasSuper6());
}

TEST(HistoryFile, AppendReplaceInsertDelete) {
    test::TempDir dir;
    std::string path = dir.file("Zahlen08.dat");
    std::vector<DrawRecord> rs = {draw(2025, 4, 2, {1, 2, 3, 4, 5, 6}), draw(2025, 4, 9, {7, 8, 9, 10, 11, 12})};
    ASSERT_TRUE(writeHistory(path, rs, nullptr));
    // Appending works on the file. The steps after loadHistory change only the records in memory.
    ASSERT_TRUE(appendRecord(path, draw(2025, 4, 12, {13, 14, 15, 16, 17, 18}), nullptr));
    HistoryLoad h = loadHistory(path);
    ASSERT_TRUE(h.ok());
    ASSERT_EQ(h.records.size(), 3u);

    // same date: replaced in place, count unchanged
    insertOrReplace(h.records, draw(2025, 4, 9, {20, 21, 22, 23, 24, 25}));
    ASSERT_EQ(h.records.size(), 3u);
    EXPECT_EQ(h.records[1].numbers[0], 20);
    // between two records: inserted in date order
    insertOrReplace(h.records, draw(2025, 4, 5, {3, 11, 17, 28, 36, 44}));
    EXPECT_EQ(days(h.records), (std::vector<long>{dayFromCivil(2025, 4, 2), dayFromCivil(2025, 4, 5),
                                                   dayFromCivil(2025, 4, 9), dayFromCivil(2025, 4, 12)}));
    // before the first and after the last
    insertOrReplace(h.records, draw(2025, 1, 1, {1, 2, 3, 4, 5, 6}));
    insertOrReplace(h.records, draw(2025, 5, 1, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(h.records.front().day(), dayFromCivil(2025, 1, 1));
    EXPECT_EQ(h.records.back().day(), dayFromCivil(2025, 5, 1));

    // delete every record of one date and nothing else
    h.records.push_back(h.records.back());  // a duplicate date that a foreign tool left behind
    // The result is the number of records removed, so both records of the doubled date count.
    EXPECT_EQ(removeDate(h.records, dayFromCivil(2025, 5, 1)), 2);
    EXPECT_EQ(removeDate(h.records, dayFromCivil(2025, 4, 5)), 1);
    // Seven records before the two removals; left are 01.01., 02.04., 09.04. and 12.04.
    EXPECT_EQ(h.records.size(), 4u);

    // export of the chosen date; a day without a draw gives no line
    EXPECT_EQ(exportDate(h.records, dayFromCivil(2025, 4, 12)),
              std::vector<std::string>{"12.04.2025,13,14,15,16,17,18,0,0;"});
    EXPECT_TRUE(exportDate(h.records, dayFromCivil(2025, 4, 13)).empty());
}

TEST(HistoryFile, SortSixAscending) {
    std::array<std::uint8_t, 6> n = {40, 3, 17, 49, 8, 22};
    sortSix(n);
    EXPECT_EQ(n, (std::array<std::uint8_t, 6>{3, 8, 17, 22, 40, 49}));
}

// Each case spoils one thing in a sound file of two records. Loading must fail with a text that
// points to the spot, and an import must then save what is still readable.
TEST(HistoryFile, DamagedFilesAreReportedAndRepairedByAnImport) {
    test::TempDir dir;
    std::string path = dir.file("Zahlen08.dat");
    std::string good = encodeHistory({draw(2025, 4, 2, {1, 2, 3, 4, 5, 6}), draw(2025, 4, 5, {1, 2, 3, 4, 5, 6})});

    // The kept dates are those expected after the repair, including the newly imported draw of
    // 03.05.2025.
    struct Case { const char* what; std::string bytes; const char* expect; std::vector<long> kept; };
    std::string badNumber = good;
    // Record 2 starts at byte 32, its numbers at offset 8, so this sets its third number to 50.
    badNumber[32 + 10] = 50;
    std::string badSuper = good;
    // Offset 15 of record 1 is the Superzahl, which may only be 0 to 9.
    badSuper[15] = 12;
    std::string badDate = good;
    const double before1900 = -10000;  // what an unchecked import of 01.01.1800 once wrote
    std::memcpy(badDate.data(), &before1900, sizeof before1900);
    const long second = dayFromCivil(2025, 4, 5), first = dayFromCivil(2025, 4, 2), added = dayFromCivil(2025, 5, 3);
    const Case cases[] = {
        {"short tail", good + std::string(5, '\0'), "kein Vielfaches von 32", {first, second, added}},
        {"number 50", badNumber, "Datensatz 2", {first, added}},
        {"superzahl 12", badSuper, "Superzahl 12", {second, added}},
        {"date before 1900", badDate, "Datensatz 1: ungültiges Datum", {second, added}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Also replaces the file repaired in the previous pass, so the cases do not depend on each
        // other.
        test::writeFile(path, c.bytes);
        HistoryLoad h = loadHistory(path);
        EXPECT_FALSE(h.ok());
        EXPECT_NE(h.error.find(c.expect), std::string::npos) << h.error;
        // An import repairs it: the readable records stay, the others are named, the damaged
        // file is kept beside the new one.
        test::writeFile(dir.file("new.csv"), "03.05.2025,1,2,3,4,5,6\n");
        ImportReport rep = importDrawFile(dir.file("new.csv"), path);
        ASSERT_TRUE(rep.ok) << rep.error;
        // The cut tail counts as one dropped entry too, although both full records survive in that
        // case.
        EXPECT_EQ(rep.dropped.size(), 1u);
        // The copy must match the damaged file byte for byte, otherwise the dropped data would be
        // lost for good.
        EXPECT_EQ(test::readFile(rep.damagedCopy), c.bytes);
        HistoryLoad repaired = loadHistory(path);
        ASSERT_TRUE(repaired.ok()) << repaired.error;
        EXPECT_EQ(days(repaired.records), c.kept);
        EXPECT_NE(importSummary(rep).find(rep.dropped[0]), std::string::npos) << importSummary(rep);
    }
    // A file that does not exist is marked as missing, apart from the damaged ones.
    EXPECT_TRUE(loadHistory(dir.file("none.dat")).missing);
}

// These files have the right size and values in range, but their content is impossible or out of
// order. Loading names the first fault it meets from the front: with sa5, fives, mi2 that is the
// doubled 5 in record 2, not the wrong order at record 3.
TEST(HistoryFile, OrderAndImpossibleNumbersAreNamedAndAnImportRepairs) {
    test::TempDir dir;
    const std::string path = dir.file("Zahlen08.dat");
    const DrawRecord sa5 = draw(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 0, 7), mi2 = draw(2025, 4, 2, {1, 2, 3, 4, 5, 6}),
                     mi9a = draw(2025, 4, 9, {7, 8, 9, 10, 11, 12}), mi9b = draw(2025, 4, 9, {13, 14, 15, 16, 17, 18}),
                     fives = draw(2025, 4, 12, {5, 5, 5, 5, 5, 5}), zusatzInSix = draw(2025, 4, 16, {1, 2, 3, 4, 5, 6}, 6);
    struct Case {
        const char* what;
        std::vector<DrawRecord> records;
        const char* error;
    };
    const Case cases[] = {
        {"shuffled", {mi9a, sa5, mi2, mi9b}, "nicht nach dem Datum geordnet: Datensatz 2 vom 05.04.2025 steht hinter Datensatz 1 vom 09.04.2025"},
        {"5,5,5,5,5,5", {mi2, fives, sa5}, "Datensatz 2 vom 12.04.2025: die Zahl 5 kommt doppelt vor"},
        {"Zusatzzahl among the six", {mi2, zusatzInSix}, "Datensatz 2 vom 16.04.2025: die Zusatzzahl 6 ist eine der sechs"},
        {"the first fault counts", {sa5, fives, mi2}, "Datensatz 2 vom 12.04.2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(path, encodeHistory(c.records));
        HistoryLoad h = loadHistory(path);
        EXPECT_FALSE(h.ok());
        EXPECT_NE(h.error.find(c.error), std::string::npos) << h.error;
        EXPECT_NE(h.error.find("repariert"), std::string::npos) << h.error;
    }
    // Two records of one date in order are no fault.
    test::writeFile(path, encodeHistory({mi2, sa5, mi9a, mi9b}));
    // So the order required is ascending, not strictly ascending.
    EXPECT_TRUE(loadHistory(path).ok());

    // The repair: date order, records of one date in file order, impossible records named and
    // dropped, the old file kept.
    const std::string shuffled = encodeHistory({mi9b, sa5, fives, mi2, mi9a});
    test::writeFile(path, shuffled);
    test::writeFile(dir.file("new.csv"), "03.05.2025,1,2,3,4,5,6\n");
    ImportReport rep = importDrawFile(dir.file("new.csv"), path);
    ASSERT_TRUE(rep.ok) << rep.error;
    EXPECT_TRUE(rep.reordered);
    // The number 3 is the position in the old file, counted before sorting, so it can be looked up
    // in the damaged copy.
    EXPECT_EQ(rep.dropped, std::vector<std::string>{"Datensatz 3: die Zahl 5 kommt doppelt vor"});
    EXPECT_EQ(test::readFile(rep.damagedCopy), shuffled);
    HistoryLoad repaired = loadHistory(path);
    ASSERT_TRUE(repaired.ok()) << repaired.error;
    // Sorting must be stable: mi9b stood before mi9a in the file and stays before it.
    EXPECT_EQ(repaired.records, (std::vector<DrawRecord>{mi2, sa5, mi9b, mi9a, draw(2025, 5, 3, {1, 2, 3, 4, 5, 6})}));
    const std::string summary = importSummary(rep);
    EXPECT_NE(summary.find("nicht nach dem Datum geordnet"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Datensatz 3: die Zahl 5 kommt doppelt vor"), std::string::npos) << summary;

    // Importing a date that the history holds twice replaces both.
    test::writeFile(dir.file("new.csv"), "09.04.2025,20,21,22,23,24,25\n");
    rep = importDrawFile(dir.file("new.csv"), path);
    ASSERT_TRUE(rep.ok) << rep.error;
    // Counts dates, not records: two old records give way to one new one, and that is one
    // replacement.
    EXPECT_EQ(rep.merge.replaced, 1);
    EXPECT_EQ(days(loadHistory(path).records), (std::vector<long>{dayFromCivil(2025, 4, 2), dayFromCivil(2025, 4, 5),
                                                                 dayFromCivil(2025, 4, 9), dayFromCivil(2025, 5, 3)}));
}

// A folder must not be taken for a missing file, because an import would then try to create a new
// history in its place.
TEST(HistoryFile, AFolderInItsPlaceIsAnError) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("Zahlen08.dat"));
    HistoryLoad h = loadHistory(dir.file("Zahlen08.dat"));
    EXPECT_FALSE(h.missing);
    EXPECT_NE(h.error.find("ist ein Ordner"), std::string::npos) << h.error;
    test::writeFile(dir.file("new.csv"), "03.05.2025,1,2,3,4,5,6\n");
    ImportReport rep = importDrawFile(dir.file("new.csv"), dir.file("Zahlen08.dat"));
    EXPECT_FALSE(rep.ok);
    EXPECT_NE(rep.error.find("ist ein Ordner"), std::string::npos) << rep.error;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Zahlen08.dat")));
}

TEST(HistoryFile, NothingIsAppendedBehindACutRecord) {
    test::TempDir dir;
    const std::string path = dir.file("Zahlen08.dat");
    // 32 + 17 = 49 bytes. A record appended here would start at byte 49 instead of a multiple of
    // 32 and be read shifted.
    const std::string cut = encodeHistory({draw(2025, 4, 2, {1, 2, 3, 4, 5, 6})}) + std::string(17, '\x01');
    test::writeFile(path, cut);
    std::string error;
    EXPECT_FALSE(appendRecord(path, draw(2025, 4, 5, {3, 11, 17, 28, 36, 44}), &error));
    EXPECT_NE(error.find("beschädigt"), std::string::npos) << error;
    EXPECT_EQ(test::readFile(path), cut);
}

TEST(DrawDayFilter, StatisticsAndSteppingRules) {
    // Sa 05.04.2025, So 06.04.2025, Mo 07.04.2025, Mi 09.04.2025
    const DayNumber sa = dayFromCivil(2025, 4, 5), so = sa + 1, mo = sa + 2, mi = sa + 4;
    // The take columns say which days a statistic counts, the skip columns which days stepping
    // passes over.
    struct Case { bool sat, wed; bool takeSa, takeSo, takeMo, takeMi; bool skipSa, skipSo, skipMo, skipMi; };
    // The two rules are not opposites. With Saturday alone selected, a Monday is neither counted
    // nor skipped. Sunday follows the Saturday switch in both rules, and other days such as Monday
    // count only while both switches are on.
    const Case cases[] = {
        {true, true, true, true, true, true, false, false, false, false},
        {true, false, true, true, false, false, false, false, false, true},
        {false, true, false, false, false, true, true, true, false, false},
        {false, false, false, false, false, false, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sat=" << c.sat << " wed=" << c.wed);
        DrawDayFilter f{c.sat, c.wed};
        EXPECT_EQ(f.takes(sa), c.takeSa);
        EXPECT_EQ(f.takes(so), c.takeSo);
        EXPECT_EQ(f.takes(mo), c.takeMo);
        EXPECT_EQ(f.takes(mi), c.takeMi);
        EXPECT_EQ(f.skipsWhenStepping(sa), c.skipSa);
        EXPECT_EQ(f.skipsWhenStepping(so), c.skipSo);
        EXPECT_EQ(f.skipsWhenStepping(mo), c.skipMo);
        EXPECT_EQ(f.skipsWhenStepping(mi), c.skipMi);
    }
    // The start is given first and lies after the end, so correctStart moves it to 365 days before
    // the end and returns true.
    StatisticsWindow w{DayNumber(dayFromCivil(2025, 5, 1)), DayNumber(dayFromCivil(2025, 4, 1))};
    EXPECT_TRUE(w.correctStart());
    EXPECT_EQ(w.start, dayFromCivil(2025, 4, 1) - 365);
    EXPECT_TRUE(w.containsClosed(w.start));
    // The two tests differ only at the start day: the closed window includes it, the open one does
    // not. Both are needed because some callers count the first day and others do not.
    EXPECT_FALSE(w.containsOpenStart(w.start));
    EXPECT_TRUE(w.containsOpenStart(w.end));
}

TEST(CurrentDraw, ChooseByDateAndLabels) {
    std::vector<DrawRecord> rs = {draw(2025, 4, 2, {1, 2, 3, 4, 5, 6}, 9, 1),
                                  draw(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 0, 7)};
    // The rule is the first draw on or after the date. Past the end it falls back to the last
    // draw, and an empty history gives -1, which must not be used as an index.
    EXPECT_EQ(drawIndexForDate(rs, dayFromCivil(2025, 3, 1)), 0);   // before the first
    EXPECT_EQ(drawIndexForDate(rs, dayFromCivil(2025, 4, 3)), 1);   // between: the later one
    EXPECT_EQ(drawIndexForDate(rs, dayFromCivil(2025, 4, 2)), 0);   // on a draw date
    EXPECT_EQ(drawIndexForDate(rs, dayFromCivil(2026, 1, 1)), 1);   // after the last
    EXPECT_EQ(drawIndexForDate({}, 0), -1);
    CurrentDraw c = showRecord(rs, 1);
    // The Zusatzzahl is left out of the label when it is 0, as here; the other record shows its 9
    // as Z:9.
    EXPECT_EQ(c.drawLabel, "Sa 05.04.25     3  11  17  28  36  44     S:7");
    // 3 + 11 + 17 + 28 + 36 + 44 = 139.
    EXPECT_EQ(c.crossSum, "Quersumme: 139");
    EXPECT_EQ(showRecord(rs, 0).drawLabel, "Mi 02.04.25     1  2  3  4  5  6 Z:9 S:1");
    EXPECT_EQ(c.super6Label, "Sa 05.04.25    0  0  0  0  0  0");
    EXPECT_EQ(c.spiel77Label, "Sa 05.04.25    0  0  0  0  0  0  0");
    EXPECT_EQ(c.date, dayFromCivil(2025, 4, 5));
    EXPECT_EQ(c.superzahl, 7);
    // The plain digit string is kept apart from the label, which adds weekday, date and blanks.
    EXPECT_EQ(c.super6Zahl, "000000");
    // numbers, Zusatzzahl and Superzahl each in their own field
    CurrentDraw first = showRecord(rs, 0);
    EXPECT_EQ(first.numbers, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(first.zusatz, 9);
    EXPECT_EQ(first.superzahl, 1);
    EXPECT_EQ(c.zusatz, 0);
}

TEST(CurrentDraw, SteppingWithTheWeekdaySelection) {
    // Mi, Sa, Mi, Sa, Mi, Sa
    std::vector<DrawRecord> rs;
    for (int i = 0; i < 6; ++i) {
        DrawRecord r = draw(2025, 4, 2, {1, 2, 3, 4, 5, 6});
        // Pairs of draws a week apart, with the Saturday three days after the Wednesday: i = 3
        // gives 7 + 3 = 10 days, which is 12.04.2025.
        r.date += (i / 2) * 7 + (i % 2) * 3;
        rs.push_back(r);
    }
    DrawDayFilter both{true, true}, noSat{false, true}, noWed{true, false}, none{false, false};
    // The want field is an index. Staying in place is expressed by getting the starting index
    // back, not by -1.
    struct Case { const char* what; int from; DrawDayFilter f; bool next; int want; };
    // Stepping passes over skipped days until it finds a draw it may show. From 4 with Saturdays
    // off, index 5 is a Saturday and nothing follows, so the result is 4, not the end of the list.
    const Case cases[] = {
        {"next one by one", 2, both, true, 3},
        {"previous one by one", 2, both, false, 1},
        {"next on the last stays", 5, both, true, 5},
        {"previous on the first stays", 0, both, false, 0},
        {"Saturdays off: Wed to next Wed", 0, noSat, true, 2},
        {"Saturdays off: Wed back to Wed", 4, noSat, false, 2},
        {"Saturdays off: last Wed stays when the file ends on a Saturday", 4, noSat, true, 4},
        {"Wednesdays off: previous from the second Sat", 3, noWed, false, 1},
        {"Wednesdays off: previous from the first Sat stays", 1, noWed, false, 1},
        {"nothing selected: next stays", 2, none, true, 2},
        {"nothing selected: previous stays", 2, none, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.next ? stepNext(rs, c.from, c.f) : stepPrevious(rs, c.from, c.f), c.want);
    }
}

// A bad line is left out and reported, and the good ones around it are still read.
TEST(Import, CsvAndJsonWithBadLinesReported) {
    ParsedDraws csv = parseDrawCsv(
        "# Kommentar\n05.04.2025,3,11,17,28,36,44,0,7;\r\n06.04.2025,1,2,3,4,5\n07.04.2025,1,1,2,3,4,5\n"
        "08.04.2025,1,2,3,4,5,50\n09.04.2025,1,2,3,4,5,6,0,10\n31.02.2025,1,2,3,4,5,6\n\n12.04.2025,6,5,4,3,2,1\n");
    ASSERT_EQ(csv.draws.size(), 2u);
    EXPECT_EQ(csv.draws[0].superzahl, 7);
    std::vector<int> badLines;
    for (const auto& p : csv.problems) badLines.push_back(p.line);
    EXPECT_EQ(badLines, (std::vector<int>{3, 4, 5, 6, 7}));

    ParsedDraws js = parseArchiveJson(
        R"({"data":[{"date":"09.10.1955","Lottozahl":[3,12,13,16,23,41]},)"
        R"({"date":"22.07.2026","Lottozahl":[3,5,10,14,25,49],"Superzahl":3},)"
        R"({"date":"23.07.2026","Lottozahl":[3,5,10,14,25]}]})");
    ASSERT_EQ(js.draws.size(), 2u);
    EXPECT_EQ(js.draws[1].superzahl, 3);
    ASSERT_EQ(js.problems.size(), 1u);
    EXPECT_EQ(js.problems[0].line, 1) << "the whole file is one line";
    // JSON without a data list cannot be read as an archive at all, so this is a fatal error and
    // not a problem with one draw.
    EXPECT_FALSE(parseArchiveJson("{\"x\":1}").fatal.empty());
}

TEST(Import, JsonAndCsvAsOtherToolsWriteThem) {
    // Pretty-printed, with a byte-order mark: problems are named by the line of the bad value.
    const std::string pretty =
        "\xEF\xBB\xBF{\n"
        "  \"data\": [\n"
        "    {\n"
        "      \"date\": \"05.04.2025\",\n"
        "      \"Lottozahl\": [3, 11, 17, 28, 36, 44],\n"
        "      \"Superzahl\": 7\n"
        "    },\n"
        "    {\n"
        "      \"date\": \"01.08.2025 garbage\",\n"                  // line 9
        "      \"Lottozahl\": [1, 2, 3, 4, 5, 6]\n"
        "    },\n"
        "    {\n"
        "      \"date\": \"02.08.2025\",\n"
        "      \"Lottozahl\": [1, 2, 3, 4, 5, 6],\n"
        "      \"Zusatzzahl\": 7.9\n"                                    // line 15
        "    },\n"
        "    {\"date\": \"06.08.2025\",\n"
        "     \"Lottozahl\": [1, 2, 3, 4, 5, 5]},\n"                     // line 18
        "    {\"date\": \"09.08.2025\", \"Lottozahl\": [1, 2, 3, 4, 5, \"6\"]}\n"  // line 19
        "  ]\n"
        "}\n";
    // parseDrawFile gets only the text, so it has to tell JSON from CSV by the content; the
    // byte-order mark in front must not mislead it.
    ParsedDraws js = parseDrawFile(pretty);
    ASSERT_TRUE(js.fatal.empty()) << js.fatal;
    ASSERT_EQ(js.draws.size(), 1u);
    EXPECT_EQ(js.draws[0].superzahl, 7);
    struct Expected { int line; const char* reason; };
    const Expected expected[] = {{9, "ungültiges Datum \"01.08.2025 garbage\""},
                                 {15, "Zusatzzahl ist keine ganze Zahl"},
                                 {18, "die Zahl 5 kommt doppelt vor"},
                                 {19, "eine Gewinnzahl ist keine ganze Zahl"}};
    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(js.problems.size(), std::size(expected));
    for (size_t i = 0; i < js.problems.size(); ++i) {
        EXPECT_EQ(js.problems[i].line, expected[i].line) << js.problems[i].reason;
        EXPECT_NE(js.problems[i].reason.find(expected[i].reason), std::string::npos) << js.problems[i].reason;
    }
    // A broken JSON text names its line too.
    ParsedDraws broken = parseArchiveJson("{\n\"data\": [\n{\"date\": \"05.04.2025\",,}\n]}");
    EXPECT_NE(broken.fatal.find("Zeile 3"), std::string::npos) << broken.fatal;
    // A doubled byte-order mark is read like one, and the problems keep their lines (found by
    // fuzzing: the lines were lost).
    ParsedDraws twoMarks = parseArchiveJson("\xEF\xBB\xBF\xEF\xBB\xBF{\"data\":[\n{\"date\":\"31.02.2025\"},\n"
                                            "{\"date\":\"05.04.2025\",\"Lottozahl\":[1,2,3,4,5,6]}]}");
    ASSERT_TRUE(twoMarks.fatal.empty()) << twoMarks.fatal;
    EXPECT_EQ(twoMarks.draws.size(), 1u);
    ASSERT_EQ(twoMarks.problems.size(), 1u);
    EXPECT_EQ(twoMarks.problems[0].line, 2);
    // Text after a NUL byte is not ignored: the file is broken at the NUL (found by fuzzing: the
    // part before it was read as the whole file, and its problems had no line).
    const std::string withNul = std::string("{\"data\":[{\"date\":[1]}]}\n\0", 25) + "[\n {\"data\":5}";
    ParsedDraws nul = parseArchiveJson(withNul);
    EXPECT_EQ(nul.fatal, "Die JSON-Datei ist fehlerhaft: Fehler in Zeile 2 (Byte 25).");
    EXPECT_TRUE(nul.problems.empty());
    // A number no double holds ends the reading with a message, not a crash (found by fuzzing).
    EXPECT_NE(parseArchiveJson(R"({"data":[{"date":"05.04.2025","Lottozahl":[1e957,2,3,4,5,6]}]})").fatal.find("fehlerhaft"),
              std::string::npos);

    // CSV with CR-only line ends (old Mac tools), a byte-order mark and a trailing text after a date.
    ParsedDraws csv = parseDrawFile("\xEF\xBB\xBF" "05.04.2025,3,11,17,28,36,44\r02.04.2025,1,2,3,4,5,6\r"
                                    "09.04.2025 x,1,2,3,4,5,6\r");
    EXPECT_EQ(csv.draws.size(), 2u);
    ASSERT_EQ(csv.problems.size(), 1u);
    EXPECT_EQ(csv.problems[0].line, 3);

    // A huge bad value is quoted as a short excerpt only.
    const std::string hugeDate(5'000'000, '7');
    for (const std::string& text : {"{\"data\":[{\"date\":\"" + hugeDate + "\",\"Lottozahl\":[1,2,3,4,5,6]}]}",
                                     hugeDate + ",1,2,3,4,5,6\n", "05.04.2025,1,2,3,4,5," + hugeDate + "\n"}) {
        ParsedDraws p = parseDrawFile(text);
        ASSERT_EQ(p.problems.size(), 1u);
        EXPECT_LT(p.problems[0].reason.size(), 120u) << p.problems[0].reason.substr(0, 200);
        // The ellipsis tells the reader that the quoted value was cut.
        EXPECT_NE(p.problems[0].reason.find("\u2026"), std::string::npos);
    }
}

TEST(Import, MergeKeepsLotDigitsAndReplacesByDate) {
    std::vector<DrawRecord> hist = {draw(2025, 4, 5, {1, 2, 3, 4, 5, 6}, 9, 1)};
    hist[0].spiel77 = {1, 2, 3, 4, 5, 6, 7};
    // The same draw without a Zusatzzahl counts as unchanged: a 0 in the new data means that
    // nothing is known and does not erase the stored 9.
    MergeResult m = mergeDraws(hist, {draw(2025, 4, 5, {1, 2, 3, 4, 5, 6}, 0, 1), draw(2025, 4, 2, {7, 8, 9, 10, 11, 12})});
    EXPECT_EQ(m.added, 1);
    EXPECT_EQ(m.unchanged, 1);
    // The older draw of 02.04. was sorted in before it, so the record has moved from index 0 to 1
    // and kept its Spiel 77 digits.
    EXPECT_EQ(hist[1].spiel77Text(), "1234567");
    EXPECT_EQ(hist[0].day(), dayFromCivil(2025, 4, 2));
    m = mergeDraws(hist, {draw(2025, 4, 5, {1, 2, 3, 4, 5, 7}, 0, 1)});
    EXPECT_EQ(m.replaced, 1);
    EXPECT_EQ(hist[1].numbers[5], 7);
    // Even when the numbers are replaced, the stored Zusatzzahl 9 stays, because it is not among
    // the new six.
    EXPECT_EQ(hist[1].zusatz, 9);
    // A corrected draw without a Zusatzzahl whose numbers hold the old one: the old Zusatzzahl
    // cannot stay, or the history would hold an impossible draw.
    m = mergeDraws(hist, {draw(2025, 4, 5, {1, 2, 3, 4, 5, 9}, 0, 1)});
    EXPECT_EQ(m.replaced, 1);
    EXPECT_EQ(hist[1].zusatz, 0);
    // An empty text means that the record is valid.
    EXPECT_EQ(validateRecord(hist[1]), "");
}

// Ties the import to the archive supplied with the tests. The count 5031 and the last exported
// line belong to that file and have to be changed together with it.
TEST(Import, RealArchive) {
    test::TempDir dir;
    std::string path = dir.file("Zahlen08.dat");
    ImportReport rep = importDrawFile(test::archiveJsonPath(), path);
    ASSERT_TRUE(rep.ok) << rep.error;
    EXPECT_EQ(rep.merge.added, 5031);
    EXPECT_TRUE(rep.problems.empty());
    std::string bytes = test::readFile(path);
    EXPECT_EQ(bytes.size(), 5031u * 32u);
    HistoryLoad h = loadHistory(path);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(exportLine(h.records.front()), "09.10.1955,3,12,13,16,23,41,0,0;");
    EXPECT_EQ(exportLine(h.records.back()), "22.07.2026,3,5,10,14,25,49,0,3;");
    // Strictly ascending, so the imported archive holds no date twice.
    for (size_t i = 1; i < h.records.size(); ++i) ASSERT_LT(h.records[i - 1].date, h.records[i].date);
    // The archive has no lot digits, so none may appear after the import.
    for (const auto& r : h.records) ASSERT_FALSE(r.hasSpiel77() || r.hasSuper6());
    ImportReport again = importDrawFile(test::archiveJsonPath(), path);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.merge.unchanged, 5031);
    // Importing the same archive twice must leave the file unchanged to the last byte.
    EXPECT_EQ(test::readFile(path), bytes);
}

TEST(Import, DrawsThatCannotBeStoredAreRefused) {
    // Computed from the current day, because a fixed date would stop being in the future at some
    // point.
    const std::string tomorrow = formatDate(today() + 1);
    struct Case {
        std::string line;
        const char* reason;
    };
    // The two large Superzahl values fail in different ways: 99999999999 does not fit into a
    // 32-bit integer and is reported as no whole number, while 2147483647 just fits and fails the
    // range check from 0 to 9.
    const Case cases[] = {
        {"01.01.1800,1,2,3,4,5,6", "liegt vor der ersten Ziehung am 09.10.1955"},
        {"08.10.1955,1,2,3,4,5,6", "liegt vor der ersten Ziehung"},
        {tomorrow + ",1,2,3,4,5,6", "liegt in der Zukunft"},
        {"05.04.2025,1,2,3,4,5,6,6,0", "die Zusatzzahl 6 ist eine der sechs Gewinnzahlen"},
        {"05.04.2025,1,2,3,4,5,6,0,99999999999", "keine ganze Zahl"},
        {"05.04.2025,1,2,3,4,5,6,0,2147483647", "die Superzahl 2147483647 liegt nicht zwischen 0 und 9"},
    };
    for (const auto& c : cases) {
        ParsedDraws p = parseDrawCsv(c.line + "\n");
        EXPECT_TRUE(p.draws.empty()) << c.line;
        ASSERT_EQ(p.problems.size(), 1u) << c.line;
        EXPECT_NE(p.problems[0].reason.find(c.reason), std::string::npos) << c.line << ": " << p.problems[0].reason;
    }
    // Numbers far outside any range, and fractions, in the archive form.
    ParsedDraws js = parseArchiveJson(
        R"({"data":[{"date":"05.04.2025","Lottozahl":[1e300,2,3,4,5,6]},)"
        R"({"date":"05.04.2025","Lottozahl":[1,2,3,4,5,6],"Superzahl":1e20},)"
        R"({"date":"05.04.2025","Lottozahl":[1,2,3,4,5,6],"Superzahl":-1e20},)"
        R"({"date":"05.04.2025","Lottozahl":[1,2,3,4,5,18446744073709551615]},)"
        R"({"date":"05.04.2025","Lottozahl":[1,2,3,4,5,6.5]},)"
        R"({"date":"01.01.1800","Lottozahl":[1,2,3,4,5,6]},)"
        R"({"date":"05.04.2025","Lottozahl":[1,2,3,4,5,6],"Zusatzzahl":3}]})");
    EXPECT_TRUE(js.draws.empty());
    EXPECT_EQ(js.problems.size(), 7u);
    // A text with a surrogate pair stays valid UTF-8 in the message.
    ParsedDraws emoji = parseArchiveJson(R"({"data":[{"date":"\ud83d\ude00","Lottozahl":[1,2,3,4,5,6]}]})");
    ASSERT_EQ(emoji.problems.size(), 1u);
    // The escape pair stands for one character, U+1F600, which takes four bytes in UTF-8. Quoting
    // only part of it would make the message invalid text.
    EXPECT_NE(emoji.problems[0].reason.find("\xF0\x9F\x98\x80"), std::string::npos);
}

// An import without a single usable draw is an error as a whole, unlike one where only some lines
// are bad. A file of blanks and line ends counts as empty.
TEST(Import, FilesWithoutADrawAreErrorsAndNothingIsWritten) {
    test::TempDir dir;
    const std::string history = dir.file("Zahlen08.dat");
    test::writeFile(dir.file("empty.csv"), "");
    test::writeFile(dir.file("blank.csv"), " \r\n\r\n");
    test::writeFile(dir.file("junk.csv"), "hallo\n01.01.1800,1,2,3,4,5,6\n");
    test::writeFile(dir.file("nodata.json"), R"({"data":[]})");
    std::filesystem::create_directory(dir.file("folder"));
    const std::pair<const char*, const char*> cases[] = {
        {"empty.csv", "ist leer"},
        {"blank.csv", "ist leer"},
        {"junk.csv", "keine Ziehung, die übernommen werden kann"},
        {"nodata.json", "keine Ziehung, die übernommen werden kann"},
        {"folder", "ist ein Ordner"},
        {"missing.csv", "kann nicht gelesen werden"},
    };
    for (const auto& [file, says] : cases) {
        ImportReport rep = importDrawFile(dir.file(file), history);
        EXPECT_FALSE(rep.ok) << file;
        EXPECT_NE(rep.error.find(says), std::string::npos) << file << ": " << rep.error;
    }
    // Checked once after all cases: none of the failed imports may have created a history.
    EXPECT_FALSE(std::filesystem::exists(history));
}

TEST(Import, SummaryNamesReplacedDrawsAndUnusualDaysAreAsked) {
    test::TempDir dir;
    const std::string history = dir.file("Zahlen08.dat");
    // The stored Zusatzzahl 20 is not among the new numbers and is not given in the import, so it
    // has to appear on both sides of the replacement text.
    ASSERT_TRUE(writeHistory(history, {draw(2025, 4, 5, {3, 11, 17, 28, 36, 44}, 20, 7)}, nullptr));
    // 05.04.2025 is replaced; 08.04.2025 is a Tuesday, 06.04.2025 a Sunday.
    test::writeFile(dir.file("new.csv"),
                    "05.04.2025,1,2,3,4,5,6,0,7\n08.04.2025,7,8,9,10,11,12\n06.04.2025,13,14,15,16,17,18\n");

    RecordingPrompts no;
    no.yesAnswer = false;
    ImportReport rep = importDrawFile(dir.file("new.csv"), history, &no);
    ASSERT_TRUE(rep.ok) << rep.error;
    // Only the Tuesday is asked about. The Sunday draw is stored without a question.
    ASSERT_EQ(no.messages.size(), 1u);
    EXPECT_NE(no.messages[0].find("Dienstag 08.04.25"), std::string::npos) << no.messages[0];
    // The answer no leaves out just the draw in question: the Sunday is added, the 05.04.
    // replaced, and the import as a whole still succeeds.
    EXPECT_EQ(rep.merge.added, 1);
    EXPECT_EQ(days(loadHistory(history).records),
              (std::vector<long>{dayFromCivil(2025, 4, 5), dayFromCivil(2025, 4, 6)}));
    ASSERT_EQ(rep.merge.replacements.size(), 1u);
    EXPECT_NE(importSummary(rep).find("Ersetzt:\n05.04.2025: 1 2 3 4 5 6 Z 20 S 7 (statt 3 11 17 28 36 44 Z 20 S 7)"),
              std::string::npos)
        << importSummary(rep);

    // With the default answer the Tuesday draw is accepted. It is the only new one this time,
    // since the other two are already stored.
    RecordingPrompts yes;
    rep = importDrawFile(dir.file("new.csv"), history, &yes);
    ASSERT_TRUE(rep.ok);
    EXPECT_EQ(rep.merge.added, 1);
    EXPECT_EQ(loadHistory(history).records.size(), 3u);
    // Without anyone to ask (the command line) they are stored and listed.
    ASSERT_TRUE(writeHistory(history, {}, nullptr));
    rep = importDrawFile(dir.file("new.csv"), history);
    EXPECT_EQ(rep.merge.added, 3);
    EXPECT_NE(importSummary(rep).find("Dienstag 08.04.25"), std::string::npos) << importSummary(rep);
}
