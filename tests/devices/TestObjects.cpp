/*
 * Joins the test objects that each suite's function makes into one list, in the order of the array
 * below, which is the order main() runs them in. A new suite needs a declaration and an entry
 * there.
 */
#include "TestObjects.h"

namespace bytebench::test {

std::vector<QObject*> devicePictureTests();
std::vector<QObject*> viewTests();
std::vector<QObject*> screenshotTests();
std::vector<QObject*> exampleTests();
std::vector<QObject*> zoomTests();
std::vector<QObject*> accessibilityTests();
std::vector<QObject*> contrastTests();

std::vector<QObject*> allTestObjects()
{
    std::vector<QObject*> all;
    for (auto* make :
         {devicePictureTests, viewTests, screenshotTests, exampleTests, zoomTests, accessibilityTests, contrastTests})
        for (QObject* test : make())
            all.push_back(test);
    return all;
}

} // namespace bytebench::test
