#include "cli/cli.h"

namespace quintor::cli {

int runImport(Context&, const std::vector<std::string>&);
int runDraws(Context&, const std::vector<std::string>&);

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"import", "DATEI", "Ziehungen aus dem JSON-Archiv oder einer CSV-Datei in die Ziehungsdatei übernehmen",
         runImport},
        {"draws", "[--from TT.MM.JJJJ] [--to TT.MM.JJJJ]", "Ziehungen als Textzeilen ausgeben", runDraws},
    };
    return table;
}

}  // namespace quintor::cli
