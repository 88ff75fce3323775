/*
 * Holds the one table that ties each command word to its usage text, its summary and the function
 * that runs it. main walks this table twice over: to print the help and to find the handler for
 * the word the user typed. A handler gets the context and the arguments after the command word,
 * and its return value becomes the exit code of the process. A new command needs both a
 * declaration and a row, and some commands are also known to main by name.
 */
#include "cli/cli.h"

namespace quintor::cli {

// The handlers are declared here by hand instead of through a header. Each definition must sit in
// this same namespace with exactly this signature; a different parameter list would declare
// another overload, and the row in the table would fail at link time rather than at compile time.
int runImport(Context&, const std::vector<std::string>&);
// The words for this handler and for evaluate, stats, census and tips also stand in main's list of
// commands that refuse to start when the home folder is missing. Renaming one of them in the table
// alone would drop it from that list without any message, and the folder check would no longer be
// made for it.
int runDraws(Context&, const std::vector<std::string>&);
int runEvaluate(Context&, const std::vector<std::string>&);
int runStats(Context&, const std::vector<std::string>&);
// Returns 0 for a completed run, 3 when the run was exhausted or stopped, and 1 when there is no
// history. In the exhausted and stopped cases the list reached so far is still printed, so a
// calling script has to look at the code and not just at the output.
int runTips(Context&, const std::vector<std::string>&);
int runCensus(Context&, const std::vector<std::string>&);
int runPlayers(Context&, const std::vector<std::string>&);
int runBook(Context&, const std::vector<std::string>&);
int runSlips(Context&, const std::vector<std::string>&);
int runBacktest(Context&, const std::vector<std::string>&);
int runRepeatTestCommand(Context&, const std::vector<std::string>&);
int runTipSearchCommand(Context&, const std::vector<std::string>&);
// Shares the rule of runTips that standard output carries the list alone; the total goes to
// standard error unless --json is given, where it is part of the object.
int runTipfile(Context&, const std::vector<std::string>&);
// main compares the word "printout" to decide on a GUI application, which has to exist before this
// handler draws with fonts. The word in the table and the one in main must change together.
int runPrintout(Context&, const std::vector<std::string>&);
// Can return 1 although draws were appended, since one request with a problem is enough. Its
// output has to be read together with the code.
int runUpdate(Context&, const std::vector<std::string>&);
// The usage shows --date without brackets because the handler insists on it; there is no fallback
// to today as in runUpdate.
int runQuota(Context&, const std::vector<std::string>&);
int runCost(Context&, const std::vector<std::string>&);
int runSuperzahl(Context&, const std::vector<std::string>&);
int runLosnummer(Context&, const std::vector<std::string>&);
int runMail(Context&, const std::vector<std::string>&);
int runBasket(Context&, const std::vector<std::string>&);
int runScript(Context&, const std::vector<std::string>&);

// Hands out the table by reference. Rows are looked up by exact, case-sensitive comparison from
// the top, so with two rows of the same name the first would run and the second would appear only
// in the help.
const std::vector<Command>& commands() {
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid. The order of the rows is the order of the help. Within a row the usage comes before
    // the summary; both are plain text, so swapping them would compile and merely print wrongly.
    static const std::vector<Command> table = {
    // clang-format off
        {"import", "[DATEI]", "Ziehungen aus dem JSON-Archiv oder einer CSV-Datei in die Ziehungsdatei übernehmen (ohne DATEI: das mitgelieferte Archiv aller Ziehungen)", runImport},
        {"draws", "[--from TT.MM.JJJJ] [--to TT.MM.JJJJ]", "Ziehungen als Textzeilen ausgeben", runDraws},
        {"evaluate", "[--date TT.MM.JJJJ] [--per-tip N] [--system TEXT] [--lot 1234567;...] [--spiel77] [--super6] [--json] DATEI|-", "Tippzeilen gegen die Ziehung des Datums auswerten (Treffer, Gewinnklassen, Losnummern)", runEvaluate},
        {"stats", "NAME [--date TT.MM.JJJJ] [--start TT.MM.JJJJ] [--days sa,mi|sa|mi|none] [--pos N] [--view wieoft|ausstehend] [DATEI]", "Statistik als JSON-Reihe: zahlen, quersummen, paare, dreier, vierer, ausstehende, superzahl, superzahl-ausstehend, primzahlen, ungerade, gerade, super6, spiel77, tippverteilung (DATEI = Tippzeilen)", runStats},
        {"tips", "--seed N [--settings DATEI] [--set NAME=WERT]... [--date TT.MM.JJJJ] [--start TT.MM.JJJJ] [--existing DATEI] [--json]", "Einen Lauf von \"Tipps berechnen\" mit der Glückszahl N rechnen und die Tippliste ausgeben", runTips},
        {"census", "[--settings DATEI] [--set NAME=WERT]... [--date TT.MM.JJJJ] [--start TT.MM.JJJJ] [--threads N] [--json]", "Zählen, wie viele der 13.983.816 Reihen alle Bedingungen der Optionen erfüllen und was jede Bedingung allein ausschließt", runCensus},
        {"players", "[--json] | add NAME --anteile N [--guthaben X] [--email ADRESSE] [--inactive] | import DATEI.spl", "Mitspieler zeigen, anlegen oder aus einer alten Spielerdatei übernehmen", runPlayers},
        {"book", "stake BETRAG | win BETRAG | deposit NAME BETRAG [--json]", "Einsatz oder Gewinn auf die aktiven Mitspieler verteilen, Ein-/Auszahlung buchen (Protokoll.txt)", runBook},
        {"slips", "[--json] | add --date TT.MM.JJJJ --lot 7ZIFFERN [--dauer 0..5] [--sami 1|2] [--spiel77] [--super6] [--glueck] [--stake X] [--replace] DATEI | active --date TT.MM.JJJJ [--json] | credit --date TT.MM.JJJJ [--distribute] [--json] | statistic", "Spielscheine zeigen und eintragen, aktive Scheine laden, Gewinne gutschreiben, kleine Statistik", runSlips},
        {"backtest", "--seed N [--date TT.MM.JJJJ] [--today TT.MM.JJJJ] [--settings DATEI] [--set NAME=WERT]... [--start TT.MM.JJJJ] [--existing DATEI] [--json]", "Historische Analyse der Einstellungen ab der Ziehung des Datums mit der Glückszahl N; schreibt Test.txt und gibt den Bericht aus", runBacktest},
        {"repeat-test", "--offset 1|2|3 [--date TT.MM.JJJJ] [--today TT.MM.JJJJ] [--days sa,mi|sa|mi|none] [--json]", "Wieviele Zahlen einer Ziehung in der 1., 2. oder 3. Ziehung danach wiederkommen, ab der Ziehung des Datums; schreibt Test.txt", runRepeatTestCommand},
        {"tip-search", "--threshold T [--start TT.MM.JJJJ] [--date TT.MM.JJJJ] [--days sa,mi|sa|mi|none] DATEI", "Die Tippzeilen der Datei in den Ziehungen suchen: jede Ziehung mit T oder mehr Treffern, dann das Datum der zuletzt untersuchten Ziehung", runTipSearchCommand},
        {"tipfile", "[--system TEXT] [--json] DATEI", "Eine Tippdatei wie beim Laden in Normalform bringen: die Zeilen, dann \"Tipps Gesamt\"", runTipfile},
        {"printout", "[--date TT.MM.JJJJ] [--days sa,mi|sa|mi|none] [--per-slip S] [--pdf AUSGABE.pdf] DATEI", "Den Textausdruck \"Tipp.txt\" der Tippzeilen für die Ziehung des Datums schreiben (mit --pdf auch als PDF)", runPrintout},
        {"update", "[--server URL] [--today TT.MM.JJJJ] [--json]", "Ziehungen seit der letzten gespeicherten Ziehung vom Update-Server holen und anhängen, dann die Quoten der aktuellen Ziehung prüfen", runUpdate},
        {"quota", "--date TT.MM.JJJJ [--server URL] [--json]", "Die Gewinnquoten einer Ziehung vom Update-Server laden und in der Datenbank speichern", runQuota},
        {"cost", "[--per-slip P] [--total T] [--days sa,mi|sa|mi|none] [--spiel77] [--super6] [--glueck] [--ein TEXT] [--zwei TEXT] [--json] DATEI", "Kosten der Onlineabgabe der Tippzeilen: Reihenbetrag, Scheine, Preis und die Anzeige wie bei \"Tipp abgeben\"", runCost},
        {"superzahl", "--option 0|1|2 [--checkbox37] [--x N] [--seed N] [--date TT.MM.JJJJ] [--start TT.MM.JJJJ] [--days sa,mi|sa|mi|none] [--json]", "Die Superzahl wählen wie bei \"Tipp abgeben\" (--seed ist bei Option 0 nötig)", runSuperzahl},
        {"losnummer", "--mode 0..4 --ss ZIFFER --seed N [--json] | --search 7ZIFFERN", "Eine Losnummer erzeugen, die nach der \"Super6 und Spiel77 Option\" noch nie gezogen wurde, oder eine Losnummer in den Ziehungen suchen", runLosnummer},
        {"basket", "--lot 7ZIFFERN [--lot 7ZIFFERN]... [--prefix TEXT | --server URL] [--per-slip P] [--days sa,mi|sa|mi|none] [--spiel77] [--super6] [--glueck] [--ein TEXT] [--zwei TEXT] [--json] DATEI", "Für jeden Schein der Tippzeilen die Adresse des Warenkorbs im Web-Shop und den Einsatz ausgeben (Schein k nimmt die k-te Losnummer, spätere die letzte)", runBasket},
        {"script", "--template DATEI --lot 7ZIFFERN [--lot 7ZIFFERN]... [--per-slip P] [--days sa,mi|sa|mi|none] [--spiel77] [--super6] [--glueck] [--json] DATEI", "Für jeden Schein der Tippzeilen das ausgefüllte Klickläufer-Skript der Vorlage ausgeben", runScript},
        {"mail", "[--player NAME] [--dry-run ORDNER] [--password-stdin]", "Jedem aktiven Mitspieler (oder einem) die Tipps für die nächste Ziehung und sein Guthaben mailen, wie \"Email senden\" mit \"Direkt senden\"; --dry-run schreibt jede Nachricht als .eml-Datei in ORDNER; --password-stdin liest das Passwort des Mail-Servers nur für diesen Aufruf von der Standardeingabe", runMail},
    // clang-format on
    };
    // The static object outlives the call, which is what makes returning a reference valid.
    return table;
}

}  // namespace quintor::cli
