#include "ui/table_model.h"

#include <cmath>

#include "base/numbers.h"
#include "syndicate/accounts.h"
#include "ui/widgets.h"

namespace quintor::ui {

TableModel::TableModel(Table table, std::vector<std::string> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(std::move(table)), columns_(std::move(columns)) {
    for (const auto& c : columns_) defs_.push_back(table_.definition().field(c));
    table_.open();
    rows_ = table_.rowCount();
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int TableModel::fieldColumn(const std::string& field) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == field) return static_cast<int>(i);
    return -1;
}

QString TableModel::text(const FieldValue& v, const FieldDef& f) const {
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (auto s = std::get_if<std::string>(&v)) return qs(*s);
    const bool isInt = std::holds_alternative<std::int64_t>(v);
    const double d = isInt ? static_cast<double>(std::get<std::int64_t>(v)) : std::get<double>(v);
    switch (f.type) {
        case FieldType::Date:
            return qs(formatDate(std::floor(d)));
        case FieldType::DateTime:
            return qs(protocolTimestamp(d));
        case FieldType::Flag:
            return d != 0 ? "Ja" : "Nein";
        default:
            return qs(isInt ? formatInt(std::get<std::int64_t>(v)) : formatGeneral(d));
    }
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return {};
    const FieldDef* f = defs_[static_cast<size_t>(index.column())];
    if (!f) return {};
    auto& t = const_cast<Table&>(table_);
    auto row = t.rowAt(index.row());
    if (row.empty()) return {};
    const FieldValue& v = row[static_cast<size_t>(t.definition().fieldIndex(f->name))];
    if (f->type == FieldType::Flag) {
        bool on = !std::holds_alternative<std::monostate>(v) && text(v, *f) == "Ja";
        if (role == Qt::CheckStateRole) return on ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole) return on;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) return text(v, *f);
    if (role == Qt::TextAlignmentRole && (f->type == FieldType::Float || f->type == FieldType::Integer))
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
    const FieldDef* f = defs_[static_cast<size_t>(index.column())];
    if (f && f->type == FieldType::Flag)
        fl |= Qt::ItemIsUserCheckable;
    else
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    const FieldDef* f = defs_[static_cast<size_t>(index.column())];
    if (!f) return false;
    if (role == Qt::CheckStateRole)
        return setField(index.row(), f->name, value.toInt() == Qt::Checked);
    if (role != Qt::EditRole) return false;
    return setField(index.row(), f->name, value);
}

bool TableModel::setField(int row, const std::string& field, const QVariant& value) {
    const FieldDef* f = table_.definition().field(field);
    if (!f || row < 0 || row >= rows_) return false;
    try {
        table_.moveTo(row);
        table_.edit();
        if (f->type == FieldType::Flag)
            table_.setFlag(field, value.toBool());
        else
            table_.setText(field, ss(value.toString()));
        table_.post();
    } catch (const DatabaseError& e) {
        try {
            table_.cancel();
        } catch (const DatabaseError&) {
        }
        if (onError) onError(e.what());
        return false;
    }
    int now = table_.position();
    if (now != row) {
        reload();
        emit recordMoved(now);
    } else {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    return true;
}

int TableModel::appendRow(const std::function<void(Table&)>& init) {
    try {
        table_.append();
        if (init) init(table_);
        table_.post();
    } catch (const DatabaseError& e) {
        try {
            table_.cancel();
        } catch (const DatabaseError&) {
        }
        if (onError) onError(e.what());
        return -1;
    }
    int row = table_.position();
    reload();
    return row;
}

bool TableModel::removeRecord(int row) {
    if (row < 0 || row >= rows_) return false;
    try {
        table_.moveTo(row);
        table_.remove();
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
        table_.refresh();
        rows_ = table_.rowCount();
    } catch (const DatabaseError& e) {
        rows_ = 0;
        if (onError) onError(e.what());
    }
    endResetModel();
}

}  // namespace quintor::ui
