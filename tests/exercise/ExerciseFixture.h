#pragma once
// Builds an exercise from TOML text and marks a program written in the test.
#include <gtest/gtest.h>

#include <string>

#include "exercise/Marking.h"
#include "machine/Frontend.h"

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

// A front end that has the source text and answers the keyboard with the keys given,
// then with none.
class Script : public Frontend {
public:
    Script(std::string text, std::string keys = {}) : text_(std::move(text)), keys_(std::move(keys)) {}
    std::string sourceText() override { return text_; }
    void keyWaitStarted(KeyWait& wait) override
    {
        wait.answer(next_ < keys_.size() ? static_cast<unsigned char>(keys_[next_++]) : kNoKey);
    }

private:
    std::string text_, keys_;
    std::size_t next_ = 0;
};

// Source lines joined with line breaks, as a student's file holds them.
inline std::string program(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\n";
    return text;
}

} // namespace bytebench::exercise::test
