#pragma once
// The syndicate database: one SQLite file "tessaro.abs" in Home with the tables
//   "Spiele"  the submitted slips,        ordered and looked up by Datum, then Losnummer;
//   "Spieler" the players,                ordered and looked up by Name (ASCII case ignored);
//   "Quote"   the prize quotas per draw,  ordered and looked up by Datum;
//   "Importe" the files taken over once,  looked up by a fingerprint of their content;
//   "Gutschriften" which slip was credited for which draw (each once);
//   "Buchungen" every protocol line of a booking, written with the booking, and whether it has
//               reached "Protokoll.txt" yet.
//
// Amounts are stored as doubles; every amount that is saved is finite, within its bound and a
// whole number of cents. A slip's start date and lot number are unique; player names are trimmed,
// unique without regard to case and writable in Windows-1252. Shares are whole or decimal numbers
// above 0 with at most four decimals; whole shares are stored as whole numbers, as ever.
//
// Plain functions over an open Database: find, save and delete one row as a record, list a whole
// table in its key order. Grids and windows keep their own state (a Qt item model over the list,
// the chosen row's id); nothing here holds a cursor.
//
// Every failure is thrown as DatabaseError whose what() is a German text for the user. Each save
// or delete is one statement, so a failed one changes nothing; inTransaction() groups several.
// Every value reaches SQLite as a bound parameter, never inside the SQL text.
//
// Adding to it: a new lookup is a function next to its table's section below, written with the
// helpers in database.cpp (bound parameters, describeFailure() for the message).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base/dates.h"
#include "syndicate/shares.h"

struct sqlite3;

namespace quintor {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kDatabaseFileName = "tessaro.abs";
inline constexpr const char* kSlipTable = "Spiele";
inline constexpr const char* kPlayerTable = "Spieler";
inline constexpr const char* kQuotaTable = "Quote";
// Files taken over once (the legacy player file), by a fingerprint of their content.
inline constexpr const char* kImportTable = "Importe";

inline constexpr const char* kCreditTable = "Gutschriften";
inline constexpr const char* kBookingLineTable = "Buchungen";
inline constexpr const char* kProtocolStateTable = "Protokollstand";

// The largest amount of money a player, a slip or a booking may hold, in euro (either sign).
inline constexpr double kAmountLimit = 10'000'000.0;
// Quotas and the stake of a whole draw are larger (jackpots up to 45 million euro).
inline constexpr double kQuotaLimit = 100'000'000.0;
// Whole cents of an amount that is finite and within +-limit (rounded to the nearest cent).
std::optional<std::int64_t> centsOf(double euros, double limit = kAmountLimit);
inline double eurosOf(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }
// "10.000.000,00 €"
std::string amountLimitText(double limit = kAmountLimit);

// home (with trailing separator) + "tessaro.abs"
std::string databasePath(const std::string& home);

// ---- the file ----

// A connection to the database file. Several may be open on the same file (the evaluation window
// keeps its own); each sees what the others have saved.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file; creates it with its tables, fields and indexes when missing, and adds
    // whatever of them is missing in a file of this program. A file that is not a database of this
    // program is refused and left untouched. Opening the file that is open already changes nothing.
    void open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    bool isReadOnly() const;  // the file could only be opened for reading
    // How long a write waits for another connection's lock before giving up (default 3000 ms).
    void setBusyTimeout(int milliseconds);

    // The SQLite handle for the functions of this folder; throws when the file is not open.
    sqlite3* handle() const;

private:
    sqlite3* db_ = nullptr;
    std::string path_;
    int busyTimeoutMs_ = 3000;
};

// Runs `body` as one change: everything it saves and deletes is kept when it returns and undone
// when it throws (the exception goes on). Calls nest; an inner failure undoes only its own part
// unless the exception leaves the outer body too.
void inTransaction(Database& db, const std::function<void()>& body);

// ---- "Spiele": the submitted slips ----

struct SlipRecord {
    std::int64_t id = 0;      // the row; 0 until saved
    DayNumber Datum = 0;      // first draw of the slip: a Wednesday or a Saturday
    DayNumber Abgegeben = 0;  // moment the slip was recorded (day number with time of day)
    std::string Losnummer;    // seven digits; the last is the slip's Superzahl
    double Einsatz = 0;
    double Gewonnen = 0;      // stored empty while 0
    int Spieldauer = 0;       // 0 = "Dauerspiel", 1..5 weeks
    bool Spiel77 = false;     // the three lotteries are stored empty while not played
    bool Super6 = false;
    bool Glueck = false;
    int SaMi = 0;             // 2 = both draw days; otherwise only the weekday of Datum; stored empty while 0
    std::string Tipps;        // one tip line per line, CR LF between lines
};

// Saving refuses (German DatabaseError) a slip whose start date and lot number another slip has,
// or whose Einsatz or Gewonnen is not money (see kAmountLimit); amounts are rounded to cents.
// The first slip (in key order) with this start date (time of day ignored) and lot number.
std::optional<SlipRecord> findSlip(Database& db, DayNumber datum, const std::string& losnummer);
// Every slip, ordered by Datum, then Losnummer.
std::vector<SlipRecord> listSlips(Database& db);
// Inserts the slip when its id is 0 (and sets the id), otherwise replaces the row with that id.
void saveSlip(Database& db, SlipRecord& slip);
void deleteSlip(Database& db, std::int64_t id);

// ---- "Spieler": the players ----

struct PlayerRecord {
    std::int64_t id = 0;  // the row; 0 until saved
    std::string Name;
    // A new player takes part with one share and empty accounts. Whole or decimal (see shares.h).
    double Anteile = 1;
    double Einsatz = 0;
    double Gewinn = 0;
    double Guthaben = 0;
    std::string Email;
    bool Aktiv = true;
};

// Saving trims the name and refuses (German DatabaseError) an empty name, a name with control
// characters or characters that Windows-1252 cannot write, a name another player has (letter case
// ignored), shares of 0 or below, and amounts that are not money; amounts are rounded to cents.
// A name or shares that are stored already and not changed are not judged again.
std::string playerNameProblem(const std::string& name);  // German reason; empty when the name is fine
// Names compared without regard to letter case (ASCII and the Latin letters of Windows-1252).
bool sameName(const std::string& a, const std::string& b);

// The first player (in key order) of this name, without regard to ASCII letter case.
std::optional<PlayerRecord> findPlayer(Database& db, const std::string& name);
// Every player, ordered by name without regard to ASCII letter case.
std::vector<PlayerRecord> listPlayers(Database& db);
void savePlayer(Database& db, PlayerRecord& player);
// A name for a new player that no player has yet ("Neuer Mitspieler", "Neuer Mitspieler 2", ...).
std::string unusedPlayerName(Database& db);
void deletePlayer(Database& db, std::int64_t id);

// ---- "Quote": the prize quotas of a draw ----

// Klasse[0] is class 1 ("6 + Superzahl") .. Klasse[7] class 8 ("3"); 0 for a class without winner.
struct QuotaRecord {
    std::int64_t id = 0;  // the row; 0 until saved
    DayNumber Datum = 0;
    double Einsatz = 0;
    std::array<double, 8> Klasse{};
};

// The quotas stored for the draw on `date` (time of day ignored), if any.
std::optional<QuotaRecord> findQuota(Database& db, DayNumber date);
// Every quota row, ordered by draw date.
std::vector<QuotaRecord> listQuotas(Database& db);
// Refuses (German DatabaseError) a stake or quota that is negative, not finite or above kQuotaLimit.
void saveQuota(Database& db, QuotaRecord& quota);
void deleteQuota(Database& db, std::int64_t id);

// ---- "Importe": files taken over once, known by a fingerprint of their content ----
bool wasImported(Database& db, const std::string& fingerprint);
void recordImport(Database& db, const std::string& fingerprint, const std::string& file, DayNumber moment);

// ---- "Gutschriften": the draws each slip was credited for ----
// A slip is known by its start date and lot number, so a slip recorded anew is still the same slip.
bool wasCredited(Database& db, DayNumber slipStart, const std::string& losnummer, DayNumber drawDate);
// Throws when the slip was credited for that draw already.
void recordCredit(Database& db, DayNumber slipStart, const std::string& losnummer, DayNumber drawDate, double amount);

// ---- "Buchungen": the protocol lines of the bookings ----
struct BookingLine {
    std::int64_t id = 0;  // rising in the order of the bookings
    std::string text;     // UTF-8, without line end
};
// Stores lines as not yet written to the protocol file; part of the booking's transaction.
void addBookingLines(Database& db, const std::vector<std::string>& lines);
// The lines not yet written to the protocol file, oldest first.
std::vector<BookingLine> unwrittenBookingLines(Database& db);
void markBookingLinesWritten(Database& db, std::int64_t upToId);
// Every booking line, oldest first (written or not).
std::vector<BookingLine> allBookingLines(Database& db);
// The size of "Protokoll.txt" after the last append that was recorded; nullopt before the first.
std::optional<std::int64_t> recordedProtocolSize(Database& db);
void recordProtocolSize(Database& db, std::int64_t bytes);

// ---- the schema and field texts (for grids that edit a field as text) ----

enum class FieldType {
    Text,      // short text
    Memo,      // long text, lines separated by CR LF
    Float,     // double
    Integer,   // 32-bit whole number
    Shares,    // a player's shares: whole or up to 4 decimals, "1,5" or "1.5" typed (see shares.h)
    Flag,      // true / false
    Date,      // whole day number
    DateTime,  // day number with time of day as fraction
};

struct FieldDef {
    std::string name;
    FieldType type;
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;      // in stored order, the order of the records above
    std::vector<std::string> keys;     // the key fields, in order
    std::string indexName;             // the key index's name inside the file
    bool keysIgnoreCase = false;       // keys ordered and matched without regard to ASCII case
    std::string uniqueIndexName = {};  // a unique index over the keys ("" when keys may repeat)
    const FieldDef* field(const std::string& name) const;  // case-insensitive; nullptr when unknown
};

// The tables with their fields and key indexes.
const std::vector<TableDef>& databaseSchema();
const TableDef* findTableDef(const std::string& name);  // case-insensitive; nullptr when unknown

// A field value as stored; monostate is an empty field.
using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// A text typed into a field, as the field stores it, read with the program's formats: numbers
// with a decimal comma and no thousands dots, "Ja"/"Nein" for flags, "dd.mm.yyyy" with an
// optional " hh:mm[:ss]" for dates; blank text empties a non-text field. Throws a German message
// naming the field when the text does not fit.
FieldValue fieldFromText(const FieldDef& field, const std::string& text);
// A stored value as text: "Ja"/"Nein", "dd.mm.yyyy" (with " hh:mm:ss" when there is a time of
// day), numbers with a decimal comma; empty for an empty field.
std::string fieldText(const FieldDef& field, const FieldValue& value);

// A record's fields as stored, in the table's field order, and a record from such values (the id
// is kept): a grid edits one field of a record through them.
std::vector<FieldValue> storedValues(const SlipRecord& slip);
std::vector<FieldValue> storedValues(const PlayerRecord& player);
void setStoredValues(SlipRecord& slip, const std::vector<FieldValue>& values);
void setStoredValues(PlayerRecord& player, const std::vector<FieldValue>& values);

}  // namespace quintor
