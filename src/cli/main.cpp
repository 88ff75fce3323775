/*
 * Turns the command line into one call of a command handler. Leading --home options are taken off
 * first, then the command word picks the kind of Qt application and the row of the command table.
 * The home folder is resolved and populated only after help requests and unknown commands have
 * been sorted out, so those leave it untouched. Exit code 2 stands for a wrong call.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <QGuiApplication>
#include <iostream>
#include <memory>
#include <optional>

#include "app/home.h"
#include "cli/cli.h"

namespace {

void printHelp(std::ostream& out) {
    out << "Lotto-Quintor SG – Tippberechnung 6aus49 ohne Fenster\n\n"
           "Aufruf: quintor-cli [--home ORDNER] BEFEHL [ARGUMENTE]\n\n"
           "Ohne --home gilt die Umgebungsvariable QUINTOR_HOME, sonst der Datenordner des Benutzers.\n\n"
           "Befehle:\n";
    for (const auto& c : quintor::cli::commands()) {
        out << "  " << c.name << " " << c.usage << "\n      " << c.summary << "\n";
    }
    out << "\n  quintor-cli BEFEHL --help zeigt den Aufruf eines Befehls.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Copied before the Qt application exists, because Qt takes the options it knows out of argv.
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::string> home;
    size_t i = 0;
    // Only options before the command word are read here, and the last one wins: "--home a
    // --home=b draws" uses b. A later --home is passed to the command.
    while (i < args.size()) {
        if (args[i] == "--home") {
            if (i + 1 >= args.size()) {
                std::cerr << "Fehler: --home braucht einen Ordner.\n";
                return 2;
            }
            home = args[i + 1];
            i += 2;
        } else if (args[i].rfind("--home=", 0) == 0) {
            home = args[i].substr(7);
            ++i;
        } else {
            break;
        }
    }
    // An empty call prints the same help as --help but returns 2, so that scripts notice it.
    if (i >= args.size() || args[i] == "--help" || args[i] == "-h" || args[i] == "help") {
        printHelp(std::cout);
        return i >= args.size() ? 2 : 0;
    }
    std::string name = args[i];
    // Drawing a PDF needs fonts, hence a GUI application; it never shows a window.
    std::unique_ptr<QCoreApplication> app;
    if (name == "printout") {
        // A platform set by the user is kept.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The check above ensures i is a valid index, so the range is at worst empty.
    std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    for (const auto& c : quintor::cli::commands()) {
        if (name != c.name) continue;
        if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
            std::cout << "Aufruf: quintor-cli [--home ORDNER] " << c.name << " " << c.usage << "\n" << c.summary << "\n";
            return 0;
        }
        // Commands that only read never create the folder they were pointed at.
        static const char* const readOnly[] = {"draws", "evaluate", "stats", "census", "tips"};
        // Has to stay ahead of resolveHome and populateHome below, which prepare the folder for
        // use.
        if (std::find(std::begin(readOnly), std::end(readOnly), name) != std::end(readOnly)) {
            const std::string folder = quintor::homeFolder(home);
            if (!QFileInfo(QString::fromStdString(folder)).isDir()) {
                std::cerr << "Fehler: Der Programmordner \"" << folder << "\" existiert nicht.\n";
                return 1;
            }
        }
        quintor::cli::Context ctx{quintor::resolveHome(home), std::cout, std::cerr};
        quintor::populateHome(ctx.home);
        return c.run(ctx, rest);
    }
    std::cerr << "Fehler: unbekannter Befehl \"" << name << "\".\n\n";
    printHelp(std::cerr);
    return 2;
}
