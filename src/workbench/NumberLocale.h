#pragma once

namespace bytebench {

// QApplication takes the whole C locale from the environment, and the core writes its
// numbers with printf: in a German desktop a heater check would read "21,50 C". The
// workbench's own texts go through QLocale, so only the C library's number format is
// put back to the plain one. Call it right after the QApplication is made.
void keepCoreNumbersPlain();

} // namespace bytebench
