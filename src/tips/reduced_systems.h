#pragma once
// The reduced-system definitions of Home as the generator holds them: look-up by code, nullptr
// when the code has no usable definition.
#include <string>

#include "tips/reduced_system.h"

namespace quintor {

class ReducedSystems : public ReducedSystemLibrary {
public:
    using ReducedSystemLibrary::ReducedSystemLibrary;
    const ReducedSystem* find(const std::string& code) const {
        const ReducedSystem& s = system(code);
        return s.ok() ? &s : nullptr;
    }
    std::string errorFor(const std::string& code) const { return system(code).error; }
};

}  // namespace quintor
