// The workspace's part of "Tipp abgeben": the main window's values in, the dialog's state out.
#include "app/workspace.h"
#include "base/random.h"

namespace quintor {

namespace {

// The stored choice is checked before the cast: 0, 1 and 2 pass through, anything else, say 5 or
// -1, becomes option 0.
SuperzahlRule superzahlRuleOf(const AppSettings& s) {
    SuperzahlRule r;
    r.option = static_cast<SuperzahlOption>(s.superzahlChoice >= 0 && s.superzahlChoice <= 2 ? s.superzahlChoice : 0);
    r.avoidRecent = s.flag(Switch::AvoidRecentSuperzahlen);
    r.recentDraws = s.spin(Value::RecentSuperzahlDraws);
    return r;
}

}  // namespace

// Gathers the workspace's values into one input and prepares `submission` from it. The history is
// read only when the rule or the lot mode needs it; if that fails, this returns false before
// `submission` or `chart` is touched.
bool Workspace::prepareSubmission(Prompts& prompts, std::optional<StatisticSeries>* chart) {
    SubmissionInput in;
    in.tipLines = tipList;
    in.tipsTotal = settings.spin(Value::TipsTotal);
    in.tipsPerSlip = settings.spin(Value::TipsPerSlip);
    in.feeOneDay = settings.feeOneDayText;
    in.feeBothDays = settings.feeBothDaysText;
    in.superzahl = superzahlRuleOf(settings);
    in.lotMode = settings.lotNumberChoice;
    in.window = StatsContext{chosenDrawDate, settings.statisticsStart, days};
    in.today = today();
    std::vector<DrawRecord> history;
    if (submissionNeedsHistory(in.superzahl, in.lotMode)) {
        auto records = readHistory(prompts);
        if (!records) return false;
        history = std::move(*records);
    }
    auto series = quintor::prepareSubmission(submission, in, history, programRandom());
    if (chart) *chart = std::move(series);
    return true;
}

// With lot mode 0 the digits are generated from an empty history, so this works even when no draws
// can be read. A higher mode needs the draws and returns false without them, leaving the digits
// unchanged.
bool Workspace::generateSubmissionLotNumber(Prompts& prompts) {
    std::vector<DrawRecord> history;
    if (submission.lotMode > 0) {
        auto records = readHistory(prompts);
        if (!records) return false;
        history = std::move(*records);
    }
    submission.generateLotNumber(history, programRandom());
    return true;
}

void Workspace::searchSubmissionLotNumber(Prompts& prompts) {
    auto records = readHistory(prompts);
    if (!records) return;
    prompts.message(searchLotNumber(submission.digits, *records).message);
}

// The price held after closing becomes the stake that SyndicateBooks::askAmount offers for the
// next stake distribution.
void Workspace::submissionClosed(SubmissionRoute route) {
    submission.closeWith(route);
    settings.lastStake = submission.price;
}

}  // namespace quintor
