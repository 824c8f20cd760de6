#pragma once
// A short program of the debugger's tests: it counts AL from 1 to 3 through ports 02 and
// 01 and cell C1, then halts. Source line and address of each instruction on the right.
#include <string>

namespace bytebench::test {

inline const std::string kLightsProgram = "\tMOV\tAL,1\r\n"    // 1: 00
                                          "L:\r\n"             // 2
                                          "\tOUT\t02\r\n"      // 3: 03
                                          "\tOUT\t01\r\n"      // 4: 05
                                          "\tMOV\t[C1],AL\r\n" // 5: 07
                                          "\tINC\tAL\r\n"      // 6: 0A
                                          "\tCMP\tAL,4\r\n"    // 7: 0C
                                          "\tJNZ\tL\r\n"       // 8: 0F
                                          "\tHALT\r\n"         // 9: 11
                                          "\tEND";

} // namespace bytebench::test
