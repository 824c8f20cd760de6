#pragma once
#include <QObject>
#include <vector>

namespace bytebench::test {

// One instance of every test class; main() runs and deletes them.
std::vector<QObject*> allTestObjects();

} // namespace bytebench::test
