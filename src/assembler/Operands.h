#pragma once
#include <string_view>

namespace bytebench {

// 0..15 for 0-9, A-F, a-f; -1 for anything else.
int hexDigitValue(char c);
// A name starts with a letter or "_" and holds letters, digits and "_"; with
// endsWithColon the last character is not looked at. The empty name is valid.
bool isValidLabelName(std::string_view text, bool endsWithColon);

} // namespace bytebench
