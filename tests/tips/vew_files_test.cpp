// The shipped reduced systems: every definition file is well formed and gives exactly the
// guarantee its README table states.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/textfile.h"
#include "support/test_support.h"
#include "tips/vew_guarantee.h"

using namespace quintor;

namespace {

const std::string kVewDir = std::string(QUINTOR_DATA_DIR) + "/vew/";

std::map<std::string, VewTableEntry> readmeTable() {
    const auto lines = readTextLines(kVewDir + "README");
    EXPECT_TRUE(lines.has_value()) << "README fehlt";
    if (!lines) return {};
    std::string error;
    const auto entries = parseVewTable(*lines, &error);
    EXPECT_TRUE(entries.has_value()) << error;
    std::map<std::string, VewTableEntry> byCode;
    if (!entries) return byCode;
    for (const auto& e : *entries) EXPECT_TRUE(byCode.emplace(e.info.code, e).second) << e.info.code;
    return byCode;
}

}  // namespace

TEST(VewShippedFiles, EveryFileIsWellFormedAndMatchesTheReadmeTable) {
    const auto table = readmeTable();
    ASSERT_EQ(table.size(), vewSystems().size());
    for (const auto& info : vewSystems()) {
        SCOPED_TRACE(info.code);
        // The shipped form: exactly n characters per row, only 'x' and '-', CR LF line ends.
        const std::string bytes = test::readFile(kVewDir + vewFileName(info.code));
        ASSERT_FALSE(bytes.empty());
        size_t lineCount = 0;
        for (size_t p = 0; p < bytes.size();) {
            const size_t end = bytes.find("\r\n", p);
            ASSERT_NE(end, std::string::npos) << "line without CR LF";
            const std::string line = bytes.substr(p, end - p);
            EXPECT_EQ(line.size(), static_cast<size_t>(info.numbers)) << "row " << lineCount + 1;
            EXPECT_EQ(line.find_first_not_of("x-"), std::string::npos) << "row " << lineCount + 1;
            ++lineCount;
            p = end + 2;
        }
        EXPECT_EQ(lineCount, static_cast<size_t>(info.rows));

        std::string error;
        const auto def = loadVewDefinition(kVewDir, info, &error);
        ASSERT_TRUE(def.has_value()) << error;

        const auto it = table.find(info.code);
        ASSERT_NE(it, table.end());
        const VewTableEntry& row = it->second;
        EXPECT_EQ(row.info.numbers, info.numbers);
        EXPECT_EQ(row.info.rows, info.rows);

        const VewGuarantee g = computeVewGuarantee(*def);
        for (int m = kVewFirstM; m <= kVewLastM; ++m) {
            SCOPED_TRACE("m = " + std::to_string(m));
            EXPECT_EQ(g.at(m), row.guarantee.at(m));
            // A star claims no better guarantee is possible; it must be backed by the bound.
            EXPECT_EQ(row.optimal[static_cast<size_t>(m)],
                      vewGuaranteeIsOptimal(info.numbers, info.rows, m, g.at(m)));
            // The file itself reaches g with its rows, so the bound may never ask for more.
            EXPECT_LE(vewRowsLowerBound(info.numbers, m, g.at(m)), info.rows);
        }
    }
}

TEST(VewShippedFiles, TooltipComesFromTheFile) {
    const std::string tip = vewTooltipForCode(kVewDir, "610");
    EXPECT_NE(tip.find("VEW 610: 10 Zahlen, 30 Reihen"), std::string::npos) << tip;
    EXPECT_NE(tip.find("3 richtig sind: mindestens ein Dreier"), std::string::npos) << tip;

    test::TempDir dir;
    EXPECT_EQ(vewTooltipForCode(dir.path(), "610"), "Die Systemdatei 610.txt fehlt.");
    EXPECT_EQ(vewTooltipForCode(kVewDir, "999"), "Unbekanntes System 999.");
}
