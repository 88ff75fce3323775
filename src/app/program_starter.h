#pragma once
// Outside programs started as separate processes, with an argument list and never through a shell.
#include "tiplist/slip_printer.h"

namespace quintor {

class DetachedProgramStarter : public ProgramStarter {
public:
    bool start(const std::string& program, const std::vector<std::string>& arguments) override;
};

// Folder of the running executable, with a trailing separator; empty when unknown.
std::string executableFolder();
// The current working folder, with a trailing separator.
std::string workingFolder();

}  // namespace quintor
