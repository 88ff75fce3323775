// A settings file given with --settings: checked, then read as the program's settings.
#include "app/qsettings_store.h"
#include "app/settings_model.h"
#include "fuzz_support.h"

using namespace quintor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int serial = 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string why = settingsFileProblem(bytes);
    QUINTOR_FUZZ_CHECK(why.size() < 400);
    if (!why.empty()) return 0;
    // A new name each time: QSettings keeps files it has read.
    const std::string path = fuzz::writeInput(data, size, "einstellungen-" + std::to_string(++serial % 1000) + ".ini");
    AppSettings s;
    {
        QSettingsStore store(QString::fromStdString(path));
        (void)loadSettings(store, s);
    }
    for (const ValueDef& d : valueDefs()) (void)s.spin(d.id);
    std::remove(path.c_str());
    return 0;
}
