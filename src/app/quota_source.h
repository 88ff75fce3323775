#pragma once
#include "syndicate/database.h"
#include "tips/evaluation_sheet.h"

namespace quintor {

// The quotas of a draw from the table "Quote"; none while the database is closed or unreadable.
class DatabaseQuotaSource : public QuotaSource {
public:
    explicit DatabaseQuotaSource(Database& db) : db_(db) {}
    std::optional<DrawQuotas> quotaFor(DayNumber date) const override {
        if (!db_.isOpen()) return std::nullopt;
        try {
            auto q = findQuota(db_, date);
            if (!q) return std::nullopt;
            DrawQuotas out;
            out.einsatz = q->Einsatz;
            out.klasse = q->Klasse;
            return out;
        } catch (const DatabaseError&) {
            return std::nullopt;
        }
    }

private:
    Database& db_;
};

}  // namespace quintor
