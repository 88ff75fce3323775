// quintor-cli mail: the mails of "Email senden" with "Direkt senden", to every active player or one.
#include <QString>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <ostream>

#include "app/mail_settings.h"
#include "app/qsettings_store.h"
#include "app/secret_store.h"
#include "app/workspace.h"
#include "base/textfile.h"
#include "cli/cli.h"
#include "syndicate/mail_form.h"

namespace quintor::cli {
namespace {

// A file name made from a player's name: letters and digits only, so no name can leave the folder.
std::string fileNameFor(size_t index, const std::string& name) {
    // Each run of other characters becomes one underscore, and underscores at the start and end
    // are dropped. The index keeps the file names distinct even if two names reduce to the same
    // text. Index 0 with "A  B." gives "01-A_B.eml"; a name without any letter or digit gives
    // "01.eml".
    std::string safe;
    // isalnum is undefined for negative values other than EOF, so the bytes are taken as unsigned
    // char.
    for (unsigned char c : name) {
        if (std::isalnum(c)) safe += static_cast<char>(c);
        else if (!safe.empty() && safe.back() != '_') safe += '_';
    }
    while (!safe.empty() && safe.back() == '_') safe.pop_back();
    std::string number = std::to_string(index + 1);
    if (number.size() < 2) number.insert(0, "0");
    return number + (safe.empty() ? "" : "-" + safe) + ".eml";
}

// Takes the first line only. getline removes the line feed but not the carriage return of a
// Windows line end, which would otherwise become part of the password; spaces are kept. At end of
// input the result is empty.
std::string readPasswordLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

}  // namespace

// Prepares the mails from the current draw and tip list, then either writes them as files
// (--dry-run) or sends them one after another. Both routes go on after a failure, and one failed
// mail is enough for exit status 1.
int runMail(Context& ctx, const std::vector<std::string>& argv) {
    Args a = Args::parse(argv, {"player", "dry-run"}, {"password-stdin"});
    if (!a.error.empty()) return usageError(ctx, "mail", a.error);
    if (!a.positional.empty()) return usageError(ctx, "mail", "Unerwartetes Argument \"" + a.positional[0] + "\".");

    QSettingsStore store;
    Workspace ws;
    ws.home = ctx.home;
    ws.loadAtStart(store);
    // Collects the messages raised while the draw is chosen, so that the first of them can explain
    // a missing draw.
    RecordingPrompts prompts;
    ws.showDrawForChosenDate(prompts);
    if (!ws.current.valid()) {
        ctx.err << "Fehler: " << (prompts.messages.empty() ? "Keine Ziehung vorhanden." : prompts.messages.front())
                << "\n";
        return 1;
    }

    std::vector<PlayerRecord> players;
    try {
        // db lives only inside the try block; the players are all that is carried on to the mails.
        Database db;
        db.open(databasePath(ctx.home));
        players = playersByName(db);
    } catch (const DatabaseError& e) {
        ctx.err << "Fehler: " << e.what() << "\n";
        return 1;
    }
    if (const std::string* only = a.get("player")) {
        // Names are compared exactly, and several players of the same name all stay. none_of is
        // also true for an empty list, so an unknown name and an inactive player end with the same
        // message.
        std::erase_if(players, [&](const PlayerRecord& p) { return p.Name != *only; });
        if (std::none_of(players.begin(), players.end(), [](const PlayerRecord& p) { return p.Aktiv; })) {
            ctx.err << "Fehler: Kein aktiver Mitspieler \"" << *only << "\".\n";
            return 1;
        }
    }
    PlayerMailInput in;
    in.shownDraw = ws.current.date;
    in.tips = ws.tipList;
    in.tipsTotal = ws.settings.spin(Value::TipsTotal);
    in.tipsPerSlip = ws.settings.spin(Value::TipsPerSlip);
    in.outOfDateNotice = ws.drawsOutOfDate;
    const std::vector<PlayerMail> mails = playerMails(players, in);
    // Having nobody to write to is no failure and ends with 0, whereas a --player without an
    // active match has already ended with 1.
    if (mails.empty()) {
        ctx.err << "Kein aktiver Mitspieler: keine E-Mail.\n";
        return 0;
    }

    MailForm form;
    form.settings = loadMailSettings(mailSettingsFile(store.settings()));

    // A dry run returns before any password is read, so it needs neither standard input nor the
    // keychain.
    if (const std::string* dir = a.get("dry-run")) {
        // With ec, create_directories reports failure without throwing. The value is not looked
        // at; the writes below report their own errors.
        std::error_code ec;
        std::filesystem::create_directories(*dir, ec);
        int failed = 0;
        for (size_t i = 0; i < mails.size(); ++i) {
            form.fillForPlayer(mails[i]);
            // refused as a send would refuse it, and nothing written for it
            if (const std::string refusal = form.refusal(); !refusal.empty()) {
                ctx.err << "ERROR: " << refusal << "\n";
                ++failed;
                continue;
            }
            // i also counts refused mails, so the numbers may have gaps: if the second of three is
            // refused, 01 and 03 are written.
            const std::string path = (std::filesystem::path(*dir) / fileNameFor(i, mails[i].name)).string();
            std::string error;
            if (atomicReplace(path, renderMessage(form.message()), &error)) {
                ctx.out << path << "\n";
            } else {
                ctx.err << "Fehler: " << error << "\n";
                ++failed;
            }
        }
        return failed ? 1 : 0;
    }

    // Standard input goes before the keychain. With no user name in the settings, no password is
    // looked up at all.
    if (a.has("password-stdin")) {
        form.password = readPasswordLine(std::cin);
    } else if (!form.settings.user.empty()) {
        KeychainSecretStore keyring;
        form.password = keyring.read(kMailPasswordKey).toStdString();
        if (form.password.empty()) {
            ctx.err << "Fehler: Im Schlüsselbund ist kein Passwort für den Mail-Server gespeichert; "
                       "mit --password-stdin lässt es sich für diesen Aufruf eingeben.\n";
            return 1;
        }
    }

    int failed = 0;
    for (const auto& mail : mails) {
        // One form serves all mails: fillForPlayer has to run before each send to put in the next
        // recipient, while settings and password were set once above.
        form.fillForPlayer(mail);
        const FormSendResult r = sendForm(form, [&](const std::string& s) { ctx.err << "Status: " << s << "\n"; });
        for (const auto& m : r.refusedMessages) ctx.err << m << "\n";
        if (r.result.sent) {
            ctx.out << "Gesendet an " << mail.name << " <" << mail.address << ">\n";
        } else {
            ctx.err << "ERROR: " << r.result.error << "\n";
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

}  // namespace quintor::cli
