#include "syndicate/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "base/numbers.h"
#include "base/textfile.h"
#include "syndicate/shares.h"
#include "tips/tip_line.h"

namespace quintor {

namespace {

// "LQSG": marks a SQLite file as a database of this program.
constexpr int kApplicationId = 0x4C515347;

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string quoteIdent(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string notOurDatabase(const std::string& path) {
    return "Die Datei \"" + path +
           "\" ist keine Datenbank dieses Programms (etwa aus einer älteren Programmversion oder beschädigt). "
           "Sie wurde nicht verändert.";
}

// German text for an SQLite result code. `write`: the failed call tried to change the file.
std::string describeFailure(int rc, const std::string& path, bool write) {
    const std::string unchanged = write ? " Die Änderung wurde nicht gespeichert." : "";
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "Die Datenbank \"" + path +
                   "\" ist gerade durch einen anderen Zugriff gesperrt. Bitte versuchen Sie es gleich noch einmal." +
                   unchanged;
        case SQLITE_READONLY:
            return "Die Datenbank \"" + path + "\" ist schreibgeschützt (Datei oder Ordner ohne Schreibrecht)." +
                   unchanged;
        case SQLITE_FULL:
            return "Der Datenträger der Datenbank \"" + path + "\" ist voll." + unchanged;
        case SQLITE_NOTADB:
            return notOurDatabase(path);
        case SQLITE_CORRUPT:
            return "Die Datenbank \"" + path + "\" ist beschädigt." + unchanged;
        case SQLITE_CANTOPEN:
            return "Die Datenbank \"" + path +
                   "\" kann nicht geöffnet werden. Bitte prüfen Sie, ob der Ordner vorhanden ist und Sie die "
                   "Zugriffsrechte haben." +
                   unchanged;
        case SQLITE_IOERR:
            return "Lese- oder Schreibfehler bei der Datenbank \"" + path + "\"." + unchanged;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "Keine Zugriffsrechte für die Datenbank \"" + path + "\"." + unchanged;
        case SQLITE_CONSTRAINT:
            return "Ein gleicher Eintrag ist in der Datenbank \"" + path + "\" schon vorhanden." + unchanged;
        case SQLITE_NOMEM:
            return "Nicht genug Arbeitsspeicher für die Datenbank." + unchanged;
        default:
            return "Datenbankfehler bei \"" + path + "\" (" + sqlite3_errstr(rc) + ")." + unchanged;
    }
}

// One prepared statement with bound parameters; finalized when it goes.
class Statement {
public:
    Statement(const Database& db, const std::string& sql, bool write)
        : db_(db.handle()), path_(db.path()), write_(write) {
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s_, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int i, const FieldValue& v) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(v))
            rc = sqlite3_bind_null(s_, i);
        else if (auto n = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(s_, i, *n);
        else if (auto d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(s_, i, *d);
        else {
            const auto& s = std::get<std::string>(v);
            rc = sqlite3_bind_text64(s_, i, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        if (rc != SQLITE_OK) fail(rc);
        return *this;
    }
    // True while a row is available.
    bool step() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(rc);
    }
    FieldValue column(int i) {
        switch (sqlite3_column_type(s_, i)) {
            case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(s_, i));
            case SQLITE_FLOAT: return sqlite3_column_double(s_, i);
            case SQLITE_NULL: return std::monostate{};
            default: {
                auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
                return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s_, i)));
            }
        }
    }
    std::int64_t integer(int i) { return sqlite3_column_int64(s_, i); }

private:
    [[noreturn]] void fail(int rc) { throw DatabaseError(describeFailure(rc, path_, write_)); }

    sqlite3* db_;
    const std::string& path_;
    bool write_;
    sqlite3_stmt* s_ = nullptr;
};

void exec(const Database& db, const std::string& sql, bool write) {
    int rc = sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw DatabaseError(describeFailure(rc, db.path(), write));
}

void execQuietly(const Database& db, const std::string& sql) {
    sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, nullptr);
}

// ---- schema ----

const char* sqlType(FieldType t) {
    switch (t) {
        case FieldType::Text:
        case FieldType::Memo: return "TEXT";
        // Shares were whole numbers in earlier files; SQLite keeps a decimal value in such a
        // column as it is, so old and new files share one column type.
        case FieldType::Integer:
        case FieldType::Shares:
        case FieldType::Flag: return "INTEGER";
        default: return "REAL";
    }
}

std::string keyColumn(const TableDef& t, const std::string& key) {
    return quoteIdent(key) + (t.keysIgnoreCase ? " COLLATE NOCASE" : "");
}

std::string createTableSql(const TableDef& t) {
    std::string sql = "CREATE TABLE " + quoteIdent(t.name) + " (";
    for (std::size_t i = 0; i < t.fields.size(); ++i)
        sql += (i ? ", " : "") + quoteIdent(t.fields[i].name) + " " + sqlType(t.fields[i].type);
    return sql + ")";
}

std::string createIndexSql(const TableDef& t, bool unique = false) {
    std::string sql = std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                      quoteIdent(unique ? t.uniqueIndexName : t.indexName) + " ON " + quoteIdent(t.name) + " (";
    for (std::size_t i = 0; i < t.keys.size(); ++i) sql += (i ? ", " : "") + keyColumn(t, t.keys[i]);
    return sql + ")";
}

std::int64_t queryInteger(const Database& db, const std::string& sql) {
    Statement s(db, sql, false);
    return s.step() ? s.integer(0) : 0;
}

bool schemaObjectExists(const Database& db, const char* type, const std::string& name) {
    Statement s(db, "SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2 COLLATE NOCASE", false);
    s.bind(1, std::string(type)).bind(2, name);
    return s.step();
}

bool hasRepeatedKeys(const Database& db, const TableDef& t) {
    if (!schemaObjectExists(db, "table", t.name)) return false;
    std::string keys;
    for (const auto& k : t.keys) keys += (keys.empty() ? "" : ", ") + keyColumn(t, k);
    Statement s(db, "SELECT 1 FROM " + quoteIdent(t.name) + " GROUP BY " + keys + " HAVING count(*) > 1 LIMIT 1", false);
    return s.step();
}

// What a database of this program (or a fresh, empty one) lacks of its tables, fields and indexes.
std::vector<std::string> schemaPlan(Database& db) {
    const std::int64_t appId = queryInteger(db, "PRAGMA application_id");
    const std::int64_t objects = queryInteger(db, "SELECT count(*) FROM sqlite_master");
    if (appId != kApplicationId && !(appId == 0 && objects == 0)) throw DatabaseError(notOurDatabase(db.path()));

    std::vector<std::string> plan;
    if (appId != kApplicationId) plan.push_back("PRAGMA application_id = " + std::to_string(kApplicationId));
    for (const auto& t : databaseSchema()) {
        if (!schemaObjectExists(db, "table", t.name)) {
            plan.push_back(createTableSql(t));
        } else {
            std::vector<std::string> present;
            Statement s(db, "SELECT name FROM pragma_table_info(?1)", false);
            s.bind(1, t.name);
            while (s.step()) present.push_back(std::get<std::string>(s.column(0)));
            for (const auto& f : t.fields)
                if (std::none_of(present.begin(), present.end(),
                                 [&](const std::string& p) { return equalsIgnoreCase(p, f.name); }))
                    plan.push_back("ALTER TABLE " + quoteIdent(t.name) + " ADD COLUMN " + quoteIdent(f.name) + " " +
                                   sqlType(f.type));
        }
        if (!t.indexName.empty() && !schemaObjectExists(db, "index", t.indexName)) plan.push_back(createIndexSql(t));
        // A file of an earlier version may hold the same key twice; its rows stay, and the saves
        // keep refusing new doubles without the index.
        if (!t.uniqueIndexName.empty() && !schemaObjectExists(db, "index", t.uniqueIndexName) &&
            !hasRepeatedKeys(db, t))
            plan.push_back(createIndexSql(t, true));
    }
    return plan;
}

// Brings a database of this program (or a fresh, empty one) to the full set of tables, fields and
// indexes. Writes only when something is missing. The plan is made again under the write lock:
// another process may have set up the same new file meanwhile.
void ensureSchema(Database& db) {
    if (schemaPlan(db).empty()) return;
    if (db.isReadOnly())
        throw DatabaseError("Die Datenbank \"" + db.path() +
                            "\" ist schreibgeschützt und kann nicht eingerichtet werden. Bitte prüfen Sie die "
                            "Zugriffsrechte der Datei und ihres Ordners.");
    inTransaction(db, [&] {
        for (const auto& sql : schemaPlan(db)) exec(db, sql, true);
    });
}

// A file that exists but does not start like an SQLite database; checked before SQLite sees it.
bool looksForeign(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "Die Datenbank \"" + path + "\" kann nicht gelesen werden. Bitte prüfen Sie die Zugriffsrechte.";
        return true;
    }
    char header[16] = {};
    in.read(header, sizeof header);
    const auto got = in.gcount();
    if (got == 0) return false;  // an empty file becomes a new database
    if (got < 16 || std::memcmp(header, "SQLite format 3", 16) != 0) {
        *error = notOurDatabase(path);
        return true;
    }
    return false;
}

// ---- field values ----

std::string twoDigits(long long v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); }

std::string formatDateTime(double d) {
    double day = std::floor(d);
    long long ms = std::llround((d - day) * 86400000.0);
    if (ms >= 86400000LL) {
        day += 1;
        ms = 0;
    }
    std::string text = formatDate(day);
    long long s = ms / 1000;
    if (s == 0) return text;
    return text + " " + twoDigits(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

// "dd.mm.yyyy" optionally followed by "hh:mm" or "hh:mm:ss".
std::optional<double> parseDateTime(const std::string& text) {
    std::string t = trimBlanks(text);
    auto blank = t.find(' ');
    if (blank == std::string::npos) return parseDate(t);
    auto date = parseDate(t.substr(0, blank));
    if (!date) return std::nullopt;
    std::string time = trimBlanks(t.substr(blank)) + ":";
    int parts[3] = {0, 0, 0};
    int count = 0;
    for (std::size_t i = 0, j; (j = time.find(':', i)) != std::string::npos; i = j + 1) {
        std::string p = time.substr(i, j - i);
        if (count == 3 || p.empty() || p.size() > 2 ||
            !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        parts[count++] = std::stoi(p);
    }
    if (count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return *date + (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
}

std::optional<bool> parseFlagWord(const std::string& text) {
    const std::string t = trimBlanks(text);
    for (const char* yes : {"Ja", "True", "Wahr", "1"})
        if (equalsIgnoreCase(t, yes)) return true;
    for (const char* no : {"Nein", "False", "Falsch", "0"})
        if (equalsIgnoreCase(t, no)) return false;
    return std::nullopt;
}

[[noreturn]] void unreadable(const FieldDef& f, const std::string& s, const char* what) {
    throw DatabaseError("Der Inhalt \"" + s + "\" des Feldes \"" + f.name + "\" ist " + what + ".");
}

// Stored values as the records hold them; an empty field reads as 0, false or empty text. Text in
// a number field (a file edited elsewhere) is read with the program's formats.
double numberOf(const FieldDef& f, const FieldValue& v) {
    if (auto n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto s = std::get_if<std::string>(&v)) {
        if (trimBlanks(*s).empty()) return 0;
        FieldValue parsed;
        try {
            parsed = fieldFromText(f, *s);
        } catch (const DatabaseError&) {
            unreadable(f, *s, f.type == FieldType::Flag ? "weder Ja noch Nein" : "keine Zahl");
        }
        return numberOf(f, parsed);
    }
    return 0;
}


FieldValue emptyWhenZero(double v) { return v != 0 ? FieldValue(v) : FieldValue(std::monostate{}); }
FieldValue emptyWhenFalse(bool b) { return b ? FieldValue(std::int64_t{1}) : FieldValue(std::monostate{}); }
FieldValue whole(double day) { return std::floor(day); }

// ---- rows ----

using Row = std::vector<FieldValue>;  // in the table's field order

struct StoredRow {
    std::int64_t id;
    Row values;
};

const TableDef& tableDef(const char* name) { return *findTableDef(name); }

std::vector<StoredRow> selectRows(Database& db, const TableDef& t, const std::string& where,
                                  const std::vector<FieldValue>& params, bool firstOnly) {
    std::string sql = "SELECT rowid";
    for (const auto& f : t.fields) sql += ", " + quoteIdent(f.name);
    sql += " FROM " + quoteIdent(t.name) + where + " ORDER BY ";
    for (const auto& k : t.keys) sql += keyColumn(t, k) + ", ";
    sql += "rowid";
    if (firstOnly) sql += " LIMIT 1";
    Statement s(db, sql, false);
    for (std::size_t i = 0; i < params.size(); ++i) s.bind(static_cast<int>(i + 1), params[i]);
    std::vector<StoredRow> rows;
    while (s.step()) {
        StoredRow r{s.integer(0), Row(t.fields.size())};
        for (std::size_t i = 0; i < r.values.size(); ++i) r.values[i] = s.column(static_cast<int>(i + 1));
        rows.push_back(std::move(r));
    }
    return rows;
}

// The first row whose key fields equal `key` (ASCII case ignored where the keys ignore it).
std::optional<StoredRow> findRow(Database& db, const TableDef& t, const std::vector<FieldValue>& key) {
    std::string where = " WHERE ";
    for (std::size_t i = 0; i < key.size(); ++i)
        where += (i ? " AND " : "") + quoteIdent(t.keys[i]) + " IS ?" + std::to_string(i + 1) +
                 (t.keysIgnoreCase ? " COLLATE NOCASE" : "");
    auto rows = selectRows(db, t, where, key, true);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

void saveRow(Database& db, const TableDef& t, std::int64_t& id, const Row& values) {
    std::string sql;
    if (id == 0) {
        sql = "INSERT INTO " + quoteIdent(t.name) + " (";
        for (std::size_t i = 0; i < t.fields.size(); ++i) sql += (i ? ", " : "") + quoteIdent(t.fields[i].name);
        sql += ") VALUES (";
        for (std::size_t i = 0; i < t.fields.size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 1);
        sql += ")";
    } else {
        sql = "UPDATE " + quoteIdent(t.name) + " SET ";
        for (std::size_t i = 0; i < t.fields.size(); ++i)
            sql += (i ? ", " : "") + quoteIdent(t.fields[i].name) + " = ?" + std::to_string(i + 1);
        sql += " WHERE rowid = ?" + std::to_string(t.fields.size() + 1);
    }
    Statement s(db, sql, true);
    for (std::size_t i = 0; i < values.size(); ++i) s.bind(static_cast<int>(i + 1), values[i]);
    if (id != 0) s.bind(static_cast<int>(values.size() + 1), id);
    s.step();
    if (id == 0) {
        id = sqlite3_last_insert_rowid(db.handle());
    } else if (sqlite3_changes(db.handle()) == 0) {
        throw DatabaseError("Der Eintrag in der Tabelle \"" + t.name +
                            "\" ist nicht mehr vorhanden (inzwischen gelöscht). Die Änderung wurde nicht gespeichert.");
    }
}

void deleteRow(Database& db, const TableDef& t, std::int64_t id) {
    Statement s(db, "DELETE FROM " + quoteIdent(t.name) + " WHERE rowid = ?1", true);
    s.bind(1, id).step();
}

// ---- records ----

// Reads the fields of a stored row one after the other, in the order of its table.
class FieldReader {
public:
    FieldReader(const char* table, const StoredRow& row) : fields_(tableDef(table).fields), values_(row.values) {}
    double number() {
        const std::size_t i = next_++;
        return numberOf(fields_.at(i), values_.at(i));
    }
    int integer() { return static_cast<int>(number()); }
    bool flag() { return number() != 0; }
    std::string text() {
        const std::size_t i = next_++;
        return fieldText(fields_.at(i), values_.at(i));
    }

private:
    const std::vector<FieldDef>& fields_;
    const Row& values_;
    std::size_t next_ = 0;
};

Row slipRow(const SlipRecord& r) {
    return {whole(r.Datum),          r.Abgegeben,           r.Losnummer,
            r.Einsatz,               emptyWhenZero(r.Gewonnen), std::int64_t{r.Spieldauer},
            emptyWhenFalse(r.Spiel77), emptyWhenFalse(r.Super6), emptyWhenFalse(r.Glueck),
            r.SaMi != 0 ? FieldValue(std::int64_t{r.SaMi}) : FieldValue(std::monostate{}), r.Tipps};
}

SlipRecord slipOf(const StoredRow& row) {
    FieldReader in(kSlipTable, row);
    // The initialisers run in the order written, which is the order of the fields.
    return {.id = row.id, .Datum = in.number(), .Abgegeben = in.number(), .Losnummer = in.text(),
            .Einsatz = in.number(), .Gewonnen = in.number(), .Spieldauer = in.integer(), .Spiel77 = in.flag(),
            .Super6 = in.flag(), .Glueck = in.flag(), .SaMi = in.integer(), .Tipps = in.text()};
}

// Whole shares are stored as whole numbers, as earlier versions stored them.
FieldValue sharesValue(double shares) {
    if (auto whole = wholeShares(shares)) return *whole;
    return shares;
}

Row playerRow(const PlayerRecord& r) {
    return {r.Name,    sharesValue(r.Anteile), r.Einsatz, r.Gewinn, r.Guthaben,
            r.Email,   std::int64_t{r.Aktiv}};
}

PlayerRecord playerOf(const StoredRow& row) {
    FieldReader in(kPlayerTable, row);
    return {.id = row.id, .Name = in.text(), .Anteile = in.number(), .Einsatz = in.number(), .Gewinn = in.number(),
            .Guthaben = in.number(), .Email = in.text(), .Aktiv = in.flag()};
}

Row quotaRow(const QuotaRecord& r) {
    Row row{whole(r.Datum), r.Einsatz};
    for (double k : r.Klasse) row.push_back(k);
    return row;
}

QuotaRecord quotaOf(const StoredRow& row) {
    FieldReader in(kQuotaTable, row);
    QuotaRecord r{.id = row.id, .Datum = in.number(), .Einsatz = in.number()};
    for (double& quota : r.Klasse) quota = in.number();
    return r;
}

template <class Record, class Convert>
std::vector<Record> listOf(Database& db, const char* table, Convert convert) {
    std::vector<Record> out;
    for (const auto& row : selectRows(db, tableDef(table), "", {}, false)) out.push_back(convert(row));
    return out;
}

template <class Record, class Convert>
std::optional<Record> findOf(Database& db, const char* table, const std::vector<FieldValue>& key, Convert convert) {
    auto row = findRow(db, tableDef(table), key);
    if (!row) return std::nullopt;
    return convert(*row);
}

}  // namespace

// ---- schema ----

const FieldDef* TableDef::field(const std::string& n) const {
    for (const auto& f : fields)
        if (equalsIgnoreCase(f.name, n)) return &f;
    return nullptr;
}

const std::vector<TableDef>& databaseSchema() {
    using T = FieldType;
    static const std::vector<TableDef> schema = {
        {kSlipTable,
         {{"Datum", T::Date},
          {"Abgegeben", T::DateTime},
          {"Losnummer", T::Text},
          {"Einsatz", T::Float},
          {"Gewonnen", T::Float},
          {"Spieldauer", T::Integer},
          {"Spiel77", T::Flag},
          {"Super6", T::Flag},
          {"Glueck", T::Flag},
          {"SaMi", T::Integer},
          {"Tipps", T::Memo}},
         {"Datum", "Losnummer"},
         "Spiele_Datum",
         false,
         "Spiele_Schein"},
        {kPlayerTable,
         {{"Name", T::Text},
          {"Anteile", T::Shares},
          {"Einsatz", T::Float},
          {"Gewinn", T::Float},
          {"Guthaben", T::Float},
          {"Email", T::Text},
          {"Aktiv", T::Flag}},
         {"Name"},
         "Spieler_Name",
         true},
        {kQuotaTable,
         {{"Datum", T::Date},
          {"Einsatz", T::Float},
          {"Klasse1", T::Float},
          {"Klasse2", T::Float},
          {"Klasse3", T::Float},
          {"Klasse4", T::Float},
          {"Klasse5", T::Float},
          {"Klasse6", T::Float},
          {"Klasse7", T::Float},
          {"Klasse8", T::Float}},
         {"Datum"},
         "Quote_Datum"},
        {kImportTable, {{"Kennung", T::Text}, {"Datei", T::Text}, {"Importiert", T::DateTime}}, {"Kennung"}, "Importe_Kennung"},
        {kCreditTable,
         {{"Datum", T::Date}, {"Losnummer", T::Text}, {"Ziehung", T::Date}, {"Betrag", T::Float}},
         {"Datum", "Losnummer", "Ziehung"},
         "Gutschriften_Schein",
         false,
         "Gutschriften_Einmal"},
        {kBookingLineTable, {{"Zeile", T::Memo}, {"Geschrieben", T::Flag}}, {"Geschrieben"}, "Buchungen_Offen"},
        {kProtocolStateTable, {{"Bytes", T::Integer}}, {}, ""},
    };
    return schema;
}

const TableDef* findTableDef(const std::string& name) {
    for (const auto& t : databaseSchema())
        if (equalsIgnoreCase(t.name, name)) return &t;
    return nullptr;
}

std::string databasePath(const std::string& home) { return home + kDatabaseFileName; }

std::optional<std::int64_t> centsOf(double euros, double limit) {
    if (!std::isfinite(euros) || std::fabs(euros) > limit) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(euros * 100.0));
}

std::string amountLimitText(double limit) { return formatCurrency(limit); }

FieldValue fieldFromText(const FieldDef& f, const std::string& text) {
    if (f.type == FieldType::Text || f.type == FieldType::Memo) return text;
    if (trimBlanks(text).empty()) return std::monostate{};
    switch (f.type) {
        case FieldType::Float:
            if (auto x = parseNumber(text)) return *x;
            throw DatabaseError("\"" + text + "\" ist keine gültige Zahl für das Feld \"" + f.name +
                                "\". Bitte mit Dezimalkomma und ohne Tausenderpunkte eingeben, z. B. 1234,50.");
        case FieldType::Integer:
            if (auto n = parseInt(text)) return static_cast<std::int64_t>(*n);
            throw DatabaseError("\"" + text + "\" ist keine gültige ganze Zahl für das Feld \"" + f.name + "\".");
        case FieldType::Shares:
            // The rules (above 0, bound) are the save's; here only what a count of shares looks like.
            if (auto count = parseScaled(text, kShareDecimals))
                return static_cast<double>(*count) / static_cast<double>(kShareUnit);
            throw DatabaseError("\"" + text + "\" ist keine gültige Zahl für das Feld \"" + f.name +
                                "\": erlaubt sind ganze oder Dezimalzahlen mit höchstens " +
                                std::to_string(kShareDecimals) + " Nachkommastellen, z. B. 1 oder 1,5.");
        case FieldType::Flag:
            if (auto b = parseFlagWord(text)) return static_cast<std::int64_t>(*b);
            throw DatabaseError("\"" + text + "\" ist kein gültiger Wert für das Feld \"" + f.name +
                                "\" (Ja oder Nein).");
        default:
            if (auto d = parseDateTime(text)) return f.type == FieldType::Date ? std::floor(*d) : *d;
            throw DatabaseError("\"" + text + "\" ist kein gültiges Datum für das Feld \"" + f.name +
                                "\" (TT.MM.JJJJ).");
    }
}

std::string fieldText(const FieldDef& f, const FieldValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (auto s = std::get_if<std::string>(&v)) return *s;
    const bool isInt = std::holds_alternative<std::int64_t>(v);
    const double d = isInt ? static_cast<double>(std::get<std::int64_t>(v)) : std::get<double>(v);
    switch (f.type) {
        case FieldType::Flag: return d != 0 ? "Ja" : "Nein";
        case FieldType::Date: return formatDate(std::floor(d));
        case FieldType::DateTime: return formatDateTime(d);
        case FieldType::Shares: return sharesText(d);
        default: return isInt ? formatInt(std::get<std::int64_t>(v)) : formatGeneral(d);
    }
}

std::vector<FieldValue> storedValues(const SlipRecord& slip) { return slipRow(slip); }
std::vector<FieldValue> storedValues(const PlayerRecord& player) { return playerRow(player); }

void setStoredValues(SlipRecord& slip, const std::vector<FieldValue>& values) {
    slip = slipOf({slip.id, values});
}

void setStoredValues(PlayerRecord& player, const std::vector<FieldValue>& values) {
    player = playerOf({player.id, values});
}

// ---- Database ----

Database::~Database() { close(); }

void Database::open(const std::string& path) {
    if (isOpen() && path_ == path) return;
    close();
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    const bool existed = fs::exists(status);
    if (existed && fs::is_directory(status))
        throw DatabaseError("\"" + path + "\" ist ein Ordner und keine Datenbankdatei.");
    if (existed) {
        std::string error;
        if (looksForeign(path, &error)) throw DatabaseError(error);
    } else {
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec))
            throw DatabaseError("Der Ordner \"" + parent.string() + "\" für die Datenbank ist nicht vorhanden.");
    }

    path_ = path;
    const int flags = SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    auto discardNewFile = [&] {
        close();
        // Only a file that is still empty: another process may have set it up in the meantime.
        if (!existed && fs::file_size(path, ec) == 0 && !ec) {
            fs::remove(path, ec);
            fs::remove(path + "-journal", ec);
        }
    };
    const std::string cannotCreate =
        "Die Datenbank \"" + path + "\" kann nicht angelegt werden.";
    if (rc != SQLITE_OK) {
        discardNewFile();
        if (!existed)
            throw DatabaseError(cannotCreate +
                                " Bitte prüfen Sie, ob der Ordner beschrieben werden darf und genug Platz frei ist.");
        throw DatabaseError(describeFailure(rc, path, false));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    try {
        ensureSchema(*this);
    } catch (const DatabaseError& e) {
        discardNewFile();
        if (!existed) throw DatabaseError(cannotCreate + " " + e.what());
        throw;
    }
}

void Database::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

bool Database::isReadOnly() const { return isOpen() && sqlite3_db_readonly(db_, "main") == 1; }

void Database::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (isOpen()) sqlite3_busy_timeout(db_, milliseconds);
}

sqlite3* Database::handle() const {
    if (!db_) throw DatabaseError("Die Datenbank ist nicht geöffnet.");
    return db_;
}

void inTransaction(Database& db, const std::function<void()>& body) {
    // The outermost call holds the write lock from its start; inner calls are savepoints of it.
    const bool outermost = sqlite3_get_autocommit(db.handle()) != 0;
    exec(db, outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT quintor_inner", true);
    try {
        body();
    } catch (...) {
        if (db.isOpen()) execQuietly(db, outermost ? "ROLLBACK" : "ROLLBACK TO quintor_inner; RELEASE quintor_inner");
        throw;
    }
    const int rc = sqlite3_exec(db.handle(), outermost ? "COMMIT" : "RELEASE quintor_inner", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (outermost && !sqlite3_get_autocommit(db.handle())) execQuietly(db, "ROLLBACK");
        throw DatabaseError(describeFailure(rc, db.path(), true));
    }
}

// ---- slips ----

std::optional<SlipRecord> findSlip(Database& db, DayNumber datum, const std::string& losnummer) {
    if (!std::isfinite(datum)) return std::nullopt;
    return findOf<SlipRecord>(db, kSlipTable, {whole(datum), losnummer}, slipOf);
}

std::vector<SlipRecord> listSlips(Database& db) { return listOf<SlipRecord>(db, kSlipTable, slipOf); }

namespace {

// The amount in whole cents as a double; throws a German text naming the field when it is no money.
double checkedAmount(double value, const std::string& field, const std::string& owner, double limit = kAmountLimit,
                     bool mayBeNegative = true) {
    auto cents = centsOf(value, limit);
    if (!cents || (!mayBeNegative && *cents < 0))
        throw DatabaseError("Der Betrag " + formatGeneral(value) + " im Feld \"" + field + "\" von " + owner +
                            " ist kein gültiger Geldbetrag (" + (mayBeNegative ? "zwischen -" : "zwischen 0 und ") +
                            (mayBeNegative ? amountLimitText(limit) + " und " : "") + amountLimitText(limit) +
                            "). Die Änderung wurde nicht gespeichert.");
    return eurosOf(*cents);
}

}  // namespace

void saveSlip(Database& db, SlipRecord& slip) {
    const std::string owner = "Schein " + slip.Losnummer;
    SlipRecord checked = slip;
    checked.Einsatz = checkedAmount(slip.Einsatz, "Einsatz", owner, kAmountLimit, false);
    checked.Gewonnen = checkedAmount(slip.Gewonnen, "Gewonnen", owner, kAmountLimit, false);
    if (!std::isfinite(slip.Datum) || !std::isfinite(slip.Abgegeben))
        throw DatabaseError("Das Datum des Scheins " + slip.Losnummer + " ist ungültig. Die Änderung wurde nicht gespeichert.");
    inTransaction(db, [&] {
        auto same = findRow(db, tableDef(kSlipTable), {whole(checked.Datum), checked.Losnummer});
        if (same && same->id != checked.id)
            throw DatabaseError("Ein Schein mit Spielbeginn " + formatDate(std::floor(checked.Datum)) +
                                " und Losnummer \"" + checked.Losnummer +
                                "\" ist schon eingetragen. Die Änderung wurde nicht gespeichert.");
        saveRow(db, tableDef(kSlipTable), checked.id, slipRow(checked));
    });
    slip = checked;
}

void deleteSlip(Database& db, std::int64_t id) { deleteRow(db, tableDef(kSlipTable), id); }

// ---- players ----

std::optional<PlayerRecord> findPlayer(Database& db, const std::string& name) {
    return findOf<PlayerRecord>(db, kPlayerTable, {name}, playerOf);
}

std::vector<PlayerRecord> listPlayers(Database& db) { return listOf<PlayerRecord>(db, kPlayerTable, playerOf); }

std::string playerNameProblem(const std::string& name) {
    if (name.empty()) return "Der Name des Mitspielers darf nicht leer sein.";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return "Der Name \"" + excerpt(name) + "\" enthält Steuerzeichen (etwa einen Zeilenumbruch oder Tabulator).";
    // C1 control characters U+0080..U+009F are written as C2 80..C2 9F.
    for (std::size_t i = 0; i + 1 < name.size(); ++i)
        if (static_cast<unsigned char>(name[i]) == 0xC2 && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return "Der Name \"" + excerpt(name) + "\" enthält Steuerzeichen.";
    if (cp1252ToUtf8(utf8ToCp1252(name)) != name)
        return "Der Name \"" + name +
               "\" enthält Zeichen, die Protokoll und E-Mails (Windows-1252) nicht schreiben können, etwa Emojis.";
    return {};
}

namespace {

// The letter in lower case for the Latin letters of Windows-1252 (ASCII, U+00C0..U+00DE, Š Œ Ž Ÿ).
char32_t foldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x160 || c == 0x152 || c == 0x17D) return c + 1;
    if (c == 0x178) return 0xFF;
    return c;
}

std::u32string foldedName(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        int more = 0;
        if (b >= 0xF0) c = b & 0x07, more = 3;
        else if (b >= 0xE0) c = b & 0x0F, more = 2;
        else if (b >= 0xC0) c = b & 0x1F, more = 1;
        ++i;
        for (; more > 0 && i < utf8.size(); --more, ++i) c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        out.push_back(foldCase(c));
    }
    return out;
}

}  // namespace

bool sameName(const std::string& a, const std::string& b) { return foldedName(a) == foldedName(b); }

void savePlayer(Database& db, PlayerRecord& player) {
    PlayerRecord checked = player;
    checked.Name = trimBlanks(player.Name);
    const std::string owner = "\"" + checked.Name + "\"";
    checked.Einsatz = checkedAmount(player.Einsatz, "Einsatz", owner);
    checked.Gewinn = checkedAmount(player.Gewinn, "Gewinn", owner);
    checked.Guthaben = checkedAmount(player.Guthaben, "Guthaben", owner);
    inTransaction(db, [&] {
        std::optional<PlayerRecord> stored;
        const auto players = listPlayers(db);
        for (const auto& p : players)
            if (p.id == checked.id && checked.id != 0) stored = p;
        // What an earlier version stored stays bookable until the user changes it.
        if (!stored || stored->Name != checked.Name) {
            if (std::string why = playerNameProblem(checked.Name); !why.empty())
                throw DatabaseError(why + " Die Änderung wurde nicht gespeichert.");
            for (const auto& p : players)
                if (p.id != checked.id && sameName(p.Name, checked.Name))
                    throw DatabaseError("Einen Mitspieler \"" + p.Name + "\" gibt es schon (Groß- und Kleinschreibung zählen nicht). Die Änderung wurde nicht gespeichert.");
        }
        if (!stored || stored->Anteile != checked.Anteile)
            if (std::string why = sharesProblem(checked.Anteile); !why.empty())
                throw DatabaseError("Die Anteile von " + owner + " sind ungültig: " + why +
                                    " Die Änderung wurde nicht gespeichert.");
        saveRow(db, tableDef(kPlayerTable), checked.id, playerRow(checked));
    });
    player = checked;
}

std::string unusedPlayerName(Database& db) {
    const auto players = listPlayers(db);
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? "Neuer Mitspieler" : "Neuer Mitspieler " + std::to_string(n);
        if (std::none_of(players.begin(), players.end(), [&](const PlayerRecord& p) { return sameName(p.Name, name); }))
            return name;
    }
}

void deletePlayer(Database& db, std::int64_t id) { deleteRow(db, tableDef(kPlayerTable), id); }

// ---- quotas ----

std::optional<QuotaRecord> findQuota(Database& db, DayNumber date) {
    if (!std::isfinite(date)) return std::nullopt;
    return findOf<QuotaRecord>(db, kQuotaTable, {whole(date)}, quotaOf);
}

std::vector<QuotaRecord> listQuotas(Database& db) { return listOf<QuotaRecord>(db, kQuotaTable, quotaOf); }

void saveQuota(Database& db, QuotaRecord& quota) {
    QuotaRecord checked = quota;
    const std::string owner = "der Quote vom " + (std::isfinite(quota.Datum) ? formatDate(std::floor(quota.Datum)) : "?");
    checked.Einsatz = checkedAmount(quota.Einsatz, "Einsatz", owner, kQuotaLimit, false);
    for (std::size_t c = 0; c < checked.Klasse.size(); ++c)
        checked.Klasse[c] = checkedAmount(quota.Klasse[c], "Klasse" + std::to_string(c + 1), owner, kQuotaLimit, false);
    if (!std::isfinite(quota.Datum)) throw DatabaseError("Das Datum " + owner + " ist ungültig.");
    saveRow(db, tableDef(kQuotaTable), checked.id, quotaRow(checked));
    quota = checked;
}

void deleteQuota(Database& db, std::int64_t id) { deleteRow(db, tableDef(kQuotaTable), id); }

// ---- imported files ----

bool wasImported(Database& db, const std::string& fingerprint) {
    return findRow(db, tableDef(kImportTable), {FieldValue{fingerprint}}).has_value();
}

void recordImport(Database& db, const std::string& fingerprint, const std::string& file, DayNumber moment) {
    std::int64_t id = 0;
    saveRow(db, tableDef(kImportTable), id, {FieldValue{fingerprint}, FieldValue{file}, FieldValue{moment}});
}

// ---- credits ----

bool wasCredited(Database& db, DayNumber slipStart, const std::string& losnummer, DayNumber drawDate) {
    if (!std::isfinite(slipStart) || !std::isfinite(drawDate)) return false;
    return findRow(db, tableDef(kCreditTable), {whole(slipStart), losnummer, whole(drawDate)}).has_value();
}

void recordCredit(Database& db, DayNumber slipStart, const std::string& losnummer, DayNumber drawDate, double amount) {
    inTransaction(db, [&] {
        if (wasCredited(db, slipStart, losnummer, drawDate))
            throw DatabaseError("Der Gewinn des Scheins " + losnummer + " für die Ziehung vom " +
                                formatDate(std::floor(drawDate)) + " wurde schon gutgeschrieben.");
        std::int64_t id = 0;
        saveRow(db, tableDef(kCreditTable), id, {whole(slipStart), losnummer, whole(drawDate), amount});
    });
}

// ---- booking lines ----

void addBookingLines(Database& db, const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        std::int64_t id = 0;
        saveRow(db, tableDef(kBookingLineTable), id, {line, std::int64_t{0}});
    }
}

namespace {

std::vector<BookingLine> bookingLines(Database& db, bool unwrittenOnly) {
    Statement s(db,
                std::string("SELECT rowid, \"Zeile\" FROM \"Buchungen\"") +
                    (unwrittenOnly ? " WHERE \"Geschrieben\" = 0" : "") + " ORDER BY rowid",
                false);
    std::vector<BookingLine> out;
    while (s.step()) {
        auto text = s.column(1);
        out.push_back({s.integer(0), std::holds_alternative<std::string>(text) ? std::get<std::string>(text) : ""});
    }
    return out;
}

}  // namespace

std::vector<BookingLine> unwrittenBookingLines(Database& db) { return bookingLines(db, true); }
std::vector<BookingLine> allBookingLines(Database& db) { return bookingLines(db, false); }

void markBookingLinesWritten(Database& db, std::int64_t upToId) {
    Statement s(db, "UPDATE \"Buchungen\" SET \"Geschrieben\" = 1 WHERE \"Geschrieben\" = 0 AND rowid <= ?1", true);
    s.bind(1, upToId).step();
}

std::optional<std::int64_t> recordedProtocolSize(Database& db) {
    Statement s(db, "SELECT \"Bytes\" FROM \"Protokollstand\" ORDER BY rowid LIMIT 1", false);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}

void recordProtocolSize(Database& db, std::int64_t bytes) {
    inTransaction(db, [&] {
        exec(db, "DELETE FROM \"Protokollstand\"", true);
        Statement s(db, "INSERT INTO \"Protokollstand\" (\"Bytes\") VALUES (?1)", true);
        s.bind(1, bytes).step();
    });
}

}  // namespace quintor
