#pragma once
// Shared by the executor headers. The executors are defined in headers so that the one
// dispatch in Step.cpp can inline each of them for a constant opcode.
#include "machine/Machine.h"

namespace bytebench {

inline constexpr const char* kInvalidRegister = "Invalid register in machine code.";

// The register file has slots for codes 00..06; anything above names no register.
constexpr bool namesRegister(int code)
{
    return code >= 0 && code <= SR;
}

} // namespace bytebench
