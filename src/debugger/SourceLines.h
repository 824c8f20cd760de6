#pragma once
// Whether a source line holds an instruction, judged from its text alone (the editor
// asks before the text is assembled): after an optional "label:" and before any
// comment, the first word is a mnemonic of the machine. DB, ORG and END are not.
#include <string_view>

namespace bytebench {

bool isInstructionLine(std::string_view line);

} // namespace bytebench
