// quintor-service --home DIR [--bind ADDR] [--port N]
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "base/numbers.h"
#include "service/update_service.h"

namespace {

// Returns 2 so that main can report an error and leave in one statement; the --help branch ignores
// the value and ends with 0.
int usage(const std::string& error) {
    if (!error.empty()) std::cerr << "Fehler: " << error << "\n";
    std::cerr << "Aufruf: quintor-service --home ORDNER [--bind ADRESSE] [--port N]\n"
                 "Beantwortet Ziehungen, Quoten, Shop-Adresse und Klickskripte aus dem Programmordner.\n"
                 "Ohne --bind nur auf 127.0.0.1; --port 0 nimmt einen freien Port.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string home, bindAddress = "127.0.0.1";
    int port = 8080;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            usage("");
            return 0;
        }
        // The name is checked before its value is looked for, so an unknown option at the end of
        // the line is reported as unknown, not as lacking a value.
        if (a != "--home" && a != "--bind" && a != "--port") return usage("unbekannte Option \"" + a + "\".");
        if (i + 1 >= args.size()) return usage(a + " braucht einen Wert.");
        // Advancing i here keeps the value from being read as an option. A repeated option
        // overwrites the earlier one.
        const std::string& v = args[++i];
        if (a == "--home") home = v;
        if (a == "--bind") bindAddress = v;
        if (a == "--port") {
            auto p = quintor::parseInt(v);
            if (!p || *p < 0 || *p > 65535) return usage("--port braucht eine Zahl von 0 bis 65535.");
            port = *p;
        }
    }
    if (home.empty()) return usage("--home fehlt.");
    if (!std::filesystem::is_directory(home)) return usage("der Ordner \"" + home + "\" ist nicht vorhanden.");

    // SIGINT and SIGTERM are taken by one waiting thread, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must run before the first thread is created, because threads inherit the mask. In a thread
    // without it, the signal's default action would end the process before sigwait could take it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    quintor::service::UpdateService service(quintor::service::loadConfig(home), std::cout);
    int bound = service.bind(bindAddress, port);
    // Returning is possible here because the waiter does not exist yet; destroying a std::thread
    // that was not joined ends the program.
    if (bound < 0) {
        std::cerr << "Fehler: Adresse " << bindAddress << " Port " << port << " kann nicht belegt werden.\n";
        return 1;
    }
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        service.stop();
    });
    std::cout << "quintor-service: Programmordner " << home << ", http://" << bindAddress << ":" << bound << "/"
              << std::endl;
    bool ok = service.run();
    // Wakes the waiting thread when the server ended by itself.
    kill(getpid(), SIGTERM);
    // The waiter uses service and stopSignals by reference, so it has to finish before they go out
    // of scope. If it had already taken a signal, the extra SIGTERM stays pending, since it is
    // blocked here too.
    waiter.join();
    std::cout << "quintor-service beendet." << std::endl;
    return ok ? 0 : 1;
}
