/*
 * Presents one database table to Qt views as rows held in memory, with one optional unsaved record
 * behind the stored ones. The upper half is a template that ties a record type to its list, save
 * and delete functions; the lower half is the Qt model, which talks to it through the RowSource
 * interface. A write to a stored record goes to the database first and the rows are then read
 * anew, so the memory copy is not patched by hand. Database errors raised by edits, deletions and
 * reloads end in onError and leave the rows as they were.
 */
#include "ui/table_model.h"

#include <optional>

#include "base/numbers.h"
#include "syndicate/accounts.h"
#include "ui/widgets.h"

namespace quintor::ui {

namespace {

// A value that holds neither number type counts as off.
bool isOn(const FieldValue& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i != 0;
    if (auto d = std::get_if<double>(&v)) return *d != 0;
    return false;
}

// The empty string is blank too, since the search then finds nothing; a line break would count as
// text.
bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// What a draft needs before it is stored.
std::string missingIn(const SlipRecord& r) {
    // Date 0 stands for "not typed yet", the same value that data() shows as an empty cell in a
    // draft.
    if (r.Datum == 0 || blank(r.Losnummer))
        return "Der neue Schein braucht ein Datum und eine Losnummer, bevor er gespeichert wird.";
    return {};
}
std::string missingIn(const PlayerRecord& r) {
    if (blank(r.Name)) return "Der neue Mitspieler braucht einen Namen, bevor er gespeichert wird.";
    return {};
}

// A slip typed into the grid was handed in when it is stored.
void beforeStoring(SlipRecord& r) {
    // A time the user typed into the draft is kept; only an unset one is filled in.
    if (r.Abgegeben == 0) r.Abgegeben = currentMoment();
}
// Players need no preparation; the empty overload lets storeDraft call the same name for both
// record types.
void beforeStoring(PlayerRecord&) {}

// Rows 0 to n-1 are the stored records and row n is the draft, if there is one. With three records
// and a draft, size() is 4 and the draft is row 3. Changes to stored records go to the database
// but not into records_, so the caller has to reload after set() or remove().
template <class Record>
class RecordRows : public RowSource {
public:
    using List = std::vector<Record> (*)(Database&);
    using Save = void (*)(Database&, Record&);
    using Delete = void (*)(Database&, std::int64_t);
    // The table name must be a known one: the lookup result is dereferenced unchecked, and the
    // definition is kept by reference.
    RecordRows(const char* table, List list, Save save, Delete del)
        : def_(*findTableDef(table)), list_(list), save_(save), del_(del) {}

    const TableDef& definition() const override { return def_; }
    void reload(Database& db) override { records_ = list_(db); }
    int size() const override { return static_cast<int>(records_.size()) + (draft_ ? 1 : 0); }
    std::int64_t id(int row) const override { return record(row).id; }
    FieldValue value(int row, int field) const override {
        return storedValues(record(row)).at(static_cast<size_t>(field));
    }
    void set(Database& db, int row, int field, const FieldValue& v) override {
        // The change is made on a copy. When save_ throws, records_ still holds the old value and
        // the grid goes on showing it.
        Record r = record(row);
        auto values = storedValues(r);
        values.at(static_cast<size_t>(field)) = v;
        setStoredValues(r, values);
        if (isDraft(row)) {
            *draft_ = r;  // stored only when confirmed
            return;
        }
        save_(db, r);
    }
    void remove(Database& db, int row) override {
        if (isDraft(row)) {
            draft_.reset();
            return;
        }
        del_(db, id(row));
    }
    void startDraft() override {
        if (!draft_) draft_ = Record{};  // the table's defaults (a player: active, one share)
    }
    bool hasDraft() const override { return draft_.has_value(); }
    void discardDraft() override { draft_.reset(); }
    std::string draftMissing() const override { return draft_ ? missingIn(*draft_) : std::string{}; }
    std::int64_t storeDraft(Database& db) override {
        // The draft is dropped only after save_ has returned, so a refused record stays open for
        // correction. The id is read from the copy after the save, which takes the record by
        // non-const reference.
        Record r = *draft_;
        beforeStoring(r);
        save_(db, r);
        draft_.reset();
        return r.id;
    }

private:
    bool isDraft(int row) const { return draft_ && row == static_cast<int>(records_.size()); }
    const Record& record(int row) const {
        return isDraft(row) ? *draft_ : records_.at(static_cast<size_t>(row));
    }
    const TableDef& def_;
    List list_;
    Save save_;
    Delete del_;
    std::vector<Record> records_;
    std::optional<Record> draft_;
};

}  // namespace

std::unique_ptr<RowSource> slipRows() {
    return std::make_unique<RecordRows<SlipRecord>>(kSlipTable, listSlips, saveSlip, deleteSlip);
}

std::unique_ptr<RowSource> playerRows() {
    return std::make_unique<RecordRows<PlayerRecord>>(kPlayerTable, listPlayers, savePlayer, deletePlayer);
}

// A column name the table does not have gets the field index -1 and shows empty cells. This first
// load bypasses reload(): onError cannot be set yet, so a database error leaves the constructor as
// an exception.
TableModel::TableModel(Database& db, std::unique_ptr<RowSource> rows, std::vector<std::string> columns,
                       QObject* parent)
    : QAbstractTableModel(parent), db_(db), rows_(std::move(rows)), columns_(std::move(columns)) {
    for (const auto& c : columns_) fields_.push_back(fieldIndex(c));
    rows_->reload(db_);
}

// Gives the position among the table's fields, whereas fieldColumn gives the position among the
// columns shown; the two differ as soon as the grid omits or reorders fields.
int TableModel::fieldIndex(const std::string& field) const {
    const auto& fields = rows_->definition().fields;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == field) return static_cast<int>(i);
    return -1;
}

// A valid parent is a cell, and cells of a flat table have no children.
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

// The draft's id is 0, so looking for 0 finds the draft row while one is open.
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
    // A new row's dates are empty until typed (not the day numbers' day 0, 30.12.1899).
    if (isDraftRow(index.row()) && (def.type == FieldType::Date || def.type == FieldType::DateTime) &&
        (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const double* d = std::get_if<double>(&v);
        const std::int64_t* i = std::get_if<std::int64_t>(&v);
        if ((d && *d == 0) || (i && *i == 0)) return QString();
    }
    // A flag is drawn as a check box alone: the display role gets nothing, so no text appears
    // beside it. Editors receive a plain bool.
    if (def.type == FieldType::Flag) {
        const bool on = isOn(v);
        if (role == Qt::CheckStateRole) return on ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole) return on;
        return {};
    }
    // Amounts are shown in cents; the editor gets the stored value as it is.
    if (role == Qt::DisplayRole && def.type == FieldType::Float)
        if (auto d = std::get_if<double>(&v)) return qs(formatFixed(*d, 2));
    if (role == Qt::DisplayRole || role == Qt::EditRole) return qs(fieldText(def, v));
    if (role == Qt::TextAlignmentRole && (def.type == FieldType::Float || def.type == FieldType::Integer || def.type == FieldType::Shares))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(columns_.size()))
        return qs(columns_[static_cast<size_t>(section)]);
    return {};
}

// Flags are switched by their check box and so are not editable; the other columns open an editor.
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
    // The view sends a check state, not a bool; anything but Qt::Checked, a partial check
    // included, switches the flag off.
    if (role == Qt::CheckStateRole) return setField(index.row(), field, value.toInt() == Qt::Checked);
    if (role != Qt::EditRole) return false;
    return setField(index.row(), field, value);
}

bool TableModel::setField(int row, const std::string& field, const QVariant& value) {
    const int f = fieldIndex(field);
    if (f < 0 || row < 0 || row >= rows_->size()) return false;
    const FieldDef& def = rows_->definition().fields[static_cast<size_t>(f)];
    // Remembered before saving, because a changed key field can move the record to another row.
    const std::int64_t id = rows_->id(row);
    try {
        FieldValue v = def.type == FieldType::Flag ? FieldValue{std::int64_t{value.toBool()}}
                                                   : fieldFromText(def, ss(value.toString()));
        // An unchanged value ends here without a write or a model reset, so leaving an editor
        // untouched does not disturb the views.
        if (v == rows_->value(row, f)) return true;
        rows_->set(db_, row, f, v);
    } catch (const DatabaseError& e) {
        if (onError) onError(e.what());
        return false;
    }
    // Nothing was stored for a draft, so its row stays put and a repaint of that row is enough.
    if (isDraftRow(row)) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return true;
    }
    // The reset makes views lose their current row. recordMoved is therefore emitted even if the
    // row number is the same, so that a listener can put the cursor back. An open draft survives
    // the reload.
    reload();
    const int now = rowOf(id);
    if (now >= 0) emit recordMoved(now);
    return true;
}

int TableModel::appendRow() {
    if (!rows_->hasDraft()) {
        // Qt wants the insertion announced before the row count changes. With three stored records
        // the new row is 3, which is also the value returned.
        beginInsertRows({}, rows_->size(), rows_->size());
        rows_->startDraft();
        endInsertRows();
    }
    return rows_->size() - 1;
}

bool TableModel::isDraftRow(int row) const { return rows_->hasDraft() && row == rows_->size() - 1; }

int TableModel::postDraft() {
    if (!rows_->hasDraft()) return -1;
    if (std::string missing = rows_->draftMissing(); !missing.empty()) {
        if (onError) onError(missing);
        return -1;
    }
    std::int64_t id = 0;
    try {
        id = rows_->storeDraft(db_);
    } catch (const DatabaseError& e) {
        if (onError) onError(e.what());
        return -1;
    }
    // Storing the draft has already shortened the rows without a removal signal; the reset brings
    // the views back in step. The record is then looked up by id, as key order may place it
    // anywhere.
    reload();
    return rowOf(id);
}

void TableModel::leaveDraft() {
    if (!rows_->hasDraft()) return;
    // A complete draft that the database refuses stays open, because postDraft keeps it on
    // failure.
    if (rows_->draftMissing().empty())
        postDraft();
    else
        discardDraft();
}

void TableModel::discardDraft() {
    if (!rows_->hasDraft()) return;
    const int row = rows_->size() - 1;
    beginRemoveRows({}, row, row);
    rows_->discardDraft();
    endRemoveRows();
}

bool TableModel::removeRecord(int row) {
    if (row < 0 || row >= rows_->size()) return false;
    // The draft was never stored, so it is taken out with row signals and without touching the
    // database.
    if (isDraftRow(row)) {
        discardDraft();
        return true;
    }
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
    // The error is caught between begin and end so that endResetModel runs in either case. If
    // reading throws, the assignment to the rows does not happen and the previous ones remain.
    try {
        rows_->reload(db_);
    } catch (const DatabaseError& e) {
        if (onError) onError(e.what());
    }
    endResetModel();
}

}  // namespace quintor::ui
