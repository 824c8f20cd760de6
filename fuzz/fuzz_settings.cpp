// Any bytes as the settings file: read every key the workbench reads, then write it back.
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "workbench/IniFile.h"

// Each input becomes a file that an IniFile reads, changes and saves; no result is compared, so an
// input fails only by crashing or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static, so one directory serves every input of the process.
    static QTemporaryDir dir;
    const QString path = dir.filePath("FUZZ.INI");
    {
        // The inner scope closes the file, flushing its bytes to disk before IniFile gets the
        // path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    bytebench::IniFile ini(path);
    static const char* const kSections[] = {"MainWindow", "KeybWindow",       "RamHexWindow", "Vdu",     "TLight",
                                            "CPU_Clock",  "OneWindowAtATime", "PrintPause",   "HW_Timer"};
    static const char* const kKeys[] = {"Top",     "Left",     "Width", "Height", "normalT",
                                        "sourceH", "Interval", "Show",  "Pause"};
    for (const char* section : kSections)
        for (const char* key : kKeys) {
            // All 81 pairs go through both readers, so text meant for one type also meets the
            // other's parsing.
            ini.readInteger(section, key, 7);
            ini.readBool(section, key, true);
        }
    // Both written pairs were also read above, so the input may already hold them.
    ini.writeInteger("CPU_Clock", "Interval", 1000);
    ini.writeBool("PrintPause", "Pause", false);
    ini.save();
    return 0;
}
