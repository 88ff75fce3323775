#include "ui/table_model.h"

#include <cmath>

#include "ui/widgets.h"

namespace quintor::ui {

namespace {

double number(const FieldValue& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v)) return *d;
    return 0;
}
std::string text(const FieldValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return {};
}
FieldValue flag(bool b) { return std::int64_t{b}; }

// The fields of the records in the tables' stored order.
FieldValue slipField(const SlipRecord& r, int f) {
    switch (f) {
        case 0: return r.Datum;
        case 1: return r.Abgegeben;
        case 2: return r.Losnummer;
        case 3: return r.Einsatz;
        case 4: return r.Gewonnen == 0 ? FieldValue{} : FieldValue{r.Gewonnen};
        case 5: return std::int64_t{r.Spieldauer};
        case 6: return r.Spiel77 ? flag(true) : FieldValue{};
        case 7: return r.Super6 ? flag(true) : FieldValue{};
        case 8: return r.Glueck ? flag(true) : FieldValue{};
        case 9: return r.SaMi == 0 ? FieldValue{} : FieldValue{std::int64_t{r.SaMi}};
        default: return r.Tipps;
    }
}
void setSlipField(SlipRecord& r, int f, const FieldValue& v) {
    switch (f) {
        case 0: r.Datum = std::floor(number(v)); break;
        case 1: r.Abgegeben = number(v); break;
        case 2: r.Losnummer = text(v); break;
        case 3: r.Einsatz = number(v); break;
        case 4: r.Gewonnen = number(v); break;
        case 5: r.Spieldauer = static_cast<int>(number(v)); break;
        case 6: r.Spiel77 = number(v) != 0; break;
        case 7: r.Super6 = number(v) != 0; break;
        case 8: r.Glueck = number(v) != 0; break;
        case 9: r.SaMi = static_cast<int>(number(v)); break;
        default: r.Tipps = text(v); break;
    }
}
FieldValue playerField(const PlayerRecord& r, int f) {
    switch (f) {
        case 0: return r.Name;
        case 1: return std::int64_t{r.Anteile};
        case 2: return r.Einsatz;
        case 3: return r.Gewinn;
        case 4: return r.Guthaben;
        case 5: return r.Email;
        default: return flag(r.Aktiv);
    }
}
void setPlayerField(PlayerRecord& r, int f, const FieldValue& v) {
    switch (f) {
        case 0: r.Name = text(v); break;
        case 1: r.Anteile = static_cast<int>(number(v)); break;
        case 2: r.Einsatz = number(v); break;
        case 3: r.Gewinn = number(v); break;
        case 4: r.Guthaben = number(v); break;
        case 5: r.Email = text(v); break;
        default: r.Aktiv = number(v) != 0; break;
    }
}

template <class Record>
class RecordRows : public RowSource {
public:
    using List = std::vector<Record> (*)(Database&);
    using Save = void (*)(Database&, Record&);
    using Delete = void (*)(Database&, std::int64_t);
    using Get = FieldValue (*)(const Record&, int);
    using Put = void (*)(Record&, int, const FieldValue&);
    RecordRows(const char* table, List list, Save save, Delete del, Get get, Put put)
        : def_(*findTableDef(table)), list_(list), save_(save), del_(del), get_(get), put_(put) {}

    const TableDef& definition() const override { return def_; }
    void reload(Database& db) override { records_ = list_(db); }
    int size() const override { return static_cast<int>(records_.size()); }
    std::int64_t id(int row) const override { return records_.at(static_cast<size_t>(row)).id; }
    FieldValue value(int row, int field) const override { return get_(records_.at(static_cast<size_t>(row)), field); }
    void set(Database& db, int row, int field, const FieldValue& v) override {
        Record r = records_.at(static_cast<size_t>(row));
        put_(r, field, v);
        save_(db, r);
    }
    std::int64_t append(Database& db) override {
        Record r;  // a new player: active, one share, empty accounts
        save_(db, r);
        return r.id;
    }
    void remove(Database& db, int row) override { del_(db, id(row)); }

private:
    const TableDef& def_;
    List list_;
    Save save_;
    Delete del_;
    Get get_;
    Put put_;
    std::vector<Record> records_;
};

}  // namespace

std::unique_ptr<RowSource> slipRows() {
    return std::make_unique<RecordRows<SlipRecord>>(kSlipTable, listSlips, saveSlip, deleteSlip, slipField,
                                                    setSlipField);
}

std::unique_ptr<RowSource> playerRows() {
    return std::make_unique<RecordRows<PlayerRecord>>(kPlayerTable, listPlayers, savePlayer, deletePlayer,
                                                      playerField, setPlayerField);
}

TableModel::TableModel(Database& db, std::unique_ptr<RowSource> rows, std::vector<std::string> columns,
                       QObject* parent)
    : QAbstractTableModel(parent), db_(db), rows_(std::move(rows)), columns_(std::move(columns)) {
    for (const auto& c : columns_) fields_.push_back(fieldIndex(c));
    rows_->reload(db_);
}

int TableModel::fieldIndex(const std::string& field) const {
    const auto& fields = rows_->definition().fields;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == field) return static_cast<int>(i);
    return -1;
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_->size(); }

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int TableModel::fieldColumn(const std::string& field) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == field) return static_cast<int>(i);
    return -1;
}

std::int64_t TableModel::idAt(int row) const { return row >= 0 && row < rows_->size() ? rows_->id(row) : 0; }

FieldValue TableModel::valueAt(int row, const std::string& field) const {
    int f = fieldIndex(field);
    if (f < 0 || row < 0 || row >= rows_->size()) return {};
    return rows_->value(row, f);
}

int TableModel::rowOf(std::int64_t id) const {
    for (int r = 0; r < rows_->size(); ++r)
        if (rows_->id(r) == id) return r;
    return -1;
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return {};
    const int f = fields_[static_cast<size_t>(index.column())];
    if (f < 0 || index.row() >= rows_->size()) return {};
    const FieldDef& def = rows_->definition().fields[static_cast<size_t>(f)];
    const FieldValue v = rows_->value(index.row(), f);
    if (def.type == FieldType::Flag) {
        const bool on = number(v) != 0;
        if (role == Qt::CheckStateRole) return on ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole) return on;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) return qs(fieldText(def, v));
    if (role == Qt::TextAlignmentRole && (def.type == FieldType::Float || def.type == FieldType::Integer))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(columns_.size()))
        return qs(columns_[static_cast<size_t>(section)]);
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const int f = fields_[static_cast<size_t>(index.column())];
    if (f >= 0 && rows_->definition().fields[static_cast<size_t>(f)].type == FieldType::Flag)
        fl |= Qt::ItemIsUserCheckable;
    else
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    const std::string& field = columns_[static_cast<size_t>(index.column())];
    if (role == Qt::CheckStateRole) return setField(index.row(), field, value.toInt() == Qt::Checked);
    if (role != Qt::EditRole) return false;
    return setField(index.row(), field, value);
}

bool TableModel::setField(int row, const std::string& field, const QVariant& value) {
    const int f = fieldIndex(field);
    if (f < 0 || row < 0 || row >= rows_->size()) return false;
    const FieldDef& def = rows_->definition().fields[static_cast<size_t>(f)];
    const std::int64_t id = rows_->id(row);
    try {
        FieldValue v = def.type == FieldType::Flag ? FieldValue{std::int64_t{value.toBool()}}
                                                   : fieldFromText(def, ss(value.toString()));
        if (v == rows_->value(row, f)) return true;
        rows_->set(db_, row, f, v);
    } catch (const DatabaseError& e) {
        if (onError) onError(e.what());
        return false;
    }
    reload();
    const int now = rowOf(id);
    if (now >= 0) emit recordMoved(now);
    return true;
}

int TableModel::appendRow() {
    std::int64_t id = 0;
    try {
        id = rows_->append(db_);
    } catch (const DatabaseError& e) {
        if (onError) onError(e.what());
        return -1;
    }
    reload();
    return rowOf(id);
}

bool TableModel::removeRecord(int row) {
    if (row < 0 || row >= rows_->size()) return false;
    try {
        rows_->remove(db_, row);
    } catch (const DatabaseError& e) {
        if (onError) onError(e.what());
        return false;
    }
    reload();
    return true;
}

void TableModel::reload() {
    beginResetModel();
    try {
        rows_->reload(db_);
    } catch (const DatabaseError& e) {
        if (onError) onError(e.what());
    }
    endResetModel();
}

}  // namespace quintor::ui
