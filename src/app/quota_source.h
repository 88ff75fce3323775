#pragma once
#include "app/internet_update.h"
#include "syndicate/database.h"
#include "tips/evaluation_sheet.h"

namespace quintor {

// The quotas of a draw from the table "Quote"; none while the database is closed or unreadable.
class DatabaseQuotaSource : public QuotaSource {
public:
    explicit DatabaseQuotaSource(Database& db) : store_(db) {}
    std::optional<DrawQuotas> quotaFor(DayNumber date) const override {
        auto row = store_.find(date);
        if (!row) return std::nullopt;
        DrawQuotas out;
        out.einsatz = row->einsatz;
        out.klasse = row->klasse;
        return out;
    }

private:
    mutable DatabaseQuotaStore store_;
};

}  // namespace quintor
