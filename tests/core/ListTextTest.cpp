// The list file's compact line store: every edit the list writers make (a new line, a
// comment on the last line, a first line that grows, a jump patched in place, lines
// handed over from the front, a rewind cutting run lines off) keeps every line's text.
#include <gtest/gtest.h>

#include "machine/ListText.h"

namespace bytebench {
namespace {

using Lines = std::vector<std::string>;

TEST(ListText, EditsKeepEveryLine)
{
    ListText list;
    EXPECT_TRUE(list.empty());
    list.push_back("; LIST FILE");
    list.append(";", "");
    list.append("\tJMP\tX\t; [00]  C0 ", "??", "\t");
    list.push_back("");
    list.push_back("\tEND");
    EXPECT_EQ(list, (Lines{"; LIST FILE", ";", "\tJMP\tX\t; [00]  C0 ??\t", "", "\tEND"}));

    list.extendLast("\t; done");
    list.replace(0, "; LIST FILE : SUCCESS : No errors found."); // longer: the rest moves up
    list.replace(2, "\tJMP\tX\t; [00]  C0 FE\t");                // same length
    list.replace(1, "");                                         // shorter
    EXPECT_EQ(list, (Lines{"; LIST FILE : SUCCESS : No errors found.", "", "\tJMP\tX\t; [00]  C0 FE\t", "",
                           "\tEND\t; done"}));
    list.replace(4, list[2]); // from the store itself
    EXPECT_EQ(list.back(), "\tJMP\tX\t; [00]  C0 FE\t");

    const ListText copy = list;
    list.eraseFront(2);
    EXPECT_EQ(list, (Lines{"\tJMP\tX\t; [00]  C0 FE\t", "", "\tJMP\tX\t; [00]  C0 FE\t"}));
    list.truncate(1);
    list.push_back("; after");
    EXPECT_EQ(list, (Lines{"\tJMP\tX\t; [00]  C0 FE\t", "; after"}));
    EXPECT_EQ(copy.size(), 5U);
    EXPECT_EQ(copy.toVector()[0], "; LIST FILE : SUCCESS : No errors found.");
    EXPECT_THROW(static_cast<void>(copy.at(5)), std::out_of_range);
    list.eraseFront(9);
    EXPECT_TRUE(list.empty());
}

TEST(ListText, ManyLinesGrowWithoutLosingAny)
{
    ListText list;
    for (int i = 0; i < 100000; ++i)
        list.append(";", i % 2 ? "" : " Can not generate code beyond the end of RAM.");
    ASSERT_EQ(list.size(), 100000U);
    EXPECT_EQ(list[99998], "; Can not generate code beyond the end of RAM.");
    EXPECT_EQ(list[99999], ";");
    EXPECT_EQ(list.textBytes(), 50000U * 46U + 50000U);
}

} // namespace
} // namespace bytebench
