#pragma once
// Builds an exercise from TOML text and marks a program written in the test.
#include <gtest/gtest.h>

#include <string>

#include "exercise/Marking.h"

namespace bytebench::exercise::test {

inline Exercise exerciseFrom(const std::string& toml)
{
    LoadError error;
    auto ex = parseExercise(toml, "test.toml", error);
    EXPECT_TRUE(ex) << error.text();
    return ex ? *ex : Exercise{};
}

// One check, under a title and with small limits unless the text sets its own.
inline Exercise oneCheck(const std::string& check, const std::string& head = "[limits]\nsteps = 500\n")
{
    return exerciseFrom("title = \"t\"\n" + head + "[[check]]\nmessage = \"m\"\n" + check);
}

// Source lines joined with line breaks, as a student's file holds them.
inline std::string program(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\n";
    return text;
}

} // namespace bytebench::exercise::test
