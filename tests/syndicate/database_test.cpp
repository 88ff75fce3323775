#include "syndicate/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "base/dates.h"
#include "support/test_support.h"

namespace quintor {
namespace {

using test::TempDir;

DayNumber day(int y, int m, int d) { return dayFromCivil(y, m, d); }

// A second, plain SQLite connection to look at the file from outside the table layer.
class RawDb {
public:
    explicit RawDb(const std::string& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
    ~RawDb() { sqlite3_close_v2(db_); }
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    std::vector<std::string> column(const std::string& sql, int col = 0) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            auto t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            out.push_back(t ? t : "<null>");
        }
        sqlite3_finalize(s);
        return out;
    }
    std::string scalar(const std::string& sql) {
        auto v = column(sql);
        return v.empty() ? "" : v[0];
    }

private:
    sqlite3* db_ = nullptr;
};

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(path()); }
    std::string path() const { return databasePath(dir.path()); }

    // Appends and posts one slip with the given key and stake.
    void addSlip(Table& t, DayNumber datum, const std::string& los, double einsatz = 0) {
        t.append();
        t.setDate("Datum", datum);
        t.setText("Losnummer", los);
        t.setFloat("Einsatz", einsatz);
        t.post();
    }
    void addPlayer(Table& t, const std::string& name) {
        t.append();
        t.setText("Name", name);
        t.post();
    }
    std::vector<std::string> walk(Table& t, const std::string& field) {
        std::vector<std::string> seen;
        for (t.first(); !t.eof(); t.next()) seen.push_back(t.asText(field));
        return seen;
    }

    TempDir dir;
    Database db;
};

TEST_F(DatabaseTest, NewFileHasTheThreeTablesWithTheirFieldsAndIndexes) {
    ASSERT_TRUE(std::filesystem::exists(dir.file("tessaro.abs")));
    db.close();
    RawDb raw(path());
    const std::map<std::string, std::vector<std::string>> fields = {
        {"Spiele",
         {"Datum", "Abgegeben", "Losnummer", "Einsatz", "Gewonnen", "Spieldauer", "Spiel77", "Super6", "Glueck", "SaMi",
          "Tipps"}},
        {"Spieler", {"Name", "Anteile", "Einsatz", "Gewinn", "Guthaben", "Email", "Aktiv"}},
        {"Quote",
         {"Datum", "Einsatz", "Klasse1", "Klasse2", "Klasse3", "Klasse4", "Klasse5", "Klasse6", "Klasse7", "Klasse8"}},
    };
    const std::map<std::string, std::vector<std::string>> keys = {
        {"Spiele", {"Datum", "Losnummer"}}, {"Spieler", {"Name"}}, {"Quote", {"Datum"}}};
    for (const auto& [table, names] : fields) {
        SCOPED_TRACE(table);
        EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('" + table + "')"), names);
        bool indexFound = false;
        for (const auto& ix : raw.column("SELECT name FROM pragma_index_list('" + table + "')"))
            indexFound |= raw.column("SELECT name FROM pragma_index_info('" + ix + "') ORDER BY seqno") == keys.at(table);
        EXPECT_TRUE(indexFound) << "no index on the key fields";
    }
}

TEST_F(DatabaseTest, ReopeningKeepsEveryFieldOfEveryTable) {
    SlipRecord slip;
    slip.Datum = day(2020, 6, 6);
    slip.Abgegeben = day(2020, 6, 5) + 0.75;
    slip.Losnummer = "0123454";
    slip.Einsatz = 38.5;
    slip.Gewonnen = 12.4;
    slip.Spieldauer = 2;
    slip.Spiel77 = true;
    slip.Glueck = true;
    slip.SaMi = 2;
    slip.Tipps = "01,02,03,04,05,06:Normal\r\n07,08,09,10,11,12:Normal";
    PlayerRecord player{"Jürgen Müßig", 3, 10.25, 4.8, 15.2, "jm@example.de", true};
    QuotaRecord quota{day(2020, 6, 6), 31234567.5, {0, 1234567.8, 12345.6, 3456.7, 178.9, 45.6, 19.8, 11.2}};
    {
        Table s = slipTable(db), p = playerTable(db), q = quotaTable(db);
        s.open();
        p.open();
        q.open();
        s.append();
        writeSlip(s, slip);
        s.post();
        p.append();
        writePlayer(p, player);
        p.post();
        q.append();
        writeQuota(q, quota);
        q.post();
    }
    db.close();

    Database again;
    again.open(path());
    Table s = slipTable(again), p = playerTable(again), q = quotaTable(again);
    s.open();
    p.open();
    q.open();
    SlipRecord s2 = readSlip(s);
    EXPECT_EQ(s2.Datum, slip.Datum);
    EXPECT_NEAR(s2.Abgegeben, slip.Abgegeben, 1e-9);
    EXPECT_EQ(s2.Losnummer, slip.Losnummer);
    EXPECT_EQ(s2.Einsatz, slip.Einsatz);
    EXPECT_EQ(s2.Gewonnen, slip.Gewonnen);
    EXPECT_EQ(s2.Spieldauer, 2);
    EXPECT_TRUE(s2.Spiel77);
    EXPECT_FALSE(s2.Super6);
    EXPECT_TRUE(s2.Glueck);
    EXPECT_EQ(s2.SaMi, 2);
    EXPECT_EQ(s2.Tipps, slip.Tipps);
    EXPECT_TRUE(s.isEmpty("Super6")) << "an unplayed lottery stays an empty field";

    PlayerRecord p2 = readPlayer(p);
    EXPECT_EQ(p2.Name, player.Name);
    EXPECT_EQ(p2.Anteile, 3);
    EXPECT_EQ(p2.Einsatz, 10.25);
    EXPECT_EQ(p2.Gewinn, 4.8);
    EXPECT_EQ(p2.Guthaben, 15.2);
    EXPECT_EQ(p2.Email, player.Email);
    EXPECT_TRUE(p2.Aktiv);

    QuotaRecord q2 = readQuota(q);
    EXPECT_EQ(q2.Datum, quota.Datum);
    EXPECT_EQ(q2.Einsatz, quota.Einsatz);
    EXPECT_EQ(q2.Klasse, quota.Klasse);
}

TEST_F(DatabaseTest, OpeningRestoresMissingPartsOfOurFileAndKeepsItsRows) {
    {
        Table s = slipTable(db);
        s.open();
        addSlip(s, day(2021, 1, 2), "1111111", 5);
    }
    db.close();
    {
        RawDb raw(path());
        ASSERT_EQ(raw.exec("DROP TABLE Quote"), SQLITE_OK);
        ASSERT_EQ(raw.exec("DROP INDEX Spiele_Datum"), SQLITE_OK);
    }
    db.open(path());
    EXPECT_FALSE(findQuota(db, day(2021, 1, 2)).has_value());
    Table s = slipTable(db);
    s.open();
    EXPECT_EQ(s.rowCount(), 1);
    EXPECT_TRUE(s.findKey({day(2021, 1, 2), "1111111"}));
    db.close();
    RawDb raw(path());
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_master WHERE name IN ('Quote', 'Spiele_Datum')"), "2");
}

TEST(DatabaseOpen, RefusesFilesThatAreNotOurDatabaseAndLeavesThemUntouched) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: build a foreign SQLite file instead
    };
    std::string binary(4096, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7 + 3);
    const std::vector<Case> cases = {
        {"text file", "Spieler;Anteile\r\nAnna;1\r\n"},
        {"binary file of another database program", binary},
        {"a few bytes", "ABS"},
        {"SQLite file of another program", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = databasePath(dir.path());
        if (c.bytes.empty()) {
            sqlite3* raw = nullptr;
            sqlite3_open(path.c_str(), &raw);
            sqlite3_exec(raw, "CREATE TABLE Kunden (Name TEXT); INSERT INTO Kunden VALUES ('x')", nullptr, nullptr,
                         nullptr);
            sqlite3_close(raw);
        } else {
            test::writeFile(path, c.bytes);
        }
        const std::string before = test::readFile(path);

        Database db;
        try {
            db.open(path);
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("keine Datenbank dieses Programms"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
        }
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(test::readFile(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    }
}

TEST(DatabaseOpen, ReportsPathsWhereNoDatabaseCanBeMade) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("tessaro.abs"));
    struct Case {
        std::string path;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {dir.file("fehlt/tessaro.abs"), "ist nicht vorhanden"},
        {dir.file("tessaro.abs"), "ist ein Ordner"},
        {"/proc/tessaro.abs", "kann nicht angelegt werden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Database db;
        try {
            db.open(c.path);
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        EXPECT_FALSE(db.isOpen());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("fehlt")));
}

TEST(DatabaseOpen, ReadOnlyFileCanBeReadButRefusesChanges) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    TempDir dir;
    const std::string path = databasePath(dir.path());
    {
        Database db;
        db.open(path);
        Table p = playerTable(db);
        p.open();
        p.append();
        p.setText("Name", "Anna");
        p.post();
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    Database db;
    db.open(path);
    EXPECT_TRUE(db.isReadOnly());
    Table p = playerTable(db);
    p.open();
    EXPECT_EQ(p.asText("Name"), "Anna");
    p.edit();
    p.setFloat("Guthaben", 99);
    try {
        p.post();
        ADD_FAILURE() << "posted";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("schreibgeschützt"), std::string::npos) << e.what();
    }
    p.cancel();
    EXPECT_EQ(p.asFloat("Guthaben"), 0);
}

TEST_F(DatabaseTest, FailedPostWhileLockedKeepsTheFileAndThePendingRow) {
    db.setBusyTimeout(20);
    Table p = playerTable(db);
    p.open();
    addPlayer(p, "Anna");

    RawDb other(path());
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // others may read, not write
    p.append();
    p.setText("Name", "Bernd");
    try {
        p.post();
        ADD_FAILURE() << "posted";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("gesperrt"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nicht gespeichert"), std::string::npos) << e.what();
    }
    EXPECT_EQ(p.state(), TableState::Insert);
    EXPECT_EQ(p.asText("Name"), "Bernd");
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    EXPECT_EQ(other.column("SELECT Name FROM Spieler"), std::vector<std::string>{"Anna"});

    p.post();  // retried once the lock is gone
    EXPECT_EQ(other.column("SELECT Name FROM Spieler ORDER BY Name"), (std::vector<std::string>{"Anna", "Bernd"}));
}

TEST_F(DatabaseTest, CursorOnAnEmptyTableStandsAtTheEnd) {
    Table s = slipTable(db);
    s.open();
    EXPECT_TRUE(s.eof());
    s.first();
    EXPECT_TRUE(s.eof());
    s.next();
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(s.rowCount(), 0);
    EXPECT_EQ(s.position(), -1);
    EXPECT_EQ(s.asText("Losnummer"), "");
    EXPECT_EQ(s.asFloat("Einsatz"), 0);
    EXPECT_THROW(s.edit(), DatabaseError);
    EXPECT_THROW(s.remove(), DatabaseError);
}

TEST_F(DatabaseTest, WalkFollowsTheIndexAndEndsOnTheLastRow) {
    Table s = slipTable(db);
    s.open();
    addSlip(s, day(2020, 6, 10), "5000000");
    addSlip(s, day(2020, 6, 6), "9000000");
    addSlip(s, day(2020, 6, 10), "1000000");
    addSlip(s, day(2020, 6, 6), "0000001");

    EXPECT_EQ(walk(s, "Losnummer"), (std::vector<std::string>{"0000001", "9000000", "1000000", "5000000"}));
    // after the walk the end flag stays set and the last row stays current
    EXPECT_TRUE(s.eof());
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(s.asText("Losnummer"), "5000000");
    s.next();
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(s.asText("Losnummer"), "5000000");
    s.first();
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.asText("Losnummer"), "0000001");

    Table p = playerTable(db);
    p.open();
    for (const char* name : {"carl", "Berta", "anna", "Dieter"}) addPlayer(p, name);
    EXPECT_EQ(walk(p, "Name"), (std::vector<std::string>{"anna", "Berta", "carl", "Dieter"}));
    EXPECT_TRUE(p.eof()) << "a walk over the players leaves the end flag set";
    EXPECT_EQ(p.rowCount(), 4);
}

TEST_F(DatabaseTest, OpeningMakesTheFirstRowCurrentAndReopeningChangesNothing) {
    {
        Table s = slipTable(db);
        s.open();
        addSlip(s, day(2020, 6, 13), "2222222");
        addSlip(s, day(2020, 6, 6), "1111111");
    }
    Table s = slipTable(db);
    s.open();
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(s.asText("Losnummer"), "1111111");
    s.next();
    s.open();
    EXPECT_EQ(s.asText("Losnummer"), "2222222");
    db.open(path());  // same file: the handle stays, and so do its tables
    EXPECT_TRUE(s.isOpen());
    EXPECT_EQ(s.position(), 1);
}

TEST_F(DatabaseTest, FindByKeyMatchesDateAndLotNumber) {
    Table s = slipTable(db);
    s.open();
    addSlip(s, day(2020, 6, 6), "1234567", 10);
    addSlip(s, day(2020, 6, 13), "1234567", 20);
    addSlip(s, day(2020, 6, 13), "7654321", 30);

    struct Case {
        DayNumber date;
        std::string lot;
        bool found;
        double einsatz;
    };
    const std::vector<Case> cases = {
        {day(2020, 6, 6), "1234567", true, 10},
        {day(2020, 6, 13), "1234567", true, 20},  // same lot number, other start date: another slip
        {day(2020, 6, 13) + 0.8, "7654321", true, 30},  // the time of day of a date key does not count
        {day(2020, 6, 10), "1234567", false, 0},
        {day(2020, 6, 6), "123456", false, 0},
        {day(2020, 6, 6), "' OR '1'='1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(formatDate(c.date) + " " + c.lot);
        s.last();
        s.next();  // stand at the end
        EXPECT_EQ(s.findKey({c.date, c.lot}), c.found);
        if (c.found) {
            EXPECT_FALSE(s.eof());
            EXPECT_EQ(s.asFloat("Einsatz"), c.einsatz);
            EXPECT_EQ(s.asText("Losnummer"), c.lot);
        } else {
            EXPECT_TRUE(s.eof()) << "a failed lookup leaves the cursor where it was";
            EXPECT_EQ(s.asText("Losnummer"), "7654321");
        }
    }
    EXPECT_TRUE(s.findKey({day(2020, 6, 13)})) << "a prefix of the key finds the first row in index order";
    EXPECT_EQ(s.asText("Losnummer"), "1234567");
    EXPECT_THROW(s.findKey({day(2020, 6, 13), "1234567", "zu viel"}), DatabaseError);
}

TEST_F(DatabaseTest, QuotaLookupByDrawDate) {
    Table q = quotaTable(db);
    q.open();
    QuotaRecord r{day(2024, 3, 9), 40000000, {0, 500000, 9000, 3000, 200, 40, 20, 10.6}};
    q.append();
    writeQuota(q, r);
    q.post();

    auto found = findQuota(db, day(2024, 3, 9));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Klasse[7], 10.6);
    EXPECT_EQ(found->Klasse[0], 0);
    EXPECT_FALSE(findQuota(db, day(2024, 3, 6)).has_value());

    // a second handle on the same file, as the evaluation window holds one
    Database second;
    second.open(path());
    EXPECT_TRUE(findQuota(second, day(2024, 3, 9)).has_value());
    Table q2 = quotaTable(second);
    q2.open();
    q2.append();
    q2.setDate("Datum", day(2024, 3, 13));
    q2.post();
    EXPECT_EQ(q.rowCount(), 2) << "rows added through another handle are seen";
    EXPECT_TRUE(findQuota(db, day(2024, 3, 13)).has_value());
}

TEST_F(DatabaseTest, AppendEditPostCancelDelete) {
    Table p = playerTable(db);
    p.open();
    addPlayer(p, "Berta");
    addPlayer(p, "Dora");

    // appending makes the new row current; after posting it stands at its index position
    p.append();
    EXPECT_EQ(p.state(), TableState::Insert);
    EXPECT_FALSE(p.eof());
    p.setText("Name", "Carl");
    p.post();
    EXPECT_EQ(p.state(), TableState::Browse);
    EXPECT_EQ(p.position(), 1);
    EXPECT_EQ(p.asText("Name"), "Carl");

    // a cancelled append stores nothing and returns to the row before it
    p.append();
    p.setText("Name", "Xaver");
    p.cancel();
    EXPECT_EQ(p.rowCount(), 3);
    EXPECT_EQ(p.asText("Name"), "Carl");

    // a cancelled edit restores the stored values
    p.edit();
    p.setFloat("Guthaben", 50);
    EXPECT_EQ(p.asFloat("Guthaben"), 50);
    p.cancel();
    EXPECT_EQ(p.asFloat("Guthaben"), 0);

    // a posted edit is seen by another table on the file
    p.edit();
    p.setFloat("Guthaben", 7.5);
    p.post();
    Table other = playerTable(db);
    other.open();
    EXPECT_TRUE(other.findKey({"Carl"}));
    EXPECT_EQ(other.asFloat("Guthaben"), 7.5);

    // moving on while editing saves the row first
    p.first();
    p.edit();
    p.setText("Email", "berta@example.de");
    p.next();
    EXPECT_EQ(p.state(), TableState::Browse);
    EXPECT_TRUE(other.findKey({"Berta"}));
    EXPECT_EQ(other.asText("Email"), "berta@example.de");

    // deleting makes the following row current; deleting the last makes the new last current
    p.first();
    p.remove();
    EXPECT_EQ(p.asText("Name"), "Carl");
    p.last();
    p.remove();
    EXPECT_EQ(p.asText("Name"), "Carl");
    EXPECT_EQ(walk(other, "Name"), std::vector<std::string>{"Carl"});
    p.remove();
    EXPECT_EQ(p.rowCount(), 0);
    EXPECT_TRUE(p.eof());
}

TEST_F(DatabaseTest, FieldsCanOnlyBeWrittenWhileEditingOrAppending) {
    Table p = playerTable(db);
    p.open();
    addPlayer(p, "Anna");
    EXPECT_THROW(p.setFloat("Guthaben", 5), DatabaseError);
    EXPECT_THROW(p.asText("Vorname"), DatabaseError);
    p.edit();
    EXPECT_THROW(p.setText("Vorname", "x"), DatabaseError);
    Table closed = playerTable(db);
    EXPECT_THROW(closed.first(), DatabaseError);
    EXPECT_THROW(Table(db, "Kunden", "Name"), DatabaseError);
    EXPECT_THROW(Table(db, "Spieler", "Datum"), DatabaseError);
}

TEST_F(DatabaseTest, EmptyFieldsReadAsZeroFalseOrEmptyText) {
    Table s = slipTable(db);
    s.open();
    addSlip(s, day(2020, 6, 6), "1234567");
    s.edit();
    s.clear("Einsatz");
    s.post();

    EXPECT_EQ(s.asFloat("Einsatz"), 0);
    EXPECT_EQ(s.asFloat("Gewonnen"), 0);
    EXPECT_EQ(s.asInteger("SaMi"), 0);
    EXPECT_EQ(s.asInteger("Spieldauer"), 0);
    EXPECT_FALSE(s.asFlag("Spiel77"));
    EXPECT_EQ(s.asDate("Abgegeben"), 0);
    EXPECT_EQ(s.asText("Tipps"), "");
    EXPECT_EQ(s.asText("Gewonnen"), "");
    EXPECT_TRUE(s.isEmpty("SaMi"));
    SlipRecord r = readSlip(s);
    EXPECT_EQ(r.SaMi, 0);
    EXPECT_FALSE(r.Glueck);

    // a slip written without lotteries, SaMi and winnings leaves those fields empty
    s.append();
    writeSlip(s, SlipRecord{day(2020, 6, 13), day(2020, 6, 12), "7654321", 12, 0, 1, false, false, false, 0, ""});
    s.post();
    for (const char* f : {"Gewonnen", "Spiel77", "Super6", "Glueck", "SaMi"}) EXPECT_TRUE(s.isEmpty(f)) << f;
}

TEST_F(DatabaseTest, TextIntoFieldsIsConvertedWithTheProgramsFormats) {
    Table s = slipTable(db);
    s.open();
    addSlip(s, day(2020, 6, 6), "1234567", 3);
    s.edit();

    struct Case {
        const char* field;
        const char* text;
        bool accepted;
        double value;  // read back as number when accepted
    };
    const std::vector<Case> cases = {
        {"Einsatz", "12,5", true, 12.5},
        {"Einsatz", " 7 ", true, 7},
        {"Einsatz", "-3,25", true, -3.25},
        {"Einsatz", "", true, 0},
        {"Einsatz", "1.234,50", false, 0},  // no thousands dots: "1.5" must not become 15
        {"Einsatz", "12.5", false, 0},
        {"Einsatz", "zwölf", false, 0},
        {"Spieldauer", "3", true, 3},
        {"Spieldauer", "2,5", false, 0},
        {"Spieldauer", "99999999999", false, 0},
        {"Spiel77", "Ja", true, 1},
        {"Spiel77", "nein", true, 0},
        {"Spiel77", "vielleicht", false, 0},
        {"Datum", "13.06.2020", true, day(2020, 6, 13)},
        {"Datum", "13.06.2020 18:00", true, day(2020, 6, 13)},  // a date field keeps the day only
        {"Datum", "31.02.2020", false, 0},
        {"Abgegeben", "12.06.2020 18:30", true, day(2020, 6, 12) + 18.5 / 24},
        {"Abgegeben", "12.06.2020 25:00", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- \"" + c.text + "\"");
        s.setFloat("Einsatz", 3);
        const FieldValue before = s.value(c.field);
        if (c.accepted) {
            s.setText(c.field, c.text);
            EXPECT_NEAR(s.asFloat(c.field), c.value, 1e-9);
        } else {
            try {
                s.setText(c.field, c.text);
                ADD_FAILURE() << "accepted";
            } catch (const DatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            }
            EXPECT_EQ(s.value(c.field), before) << "a refused text leaves the field as it was";
        }
    }
    s.cancel();

    struct Shown {
        const char* field;
        FieldValue stored;
        const char* text;
    };
    s.edit();
    const std::vector<Shown> shown = {
        {"Einsatz", 1234.5, "1234,5"},
        {"Spiel77", std::int64_t{1}, "Ja"},
        {"Datum", day(2020, 6, 6), "06.06.2020"},
        {"Abgegeben", day(2020, 6, 12) + 0.5625, "12.06.2020 13:30:00"},
        {"Abgegeben", day(2020, 6, 12), "12.06.2020"},
    };
    for (const auto& c : shown) {
        if (auto d = std::get_if<double>(&c.stored))
            s.setFloat(c.field, *d);
        else
            s.setInteger(c.field, std::get<std::int64_t>(c.stored));
        EXPECT_EQ(s.asText(c.field), c.text) << c.field;
    }
    s.cancel();
}

TEST_F(DatabaseTest, NewPlayerGetsTheDefaultsBeforeAnythingElseIsWritten) {
    Table p = playerTable(db);
    p.open();
    PlayerRecord seenByHandler;
    int handlerCalls = 0;
    p.setAfterInsert([&](Table& t) {
        ++handlerCalls;
        seenByHandler = readPlayer(t);
    });

    p.append();
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_TRUE(seenByHandler.Aktiv);
    EXPECT_EQ(seenByHandler.Anteile, 1);
    for (const char* f : {"Einsatz", "Gewinn", "Guthaben"}) EXPECT_FALSE(p.isEmpty(f)) << f << " is written as 0";
    EXPECT_TRUE(p.isEmpty("Name"));

    // a legacy import writes its own shares and amounts afterwards; they win, Aktiv stays true
    p.setText("Name", "Anna");
    p.setInteger("Anteile", 3);
    p.setFloat("Guthaben", 12.5);
    p.setFloat("Gewinn", 2);
    p.setFloat("Einsatz", 4);
    p.post();
    PlayerRecord r = readPlayer(p);
    EXPECT_EQ(r.Anteile, 3);
    EXPECT_EQ(r.Guthaben, 12.5);
    EXPECT_EQ(r.Gewinn, 2);
    EXPECT_EQ(r.Einsatz, 4);
    EXPECT_TRUE(r.Aktiv);

    // the rule belongs to the player table only
    Table s = slipTable(db);
    s.open();
    s.append();
    for (const auto& f : s.definition().fields) EXPECT_TRUE(s.isEmpty(f.name)) << f.name;
    s.cancel();
}

TEST_F(DatabaseTest, TextThatLooksLikeSqlIsStoredVerbatim) {
    const std::vector<std::string> texts = {
        "Robert'); DROP TABLE Spieler;--",
        "\" OR \"\"=\"",
        "x' OR '1'='1",
        "a;b\r\nc\tä€",
    };
    Table p = playerTable(db);
    p.open();
    for (const auto& t : texts) {
        p.append();
        p.setText("Name", t);
        p.setText("Email", t);
        p.post();
    }
    db.close();
    db.open(path());
    Table again = playerTable(db);
    again.open();
    std::set<std::string> names;
    for (again.first(); !again.eof(); again.next()) {
        EXPECT_EQ(again.asText("Name"), again.asText("Email"));
        names.insert(again.asText("Name"));
    }
    EXPECT_EQ(names, std::set<std::string>(texts.begin(), texts.end()));
    for (const auto& t : texts) {
        ASSERT_TRUE(again.findKey({t})) << t;
        EXPECT_EQ(again.asText("Name"), t);
    }
}

TEST_F(DatabaseTest, TransactionUndoesAllItsChangesUnlessCommitted) {
    Table s = slipTable(db);
    s.open();
    addSlip(s, day(2020, 6, 6), "1234567", 10);

    // replacing a slip: delete the old row, append the new one
    auto replace = [&](double einsatz, bool commit) {
        Database::Transaction tx(db);
        ASSERT_TRUE(s.findKey({day(2020, 6, 6), "1234567"}));
        s.remove();
        addSlip(s, day(2020, 6, 6), "1234567", einsatz);
        if (commit) tx.commit();
    };
    replace(20, false);
    EXPECT_EQ(s.rowCount(), 1);
    ASSERT_TRUE(s.findKey({day(2020, 6, 6), "1234567"}));
    EXPECT_EQ(s.asFloat("Einsatz"), 10);

    replace(30, true);
    Database other;
    other.open(path());
    Table check = slipTable(other);
    check.open();
    EXPECT_EQ(check.rowCount(), 1);
    EXPECT_EQ(check.asFloat("Einsatz"), 30);

    {
        Database::Transaction outer(db);
        addSlip(s, day(2020, 6, 13), "1111111");
        {
            Database::Transaction inner(db);
            addSlip(s, day(2020, 6, 20), "2222222");
        }  // inner undone
        outer.commit();
    }
    EXPECT_EQ(walk(check, "Losnummer"), (std::vector<std::string>{"1234567", "1111111"}));
}

}  // namespace
}  // namespace quintor
