/*
 * Connects the slip register and the player accounts with the workspace: operations take the tip
 * list, settings and submission fields from there, run on the shared database and put the results
 * back into both. The operations that start with open() turn a DatabaseError into a message.
 * loadSlipAt and loadActiveSlips do neither, so they need a database that is already open and a
 * caller prepared for the exception.
 */
#include "app/syndicate_books.h"

#include "base/dates.h"
#include "base/numbers.h"
#include "syndicate/slip_winnings.h"

namespace quintor {

SubmissionFields SyndicateBooks::submission() const {
    const SubmissionState& s = ws_.submission;
    SubmissionFields f;
    f.digits = s.digits;
    f.saturday = s.boxes.saturday;
    f.wednesday = s.boxes.wednesday;
    f.spiel77 = s.boxes.spiel77;
    f.super6 = s.boxes.super6;
    f.glueck = s.boxes.glueck;
    return f;
}

void SyndicateBooks::setSubmission(const SubmissionFields& f) {
    SubmissionState& s = ws_.submission;
    s.digits = f.digits;
    s.boxes.saturday = f.saturday;
    s.boxes.wednesday = f.wednesday;
    s.boxes.spiel77 = f.spiel77;
    s.boxes.super6 = f.super6;
    s.boxes.glueck = f.glueck;
}

// A failed protocol write is only reported: the database is open, so the result is still true and
// the caller's operation goes on. Each later call tries the pending lines again.
bool SyndicateBooks::open(Prompts& ask) {
    try {
        db.open(databasePath(ws_.home));
        // Lines of bookings that a crash kept from the protocol file are written now.
        if (!writePendingProtocol(db, protocolPath())) ask.message(kProtocolWriteFailed);
        return true;
    } catch (const DatabaseError& e) {
        ask.message(e.what());
        return false;
    }
}

void SyndicateBooks::tabSelected(Prompts& ask) {
    if (!open(ask)) return;
    try {
        // The import comes first so that players it brings in are already counted in the totals
        // below.
        LegacyImportResult r = importLegacyPlayers(db, ws_.home);
        if (!r.message.empty()) ask.message(r.message);
        refreshStatistic();
        refreshTotals(true);
    } catch (const DatabaseError& e) {
        ask.message(e.what());
    }
}

void SyndicateBooks::refreshStatistic() { statistic = slipStatistic(db); }

// `totals` is recomputed on each call, `guthaben` only with `store`. Crediting and distributing
// pass false, so `guthaben` then still holds the balance of the last storing pass.
void SyndicateBooks::refreshTotals(bool store) {
    totals = playerTotals(listPlayers(db));
    if (store) guthaben = totals.balance;
}

void SyndicateBooks::recordTipList(Prompts& ask, const SlipDialogRun& run) {
    if (!open(ask)) return;
    SubmissionFields sub = submission();
    try {
        quintor::recordTipList(db, ws_.tipList, ws_.settings.spin(Value::TipsPerSlip),
                               ws_.settings.spin(Value::TipsTotal), sub, slipForm, today(), run, ask);
    } catch (const DatabaseError& e) {
        ask.message(e.what());
    }
    // Placed after the try block, so the fields go back to the workspace after a database error
    // too.
    setSubmission(sub);
}

void SyndicateBooks::recordSelectedBlock(int selectedLine, Prompts& ask, const SlipDialogRun& run) {
    if (!open(ask)) return;
    try {
        recordOneSlip(db, ws_.tipList, ws_.settings.spin(Value::TipsPerSlip), selectedLine, submission(), slipForm,
                      today(), run, ask);
    } catch (const DatabaseError& e) {
        ask.message(e.what());
    }
}

// With a count of 0 only the tip list and the lot numbers are replaced; the total of tips, the
// digits and the boxes stay.
void SyndicateBooks::applyLoaded(const LoadedSlips& loaded) {
    ws_.tipList = loaded.tipList;
    ws_.settings.slipLotNumbers = loaded.scheinnummer;
    if (loaded.count == 0) return;
    ws_.settings.setSpin(Value::TipsTotal, loaded.tippsGesamt);
    // The lot number goes into the slip form first, because the submission's digits are then
    // copied from there. The other fields start from submission(), so the Saturday and Wednesday
    // boxes keep their values.
    slipForm.setLotNumber(loaded.lastLot);
    SubmissionFields sub = submission();
    sub.digits = slipForm.digits;
    sub.spiel77 = loaded.spiel77;
    sub.super6 = loaded.super6;
    sub.glueck = loaded.glueck;
    setSubmission(sub);
}

// `position` indexes a freshly read list, so the grid must still match the register's order. -1 or
// a position past the end loads nothing.
bool SyndicateBooks::loadSlipAt(int position) {
    auto slips = listSlips(db);
    if (position < 0 || position >= static_cast<int>(slips.size())) return false;
    applyLoaded(loadSlip(slips[static_cast<size_t>(position)]));
    return true;
}

bool SyndicateBooks::loadActiveSlips(Prompts& ask) {
    LoadedSlips loaded = quintor::loadActiveSlips(listSlips(db), ws_.chosenDrawDate);
    // Checked before applyLoaded, which would replace the tip list even for a count of 0.
    if (loaded.count == 0) {
        ask.message("Am " + formatDate(ws_.chosenDrawDate) +
                    " spielt kein Spielschein. Die Tippliste bleibt, wie sie ist.");
        return false;
    }
    gewinnsumme = 0;
    applyLoaded(loaded);
    return true;
}

std::string noWinningsMessage(const CreditResult& r, DayNumber drawDate) {
    if (r.slips.empty()) return "Für die Ziehung vom " + formatDate(drawDate) + " ist kein Schein aktiv.";
    return "Kein aktiver Schein hat in der Ziehung vom " + formatDate(drawDate) + " gewonnen.";
}

// Works in two passes over the same `winnings`: planSlipCredits yields the total to offer,
// creditAndDistribute does the booking. With a planned total of 120 the dialog offers 120, and
// entering 100 passes 100 on for distribution; a total of 0 skips the dialog. An abort returns an
// empty result before the booking pass.
CreditResult SyndicateBooks::creditWinnings(const EvaluationSheet& quotas, Prompts& ask,
                                            const AmountDialogRun& amount) {
    gewinnsumme = 0;
    CreditResult r;
    if (!open(ask)) return r;
    try {
        SlipPricing pricing;
        pricing.draw = ws_.current.record;
        pricing.quotas = quotasForCredit(db, ws_.chosenDrawDate, quotas);
        pricing.systems = &ws_.systems();
        // Captures `pricing` by reference, so both passes use the same draw, quotas and systems;
        // the lambda must not outlive this block.
        const WinningsOf winnings = [&](const SlipRecord& s) { return slipWinnings(s, pricing); };
        // What the slips won is offered for distribution before anything is booked; the credit and
        // the distribution are then booked together.
        CreditResult plan = planSlipCredits(db, ws_.chosenDrawDate, winnings);
        if (!plan.error.empty()) {
            ask.message(plan.error);
            return plan;
        }
        WinDistribution win;
        if (plan.total > 0) {
            gewinnsumme = plan.total;
            auto entered = askAmount(Distribution::Win, ask, amount);
            if (!entered) return CreditResult{};
            win = {.distribute = true, .amount = *entered};
        }
        r = creditAndDistribute(db, protocolPath(), ws_.chosenDrawDate, winnings, win, currentMoment());
        if (!r.error.empty()) {
            ask.message(r.error);
            return r;
        }
        if (!r.distribution.protocolError.empty()) ask.message(kProtocolWriteFailed);
        // The winnings are priced from the slips themselves: the user's tip list stays as it is.
        gewinnsumme = r.total;
        refreshStatistic();
        refreshTotals(false);
        if (r.total <= 0) ask.message(noWinningsMessage(r, ws_.chosenDrawDate));
    } catch (const DatabaseError& e) {
        ask.message(e.what());
    }
    return r;
}

std::optional<double> SyndicateBooks::askAmount(Distribution kind, Prompts& ask, const AmountDialogRun& amount) {
    amountTexts.prepare(kind);
    // The destructor calls finish on every way out, be it an abort, text that is no number or an
    // exception, so each prepare gets its counterpart.
    struct Relabel {
        AmountDialogTexts& texts;
        Distribution kind;
        ~Relabel() { texts.finish(kind); }
    } relabel{amountTexts, kind};
    const double offered = kind == Distribution::Stake ? ws_.settings.lastStake : gewinnsumme;
    auto text = amount(amountTexts, formatGeneral(offered));
    if (!text) return std::nullopt;
    auto value = readAmount(*text);
    if (!value) {
        ask.message(notANumberMessage(*text));
        return std::nullopt;
    }
    ws_.settings.lastStake = *value;
    return value;
}

DistributionResult SyndicateBooks::distribute(Distribution kind, Prompts& ask, const AmountDialogRun& amount) {
    DistributionResult r;
    auto value = askAmount(kind, ask, amount);
    // An entered 0 ends here just like an abort: the database is not opened and the result is
    // empty.
    if (!value || *value == 0) return r;
    if (!open(ask)) return r;
    try {
        r = distributeAmount(db, protocolPath(), kind, *value, currentMoment());
        if (!r.error.empty()) ask.message(r.error);
        if (!r.protocolError.empty()) ask.message(kProtocolWriteFailed);
        refreshTotals(false);
    } catch (const DatabaseError& e) {
        ask.message(e.what());
    }
    return r;
}

void SyndicateBooks::depositCurrent(std::int64_t playerId, Prompts& ask) {
    if (!open(ask)) return;
    try {
        depositWithPrompt(db, protocolPath(), playerId, ask);
    } catch (const DatabaseError& e) {
        ask.message(e.what());
    }
}

void SyndicateBooks::depositAll(Prompts& ask) {
    if (!open(ask)) return;
    try {
        depositForAll(db, protocolPath(), ask);
    } catch (const DatabaseError& e) {
        ask.message(e.what());
    }
}

}  // namespace quintor
