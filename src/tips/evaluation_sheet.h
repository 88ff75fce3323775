#pragma once
// The evaluation window "Auswertung und Gewinnberechnung": count times quota per prize class
// and the total, with estimated quotas or the real quotas of a draw.
#include <array>
#include <optional>
#include <string>

#include "base/dates.h"
#include "base/status_report.h"
#include "tips/prize_classes.h"

namespace quintor {

// The quotas of one draw: stake and classes 1..8 (class 9 has a fixed amount).
struct DrawQuotas {
    double einsatz = 0;
    std::array<double, 8> klasse{};  // [0] = class 1
};

// Where the quotas of a draw come from (the "Quote" table of the database).
struct QuotaSource {
    virtual ~QuotaSource() = default;
    virtual std::optional<DrawQuotas> quotaFor(DayNumber date) const = 0;
};

// Estimated quotas as the fields show them, class 1 first ("1000000" .. "10", "6").
const std::array<const char*, kPrizeClasses>& estimatedQuotaTexts();

inline constexpr const char* kEstimatedQuotaNotice =
    "Diese Quoten sind etwa Werte um den Gewinn abzuschätzen, für die genaue Gewinnbestimmung tragen Sie bitte "
    "die genauen ermittelten Quoten ein.";

// The fields of the window, row index 0 = class 1. All are texts, as the user may type in them.
struct EvaluationSheet {
    std::array<std::string, kPrizeClasses> count;  // how many wins of the class
    std::array<std::string, kPrizeClasses> quota;  // the quota of the class
    std::array<std::string, kPrizeClasses> sum;  // count x quota
    std::array<bool, kPrizeClasses> quotaEnabled{};  // the fixed quota of class 9 is never editable
    std::array<bool, kPrizeClasses> countInvalid{}; // the count is not a whole number
    std::array<bool, kPrizeClasses> quotaInvalid{}; // the quota is not a number
    std::string total = "Summe";  // the total of the sums
    std::string caption = "Auswertung und Gewinnberechnung";
    StatusReport status;  // the window's status bar
    DayNumber datum = 0;  // date of the draw shown

    EvaluationSheet();

    // Start of a list evaluation: counts "0", quotas of classes 1..8 estimated (class 9 kept).
    void resetForEvaluation();
    // Shows the counters of an evaluation.
    void setCounts(const PrizeClassCounts& counters);
    // `recompute`: recomputes enabling, row sums and the total.
    void recompute();
    // `fillEstimatedQuotas`: estimated quotas into every row; returns the notice to show.
    std::string fillEstimatedQuotas();
    // `loadQuotasFor`: status texts and the quotas of `date` when the source has them.
    void loadQuotasFor(DayNumber date, const QuotaSource* quotas);
};

// Sum texts: fixed point with two decimals and up to `intDigits` digits before the comma,
// scientific notation beyond ("1,23456789E+07").
std::string formatSumText(double value, int intDigits);

}  // namespace quintor
