#pragma once
// The syndicate database: one SQLite file "tessaro.abs" in Home with the tables "Spiele" (submitted
// slips), "Spieler" (players) and "Quote" (prize quotas per draw), and a small cursor layer on top
// of it: each Table walks its rows in the order of one index, has a current row and an end flag,
// and reads and writes fields by name.
//
// Every failure is thrown as DatabaseError whose what() is a German text for the user. A failed
// post or delete leaves the file as it was and the table in the state it had before the call.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base/dates.h"

namespace quintor {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kDatabaseFileName = "tessaro.abs";
inline constexpr const char* kSlipTable = "Spiele";
inline constexpr const char* kPlayerTable = "Spieler";
inline constexpr const char* kQuotaTable = "Quote";
// Files imported once (the legacy player file), by a fingerprint of their content.
inline constexpr const char* kImportTable = "Importe";

// home (with trailing separator) + "tessaro.abs"
std::string databasePath(const std::string& home);

enum class FieldType {
    Text,      // short text
    Memo,      // long text, lines separated by CR LF
    Float,     // double
    Integer,   // 32-bit whole number
    Flag,      // true / false
    Date,      // whole day number
    DateTime,  // day number with time of day as fraction
};

struct FieldDef {
    std::string name;
    FieldType type;
};

struct IndexField {
    std::string name;
    bool ignoreCase = false;  // ordered and matched without regard to letter case (ASCII)
};

struct IndexDef {
    std::string name;         // the name the program uses ("Datum", "Name")
    std::string storageName;  // the name inside the SQLite file (unique per file)
    std::vector<IndexField> fields;
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    const FieldDef* field(const std::string& name) const;  // case-insensitive; nullptr when unknown
    int fieldIndex(const std::string& name) const;         // -1 when unknown
    const IndexDef* index(const std::string& name) const;  // case-insensitive; nullptr when unknown
};

// The three tables with their fields and indexes.
const std::vector<TableDef>& databaseSchema();
const TableDef* findTableDef(const std::string& name);  // case-insensitive; nullptr when unknown

// One field value as stored; monostate is an empty field.
using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string>;

namespace detail {
struct Connection;
}

// A handle on the database file. When the handle is closed or reopened on another file, the
// tables opened on it report themselves closed.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file; creates it with its three tables, fields and indexes when missing, and adds
    // whatever of them is missing in a file of this program. A file that is not a database of this
    // program is refused and left untouched. Opening the file that is open already changes nothing.
    void open(const std::string& path);
    void close();
    bool isOpen() const;
    const std::string& path() const;
    bool isReadOnly() const;  // the file could only be opened for reading
    // How long a write waits for another connection's lock before giving up (default 3000 ms).
    void setBusyTimeout(int milliseconds);

    // Groups posts and deletes of all tables of this handle: they are kept only when commit()
    // runs; otherwise the destructor undoes them. Transactions nest.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();
        void rollback();

    private:
        std::shared_ptr<detail::Connection> conn_;
        std::string savepoint_;
        bool outermost_ = false;
        bool done_ = false;
    };

    std::shared_ptr<detail::Connection> connection() const { return conn_; }

private:
    std::shared_ptr<detail::Connection> conn_;
    int busyTimeoutMs_ = 3000;
};

enum class TableState { Browse, Edit, Insert };

// A cursor on one table in the order of one of its indexes.
//
// Cursor rules: opening makes the first row current; first() clears the end flag unless the table
// is empty; next() past the last row sets the end flag and leaves the last row current; a
// successful findKey() moves to the found row; append() makes the new row current; the end flag is
// true on an empty table. Moving the cursor while a row is being edited or appended posts it first.
//
// Reading a field that is empty gives 0, false or empty text. Writing a text into a number field
// converts it with the program's number format (decimal comma, no thousands dots); a text that is
// not a number is refused with a German message and the field keeps its value. Flags read as
// text give "Ja" / "Nein"; dates "dd.mm.yyyy", with " hh:mm:ss" for a time of day. Players are
// ordered by name without regard to (ASCII) letter case.
class Table {
public:
    // Throws DatabaseError for an unknown table or index name.
    Table(Database& db, std::string tableName, std::string indexName);
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    Table(Table&&) = default;
    Table& operator=(Table&&) = default;

    const TableDef& definition() const { return *def_; }
    const IndexDef& activeIndex() const { return *index_; }
    const std::string& name() const { return def_->name; }

    void open();  // opening an open table changes nothing
    void close(); // discards a pending append or edit
    bool isOpen() const;

    void first();
    void next();
    void prior();
    void last();
    void moveTo(int position);  // 0-based position in index order, clamped to the rows
    bool eof();
    int rowCount();
    int position();  // of the current row; -1 while appending or when the table is empty

    // Values for the first key fields of the active index (a date and a text for "Spiele", a date
    // for "Quote"); moves to the first row whose key fields equal them. Returns whether one was
    // found; the cursor stays where it was otherwise.
    bool findKey(const std::vector<FieldValue>& key);

    TableState state() const { return state_; }
    void append();
    void edit();
    void post();
    void cancel();
    void remove();  // deletes the current row; the following row becomes current
    void refresh(); // re-reads the rows, keeping the current one

    // Runs after the table's own insert rule whenever a row is appended (e.g. to focus an editor).
    void setAfterInsert(std::function<void(Table&)> handler) { afterInsert_ = std::move(handler); }

    bool isEmpty(const std::string& field);
    std::string asText(const std::string& field);
    double asFloat(const std::string& field);
    int asInteger(const std::string& field);
    bool asFlag(const std::string& field);
    DayNumber asDate(const std::string& field);
    FieldValue value(const std::string& field);

    // Writing needs the Edit or Insert state.
    void setText(const std::string& field, const std::string& text);
    void setFloat(const std::string& field, double v);
    void setInteger(const std::string& field, std::int64_t v);
    void setFlag(const std::string& field, bool v);
    void setDate(const std::string& field, DayNumber d);
    void clear(const std::string& field);

    // The stored values of the row at `position` in index order, without moving the cursor
    // (for grids). Empty when the position is out of range.
    std::vector<FieldValue> rowAt(int position);

private:
    struct Tag {
        std::int64_t dataVersion = -1;
        std::uint64_t localChanges = 0;
        bool operator==(const Tag&) const = default;
    };

    detail::Connection& conn() const;
    void requireOpen() const;
    void requireWritable(const std::string& field) const;
    int fieldIndexOrThrow(const std::string& field) const;
    void syncIfChanged();
    void rebuild(std::optional<std::int64_t> keepRowid);
    void loadCurrent();
    std::vector<FieldValue> loadRow(std::int64_t rowid);
    void leaveEditing();
    void storeField(int index, FieldValue v);
    std::string orderClause() const;
    Tag currentTag() const;

    Database* db_;
    const TableDef* def_;
    const IndexDef* index_;
    std::shared_ptr<detail::Connection> conn_;
    std::vector<std::int64_t> order_;
    int pos_ = -1;
    bool eof_ = true;
    TableState state_ = TableState::Browse;
    std::vector<FieldValue> buffer_;
    std::vector<bool> modified_;
    int posBeforeInsert_ = -1;
    Tag tag_;
    std::function<void(Table&)> afterInsert_;
};

// Table handles as the program uses them.
Table slipTable(Database& db);    // "Spiele" by "Datum"
Table playerTable(Database& db);  // "Spieler" by "Name"
Table quotaTable(Database& db);   // "Quote" by "Datum"
Table importTable(Database& db);  // "Importe" by "Kennung"

// A row of "Spiele": one submitted slip.
struct SlipRecord {
    DayNumber Datum = 0;      // first draw of the slip: a Wednesday or a Saturday
    DayNumber Abgegeben = 0;  // moment the slip was recorded
    std::string Losnummer;    // seven digits; the last is the slip's Superzahl
    double Einsatz = 0;
    double Gewonnen = 0;
    int Spieldauer = 0;  // 0 = "Dauerspiel", 1..5 weeks
    bool Spiel77 = false;
    bool Super6 = false;
    bool Glueck = false;
    int SaMi = 0;        // 2 = both draw days; otherwise only the weekday of Datum
    std::string Tipps;   // one tip line per line, CR LF between lines
};

// A row of "Spieler": one player of the syndicate.
struct PlayerRecord {
    std::string Name;
    int Anteile = 0;
    double Einsatz = 0;
    double Gewinn = 0;
    double Guthaben = 0;
    std::string Email;
    bool Aktiv = false;
};

// A row of "Quote": the quotas of one draw. Klasse[0] is class 1 ("6 + Superzahl") .. Klasse[7]
// class 8 ("3"); 0 for a class without winner.
struct QuotaRecord {
    DayNumber Datum = 0;
    double Einsatz = 0;
    std::array<double, 8> Klasse{};
};

// Read the current row (empty fields as 0, false, empty text).
SlipRecord readSlip(Table& t);
PlayerRecord readPlayer(Table& t);
QuotaRecord readQuota(Table& t);

// Write every field into the row being appended or edited. A slip's unset lottery flags, a SaMi
// of 0 and winnings of 0 are written as empty fields (they read back the same).
void writeSlip(Table& t, const SlipRecord& r);
void writePlayer(Table& t, const PlayerRecord& r);
void writeQuota(Table& t, const QuotaRecord& r);

// The quotas stored for the draw on `date` (time of day ignored), if any.
std::optional<QuotaRecord> findQuota(Database& db, DayNumber date);

}  // namespace quintor
