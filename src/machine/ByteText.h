#pragma once
// Text forms of a byte as the register panel, the RAM view and the list file show them.
#include <string>

namespace bytebench {

// Eight characters "0"/"1" of the low eight bits, bit 7 first.
std::string binaryText(int v);
// Two upper-case hexadecimal digits of the low eight bits.
std::string hexText(int v);
// Sign and at least three digits: +000, -001, +127, -128 (v read as a signed 16-bit number).
std::string signedDecimalText(int v);
// binaryText + " " + hexText + " " + signedDecimalText: "00000000 00 +000".
std::string registerText(int v);
// Hex digits of an address as the list file writes them: at least two digits, and a
// negative address as the eight digits of its 32-bit two's complement.
std::string listAddressText(int address);

} // namespace bytebench
