/*
 * Keeps the main window's working state in step with the stored settings, the tip list file and
 * the draw history. The history is not held in memory: each operation that needs it reads the file
 * again, changes a copy if necessary, writes it back and then shows a draw from the file.
 * `workingDate` and `chosenDrawDate` carry the position between these steps, and show() sets the
 * draw on display. Where the draw display is renewed, the `evaluateList` callback, if set, runs
 * afterwards.
 */
#include "app/workspace.h"

#include <cmath>
#include <filesystem>

#include "base/textfile.h"
#include "draws/history_file.h"
#include "draws/import.h"

namespace quintor {

// Built on first use and rebuilt when `home` leads to another folder. Rebuilding destroys the old
// object, so references from earlier calls must not be kept across a change of `home`.
ReducedSystems& Workspace::systems() {
    if (!systems_ || systems_->folder() != reducedSystemFolder(home))
        systems_ = std::make_unique<ReducedSystems>(reducedSystemFolder(home));
    return *systems_;
}

const KomplettcheckResult& Workspace::evaluateTipList() {
    KomplettcheckInput in;
    in.tipLines = tipList;
    in.draw = current.record;
    if (!current.valid()) {
        // No draw shown yet: evaluate against an empty reference.
        in.draw = DrawRecord{};
    }
    in.systemBoxText = systemText;
    in.systems = &systems();
    in.scheinnummer = settings.slipLotNumbers;
    in.playsSpiel77 = submission.boxes.spiel77;
    in.playsSuper6 = submission.boxes.super6;
    in.sortieren = sortieren;
    in.winSound = settings.flag(Switch::PlayWinSound);
    lastEvaluation = Komplettcheck(in);
    if (lastEvaluation.evaluated) {
        tipList = lastEvaluation.tipLines;
        resultList = lastEvaluation.entries;
        status.summary = lastEvaluation.bestHitText;
        systemText = lastEvaluation.systemBoxText;
        if (!lastEvaluation.error.empty()) status.detail = lastEvaluation.error;
    }
    // The evaluation may have replaced the tip list, so it is saved here if it now differs from
    // the stored one.
    tipListChanged();
    return lastEvaluation;
}

// The tip size can force other settings: the tips per slip are written back in any case, the
// statistics start only when the state names a date.
SystemBoxState Workspace::systemBoxForSize() {
    SystemBoxState st = systemBoxState(settings.spin(Value::TipSize), settings.spin(Value::TipsPerSlip), chosenDrawDate,
                                       settings.statisticsStart, systems());
    settings.setSpin(Value::TipsPerSlip, st.tipsPerSlip);
    if (st.startDate) settings.statisticsStart = *st.startDate;
    systemText = st.text;
    status.detail = st.message;
    status.summary.clear();  // a new system: the best hit shown belongs to the one before
    return st;
}

SystemChoice Workspace::systemChosen() {
    SystemChoice c = chooseSystem(systemText, settings.spin(Value::TipSize), systems());
    status.summary.clear();  // a new system: the best hit shown belongs to the one before
    if (c.rowsText) status.detail = *c.rowsText;
    if (!c.loadError.empty()) status.detail = c.loadError;
    if (c.evaluateList && evaluateList) evaluateList();
    return c;
}

// `sortieren` stays off while the settings and boxes are filled and is switched on only
// afterwards.
std::vector<std::string> Workspace::loadAtStart(SettingsStore& store) {
    sortieren = false;
    attemptsPerTip = 100000;
    auto bad = loadSettings(store, settings);
    submission.boxes.spiel77 = settings.playSpiel77;
    submission.boxes.super6 = settings.playSuper6;
    submission.boxes.glueck = settings.playGluecksspirale;
    sortieren = true;
    // The setting counts in thousands: 5 gives 5000 attempts per tip.
    attemptsPerTip = settings.spin(Value::AttemptsInThousands) * 1000;
    loadTipList();
    soundName = home + "yippee.wav";
    workingDate = settings.statisticsStart;
    chosenDrawDate = today();
    return bad;
}

// Mirrors loadAtStart: the boxes must be copied into the settings before these are saved, or the
// user's last changes would be lost. The result tells only whether the tip list was written.
bool Workspace::saveAtClose(SettingsStore& store, std::string* error) {
    settings.playSpiel77 = submission.boxes.spiel77;
    settings.playSuper6 = submission.boxes.super6;
    settings.playGluecksspirale = submission.boxes.glueck;
    saveSettings(store, settings);
    return saveTipList(error);
}

bool Workspace::loadTipList() {
    auto lines = readTextLines(tipsPath());
    if (!lines) return false;
    tipList = *lines;
    storedTipList_ = tipList;
    return true;
}

bool Workspace::saveTipList(std::string* error) const { return writeTextLinesAtomic(tipsPath(), tipList, error); }

// Writes the file only when the list differs from the copy last loaded or saved here. That copy is
// renewed only after a successful write, so a failed save is tried again on the next call.
bool Workspace::tipListChanged() {
    if (storedTipList_ && *storedTipList_ == tipList) return true;
    std::string error;
    if (!saveTipList(&error)) {
        status.detail = "Die Tippliste konnte nicht gespeichert werden: " + error;
        return false;
    }
    storedTipList_ = tipList;
    return true;
}

// True only when the file is known to be absent; if the lookup itself fails, `ec` is set and the
// answer is false.
bool Workspace::historyMissing() const {
    std::error_code ec;
    return !std::filesystem::exists(historyPath(), ec) && !ec;
}

// A nullopt comes after a message, so callers can simply stop; only a missing file with
// `reportMissing` off goes unreported.
std::optional<std::vector<DrawRecord>> Workspace::readHistory(Prompts& prompts, bool reportMissing) const {
    HistoryLoad h = loadHistory(historyPath());
    if (h.missing) {
        if (reportMissing) prompts.message(kReadDrawsFirstText);
        return std::nullopt;
    }
    if (!h.ok()) {
        prompts.message(h.error);
        return std::nullopt;
    }
    return std::move(h.records);
}

void Workspace::show(const std::vector<DrawRecord>& records, int position) {
    if (position < 0) return;
    current = showRecord(records, position);
    chosenDrawDate = current.date;
    drawsOutOfDate = outOfDateNotice(records, today());
}

void Workspace::showDrawForChosenDate(Prompts& prompts) {
    auto records = readHistory(prompts);
    if (!records) return;
    // `workingDate` keeps the whole day that was asked for, 45000.7 becoming 45000, while show()
    // moves `chosenDrawDate` to the date of the draw found. If none is found, the draw on display
    // stays.
    workingDate = std::floor(chosenDrawDate);
    int pos = drawIndexForDate(*records, workingDate);
    if (pos >= 0) show(*records, pos);
    if (evaluateList) evaluateList();
}

void Workspace::showPreviousDraw(Prompts& prompts) { showSteppedDraw(prompts, stepPrevious); }

void Workspace::showNextDraw(Prompts& prompts) { showSteppedDraw(prompts, stepNext); }

void Workspace::showSteppedDraw(Prompts& prompts, StepRule step) {
    auto records = readHistory(prompts);
    if (!records || records->empty()) return;
    // Before a draw has been shown the position is negative; stepping then starts from index 0.
    int pos = step(*records, current.position < 0 ? 0 : current.position, days);
    show(*records, pos);
    workingDate = current.date;
    if (evaluateList) evaluateList();
}

// A missing history counts as empty, so a first draw can be entered; any other load error stops
// before the dialog. Afterwards, even when the dialog was cancelled, the chosen date is set from
// `workingDate` and the display is renewed from the file.
void Workspace::enterDraw(Prompts& prompts, const DrawEntryDialog& dialog) {
    HistoryLoad h = loadHistory(historyPath());
    if (!h.missing && !h.ok()) {
        prompts.message(h.error);
        return;
    }
    DrawRecord last;
    DrawEntry prefill;
    if (!h.records.empty()) {
        last = h.records.back();
        workingDate = last.date;
        prefill.date = last.date;
        for (size_t i = 0; i < 6; ++i) prefill.numbers[i] = last.numbers[i];
        prefill.zusatz = last.zusatz;
        prefill.superzahl = last.superzahl;
    } else {
        // An empty history: today's date, 1..6, Superzahl 0.
        prefill.date = today();
        prefill.numbers = {1, 2, 3, 4, 5, 6};
        prefill.zusatz = 0;
        prefill.superzahl = 0;
    }
    auto entry = dialog(prefill);
    if (entry) {
        DrawRecord r = last;  // a hand-entered draw carries the lot-number digits of the last draw
        r.date = std::floor(entry->date);
        for (size_t i = 0; i < 6; ++i) r.numbers[i] = static_cast<std::uint8_t>(entry->numbers[i]);
        sortSix(r.numbers);
        r.zusatz = static_cast<std::uint8_t>(entry->zusatz);
        r.superzahl = static_cast<std::uint8_t>(entry->superzahl);
        r.reserved = {};
        std::string why = checkNewDraw(r, today());
        if (!why.empty()) {
            prompts.message("Die Ziehung wurde nicht gespeichert: " + why + ".");
        } else if (!isUsualDrawDay(r.date) &&
                   !prompts.yesNo("Der " + formatDate(r.date) + " ist ein " + weekdayLongName(weekdayOf(r.date)) +
                                      ", kein Ziehungstag (Mittwoch, Samstag oder Sonntag). Die Ziehung trotzdem "
                                      "speichern?",
                                  "Ziehung speichern")) {
            prompts.message("Die Ziehung wurde nicht gespeichert.");
        } else {
            std::string err;
            bool ok;
            // A draw later than the last stored one is appended; otherwise the whole file is
            // rewritten. With day 45000 stored last, 45003 is appended, while 44996 or 45000 goes
            // through insertOrReplace.
            if (h.records.empty() || r.day() > static_cast<long>(std::floor(workingDate + 0.5))) {
                ok = appendRecord(historyPath(), r, &err);
                if (ok) workingDate = r.date;
            } else {
                std::vector<DrawRecord> all = h.records;
                insertOrReplace(all, r);
                ok = writeHistory(historyPath(), all, &err);
                // Takes the last record's date, so after an older draw is entered the display goes
                // to the end of the history and not to that draw.
                if (ok) workingDate = all.back().date;
            }
            if (!ok) prompts.message(err);
        }
    }
    chosenDrawDate = workingDate;
    showDrawForChosenDate(prompts);
}

void Workspace::deleteShownDraw(Prompts& prompts) {
    auto records = readHistory(prompts);
    if (!records) return;
    if (current.valid()) {
        std::vector<DrawRecord> all = *records;
        if (removeDate(all, current.date) > 0) {
            std::string err;
            if (!writeHistory(historyPath(), all, &err)) prompts.message(err);
        }
    }
    // Reads the file again, so after a failed write the draw is still found and shown.
    showDrawForChosenDate(prompts);
}

void Workspace::exportChosenDate(Prompts& prompts) {
    FileDialogSpec dialogSpec{"Export nach Text", home + "Zahlen.txt", "txt", "Textdatei|*.txt"};
    auto target = prompts.saveFile(dialogSpec);
    if (!target) return;
    auto records = readHistory(prompts);
    if (!records) return;
    std::string err;
    if (!writeTextLinesAtomic(*target, exportDate(*records, chosenDrawDate), &err)) prompts.message(err);
}

std::string Workspace::importDraws(Prompts& prompts, const std::string& file) {
    ImportReport rep = importDrawFile(file, historyPath(), &prompts);
    std::string text = rep.ok ? importSummary(rep, 20) : "Der Import ist fehlgeschlagen: " + rep.error;
    if (!rep.problems.empty()) {
        text += "\n" + std::to_string(rep.problems.size()) + " fehlerhafte Zeilen wurden übersprungen:";
        size_t shown = 0;
        for (const auto& p : rep.problems) {
            // At most ten reasons are listed: with 12 problems the text gives the count 12, lists
            // ten and ends with an ellipsis.
            if (++shown > 10) {
                text += "\n…";
                break;
            }
            text += "\n" + (p.line > 0 ? "Zeile " + std::to_string(p.line) + ": " : std::string()) + p.reason;
        }
    }
    prompts.message(text);
    if (rep.ok) showDrawForChosenDate(prompts);
    return text;
}

}  // namespace quintor
