/*
 * Exercises the syndicate's table layer against real files: slips, players and quotas are saved,
 * found, listed and deleted, and the results are read back through the same handle, a second
 * Database or a plain SQLite connection. The fixture gives each of its tests a newly opened file
 * in its own temporary directory, while the tests of opening and of read-only files build their
 * own. Failures are expected as DatabaseError, mostly checked by a fragment of the German message,
 * so rewording a message can break tests here. The field text tests need no file and work on the
 * table definitions alone.
 */
#include "syndicate/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <map>
#include <set>

#include "base/dates.h"
#include "base/numbers.h"
#include "support/test_support.h"
#include "syndicate/accounts.h"
#include "syndicate/books.h"

namespace quintor {
namespace {

using test::TempDir;

// Gives a whole day number. Tests add a fraction for the time of day, so day(2020, 6, 5) + 0.75 is
// 18:00 on that day.
DayNumber day(int y, int m, int d) { return dayFromCivil(y, m, d); }

// A second, plain SQLite connection to look at the file from outside the table layer.
class RawDb {
public:
    // Opened without the CREATE flag, so a wrong path cannot quietly produce a new empty database
    // that a test would then inspect.
    explicit RawDb(const std::string& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
    ~RawDb() { sqlite3_close_v2(db_); }
    // Returns SQLite's result code for the caller to compare with SQLITE_OK. The statements run as
    // given, without bound values, so test data has to be quoted in the SQL itself.
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Collects one column as text, in the order the query returns its rows. SQL that does not
    // compile gives an empty list, the same as a query without rows. NULL becomes "<null>", which
    // keeps it apart from empty text.
    std::vector<std::string> column(const std::string& sql, int col = 0) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // The pointer belongs to the statement and is valid only until the next step or
            // finalize, so the text is copied into a std::string at once.
            auto t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            out.push_back(t ? t : "<null>");
        }
        sqlite3_finalize(s);
        return out;
    }
    // First column of the first row. No row gives "", whereas a row holding NULL gives "<null>".
    std::string scalar(const std::string& sql) {
        auto v = column(sql);
        return v.empty() ? "" : v[0];
    }

private:
    sqlite3* db_ = nullptr;
};

// GoogleTest builds a new fixture object for each test, so no rows carry over from one test to the
// next.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(path()); }
    std::string path() const { return databasePath(dir.path()); }

    // Sets just the key fields and the stake; the rest keeps the record's defaults. saveSlip
    // writes the new row's id into the record, so the returned copy can be passed on to
    // deleteSlip.
    SlipRecord addSlip(DayNumber datum, const std::string& los, double einsatz = 0) {
        SlipRecord r;
        r.Datum = datum;
        r.Losnummer = los;
        r.Einsatz = einsatz;
        saveSlip(db, r);
        return r;
    }
    // The returned record carries the id of its row. Saving it again therefore updates that row
    // instead of adding a second player.
    PlayerRecord addPlayer(const std::string& name) {
        PlayerRecord r;
        r.Name = name;
        savePlayer(db, r);
        return r;
    }
    // Reduces a list to its lot numbers, so that one vector comparison checks content, count and
    // order together.
    static std::vector<std::string> lotNumbers(const std::vector<SlipRecord>& slips) {
        std::vector<std::string> out;
        for (const auto& s : slips) out.push_back(s.Losnummer);
        return out;
    }
    static std::vector<std::string> names(const std::vector<PlayerRecord>& players) {
        std::vector<std::string> out;
        for (const auto& p : players) out.push_back(p.Name);
        return out;
    }

    // Declared before db on purpose: members are destroyed in reverse order, so the Database goes
    // first, while the directory object that holds its file still exists.
    TempDir dir;
    Database db;
};

// Checks the schema from outside. Whole vectors are compared, so a column that is added, missing
// or in another place fails. The id of the records is not in these lists, so it must not show up
// as a column.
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
        // Index names do not matter here, only that one index covers exactly the key fields in key
        // order. For Spiele that is Datum, then Losnummer; the reverse order would not count.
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
    // Records are filled by position, and the leading 0 is the id of a record that has no row yet.
    // The umlauts check that text outside ASCII survives the file.
    PlayerRecord player{0, "Jürgen Müßig", 3, 10.25, 4.8, 15.2, "jm@example.de", true};
    QuotaRecord quota{0, day(2020, 6, 6), 31234567.5, {0, 1234567.8, 12345.6, 3456.7, 178.9, 45.6, 19.8, 11.2}};
    saveSlip(db, slip);
    savePlayer(db, player);
    saveQuota(db, quota);
    EXPECT_NE(slip.id, 0) << "saving a new record gives it its row";
    EXPECT_NE(player.id, 0);
    EXPECT_NE(quota.id, 0);
    db.close();

    // A separate Database object reads the closed file, so nothing the first one may still hold
    // can answer in place of the stored data.
    Database again;
    again.open(path());
    auto s2 = findSlip(again, slip.Datum, slip.Losnummer);
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->id, slip.id);
    EXPECT_EQ(s2->Datum, slip.Datum);
    // The moment of handing in gets a tolerance of 1e-9 days, less than a tenth of a millisecond.
    // The amounts below are compared exactly, since SQLite stores a double as REAL without
    // rounding it.
    EXPECT_NEAR(s2->Abgegeben, slip.Abgegeben, 1e-9);
    EXPECT_EQ(s2->Losnummer, slip.Losnummer);
    EXPECT_EQ(s2->Einsatz, slip.Einsatz);
    EXPECT_EQ(s2->Gewonnen, slip.Gewonnen);
    EXPECT_EQ(s2->Spieldauer, 2);
    EXPECT_TRUE(s2->Spiel77);
    EXPECT_FALSE(s2->Super6);
    EXPECT_TRUE(s2->Glueck);
    EXPECT_EQ(s2->SaMi, 2);
    EXPECT_EQ(s2->Tipps, slip.Tipps);

    auto p2 = findPlayer(again, player.Name);
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->id, player.id);
    EXPECT_EQ(p2->Name, player.Name);
    EXPECT_EQ(p2->Anteile, 3);
    EXPECT_EQ(p2->Einsatz, 10.25);
    EXPECT_EQ(p2->Gewinn, 4.8);
    EXPECT_EQ(p2->Guthaben, 15.2);
    EXPECT_EQ(p2->Email, player.Email);
    EXPECT_TRUE(p2->Aktiv);

    auto q2 = findQuota(again, quota.Datum);
    ASSERT_TRUE(q2);
    EXPECT_EQ(q2->Datum, quota.Datum);
    EXPECT_EQ(q2->Einsatz, quota.Einsatz);
    EXPECT_EQ(q2->Klasse, quota.Klasse);
    again.close();
    EXPECT_EQ(RawDb(path()).scalar("SELECT Super6 IS NULL FROM Spiele"), "1") << "an unplayed lottery stays an empty field";
}

TEST_F(DatabaseTest, OpeningRestoresMissingPartsOfOurFileAndKeepsItsRows) {
    addSlip(day(2021, 1, 2), "1111111", 5);
    db.close();
    {
        // The inner scope ends this connection before the table layer opens the damaged file
        // again.
        RawDb raw(path());
        ASSERT_EQ(raw.exec("DROP TABLE Quote"), SQLITE_OK);
        ASSERT_EQ(raw.exec("DROP INDEX Spiele_Datum"), SQLITE_OK);
    }
    db.open(path());
    // An empty answer instead of a DatabaseError shows that the Quote table can be queried again
    // after it was dropped.
    EXPECT_FALSE(findQuota(db, day(2021, 1, 2)).has_value());
    EXPECT_EQ(listSlips(db).size(), 1u);
    EXPECT_TRUE(findSlip(db, day(2021, 1, 2), "1111111"));
    db.close();
    RawDb raw(path());
    // One entry is the table and one the index, which makes 2. This also fixes the index name
    // Spiele_Datum, while the schema test above accepts other names.
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_master WHERE name IN ('Quote', 'Spiele_Datum')"), "2");
}

TEST(DatabaseOpen, RefusesFilesThatAreNotOurDatabaseAndLeavesThemUntouched) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: build a foreign SQLite file instead
    };
    std::string binary(4096, '\0');
    // A repeatable pattern that runs 3, 10, 17 and so on, modulo 256. It does not begin with
    // SQLite's file header, so SQLite cannot take the file for a database.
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
        // The foreign database has a valid SQLite header and a readable schema, so the refusal has
        // to come from looking at its tables and not from an SQLite error on reading.
        if (c.bytes.empty()) {
            sqlite3* raw = nullptr;
            sqlite3_open(path.c_str(), &raw);
            sqlite3_exec(raw, "CREATE TABLE Kunden (Name TEXT); INSERT INTO Kunden VALUES ('x')", nullptr, nullptr,
                         nullptr);
            sqlite3_close(raw);
        } else {
            test::writeFile(path, c.bytes);
        }
        // Taken before open(), so the byte comparison afterwards shows that the refused attempt
        // neither added tables nor changed the header.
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
        // SQLite keeps its rollback journal under this name. None may be left beside a file that
        // is not ours.
        EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
    }
}

TEST(DatabaseOpen, ReportsPathsWhereNoDatabaseCanBeMade) {
    TempDir dir;
    // Puts a folder where the database file would be. The other two cases are a parent directory
    // that does not exist and /proc, where the kernel lets nobody create files, not even root.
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
    // A missing parent directory is reported, not created on the way.
    EXPECT_FALSE(std::filesystem::exists(dir.file("fehlt")));
}

// Runs `body` where file permissions bind: as root (so in CI) in a child process that has become
// the unprivileged user "nobody" and owns `dir`, otherwise right here. The child's failures are
// printed by the child and make its exit status, which the test checks.
template <class Body>
void withoutRootRights(const TempDir& dir, Body body) {
    // Root passes over the permission bits, so a file marked read-only would still open for
    // writing and the test would prove nothing.
    if (::geteuid() != 0) {
        body();
        return;
    }
    constexpr uid_t kNobody = 65534;
    // Has to happen before the fork, while the process is still root. Without it the child could
    // not create files in the directory.
    ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0) << std::strerror(errno);
    // Output still in the stdio buffers would be copied by the fork and then printed by both
    // processes.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
        // The order matters: groups first, then group id, then user id, because after setuid the
        // process no longer has the right to change its groups. Exit status 3 is kept for a
        // failure here, apart from 0 and 1 for the outcome of the body.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::geteuid() == 0)
            ::_exit(3);
        // No exception may leave this block. It would unwind into the test runner inside the
        // child, which would then carry on as a second copy of the test program.
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception in the child: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "exception in the child";
        }
        // _exit writes out no stdio buffers, so the failure messages are flushed by hand. It also
        // runs no destructors of the caller, which leaves the directory object to the parent.
        // Failures recorded in the child exist only in its memory, so the exit status has to
        // report them.
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit status, so the test stops here before WEXITSTATUS is
    // used.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended abnormally, status " << status;
    EXPECT_NE(WEXITSTATUS(status), 3) << "could not become an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
}

TEST(DatabaseOpen, ReadOnlyFileCanBeReadButRefusesChanges) {
    TempDir dir;
    withoutRootRights(dir, [&] {
        const std::string path = databasePath(dir.path());
        {
            Database db;
            db.open(path);
            PlayerRecord anna;
            anna.Name = "Anna";
            anna.Guthaben = 12.5;
            savePlayer(db, anna);
        }
        // Replaces the whole mode with read for the owner. The scope above has ended the writable
        // Database by then. The directory itself stays writable, so what is refused below comes
        // from the database file.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        Database db;
        db.open(path);
        EXPECT_TRUE(db.isReadOnly());
        auto anna = findPlayer(db, "Anna");
        ASSERT_TRUE(anna);
        EXPECT_EQ(anna->Guthaben, 12.5);
        anna->Guthaben = 99;
        try {
            savePlayer(db, *anna);
            ADD_FAILURE() << "saved";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("schreibgeschützt"), std::string::npos) << e.what();
        }
        // The 99 was set only in the record in memory. Reading again shows that the file still
        // holds 12.5.
        EXPECT_EQ(findPlayer(db, "Anna")->Guthaben, 12.5);
        // A booking is refused as a whole: no share, no protocol line.
        std::string refusal;
        try {
            // The refusal may arrive as an error in the result or as an exception. Both ways end
            // in the same string, which is checked once below.
            const auto booking =
                distributeAmount(db, dir.file(kProtocolFileName), Distribution::Stake, 30, currentMoment());
            EXPECT_FALSE(booking.booked());
            refusal = booking.error;
        } catch (const DatabaseError& e) {
            refusal = e.what();
        }
        EXPECT_NE(refusal.find("schreibgeschützt"), std::string::npos) << refusal;
        // The directory would allow a new file, so a missing protocol shows that the booking
        // stopped before writing its line.
        EXPECT_FALSE(std::filesystem::exists(dir.file(kProtocolFileName)));
        EXPECT_EQ(findPlayer(db, "Anna")->Guthaben, 12.5);
        db.close();
        Database again;
        again.open(path);
        EXPECT_EQ(findPlayer(again, "Anna")->Guthaben, 12.5);
    });
}

TEST_F(DatabaseTest, FailedSaveWhileLockedChangesNothingAndCanBeRetried) {
    // Keeps the wait for the lock short, since the save below is meant to run into it.
    db.setBusyTimeout(20);
    addPlayer("Anna");

    RawDb other(path());
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // others may read, not write
    PlayerRecord bernd;
    bernd.Name = "Bernd";
    try {
        savePlayer(db, bernd);
        ADD_FAILURE() << "saved";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("gesperrt"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nicht gespeichert"), std::string::npos) << e.what();
    }
    EXPECT_EQ(bernd.id, 0) << "a failed insert gives no row";
    EXPECT_EQ(names(listPlayers(db)), std::vector<std::string>{"Anna"});
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    EXPECT_EQ(other.column("SELECT Name FROM Spieler"), std::vector<std::string>{"Anna"});

    // bernd.id is still 0 after the failure, so this call inserts the row. Had the failed save
    // left an id behind, the retry would look for a row that does not exist.
    savePlayer(db, bernd);  // retried once the lock is gone
    EXPECT_EQ(other.column("SELECT Name FROM Spieler ORDER BY Name"), (std::vector<std::string>{"Anna", "Bernd"}));
}

// Empty tables are a normal state and give empty lists or no value. A Database that was never
// opened throws instead, so the two cannot be confused.
TEST_F(DatabaseTest, EmptyTablesAndAClosedFile) {
    EXPECT_TRUE(listSlips(db).empty());
    EXPECT_TRUE(listPlayers(db).empty());
    EXPECT_TRUE(listQuotas(db).empty());
    EXPECT_FALSE(findSlip(db, day(2020, 6, 6), "1234567"));
    EXPECT_FALSE(findPlayer(db, "Anna"));

    Database closed;
    try {
        listSlips(closed);
        ADD_FAILURE() << "read a closed file";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("nicht geöffnet"), std::string::npos) << e.what();
    }
    SlipRecord r;
    EXPECT_THROW(saveSlip(closed, r), DatabaseError);
    EXPECT_EQ(r.id, 0);
}

// Rows are added out of order on purpose. Slips sort by date first, so 9000000 of 6 June comes
// before 1000000 of 10 June. Names sort without regard to case; plain byte order would give Berta,
// Dieter, anna, carl.
TEST_F(DatabaseTest, ListsFollowTheKeyOrder) {
    addSlip(day(2020, 6, 10), "5000000");
    addSlip(day(2020, 6, 6), "9000000");
    addSlip(day(2020, 6, 10), "1000000");
    addSlip(day(2020, 6, 6), "0000001");
    EXPECT_EQ(lotNumbers(listSlips(db)), (std::vector<std::string>{"0000001", "9000000", "1000000", "5000000"}));

    for (const char* name : {"carl", "Berta", "anna", "Dieter"}) addPlayer(name);
    EXPECT_EQ(names(listPlayers(db)), (std::vector<std::string>{"anna", "Berta", "carl", "Dieter"}));

    for (int d : {20, 6, 13}) {
        QuotaRecord q;
        q.Datum = day(2024, 3, d);
        saveQuota(db, q);
    }
    std::vector<DayNumber> dates;
    for (const auto& q : listQuotas(db)) dates.push_back(q.Datum);
    EXPECT_EQ(dates, (std::vector<DayNumber>{day(2024, 3, 6), day(2024, 3, 13), day(2024, 3, 20)}));
}

TEST_F(DatabaseTest, ReopeningTheOpenFileChangesNothing) {
    addSlip(day(2020, 6, 13), "2222222");
    // An equal handle afterwards shows that open() kept the connection for a path that is already
    // open, so pointers taken from handle() earlier stay usable.
    sqlite3* before = db.handle();
    db.open(path());
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.handle(), before);
    EXPECT_EQ(listSlips(db).size(), 1u);
}

TEST_F(DatabaseTest, FindSlipMatchesDateAndLotNumber) {
    // Each slip has its own stake, so the 10, 20 or 30 read back tells which of the rows was
    // found, even where two share a lot number.
    addSlip(day(2020, 6, 6), "1234567", 10);
    addSlip(day(2020, 6, 13), "1234567", 20);
    addSlip(day(2020, 6, 13), "7654321", 30);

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
        auto found = findSlip(db, c.date, c.lot);
        // Stops on a mismatch, because the lines below dereference the result. The misses include
        // a shortened lot number and a piece of SQL, which must be compared as plain text.
        ASSERT_EQ(found.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(found->Einsatz, c.einsatz);
            EXPECT_EQ(found->Losnummer, c.lot);
        }
    }
    EXPECT_TRUE(findPlayer(db, "x") == std::nullopt);
    addPlayer("Berta");
    ASSERT_TRUE(findPlayer(db, "BERTA")) << "player names are matched without regard to case";
    EXPECT_EQ(findPlayer(db, "BERTA")->Name, "Berta");
}

TEST_F(DatabaseTest, QuotaLookupByDrawDate) {
    QuotaRecord r{0, day(2024, 3, 9), 40000000, {0, 500000, 9000, 3000, 200, 40, 20, 10.6}};
    saveQuota(db, r);

    auto found = findQuota(db, day(2024, 3, 9));
    ASSERT_TRUE(found.has_value());
    // The array counts from 0 and the columns from 1, so Klasse[7] belongs to the column Klasse8
    // and Klasse[0] to Klasse1.
    EXPECT_EQ(found->Klasse[7], 10.6);
    EXPECT_EQ(found->Klasse[0], 0);
    EXPECT_FALSE(findQuota(db, day(2024, 3, 6)).has_value());

    // a second handle on the same file, as the evaluation window holds one
    Database second;
    second.open(path());
    EXPECT_TRUE(findQuota(second, day(2024, 3, 9)).has_value());
    QuotaRecord later;
    later.Datum = day(2024, 3, 13);
    saveQuota(second, later);
    EXPECT_EQ(listQuotas(db).size(), 2u) << "rows added through another handle are seen";
    EXPECT_TRUE(findQuota(db, day(2024, 3, 13)).has_value());
}

TEST_F(DatabaseTest, SaveUpdatesItsRowAndDeleteRemovesIt) {
    PlayerRecord berta = addPlayer("Berta");
    PlayerRecord dora = addPlayer("Dora");
    const auto firstId = berta.id;

    berta.Guthaben = 7.5;
    berta.Email = "berta@example.de";
    savePlayer(db, berta);
    EXPECT_EQ(berta.id, firstId) << "saving a stored record replaces its row";
    EXPECT_EQ(listPlayers(db).size(), 2u);

    Database other;
    other.open(path());
    auto seen = findPlayer(other, "Berta");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Guthaben, 7.5);
    EXPECT_EQ(seen->Email, "berta@example.de");

    deletePlayer(db, dora.id);
    EXPECT_EQ(names(listPlayers(other)), std::vector<std::string>{"Berta"});

    // a row deleted meanwhile cannot be saved over; nothing is written
    dora.Guthaben = 3;
    try {
        savePlayer(db, dora);
        ADD_FAILURE() << "saved";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("nicht mehr vorhanden"), std::string::npos) << e.what();
    }
    EXPECT_EQ(names(listPlayers(db)), std::vector<std::string>{"Berta"});

    SlipRecord slip = addSlip(day(2020, 6, 6), "1234567", 10);
    deleteSlip(db, slip.id);
    EXPECT_TRUE(listSlips(db).empty());
    QuotaRecord quota{0, day(2024, 3, 9), 1, {}};
    saveQuota(db, quota);
    deleteQuota(db, quota.id);
    EXPECT_TRUE(listQuotas(db).empty());
}

TEST_F(DatabaseTest, EmptyFieldsReadAsZeroFalseOrEmptyText) {
    {
        RawDb raw(path());
        // Only the two key fields are given, so SQLite stores NULL in the others. The date is
        // written as a whole number, the way the lookup by day expects to find it.
        ASSERT_EQ(raw.exec("INSERT INTO Spiele (Datum, Losnummer) VALUES (" + formatInt(static_cast<long long>(day(2020, 6, 6))) +
                           ", '1234567')"),
                  SQLITE_OK);
    }
    auto r = findSlip(db, day(2020, 6, 6), "1234567");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Einsatz, 0);
    EXPECT_EQ(r->Gewonnen, 0);
    EXPECT_EQ(r->SaMi, 0);
    EXPECT_EQ(r->Spieldauer, 0);
    EXPECT_FALSE(r->Spiel77);
    EXPECT_FALSE(r->Glueck);
    EXPECT_EQ(r->Abgegeben, 0);
    EXPECT_EQ(r->Tipps, "");

    // a slip written without lotteries, SaMi and winnings leaves those fields empty
    SlipRecord plain{0, day(2020, 6, 13), day(2020, 6, 12), "7654321", 12, 0, 1, false, false, false, 0, ""};
    saveSlip(db, plain);
    RawDb raw(path());
    // Zero and false are written as NULL in these five columns. The WHERE is needed because the
    // row inserted above is still in the table.
    for (const char* f : {"Gewonnen", "Spiel77", "Super6", "Glueck", "SaMi"})
        EXPECT_EQ(raw.scalar(std::string("SELECT ") + f + " IS NULL FROM Spiele WHERE Losnummer = '7654321'"), "1")
            << f;
}

TEST(FieldText, TextIsReadAndShownWithTheProgramsFormats) {
    const TableDef& slips = *findTableDef("Spiele");
    struct Case {
        const char* field;
        const char* text;
        bool accepted;
        double value;  // the stored number when accepted; 0 for an empty field
    };
    // Dates are compared as day numbers, so 18:30 is the day plus 18.5 / 24. A rejected text must
    // raise an error that names its field.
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
        const FieldDef& f = *slips.field(c.field);
        if (c.accepted) {
            FieldValue v = fieldFromText(f, c.text);
            double n = 0;
            // The value is a variant: whole numbers and Ja/Nein arrive as integers, amounts as
            // doubles. An empty field holds neither, so n stays 0, and one table of cases can
            // cover the different kinds.
            if (auto i = std::get_if<std::int64_t>(&v)) n = static_cast<double>(*i);
            if (auto d = std::get_if<double>(&v)) n = *d;
            EXPECT_NEAR(n, c.value, 1e-9);
        } else {
            try {
                fieldFromText(f, c.text);
                ADD_FAILURE() << "accepted";
            } catch (const DatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
            }
        }
    }
    EXPECT_EQ(std::get<std::string>(fieldFromText(*slips.field("Tipps"), " 01 ")), " 01 ") << "text stays as typed";

    struct Shown {
        const char* field;
        FieldValue stored;
        const char* text;
    };
    // The fraction 0.5625 of a day is 13.5 hours, shown as 13:30:00. A moment without a fraction
    // shows the date alone, and an empty field shows no text.
    const std::vector<Shown> shown = {
        {"Einsatz", 1234.5, "1234,5"},
        {"Spiel77", std::int64_t{1}, "Ja"},
        {"Datum", day(2020, 6, 6), "06.06.2020"},
        {"Abgegeben", day(2020, 6, 12) + 0.5625, "12.06.2020 13:30:00"},
        {"Abgegeben", day(2020, 6, 12), "12.06.2020"},
        {"Gewonnen", std::monostate{}, ""},
    };
    for (const auto& c : shown) EXPECT_EQ(fieldText(*slips.field(c.field), c.stored), c.text) << c.field;
}

// The grid's shares: German or C form, up to four decimals; whether they are above 0 and within
// the bound is the save's rule (a stored 0 of an earlier version still shows).
TEST(FieldText, SharesAreTypedInGermanOrCFormAndShownInGerman) {
    const FieldDef& shares = *findTableDef("Spieler")->field("Anteile");
    const std::pair<const char*, double> typed[] = {{"1,5", 1.5}, {"2.5", 2.5}, {"3", 3}, {"0,0001", 0.0001}, {"0", 0}};
    // std::get<double> throws for another alternative, so even "3" has to come back as a double.
    // Unlike the stake field above, this one takes a decimal point as well.
    for (const auto& [text, value] : typed) EXPECT_EQ(std::get<double>(fieldFromText(shares, text)), value) << text;
    // Refused are five decimals, an exponent, a word, and a point and comma in one number.
    for (const char* text : {"1,23456", "1e3", "abc", "1.000,5"}) {
        SCOPED_TRACE(text);
        try {
            fieldFromText(shares, text);
            ADD_FAILURE() << "accepted";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("Anteile"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(fieldText(shares, std::int64_t{2}), "2");
    EXPECT_EQ(fieldText(shares, 2.25), "2,25");
    EXPECT_EQ(fieldText(shares, std::int64_t{-1}), "-1");
}

// A file whose players an earlier version stored with whole shares (integers in the column) opens
// and books as before; a decimal share is kept as it is, and whole shares stay integers in the file.
TEST_F(DatabaseTest, WholeSharesOfAnEarlierFileStayAndDecimalSharesJoinThem) {
    db.close();
    {
        RawDb raw(path());
        ASSERT_EQ(raw.exec("INSERT INTO Spieler (Name, Anteile, Einsatz, Gewinn, Guthaben, Email, Aktiv) VALUES "
                           "('Anna', 2, 0, 0, 10, '', 1), ('Bernd', 1, 0, 0, 0, '', 1)"),
                  SQLITE_OK);
        // Guards the premise of the test: if the column turned whole numbers into REAL, the checks
        // on integers below would mean nothing.
        ASSERT_EQ(raw.scalar("SELECT group_concat(typeof(Anteile)) FROM Spieler"), "integer,integer");
    }
    db.open(path());
    auto players = listPlayers(db);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].Anteile, 2);
    EXPECT_EQ(players[1].Anteile, 1);
    auto stake = distributeAmount(db, dir.file(kProtocolFileName), Distribution::Stake, 10, day(2020, 6, 13));
    ASSERT_TRUE(stake.booked()) << stake.error;
    // Three shares carry 10, so Anna's two cost 6.67 after rounding, and 10 - 6.67 leaves her
    // 3.33.
    EXPECT_EQ(listPlayers(db)[0].Guthaben, 3.33);

    // Bernd takes half a share more, typed as in the grid
    PlayerRecord bernd = players[1];
    auto values = storedValues(bernd);
    // Values follow the column order, Name first, so index 1 is Anteile.
    values[1] = fieldFromText(*findTableDef("Spieler")->field("Anteile"), "1,5");
    setStoredValues(bernd, values);
    savePlayer(db, bernd);
    db.close();
    {
        RawDb raw(path());
        // typeof shows how each value is stored: Anna's 2 is still an integer after the booking,
        // and Bernd's 1.5 is a real in the same column.
        EXPECT_EQ(raw.column("SELECT typeof(Anteile) || ':' || Anteile FROM Spieler ORDER BY Name"),
                  (std::vector<std::string>{"integer:2", "real:1.5"}));
    }
    db.open(path());
    EXPECT_EQ(findPlayer(db, "Bernd")->Anteile, 1.5);
    EXPECT_EQ(playerTotals(listPlayers(db)).sharesText(), "3,5");
    // The shares now add up to 2 + 1.5 = 3.5, so a win of 7 pays 2 per share: 4 for Anna and 3 for
    // Bernd.
    auto win = distributeAmount(db, dir.file(kProtocolFileName), Distribution::Win, 7, day(2020, 6, 14));
    ASSERT_TRUE(win.booked()) << win.error;
    ASSERT_EQ(win.bookings.size(), 2u);
    EXPECT_EQ(win.bookings[0].share, 4);
    EXPECT_EQ(win.bookings[1].share, 3);
}

TEST_F(DatabaseTest, NewPlayerTakesPartWithOneShareAndEmptyAccounts) {
    PlayerRecord fresh;
    EXPECT_TRUE(fresh.Aktiv);
    EXPECT_EQ(fresh.Anteile, 1);
    fresh.Name = "Neu";
    savePlayer(db, fresh);
    RawDb raw(path());
    // SQLite prints a REAL zero as "0.0", while NULL would read "<null>". Player amounts are thus
    // stored as numbers, unlike the winnings of a slip, which stay empty at 0.
    for (const char* f : {"Einsatz", "Gewinn", "Guthaben"})
        EXPECT_EQ(raw.scalar(std::string("SELECT ") + f + " FROM Spieler"), "0.0") << f << " is written as 0";

    // a legacy import writes its own shares and amounts; they win, Aktiv stays true
    PlayerRecord imported;
    imported.Name = "Anna";
    imported.Anteile = 3;
    imported.Guthaben = 12.5;
    imported.Gewinn = 2;
    imported.Einsatz = 4;
    savePlayer(db, imported);
    auto r = findPlayer(db, "Anna");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Anteile, 3);
    EXPECT_EQ(r->Guthaben, 12.5);
    EXPECT_EQ(r->Gewinn, 2);
    EXPECT_EQ(r->Einsatz, 4);
    EXPECT_TRUE(r->Aktiv);
}

TEST_F(DatabaseTest, TextThatLooksLikeSqlIsStoredVerbatim) {
    const std::vector<std::string> texts = {
        "Robert'); DROP TABLE Spieler;--",
        "\" OR \"\"=\"",
        "x' OR '1'='1",
        "a;b c ä€",
    };
    // The same text goes into two columns, so the later comparison of Name and Email notices if
    // either was cut or altered.
    for (const auto& t : texts) {
        PlayerRecord p;
        p.Name = t;
        p.Email = t;
        savePlayer(db, p);
    }
    db.close();
    db.open(path());
    std::set<std::string> stored;
    for (const auto& p : listPlayers(db)) {
        EXPECT_EQ(p.Name, p.Email);
        stored.insert(p.Name);
    }
    // Sets are compared because the sort order of such names is not the point here. Equality shows
    // that each text came back unchanged and that the table is still there.
    EXPECT_EQ(stored, std::set<std::string>(texts.begin(), texts.end()));
    for (const auto& t : texts) {
        auto p = findPlayer(db, t);
        ASSERT_TRUE(p) << t;
        EXPECT_EQ(p->Name, t);
    }
}

TEST_F(DatabaseTest, TransactionUndoesAllItsChangesWhenItFails) {
    addSlip(day(2020, 6, 6), "1234567", 10);

    // replacing a slip: delete the old row, save the new one
    auto replace = [&](double einsatz, bool fail) {
        inTransaction(db, [&] {
            auto old = findSlip(db, day(2020, 6, 6), "1234567");
            ASSERT_TRUE(old);
            deleteSlip(db, old->id);
            addSlip(day(2020, 6, 6), "1234567", einsatz);
            if (fail) throw DatabaseError("abgebrochen");
        });
    };
    EXPECT_THROW(replace(20, true), DatabaseError);
    EXPECT_EQ(listSlips(db).size(), 1u);
    // The stake of 10 shows that the old row is back and the new one with 20 is gone.
    EXPECT_EQ(findSlip(db, day(2020, 6, 6), "1234567")->Einsatz, 10);

    replace(30, false);
    Database other;
    other.open(path());
    EXPECT_EQ(listSlips(other).size(), 1u);
    EXPECT_EQ(findSlip(other, day(2020, 6, 6), "1234567")->Einsatz, 30);

    // SQLite refuses a BEGIN inside a running transaction, so the inner call has to be undone on
    // its own. Its exception is caught within the outer body; if it got out, 1111111 would be
    // undone as well.
    inTransaction(db, [&] {
        addSlip(day(2020, 6, 13), "1111111");
        try {
            inTransaction(db, [&] {
                addSlip(day(2020, 6, 20), "2222222");
                throw DatabaseError("innen abgebrochen");
            });
        } catch (const DatabaseError&) {
        }  // inner undone, outer goes on
    });
    // Read through the other handle, so the outer change must really be committed. 1111111 is
    // there and 2222222 is not.
    EXPECT_EQ(lotNumbers(listSlips(other)), (std::vector<std::string>{"1234567", "1111111"}));
}

}  // namespace
}  // namespace quintor
