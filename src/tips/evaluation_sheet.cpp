/*
 * Holds the evaluation window's fields as texts and derives sums, flags and total from them.
 * recompute is the one place where that happens. Filling in estimated or real quotas ends with it,
 * but resetForEvaluation and setCounts only write fields, so the caller has to run recompute after
 * them.
 */
#include "tips/evaluation_sheet.h"

#include <cmath>
#include <cstdio>

#include "base/numbers.h"

namespace quintor {

const std::array<const char*, kPrizeClasses>& estimatedQuotaTexts() {
    static const std::array<const char*, kPrizeClasses> q = {"1000000", "500000", "35000", "2000", "200",
                                                             "40",      "20",     "10",    "6"};
    return q;
}

std::string formatSumText(double value, int intDigits) {
    // The margin of 0.005 keeps a value from rounding up to one digit too many: with 7 digits,
    // 9999999.996 would become 10000000,00 and so goes to scientific form.
    if (std::fabs(value) < std::pow(10.0, intDigits) - 0.005) return formatFixed(value, 2);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.8E", value);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

EvaluationSheet::EvaluationSheet() {
    count.fill("0");
    quota.fill("0");
    // Set here because resetForEvaluation and loadQuotasFor write only the first eight quotas.
    quota[8] = "6";
    sum.fill("0");
}

void EvaluationSheet::resetForEvaluation() {
    count.fill("0");
    for (int i = 0; i < 8; ++i) quota[static_cast<size_t>(i)] = estimatedQuotaTexts()[static_cast<size_t>(i)];
}

void EvaluationSheet::setCounts(const PrizeClassCounts& counters) {
    // The counters are indexed by class from 1, the rows from 0.
    for (int c = 1; c <= kPrizeClasses; ++c) count[static_cast<size_t>(c - 1)] = std::to_string(counters[c]);
}

void EvaluationSheet::recompute() {
    double totalValue = 0;
    for (int i = kPrizeClasses - 1; i >= 0; --i) {
        const auto k = static_cast<size_t>(i);
        auto n = parseInt(count[k]);
        auto q = parseNumber(quota[k]);
        countInvalid[k] = !n;
        quotaInvalid[k] = !q;
        // A quota field stays open while its row has a count, even when its text cannot be read
        // yet, so that the user can correct it.
        quotaEnabled[k] = i < 8 && n && *n > 0;
        if (!n || !q) {
            // A row with an unreadable count or quota shows "0" and adds nothing to the total,
            // while the other rows still count.
            sum[k] = "0";
            continue;
        }
        sum[k] = formatSumText(*q * *n, 7);
        // The total adds what the sum labels show.
        totalValue += parseNumber(sum[k]).value_or(0);
    }
    total = formatSumText(totalValue, 9);
}

std::string EvaluationSheet::fillEstimatedQuotas() {
    for (size_t i = 0; i < quota.size(); ++i) quota[i] = estimatedQuotaTexts()[i];
    recompute();
    return kEstimatedQuotaNotice;
}

void EvaluationSheet::loadQuotasFor(DayNumber date, const QuotaSource* quotas) {
    datum = date;
    status.summary = "Angabe ohne Gewähr";
    status.detail.clear();
    // A null source is treated like a draw without data: the quotas stay as they were and only the
    // caption says that none were found.
    std::optional<DrawQuotas> q = quotas ? quotas->quotaFor(date) : std::nullopt;
    if (q) {
        for (size_t i = 0; i < 8; ++i) quota[i] = formatGeneral(q->klasse[i]);
        caption = "Spieleinsatz: " + formatThousands(q->einsatz, 0) + " \u20ac";
        status.detail = "Quote vom " + formatDate(date);
    } else {
        caption = "keine Daten vorhanden";
    }
    recompute();
}

}  // namespace quintor
