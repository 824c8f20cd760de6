// The core's texts in a desktop whose locale writes numbers with a comma: a heater
// check's title must read as the CLI prints it. The comma locale is made for the test
// with localedef in a scratch folder; without it (no locale sources) the test is skipped.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exercise/Check.h"
#include "exercise/Exercise.h"
#include "workbench/NumberLocale.h"

namespace {

constexpr int kSkipped = 77;

std::string heaterTitle()
{
    bytebench::exercise::LoadError error;
    auto ex = bytebench::exercise::parseExercise("title = \"Warm\"\n"
                                                 "description = \"Keep it warm.\"\n"
                                                 "[[check]]\n"
                                                 "kind = \"heater\"\n"
                                                 "message = \"Too cold.\"\n"
                                                 "min = 21.5\n"
                                                 "max = 22.25\n"
                                                 "after_ms = 1000\n",
                                                 "warm.toml", error);
    if (!ex || ex->checks.empty())
        return "exercise not loaded: " + error.text();
    return bytebench::exercise::checkTitle(ex->checks.front());
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir locales;
    const QString target = locales.filePath(QStringLiteral("de_DE.UTF-8"));
    if (QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"),
                                                        QStringLiteral("-f"), QStringLiteral("UTF-8"), target}) != 0) {
        std::puts("SKIP: no comma locale can be made here (localedef, locales)");
        return kSkipped;
    }
    setenv("LOCPATH", locales.path().toLocal8Bit().constData(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv); // takes the comma locale from the environment
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    if (std::string(probe) != "1,5") {
        std::printf("SKIP: the comma locale did not take (%s)\n", probe);
        return kSkipped;
    }
    bytebench::keepCoreNumbersPlain();

    const std::string expected = "temperature 21.50 to 22.25 C after 1000 ms";
    const std::string title = heaterTitle();
    if (title != expected) {
        std::printf("FAIL: the heater check reads \"%s\", not \"%s\"\n", title.c_str(), expected.c_str());
        return 1;
    }
    std::puts("ok");
    return 0;
}
