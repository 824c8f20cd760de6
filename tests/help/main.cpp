/*
 * One QApplication serves both suites, and the exit code sums their failure counts.
 */
#include <QApplication>

#include "HelpPrintTests.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    failures += runPrintingTests(argc, argv);
    failures += runHelpTests(argc, argv);
    return failures;
}
