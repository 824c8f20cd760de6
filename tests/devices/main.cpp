// Runs every test object of the device-window suite in one process.
#include <QApplication>
#include <QTest>

#include "TestObjects.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int failures = 0;
    for (QObject* test : bytebench::test::allTestObjects()) {
        failures += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failures == 0 ? 0 : 1;
}
