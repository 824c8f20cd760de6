#pragma once
// Single-byte text as a JSON string, for every JSON the core's front ends write (the
// CLI's reports, the event log): a quote and a backslash are escaped, and every byte
// outside printable ASCII (controls, DEL and the upper half) is written as \u00XX, the
// byte as its code point, so any text gives valid JSON and reads back byte for byte.
#include <string>
#include <string_view>

namespace bytebench {

// The text in double quotes.
std::string jsonQuoted(std::string_view text);

} // namespace bytebench
