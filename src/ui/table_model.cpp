#include "ui/table_model.h"

#include "ui/widgets.h"

namespace quintor::ui {

namespace {

bool isOn(const FieldValue& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i != 0;
    if (auto d = std::get_if<double>(&v)) return *d != 0;
    return false;
}

template <class Record>
class RecordRows : public RowSource {
public:
    using List = std::vector<Record> (*)(Database&);
    using Save = void (*)(Database&, Record&);
    using Delete = void (*)(Database&, std::int64_t);
    using Fresh = Record (*)(Database&);
    RecordRows(const char* table, List list, Save save, Delete del, Fresh fresh = nullptr)
        : def_(*findTableDef(table)), list_(list), save_(save), del_(del), fresh_(fresh) {}

    const TableDef& definition() const override { return def_; }
    void reload(Database& db) override { records_ = list_(db); }
    int size() const override { return static_cast<int>(records_.size()); }
    std::int64_t id(int row) const override { return records_.at(static_cast<size_t>(row)).id; }
    FieldValue value(int row, int field) const override {
        return storedValues(records_.at(static_cast<size_t>(row))).at(static_cast<size_t>(field));
    }
    void set(Database& db, int row, int field, const FieldValue& v) override {
        Record r = records_.at(static_cast<size_t>(row));
        auto values = storedValues(r);
        values.at(static_cast<size_t>(field)) = v;
        setStoredValues(r, values);
        save_(db, r);
    }
    std::int64_t append(Database& db) override {
        Record r = fresh_ ? fresh_(db) : Record{};  // a new player: active, one share, empty accounts
        save_(db, r);
        return r.id;
    }
    void remove(Database& db, int row) override { del_(db, id(row)); }

private:
    const TableDef& def_;
    List list_;
    Save save_;
    Delete del_;
    Fresh fresh_;
    std::vector<Record> records_;
};

}  // namespace

std::unique_ptr<RowSource> slipRows() {
    return std::make_unique<RecordRows<SlipRecord>>(kSlipTable, listSlips, saveSlip, deleteSlip);
}

std::unique_ptr<RowSource> playerRows() {
    // A player needs a name of his own from the start; the user overwrites it.
    return std::make_unique<RecordRows<PlayerRecord>>(kPlayerTable, listPlayers, savePlayer, deletePlayer,
                                                       [](Database& db) {
                                                           PlayerRecord p;
                                                           p.Name = unusedPlayerName(db);
                                                           return p;
                                                       });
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
        const bool on = isOn(v);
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
