#include "syndicate/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_map>

#include "base/numbers.h"

namespace quintor {

namespace detail {

struct Connection {
    sqlite3* db = nullptr;
    std::string path;
    // Bumped by every write, commit and rollback through this connection, so that each table
    // notices changes made through another table on the same connection.
    std::uint64_t localChanges = 0;
    std::uint64_t savepointCounter = 0;
    std::unordered_map<std::string, sqlite3_stmt*> statements;

    void closeHandle() {
        for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
        statements.clear();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    ~Connection() { closeHandle(); }
};

}  // namespace detail

namespace {

using detail::Connection;

// "LQSG": marks a SQLite file as a database of this program.
constexpr int kApplicationId = 0x4C515347;

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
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
std::string describe(int rc, const std::string& path, bool write) {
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
        case SQLITE_NOMEM:
            return "Nicht genug Arbeitsspeicher für die Datenbank." + unchanged;
        default:
            return "Datenbankfehler bei \"" + path + "\" (" + sqlite3_errstr(rc) + ")." + unchanged;
    }
}

[[noreturn]] void fail(const Connection& c, int rc, bool write) { throw DatabaseError(describe(rc, c.path, write)); }

Connection& live(const std::shared_ptr<Connection>& c) {
    if (!c || !c->db) throw DatabaseError("Die Datenbank ist nicht geöffnet.");
    return *c;
}

// A cached prepared statement, reset when the object goes.
class Stmt {
public:
    Stmt(Connection& c, const std::string& sql, bool write) : c_(c), write_(write) {
        auto it = c.statements.find(sql);
        if (it != c.statements.end()) {
            s_ = it->second;
        } else {
            int rc = sqlite3_prepare_v2(c.db, sql.c_str(), -1, &s_, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_finalize(s_);
                fail(c, rc, write);
            }
            c.statements.emplace(sql, s_);
        }
    }
    ~Stmt() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void bind(int i, const FieldValue& v) {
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
        if (rc != SQLITE_OK) fail(c_, rc, write_);
    }
    // True while a row is available.
    bool step() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(c_, rc, write_);
    }
    FieldValue column(int i) {
        switch (sqlite3_column_type(s_, i)) {
            case SQLITE_INTEGER:
                return static_cast<std::int64_t>(sqlite3_column_int64(s_, i));
            case SQLITE_FLOAT:
                return sqlite3_column_double(s_, i);
            case SQLITE_NULL:
                return std::monostate{};
            default: {
                auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
                return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s_, i)));
            }
        }
    }
    std::int64_t int64(int i) { return sqlite3_column_int64(s_, i); }

private:
    Connection& c_;
    bool write_;
    sqlite3_stmt* s_ = nullptr;
};

void exec(Connection& c, const std::string& sql, bool write) {
    int rc = sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(c, rc, write);
}

void execQuietly(Connection& c, const std::string& sql) { sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, nullptr); }

std::int64_t queryInt(Connection& c, const std::string& sql) {
    Stmt s(c, sql, false);
    return s.step() ? s.int64(0) : 0;
}

// Runs `body` as one all-or-nothing change: its own transaction, or a savepoint inside the
// caller's transaction.
template <class F>
void writeAtomically(Connection& c, F&& body) {
    const bool outermost = sqlite3_get_autocommit(c.db) != 0;
    const std::string sp = "quintor_write_" + std::to_string(++c.savepointCounter);
    exec(c, outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT " + sp, true);
    try {
        body();
    } catch (...) {
        execQuietly(c, outermost ? "ROLLBACK" : "ROLLBACK TO " + sp + "; RELEASE " + sp);
        ++c.localChanges;
        throw;
    }
    int rc = sqlite3_exec(c.db, (outermost ? std::string("COMMIT") : "RELEASE " + sp).c_str(), nullptr, nullptr,
                          nullptr);
    ++c.localChanges;
    if (rc != SQLITE_OK) {
        if (outermost && !sqlite3_get_autocommit(c.db)) execQuietly(c, "ROLLBACK");
        fail(c, rc, true);
    }
}

const char* sqlType(FieldType t) {
    switch (t) {
        case FieldType::Text:
        case FieldType::Memo:
            return "TEXT";
        case FieldType::Integer:
        case FieldType::Flag:
            return "INTEGER";
        default:
            return "REAL";
    }
}

std::string createTableSql(const TableDef& t) {
    std::string sql = "CREATE TABLE " + quoteIdent(t.name) + " (";
    for (std::size_t i = 0; i < t.fields.size(); ++i)
        sql += (i ? ", " : "") + quoteIdent(t.fields[i].name) + " " + sqlType(t.fields[i].type);
    return sql + ")";
}

std::string createIndexSql(const TableDef& t, const IndexDef& ix) {
    std::string sql = "CREATE INDEX " + quoteIdent(ix.storageName) + " ON " + quoteIdent(t.name) + " (";
    for (std::size_t i = 0; i < ix.fields.size(); ++i)
        sql += (i ? ", " : "") + quoteIdent(ix.fields[i].name) + (ix.fields[i].ignoreCase ? " COLLATE NOCASE" : "");
    return sql + ")";
}

bool schemaObjectExists(Connection& c, const char* type, const std::string& name) {
    Stmt s(c, "SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2 COLLATE NOCASE", false);
    s.bind(1, std::string(type));
    s.bind(2, name);
    return s.step();
}

// Brings a database of this program (or a fresh, empty one) to the full set of tables, fields and
// indexes. Writes only when something is missing.
void ensureSchema(Connection& c) {
    const std::int64_t appId = queryInt(c, "PRAGMA application_id");
    const std::int64_t objects = queryInt(c, "SELECT count(*) FROM sqlite_master");
    if (appId != kApplicationId && !(appId == 0 && objects == 0)) throw DatabaseError(notOurDatabase(c.path));

    std::vector<std::string> plan;
    if (appId != kApplicationId) plan.push_back("PRAGMA application_id = " + std::to_string(kApplicationId));
    for (const auto& t : databaseSchema()) {
        if (!schemaObjectExists(c, "table", t.name)) {
            plan.push_back(createTableSql(t));
        } else {
            std::vector<std::string> present;
            Stmt s(c, "SELECT name FROM pragma_table_info(?1)", false);
            s.bind(1, t.name);
            while (s.step()) present.push_back(std::get<std::string>(s.column(0)));
            for (const auto& f : t.fields) {
                bool found = std::any_of(present.begin(), present.end(),
                                         [&](const std::string& p) { return equalsIgnoreCase(p, f.name); });
                if (!found)
                    plan.push_back("ALTER TABLE " + quoteIdent(t.name) + " ADD COLUMN " + quoteIdent(f.name) + " " +
                                   sqlType(f.type));
            }
        }
        for (const auto& ix : t.indexes)
            if (!schemaObjectExists(c, "index", ix.storageName)) plan.push_back(createIndexSql(t, ix));
    }
    if (plan.empty()) return;
    if (sqlite3_db_readonly(c.db, "main") == 1)
        throw DatabaseError("Die Datenbank \"" + c.path +
                            "\" ist schreibgeschützt und kann nicht eingerichtet werden. Bitte prüfen Sie die "
                            "Zugriffsrechte der Datei und ihres Ordners.");
    writeAtomically(c, [&] {
        for (const auto& sql : plan) exec(c, sql, true);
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
    char buf[48];
    std::snprintf(buf, sizeof buf, " %02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text + buf;
}

// "dd.mm.yyyy" optionally followed by "hh:mm" or "hh:mm:ss".
std::optional<double> parseDateTime(const std::string& text) {
    std::string t = trim(text);
    auto blank = t.find(' ');
    if (blank == std::string::npos) return parseDate(t);
    auto date = parseDate(t.substr(0, blank));
    if (!date) return std::nullopt;
    std::string time = trim(t.substr(blank));
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (i <= time.size() && count < 3) {
        std::size_t j = time.find(':', i);
        std::string p = time.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (p.empty() || p.size() > 2 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        parts[count++] = std::stoi(p);
        if (j == std::string::npos) {
            i = time.size() + 1;
            break;
        }
        i = j + 1;
    }
    if (i <= time.size() || count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return *date + (parts[0] * 3600 + parts[1] * 60 + parts[2]) / 86400.0;
}

std::optional<bool> parseFlagWord(const std::string& text) {
    const std::string t = trim(text);
    for (const char* yes : {"Ja", "True", "Wahr", "1"})
        if (equalsIgnoreCase(t, yes)) return true;
    for (const char* no : {"Nein", "False", "Falsch", "0"})
        if (equalsIgnoreCase(t, no)) return false;
    return std::nullopt;
}

const char* flagWord(bool b) { return b ? "Ja" : "Nein"; }

// Rounds `v` (ties to even) and checks that it fits a 32-bit whole-number field.
std::int64_t checkedInteger(const FieldDef& f, double v) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    if (v >= lo - 1 && v <= hi + 1) {
        const std::int64_t n = roundHalfEven(v);
        if (n >= lo && n <= hi) return n;
    }
    throw DatabaseError("Der Wert " + formatGeneral(v) + " liegt außerhalb des Bereichs des Feldes \"" + f.name +
                        "\".");
}

// The value `v` as the field stores it; throws a German message when it does not fit.
FieldValue convertIn(const FieldDef& f, const FieldValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return std::monostate{};
    if (auto s = std::get_if<std::string>(&v)) {
        if (f.type == FieldType::Text || f.type == FieldType::Memo) return *s;
        if (trim(*s).empty()) return std::monostate{};
        switch (f.type) {
            case FieldType::Float:
                if (auto x = parseNumber(*s)) return *x;
                throw DatabaseError("\"" + *s + "\" ist keine gültige Zahl für das Feld \"" + f.name +
                                    "\". Bitte mit Dezimalkomma und ohne Tausenderpunkte eingeben, z. B. 1234,50.");
            case FieldType::Integer:
                if (auto n = parseInt(*s)) return static_cast<std::int64_t>(*n);
                throw DatabaseError("\"" + *s + "\" ist keine gültige ganze Zahl für das Feld \"" + f.name + "\".");
            case FieldType::Flag:
                if (auto b = parseFlagWord(*s)) return static_cast<std::int64_t>(*b);
                throw DatabaseError("\"" + *s + "\" ist kein gültiger Wert für das Feld \"" + f.name +
                                    "\" (Ja oder Nein).");
            default:
                if (auto d = parseDateTime(*s)) return f.type == FieldType::Date ? std::floor(*d) : *d;
                throw DatabaseError("\"" + *s + "\" ist kein gültiges Datum für das Feld \"" + f.name +
                                    "\" (TT.MM.JJJJ).");
        }
    }
    const bool isInt = std::holds_alternative<std::int64_t>(v);
    const double d = isInt ? static_cast<double>(std::get<std::int64_t>(v)) : std::get<double>(v);
    if (!std::isfinite(d)) throw DatabaseError("Ungültiger Zahlenwert für das Feld \"" + f.name + "\".");
    switch (f.type) {
        case FieldType::Text:
        case FieldType::Memo:
            return isInt ? formatInt(std::get<std::int64_t>(v)) : formatGeneral(d);
        case FieldType::Float:
        case FieldType::DateTime:
            return d;
        case FieldType::Date:
            return std::floor(d);
        case FieldType::Integer:
            return checkedInteger(f, d);
        case FieldType::Flag:
            return static_cast<std::int64_t>(d != 0);
    }
    return std::monostate{};
}

[[noreturn]] void unreadable(const FieldDef& f, const std::string& s, const char* what) {
    throw DatabaseError("Der Inhalt \"" + s + "\" des Feldes \"" + f.name + "\" ist " + what + ".");
}

}  // namespace

// ---- schema ----

const FieldDef* TableDef::field(const std::string& n) const {
    int i = fieldIndex(n);
    return i < 0 ? nullptr : &fields[static_cast<std::size_t>(i)];
}

int TableDef::fieldIndex(const std::string& n) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (equalsIgnoreCase(fields[i].name, n)) return static_cast<int>(i);
    return -1;
}

const IndexDef* TableDef::index(const std::string& n) const {
    for (const auto& ix : indexes)
        if (equalsIgnoreCase(ix.name, n)) return &ix;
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
         {{"Datum", "Spiele_Datum", {{"Datum"}, {"Losnummer"}}}}},
        {kPlayerTable,
         {{"Name", T::Text},
          {"Anteile", T::Integer},
          {"Einsatz", T::Float},
          {"Gewinn", T::Float},
          {"Guthaben", T::Float},
          {"Email", T::Text},
          {"Aktiv", T::Flag}},
         {{"Name", "Spieler_Name", {{"Name", true}}}}},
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
         {{"Datum", "Quote_Datum", {{"Datum"}}}}},
        {kImportTable,
         {{"Kennung", T::Text}, {"Datei", T::Text}, {"Importiert", T::DateTime}},
         {{"Kennung", "Importe_Kennung", {{"Kennung"}}}}},
    };
    return schema;
}

const TableDef* findTableDef(const std::string& name) {
    for (const auto& t : databaseSchema())
        if (equalsIgnoreCase(t.name, name)) return &t;
    return nullptr;
}

std::string databasePath(const std::string& home) { return home + kDatabaseFileName; }

// ---- Database ----

Database::Database() = default;
Database::~Database() { close(); }

void Database::open(const std::string& path) {
    if (isOpen() && conn_->path == path) return;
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

    auto c = std::make_shared<Connection>();
    c->path = path;
    const int flags = SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr);
    auto discardNewFile = [&] {
        c->closeHandle();
        if (!existed) {
            fs::remove(path, ec);
            fs::remove(path + "-journal", ec);
        }
    };
    if (rc != SQLITE_OK) {
        discardNewFile();
        if (!existed)
            throw DatabaseError("Die Datenbank \"" + path +
                                "\" kann nicht angelegt werden. Bitte prüfen Sie, ob der Ordner beschrieben werden "
                                "darf und genug Platz frei ist.");
        throw DatabaseError(describe(rc, path, false));
    }
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, busyTimeoutMs_);
    try {
        ensureSchema(*c);
    } catch (const DatabaseError& e) {
        discardNewFile();
        if (!existed)
            throw DatabaseError("Die Datenbank \"" + path + "\" kann nicht angelegt werden. " + e.what());
        throw;
    }
    conn_ = std::move(c);
}

void Database::close() {
    if (conn_) conn_->closeHandle();
    conn_.reset();
}

bool Database::isOpen() const { return conn_ && conn_->db; }

const std::string& Database::path() const {
    static const std::string none;
    return conn_ ? conn_->path : none;
}

bool Database::isReadOnly() const { return isOpen() && sqlite3_db_readonly(conn_->db, "main") == 1; }

void Database::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    if (isOpen()) sqlite3_busy_timeout(conn_->db, milliseconds);
}

Database::Transaction::Transaction(Database& db) : conn_(db.connection()) {
    Connection& c = live(conn_);
    outermost_ = sqlite3_get_autocommit(c.db) != 0;
    savepoint_ = "quintor_tx_" + std::to_string(++c.savepointCounter);
    exec(c, outermost_ ? "BEGIN IMMEDIATE" : "SAVEPOINT " + savepoint_, true);
}

Database::Transaction::~Transaction() {
    if (done_) return;
    try {
        rollback();
    } catch (...) {
    }
}

void Database::Transaction::commit() {
    if (done_) return;
    Connection& c = live(conn_);
    done_ = true;
    int rc = sqlite3_exec(c.db, (outermost_ ? std::string("COMMIT") : "RELEASE " + savepoint_).c_str(), nullptr,
                          nullptr, nullptr);
    ++c.localChanges;
    if (rc != SQLITE_OK) {
        if (outermost_ && !sqlite3_get_autocommit(c.db)) execQuietly(c, "ROLLBACK");
        fail(c, rc, true);
    }
}

void Database::Transaction::rollback() {
    if (done_) return;
    done_ = true;
    if (!conn_ || !conn_->db) return;  // closing the handle has undone it already
    Connection& c = *conn_;
    execQuietly(c, outermost_ ? "ROLLBACK" : "ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_);
    ++c.localChanges;
}

// ---- Table ----

Table::Table(Database& db, std::string tableName, std::string indexName) : db_(&db) {
    def_ = findTableDef(tableName);
    if (!def_) throw DatabaseError("Die Tabelle \"" + tableName + "\" gibt es in der Datenbank nicht.");
    index_ = def_->index(indexName);
    if (!index_) throw DatabaseError("Die Tabelle \"" + def_->name + "\" hat keinen Index \"" + indexName + "\".");
    buffer_.assign(def_->fields.size(), std::monostate{});
    modified_.assign(def_->fields.size(), false);
}

detail::Connection& Table::conn() const { return live(conn_); }

bool Table::isOpen() const { return conn_ && conn_->db; }

void Table::requireOpen() const {
    if (!isOpen()) throw DatabaseError("Die Tabelle \"" + def_->name + "\" ist nicht geöffnet.");
}

int Table::fieldIndexOrThrow(const std::string& field) const {
    int i = def_->fieldIndex(field);
    if (i < 0) throw DatabaseError("Die Tabelle \"" + def_->name + "\" hat kein Feld \"" + field + "\".");
    return i;
}

void Table::requireWritable(const std::string& field) const {
    requireOpen();
    if (state_ == TableState::Browse)
        throw DatabaseError("Das Feld \"" + field + "\" der Tabelle \"" + def_->name +
                            "\" kann nur beim Bearbeiten oder Anfügen eines Datensatzes geändert werden.");
}

Table::Tag Table::currentTag() const {
    Connection& c = conn();
    return {queryInt(c, "PRAGMA data_version"), c.localChanges};
}

std::string Table::orderClause() const {
    std::string order;
    for (const auto& f : index_->fields) order += quoteIdent(f.name) + (f.ignoreCase ? " COLLATE NOCASE" : "") + ", ";
    return order + "rowid";
}

void Table::rebuild(std::optional<std::int64_t> keepRowid) {
    Connection& c = conn();
    std::vector<std::int64_t> order;
    {
        Stmt s(c, "SELECT rowid FROM " + quoteIdent(def_->name) + " ORDER BY " + orderClause(), false);
        while (s.step()) order.push_back(s.int64(0));
    }
    order_ = std::move(order);
    const int n = static_cast<int>(order_.size());
    int found = -1;
    if (keepRowid) {
        auto it = std::find(order_.begin(), order_.end(), *keepRowid);
        if (it != order_.end()) found = static_cast<int>(it - order_.begin());
    }
    if (found >= 0)
        pos_ = found;
    else
        pos_ = n == 0 ? -1 : std::clamp(pos_, 0, n - 1);
    if (n == 0) eof_ = true;
}

std::vector<FieldValue> Table::loadRow(std::int64_t rowid) {
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < def_->fields.size(); ++i) sql += (i ? ", " : "") + quoteIdent(def_->fields[i].name);
    sql += " FROM " + quoteIdent(def_->name) + " WHERE rowid = ?1";
    Stmt s(conn(), sql, false);
    s.bind(1, rowid);
    std::vector<FieldValue> row(def_->fields.size());
    if (s.step())
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = s.column(static_cast<int>(i));
    return row;
}

void Table::loadCurrent() {
    if (pos_ >= 0 && pos_ < static_cast<int>(order_.size()))
        buffer_ = loadRow(order_[static_cast<std::size_t>(pos_)]);
    else
        buffer_.assign(def_->fields.size(), std::monostate{});
    modified_.assign(def_->fields.size(), false);
}

void Table::syncIfChanged() {
    if (state_ != TableState::Browse) return;
    Tag now = currentTag();
    if (now == tag_) return;
    tag_ = now;
    std::optional<std::int64_t> keep;
    if (pos_ >= 0 && pos_ < static_cast<int>(order_.size())) keep = order_[static_cast<std::size_t>(pos_)];
    rebuild(keep);
    loadCurrent();
}

void Table::open() {
    if (isOpen()) return;
    conn_ = db_->connection();
    if (!isOpen()) {
        conn_.reset();
        throw DatabaseError("Die Tabelle \"" + def_->name + "\" kann nicht geöffnet werden: die Datenbank ist nicht "
                                                            "geöffnet.");
    }
    state_ = TableState::Browse;
    pos_ = -1;
    tag_ = currentTag();
    rebuild(std::nullopt);
    pos_ = order_.empty() ? -1 : 0;
    eof_ = order_.empty();
    loadCurrent();
}

void Table::close() {
    conn_.reset();
    state_ = TableState::Browse;
    order_.clear();
    pos_ = -1;
    eof_ = true;
    buffer_.assign(def_->fields.size(), std::monostate{});
    modified_.assign(def_->fields.size(), false);
}

void Table::leaveEditing() {
    if (state_ != TableState::Browse) post();
}

void Table::first() {
    requireOpen();
    leaveEditing();
    syncIfChanged();
    pos_ = order_.empty() ? -1 : 0;
    eof_ = order_.empty();
    loadCurrent();
}

void Table::next() {
    requireOpen();
    leaveEditing();
    syncIfChanged();
    const int n = static_cast<int>(order_.size());
    if (n > 0 && pos_ < n - 1) {
        ++pos_;
        eof_ = false;
        loadCurrent();
    } else {
        eof_ = true;
    }
}

void Table::prior() {
    requireOpen();
    leaveEditing();
    syncIfChanged();
    if (order_.empty()) return;
    if (pos_ > 0) --pos_;
    eof_ = false;
    loadCurrent();
}

void Table::last() {
    requireOpen();
    leaveEditing();
    syncIfChanged();
    pos_ = static_cast<int>(order_.size()) - 1;
    eof_ = order_.empty();
    loadCurrent();
}

void Table::moveTo(int position) {
    requireOpen();
    leaveEditing();
    syncIfChanged();
    if (order_.empty()) return;
    pos_ = std::clamp(position, 0, static_cast<int>(order_.size()) - 1);
    eof_ = false;
    loadCurrent();
}

bool Table::eof() {
    requireOpen();
    if (state_ == TableState::Insert) return false;
    syncIfChanged();
    return eof_;
}

int Table::rowCount() {
    requireOpen();
    syncIfChanged();
    return static_cast<int>(order_.size());
}

int Table::position() {
    requireOpen();
    if (state_ == TableState::Insert) return -1;
    syncIfChanged();
    return pos_;
}

bool Table::findKey(const std::vector<FieldValue>& key) {
    requireOpen();
    if (key.empty() || key.size() > index_->fields.size())
        throw DatabaseError("Für die Suche im Index \"" + index_->name + "\" der Tabelle \"" + def_->name +
                            "\" passen die Suchwerte nicht zu den Schlüsselfeldern.");
    std::vector<FieldValue> values;
    for (std::size_t i = 0; i < key.size(); ++i)
        values.push_back(convertIn(*def_->field(index_->fields[i].name), key[i]));
    leaveEditing();
    syncIfChanged();

    std::string sql = "SELECT rowid FROM " + quoteIdent(def_->name) + " WHERE ";
    for (std::size_t i = 0; i < values.size(); ++i)
        sql += (i ? " AND " : "") + quoteIdent(index_->fields[i].name) + " IS ?" + std::to_string(i + 1) +
               (index_->fields[i].ignoreCase ? " COLLATE NOCASE" : "");
    sql += " ORDER BY " + orderClause() + " LIMIT 1";
    std::optional<std::int64_t> rowid;
    {
        Stmt s(conn(), sql, false);
        for (std::size_t i = 0; i < values.size(); ++i) s.bind(static_cast<int>(i + 1), values[i]);
        if (s.step()) rowid = s.int64(0);
    }
    if (!rowid) return false;
    auto it = std::find(order_.begin(), order_.end(), *rowid);
    if (it == order_.end()) {
        rebuild(rowid);
    } else {
        pos_ = static_cast<int>(it - order_.begin());
    }
    eof_ = false;
    loadCurrent();
    return true;
}

void Table::append() {
    requireOpen();
    leaveEditing();
    syncIfChanged();
    posBeforeInsert_ = pos_;
    state_ = TableState::Insert;
    buffer_.assign(def_->fields.size(), std::monostate{});
    modified_.assign(def_->fields.size(), false);
    if (def_->name == kPlayerTable) {
        // A new player takes part with one share and empty accounts.
        setFlag("Aktiv", true);
        setInteger("Anteile", 1);
        setFloat("Einsatz", 0);
        setFloat("Gewinn", 0);
        setFloat("Guthaben", 0);
    }
    if (afterInsert_) afterInsert_(*this);
}

void Table::edit() {
    requireOpen();
    if (state_ != TableState::Browse) return;
    syncIfChanged();
    if (pos_ < 0)
        throw DatabaseError("Die Tabelle \"" + def_->name + "\" enthält keinen Datensatz, der bearbeitet werden kann.");
    loadCurrent();
    state_ = TableState::Edit;
}

void Table::post() {
    requireOpen();
    if (state_ == TableState::Browse) return;
    Connection& c = conn();
    const std::string table = quoteIdent(def_->name);
    if (state_ == TableState::Insert) {
        std::string cols, params;
        for (std::size_t i = 0; i < def_->fields.size(); ++i) {
            cols += (i ? ", " : "") + quoteIdent(def_->fields[i].name);
            params += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        std::int64_t rowid = 0;
        writeAtomically(c, [&] {
            Stmt s(c, "INSERT INTO " + table + " (" + cols + ") VALUES (" + params + ")", true);
            for (std::size_t i = 0; i < buffer_.size(); ++i) s.bind(static_cast<int>(i + 1), buffer_[i]);
            s.step();
            rowid = sqlite3_last_insert_rowid(c.db);
        });
        state_ = TableState::Browse;
        tag_ = currentTag();
        rebuild(rowid);
        eof_ = false;
        loadCurrent();
        return;
    }

    const std::int64_t rowid = order_[static_cast<std::size_t>(pos_)];
    std::string sets;
    std::vector<FieldValue> values;
    for (std::size_t i = 0; i < def_->fields.size(); ++i) {
        if (!modified_[i]) continue;
        values.push_back(buffer_[i]);
        sets += (sets.empty() ? "" : ", ") + quoteIdent(def_->fields[i].name) + " = ?" + std::to_string(values.size());
    }
    if (!values.empty()) {
        writeAtomically(c, [&] {
            Stmt s(c, "UPDATE " + table + " SET " + sets + " WHERE rowid = ?" + std::to_string(values.size() + 1),
                   true);
            for (std::size_t i = 0; i < values.size(); ++i) s.bind(static_cast<int>(i + 1), values[i]);
            s.bind(static_cast<int>(values.size() + 1), rowid);
            s.step();
            if (sqlite3_changes(c.db) == 0)
                throw DatabaseError("Der Datensatz wurde inzwischen von anderer Stelle gelöscht. Die Änderung wurde "
                                    "nicht gespeichert.");
        });
    }
    state_ = TableState::Browse;
    tag_ = currentTag();
    rebuild(rowid);
    loadCurrent();
}

void Table::cancel() {
    requireOpen();
    if (state_ == TableState::Browse) return;
    if (state_ == TableState::Insert) pos_ = posBeforeInsert_;
    state_ = TableState::Browse;
    tag_ = {};  // re-read: the rows may have moved meanwhile
    syncIfChanged();
    loadCurrent();
}

void Table::remove() {
    requireOpen();
    if (state_ == TableState::Insert) {
        cancel();
        return;
    }
    if (state_ == TableState::Browse) syncIfChanged();
    if (pos_ < 0)
        throw DatabaseError("Die Tabelle \"" + def_->name + "\" enthält keinen Datensatz, der gelöscht werden kann.");
    Connection& c = conn();
    const std::int64_t rowid = order_[static_cast<std::size_t>(pos_)];
    writeAtomically(c, [&] {
        Stmt s(c, "DELETE FROM " + quoteIdent(def_->name) + " WHERE rowid = ?1", true);
        s.bind(1, rowid);
        s.step();
    });
    state_ = TableState::Browse;
    tag_ = currentTag();
    rebuild(std::nullopt);  // the row that followed now stands at the same position
    loadCurrent();
}

void Table::refresh() {
    requireOpen();
    leaveEditing();
    tag_ = {};
    syncIfChanged();
}

FieldValue Table::value(const std::string& field) {
    requireOpen();
    const int i = fieldIndexOrThrow(field);
    syncIfChanged();
    return buffer_[static_cast<std::size_t>(i)];
}

bool Table::isEmpty(const std::string& field) {
    FieldValue v = value(field);
    if (std::holds_alternative<std::monostate>(v)) return true;
    auto s = std::get_if<std::string>(&v);
    return s && s->empty();
}

std::string Table::asText(const std::string& field) {
    const FieldValue v = value(field);
    const FieldDef& f = *def_->field(field);
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (auto s = std::get_if<std::string>(&v)) return *s;
    const bool isInt = std::holds_alternative<std::int64_t>(v);
    const double d = isInt ? static_cast<double>(std::get<std::int64_t>(v)) : std::get<double>(v);
    switch (f.type) {
        case FieldType::Flag:
            return flagWord(d != 0);
        case FieldType::Date:
            return formatDate(std::floor(d));
        case FieldType::DateTime:
            return formatDateTime(d);
        default:
            return isInt ? formatInt(std::get<std::int64_t>(v)) : formatGeneral(d);
    }
}

double Table::asFloat(const std::string& field) {
    const FieldValue v = value(field);
    if (auto n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto s = std::get_if<std::string>(&v)) {
        if (trim(*s).empty()) return 0;
        if (auto x = parseNumber(*s)) return *x;
        unreadable(*def_->field(field), *s, "keine Zahl");
    }
    return 0;
}

int Table::asInteger(const std::string& field) {
    const FieldValue v = value(field);
    const FieldDef& f = *def_->field(field);
    if (auto n = std::get_if<std::int64_t>(&v)) return static_cast<int>(checkedInteger(f, static_cast<double>(*n)));
    if (auto d = std::get_if<double>(&v)) return static_cast<int>(checkedInteger(f, *d));
    if (auto s = std::get_if<std::string>(&v)) {
        if (trim(*s).empty()) return 0;
        if (auto n = parseInt(*s)) return *n;
        unreadable(f, *s, "keine ganze Zahl");
    }
    return 0;
}

bool Table::asFlag(const std::string& field) {
    const FieldValue v = value(field);
    if (auto n = std::get_if<std::int64_t>(&v)) return *n != 0;
    if (auto d = std::get_if<double>(&v)) return *d != 0;
    if (auto s = std::get_if<std::string>(&v)) {
        if (trim(*s).empty()) return false;
        if (auto b = parseFlagWord(*s)) return *b;
        unreadable(*def_->field(field), *s, "weder Ja noch Nein");
    }
    return false;
}

DayNumber Table::asDate(const std::string& field) {
    const FieldValue v = value(field);
    if (auto n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto s = std::get_if<std::string>(&v)) {
        if (trim(*s).empty()) return 0;
        if (auto d = parseDateTime(*s)) return *d;
        unreadable(*def_->field(field), *s, "kein Datum");
    }
    return 0;
}

void Table::storeField(int index, FieldValue v) {
    buffer_[static_cast<std::size_t>(index)] = std::move(v);
    modified_[static_cast<std::size_t>(index)] = true;
}

void Table::setText(const std::string& field, const std::string& text) {
    requireWritable(field);
    const int i = fieldIndexOrThrow(field);
    storeField(i, convertIn(def_->fields[static_cast<std::size_t>(i)], text));
}

void Table::setFloat(const std::string& field, double v) {
    requireWritable(field);
    const int i = fieldIndexOrThrow(field);
    storeField(i, convertIn(def_->fields[static_cast<std::size_t>(i)], v));
}

void Table::setInteger(const std::string& field, std::int64_t v) {
    requireWritable(field);
    const int i = fieldIndexOrThrow(field);
    storeField(i, convertIn(def_->fields[static_cast<std::size_t>(i)], v));
}

void Table::setFlag(const std::string& field, bool v) {
    requireWritable(field);
    const int i = fieldIndexOrThrow(field);
    const FieldDef& f = def_->fields[static_cast<std::size_t>(i)];
    if (f.type == FieldType::Date || f.type == FieldType::DateTime)
        throw DatabaseError("Das Datumsfeld \"" + f.name + "\" kann keinen Wahrheitswert aufnehmen.");
    if (f.type == FieldType::Text || f.type == FieldType::Memo)
        storeField(i, std::string(flagWord(v)));
    else
        storeField(i, convertIn(f, static_cast<std::int64_t>(v)));
}

void Table::setDate(const std::string& field, DayNumber d) {
    requireWritable(field);
    const int i = fieldIndexOrThrow(field);
    const FieldDef& f = def_->fields[static_cast<std::size_t>(i)];
    if (f.type == FieldType::Flag)
        throw DatabaseError("Das Feld \"" + f.name + "\" kann kein Datum aufnehmen.");
    if ((f.type == FieldType::Text || f.type == FieldType::Memo) && std::isfinite(d))
        storeField(i, formatDateTime(d));
    else
        storeField(i, convertIn(f, d));
}

void Table::clear(const std::string& field) {
    requireWritable(field);
    storeField(fieldIndexOrThrow(field), std::monostate{});
}

std::vector<FieldValue> Table::rowAt(int position) {
    requireOpen();
    syncIfChanged();
    if (position < 0 || position >= static_cast<int>(order_.size())) return {};
    if (state_ == TableState::Edit && position == pos_) return buffer_;
    return loadRow(order_[static_cast<std::size_t>(position)]);
}

// ---- handles and records ----

Table slipTable(Database& db) { return Table(db, kSlipTable, "Datum"); }
Table playerTable(Database& db) { return Table(db, kPlayerTable, "Name"); }
Table quotaTable(Database& db) { return Table(db, kQuotaTable, "Datum"); }
Table importTable(Database& db) { return Table(db, kImportTable, "Kennung"); }

SlipRecord readSlip(Table& t) {
    SlipRecord r;
    r.Datum = t.asDate("Datum");
    r.Abgegeben = t.asDate("Abgegeben");
    r.Losnummer = t.asText("Losnummer");
    r.Einsatz = t.asFloat("Einsatz");
    r.Gewonnen = t.asFloat("Gewonnen");
    r.Spieldauer = t.asInteger("Spieldauer");
    r.Spiel77 = t.asFlag("Spiel77");
    r.Super6 = t.asFlag("Super6");
    r.Glueck = t.asFlag("Glueck");
    r.SaMi = t.asInteger("SaMi");
    r.Tipps = t.asText("Tipps");
    return r;
}

PlayerRecord readPlayer(Table& t) {
    PlayerRecord r;
    r.Name = t.asText("Name");
    r.Anteile = t.asInteger("Anteile");
    r.Einsatz = t.asFloat("Einsatz");
    r.Gewinn = t.asFloat("Gewinn");
    r.Guthaben = t.asFloat("Guthaben");
    r.Email = t.asText("Email");
    r.Aktiv = t.asFlag("Aktiv");
    return r;
}

QuotaRecord readQuota(Table& t) {
    QuotaRecord r;
    r.Datum = t.asDate("Datum");
    r.Einsatz = t.asFloat("Einsatz");
    for (int k = 0; k < 8; ++k) r.Klasse[static_cast<std::size_t>(k)] = t.asFloat("Klasse" + std::to_string(k + 1));
    return r;
}

void writeSlip(Table& t, const SlipRecord& r) {
    auto flag = [&](const char* field, bool v) {
        if (v)
            t.setFlag(field, true);
        else
            t.clear(field);
    };
    t.setDate("Datum", r.Datum);
    t.setDate("Abgegeben", r.Abgegeben);
    t.setText("Losnummer", r.Losnummer);
    t.setFloat("Einsatz", r.Einsatz);
    if (r.Gewonnen != 0)
        t.setFloat("Gewonnen", r.Gewonnen);
    else
        t.clear("Gewonnen");
    t.setInteger("Spieldauer", r.Spieldauer);
    flag("Spiel77", r.Spiel77);
    flag("Super6", r.Super6);
    flag("Glueck", r.Glueck);
    if (r.SaMi != 0)
        t.setInteger("SaMi", r.SaMi);
    else
        t.clear("SaMi");
    t.setText("Tipps", r.Tipps);
}

void writePlayer(Table& t, const PlayerRecord& r) {
    t.setText("Name", r.Name);
    t.setInteger("Anteile", r.Anteile);
    t.setFloat("Einsatz", r.Einsatz);
    t.setFloat("Gewinn", r.Gewinn);
    t.setFloat("Guthaben", r.Guthaben);
    t.setText("Email", r.Email);
    t.setFlag("Aktiv", r.Aktiv);
}

void writeQuota(Table& t, const QuotaRecord& r) {
    t.setDate("Datum", r.Datum);
    t.setFloat("Einsatz", r.Einsatz);
    for (int k = 0; k < 8; ++k) t.setFloat("Klasse" + std::to_string(k + 1), r.Klasse[static_cast<std::size_t>(k)]);
}

std::optional<QuotaRecord> findQuota(Database& db, DayNumber date) {
    if (!std::isfinite(date)) return std::nullopt;
    Table t = quotaTable(db);
    t.open();
    if (!t.findKey({std::floor(date)})) return std::nullopt;
    return readQuota(t);
}

}  // namespace quintor
