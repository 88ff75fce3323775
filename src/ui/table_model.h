#pragma once
// A Qt item model over one table of the syndicate database: one row per record in the table's
// key order, one column per field shown. Edits of stored records are saved at once; a value the
// table refuses is reported and the record keeps its value. A new row is a draft below the
// stored ones: it is stored only when it is confirmed with what it needs (a player's name, a
// slip's date and lot number), and discarding it leaves the table as it was.
#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "syndicate/database.h"

namespace quintor::ui {

// The records of one table as stored values, in key order.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual const TableDef& definition() const = 0;
    virtual void reload(Database& db) = 0;
    virtual int size() const = 0;
    virtual std::int64_t id(int row) const = 0;
    virtual FieldValue value(int row, int field) const = 0;
    // Saves the row with field `field` set to `v`.
    virtual void set(Database& db, int row, int field, const FieldValue& v) = 0;
    virtual void remove(Database& db, int row) = 0;

    // The draft of a new record, shown as the last row; its id is 0.
    virtual void startDraft() = 0;
    virtual bool hasDraft() const = 0;
    virtual void discardDraft() = 0;
    // Why the draft cannot be stored yet (German); empty when it can.
    virtual std::string draftMissing() const = 0;
    // Stores the draft and returns its id.
    virtual std::int64_t storeDraft(Database& db) = 0;
};

std::unique_ptr<RowSource> slipRows();
std::unique_ptr<RowSource> playerRows();

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `columns`: the field names shown, in grid order.
    TableModel(Database& db, std::unique_ptr<RowSource> rows, std::vector<std::string> columns,
               QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const std::vector<std::string>& columns() const { return columns_; }
    int fieldColumn(const std::string& field) const;  // -1 when not shown
    std::int64_t idAt(int row) const;                 // 0 outside the rows
    FieldValue valueAt(int row, const std::string& field) const;

    // Writes one field of the row as text (flags as bool); false after reporting the refusal.
    bool setField(int row, const std::string& field, const QVariant& value);
    // Starts a draft row with the table's defaults (or keeps the open one); returns its row.
    int appendRow();
    bool isDraftRow(int row) const;
    bool hasDraft() const { return rows_->hasDraft(); }
    // Stores the draft when it is complete; otherwise reports what is missing and keeps it.
    // Returns the stored record's row, -1 when nothing was stored.
    int postDraft();
    // Leaving the draft row: a complete draft is stored, an incomplete one discarded.
    void leaveDraft();
    void discardDraft();
    bool removeRecord(int row);
    void reload();  // re-reads the rows
    int rowOf(std::int64_t id) const;  // -1 when no row holds that record

    // Where a refused value or a failed write is reported.
    std::function<void(const std::string&)> onError;

signals:
    // A saved record moved to another row (the key orders the rows).
    void recordMoved(int row);

private:
    int fieldIndex(const std::string& field) const;
    Database& db_;
    std::unique_ptr<RowSource> rows_;
    std::vector<std::string> columns_;
    std::vector<int> fields_;  // index into the table's fields per column
};

}  // namespace quintor::ui
