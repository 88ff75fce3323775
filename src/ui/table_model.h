#pragma once
// A Qt item model over one table of the syndicate database: one row per record in the order of
// the table's index, one column per field shown. Edits are posted at once; a value the table
// refuses is reported and the record keeps its value.
#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

#include "syndicate/database.h"

namespace quintor::ui {

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `columns`: the field names shown, in grid order.
    TableModel(Table table, std::vector<std::string> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    Table& table() { return table_; }
    const std::vector<std::string>& columns() const { return columns_; }
    int fieldColumn(const std::string& field) const;  // -1 when not shown

    // Writes one field of the row; false after reporting the refusal.
    bool setField(int row, const std::string& field, const QVariant& value);
    // Appends a record with the table's defaults (and `init` on it), posts it; returns its row.
    int appendRow(const std::function<void(Table&)>& init = {});
    bool removeRecord(int row);
    void reload();  // re-reads the rows

    // Where a refused value or a failed write is reported.
    std::function<void(const std::string&)> onError;

signals:
    // A posted record moved to another row (the index orders the rows).
    void recordMoved(int row);

private:
    QString text(const FieldValue& v, const FieldDef& f) const;
    Table table_;
    std::vector<std::string> columns_;
    std::vector<const FieldDef*> defs_;
    mutable int rows_ = 0;
};

}  // namespace quintor::ui
