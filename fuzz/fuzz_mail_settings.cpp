// The mail window's settings file "kliz5.ini".
#include "app/mail_settings.h"
#include "fuzz_support.h"

using namespace quintor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int serial = 0;
    // The number in the name changes with every input, so settings cached under a path are not
    // taken for those of the next input; names repeat after 1000 inputs.
    const std::string path = fuzz::writeInput(data, size, "kliz5-" + std::to_string(++serial % 1000) + ".ini");
    const MailSettings m = loadMailSettings(QString::fromStdString(path));
    std::remove(path.c_str());
    // What was read is written and read back unchanged.
    const std::string copy = fuzz::scratchFolder() + "kopie-" + std::to_string(serial % 1000) + ".ini";
    QUINTOR_FUZZ_CHECK(saveMailSettings(QString::fromStdString(copy), m));
    const MailSettings back = loadMailSettings(QString::fromStdString(copy));
    std::remove(copy.c_str());
    // Two loaded values are compared, not the bytes of the files, so the input's own layout need
    // not survive.
    QUINTOR_FUZZ_CHECK(back.host == m.host && back.port == m.port && back.user == m.user && back.from == m.from &&
                       back.to == m.to && back.cc == m.cc && back.caFile == m.caFile);
    return 0;
}
