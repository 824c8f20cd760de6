#pragma once
// UTF-8 text of the core to and from the page's strings (std::wstring crosses embind as
// UTF-32 code points).
#include <string>
#include <string_view>

namespace bytebench::web {

// A byte that starts no valid UTF-8 sequence stands for itself (Latin-1), so no text
// is lost.
std::wstring wideFromUtf8(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view text);

} // namespace bytebench::web
