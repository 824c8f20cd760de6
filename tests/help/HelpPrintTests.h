#pragma once
// One executable, several Qt Test classes: each file offers a runner for its class.

int runPrintingTests(int argc, char** argv);
int runHelpTests(int argc, char** argv);
