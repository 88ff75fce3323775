/*
 * Checks the option tables that the rest of the generator code reads by enum position and by
 * control number, and the clamping that GeneratorOptions applies to spin values. Enum order and
 * row order must agree, and the lookup by control number must lead back to the same row.
 */
#include "generator/option_table.h"

#include <gtest/gtest.h>

#include <set>

#include "generator/options.h"

using namespace quintor;

// Every lookup by enum indexes the tables: a row out of place would read another option.
TEST(OptionTable, RowsStandInEnumOrderWithUniqueControls) {
    std::set<int> boxes, spins, edits;
    for (std::size_t i = 0; i < switchDefs().size(); ++i) {
        const SwitchDef& d = switchDefs()[i];
        EXPECT_EQ(index(d.id), i) << d.key();
        EXPECT_TRUE(boxes.insert(d.control).second) << d.key() << " twice";
        // Compares addresses: the lookup has to return the row inside the table, not an equal copy
        // or an earlier row with the same number.
        EXPECT_EQ(switchByControl(d.control), &d);
    }
    // The loop runs only over existing rows, so a row missing at the end shows up only in this
    // count.
    EXPECT_EQ(switchDefs().size(), kSwitchCount);
    for (std::size_t i = 0; i < valueDefs().size(); ++i) {
        const ValueDef& d = valueDefs()[i];
        EXPECT_EQ(index(d.id), i) << d.key();
        EXPECT_TRUE(spins.insert(d.control).second) << d.key() << " twice";
        EXPECT_TRUE(edits.insert(d.edit).second) << "Edit" << d.edit << " twice";
        EXPECT_LE(d.min, d.defaultValue) << d.key();
        EXPECT_LE(d.defaultValue, d.max) << d.key();
        EXPECT_EQ(valueByControl(d.control), &d);
    }
    EXPECT_EQ(valueDefs().size(), kValueCount);
    for (std::size_t i = 0; i < filterDefs().size(); ++i) EXPECT_EQ(index(filterDefs()[i].id), i);
    EXPECT_EQ(filterDefs().size(), kFilterCount);
    EXPECT_EQ(switchByControl(21), nullptr) << "CheckBox21 is the browser choice, no option";
    EXPECT_EQ(valueByControl(25), nullptr);
}

TEST(OptionTable, KeysAndObjectNamesKeepTheirStoredSpelling) {
    // Key and object name differ in spelling. Correcting the key to match would make it miss
    // whatever was stored under the old one.
    EXPECT_EQ(def(Switch::RequireOdd).key(), "Chekcbox26");
    EXPECT_EQ(def(Switch::RequireOdd).objectName(), "CheckBox26");
    EXPECT_EQ(def(Value::MinOdd).key(), "UpDown17");
    EXPECT_EQ(def(Value::TipSize).key(), "UpDown18");
    for (Switch s : {Switch::SaturdayDraws, Switch::WednesdayDraws, Switch::ClearBeforeRun})
        EXPECT_FALSE(def(s).stored) << def(s).key();
}

TEST(GeneratorOptions, ValuesAreClampedToTheirRange) {
    GeneratorOptions o;
    struct Case {
        Value value;
        int set, expected;
    };
    const Case cases[] = {
        {Value::TipsTotal, 5000, 960},  {Value::TipsTotal, 0, 1},       {Value::TipSize, 5, 6},
        {Value::MaxOccurrences, -3, 0}, {Value::CrossSumMax, 200, 200},
    };
    for (const auto& c : cases) {
        // Values out of range are moved to the nearest bound, not rejected: 5000 becomes 960 and
        // -3 becomes 0, while 200 is in range and stays.
        o.setSpin(c.value, c.set);
        EXPECT_EQ(o.spin(c.value), c.expected) << def(c.value).key() << " = " << c.set;
    }
}
