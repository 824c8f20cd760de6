/*
 * Changes one process-wide C locale category, leaving the others.
 */
#include "workbench/NumberLocale.h"

#include <clocale>

namespace bytebench {

void keepCoreNumbersPlain()
{
    // Parsing with strtod follows this too: "21.50" reads whole.
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace bytebench
