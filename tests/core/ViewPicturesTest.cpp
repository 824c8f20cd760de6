// The pictures of the VDU, the RAM view's grid and the snake and maze: pixels probed
// where the drawings put them, and whole pictures compared with the golden ones in
// tests/core/pictures (GoldenPictures.h says how to write them again).
#include <gtest/gtest.h>

#include "GoldenPictures.h"
#include "TestSupport.h"
#include "peripherals/Devices.h"
#include "pictures/MazePicture.h"
#include "pictures/RamPicture.h"
#include "pictures/Text.h"
#include "pictures/VduPicture.h"

using namespace bytebench;
using namespace bytebench::pictures;
using bytebench::test::crlf;
using bytebench::test::Rig;
using bytebench::test::unlikeGolden;

namespace {

constexpr Colour kBlack = rgb(0, 0, 0), kWhite = rgb(255, 255, 255), kRed = rgb(255, 0, 0), kYellow = rgb(255, 255, 0),
                 kBlue = rgb(0, 0, 255), kLime = rgb(0, 255, 0);

// Pixels in the rectangle that are not `background`.
int inked(const Picture& p, int x, int y, int w, int h, Colour background)
{
    int count = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            count += p.contains(i, j) && p.pixel(i, j) != background;
    return count;
}

// The rectangle of `from` at (x, y) is the one of `to` at (x2, y2).
bool sameArea(const Picture& from, int x, int y, const Picture& to, int x2, int y2, int w, int h)
{
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (from.pixel(x + i, y + j) != to.pixel(x2 + i, y2 + j))
                return false;
    return true;
}

// ---- VDU -------------------------------------------------------------------------------

TEST(VduPicture, CellsSitAtTheirPlacesAndKeepTheirSizeWhateverTheWindow)
{
    VduCells cells;
    cells.fill(-1);
    EXPECT_EQ(inked(vduPicture(cells, 200, 90), 0, 0, 200, 90, kBlack), 0); // cells without a node are left out
    cells.fill(0x20);
    cells[0] = 0x41;  // C0: top left
    cells[63] = 0x41; // FF: bottom right
    const Picture screen = vduPicture(cells, 200, 90);
    const int glyph = inked(screen, 0, 0, 12, 15, kBlack);
    EXPECT_GT(glyph, 10);
    EXPECT_EQ(inked(screen, 0, 0, 200, 90, kBlack), 2 * glyph);
    EXPECT_TRUE(sameArea(screen, 0, 0, screen, 15 * 12, 3 * 22, 12, 15)); // 200 / 16 = 12, 90 / 4 = 22
    for (const Colour c : screen.pixels())
        EXPECT_EQ(red(c), green(c)); // white on black, edges grey

    // Twice as wide: the columns spread, the characters stay as they were.
    const Picture wide = vduPicture(cells, 400, 90);
    EXPECT_TRUE(sameArea(screen, 0, 0, wide, 15 * 25, 3 * 22, 12, 15));
    // The zoom: twice the size, 26 pixels high.
    const Picture zoomed = vduPicture(cells, 400, 180, 2);
    EXPECT_GT(inked(zoomed, 0, 0, 25, 30, kBlack), 2 * glyph);
    // A screen of two device pixels a pixel: the window's places and characters doubled.
    Picture sharp(400, 180);
    drawVdu(sharp, cells, 1, 2);
    const int sharpGlyph = inked(sharp, 0, 0, 24, 30, kBlack);
    EXPECT_GT(sharpGlyph, 2 * glyph);
    EXPECT_TRUE(sameArea(sharp, 0, 0, sharp, 2 * 15 * 12, 2 * 3 * 22, 24, 30));
    EXPECT_EQ(inked(sharp, 0, 0, 400, 180, kBlack), 2 * sharpGlyph);
}

TEST(VduPicture, Golden)
{
    Rig rig;
    ASSERT_TRUE(rig.assemble(
        crlf({"MOV AL,48", "MOV [C0],AL", "MOV AL,69", "MOV [C1],AL", "MOV AL,00", "MOV [D5],AL", "MOV AL,E9",
              "MOV [E7],AL", "MOV AL,7E", "MOV [FF],AL", "MOV AL,67", "MOV [F0],AL", "END"})));
    for (int i = 0; i < 12; ++i)
        rig.m.step();
    EXPECT_EQ(unlikeGolden("vdu-text", vduPicture(vduCells(rig.m), 200, 90)), "");
    EXPECT_EQ(unlikeGolden("vdu-text-zoom-2", vduPicture(vduCells(rig.m), 200, 90, 2)), "");
    // Rows closer than the characters are high: a descender shows under the next row.
    EXPECT_EQ(unlikeGolden("vdu-text-low", vduPicture(vduCells(rig.m), 200, 40)), "");
}

// ---- RAM view --------------------------------------------------------------------------

struct RamRig : Rig {
    static constexpr int kWidth = 375, kHeight = 301, kTop = 30;
    RamPicture grid;
    const Picture& render(int tab = RamPicture::Hexadecimal, int width = kWidth)
    {
        return grid.render(m, tab, width, kHeight, kTop);
    }
    // Inside the cell at `address`, clear of its text.
    Colour cellColour(int address)
    {
        return render().pixel((address % 16 + 1) * 22 + 1, kTop + (address / 16 + 1) * 15);
    }
};

TEST(RamPicture, TheCellsAtIpAndSpAreMarked)
{
    RamRig rig;
    ASSERT_TRUE(rig.assemble(crlf({"MOV AL,41", "PUSH AL", "NOP", "NOP", "END"})));
    EXPECT_EQ(rig.cellColour(0x00), kRed);
    EXPECT_EQ(rig.cellColour(0xBF), kBlue);
    EXPECT_EQ(rig.cellColour(0x01), kWhite);
    rig.m.step();
    rig.m.step(); // the PUSH moves the blue mark one cell to the left
    EXPECT_EQ(rig.cellColour(0x05), kRed);
    EXPECT_EQ(rig.cellColour(0xBE), kBlue);
    EXPECT_EQ(rig.cellColour(0xBF), kWhite);
    EXPECT_EQ(rig.cellColour(0x00), kWhite);
    rig.m.processor().writeRegister(SP, 0x05, false); // IP and SP on one cell: IP's colours win
    EXPECT_EQ(rig.cellColour(0x05), kRed);
    // Yellow text on the marks; headings red; above the grid the panel's strip is white.
    const Picture& p = rig.render();
    int yellowish = 0; // the ink, or nearer to it than to the red
    for (int y = 30 + 15; y < 30 + 15 + 12; ++y)
        for (int x = 6 * 22; x < 7 * 22; ++x)
            yellowish += red(p.pixel(x, y)) == 255 && green(p.pixel(x, y)) > 128 && blue(p.pixel(x, y)) == 0;
    EXPECT_GT(yellowish, 5);
    EXPECT_GT(inked(p, 0, 30 + 15, 22, 12, kWhite), 5);
    EXPECT_EQ(inked(p, 0, 0, 375, 30, kWhite), 0);

    // A screen of two device pixels a pixel: the same grid at twice the size.
    RamPicture sharp;
    const Picture& big = sharp.render(rig.m, RamPicture::Hexadecimal, 375, 301, 30, 11, 2);
    EXPECT_EQ(big.width(), 750);
    EXPECT_EQ(big.height(), 602);
    EXPECT_EQ(big.pixel(2 * (6 * 22 + 1), 2 * (30 + 15)), kRed);
    EXPECT_EQ(big.pixel(2 * (7 * 22 + 1), 2 * (30 + 15)), kWhite);
}

TEST(RamPicture, ARedrawOfTheChangedRowsIsTheWholeDrawing)
{
    // Long source texts overlap their neighbours, rows too close together overlap each
    // other: drawn step by step or at once, the pictures are the same.
    const std::string program = crlf({"start:", "MOV AL,41", "MOV [C0],AL", "PUSH AL", "POP BL", "CALL 50", "JMP start",
                                      "ORG 50", "INC CL  ; a comment", "RET", "END"});
    for (int tab : {RamPicture::Hexadecimal, RamPicture::Ascii, RamPicture::Source})
        for (int height : {301, 200}) {
            RamRig stepped;
            ASSERT_TRUE(stepped.assemble(program));
            stepped.grid.render(stepped.m, tab, 375, height, 30);
            for (int i = 0; i < 9; ++i) {
                stepped.m.step();
                const Picture& now = stepped.grid.render(stepped.m, tab, 375, height, 30);
                RamPicture fresh;
                ASSERT_EQ(now, fresh.render(stepped.m, tab, 375, height, 30)) << tab << " " << height << " " << i;
            }
        }
}

TEST(RamPicture, Golden)
{
    RamRig rig;
    ASSERT_TRUE(rig.assemble(crlf({"start:", "MOV AL,41", "PUSH AL", "JMP start", "END"})));
    rig.m.step();
    rig.m.step();
    EXPECT_EQ(unlikeGolden("ram-hex", rig.render(RamPicture::Hexadecimal)), "");
    EXPECT_EQ(unlikeGolden("ram-ascii", rig.render(RamPicture::Ascii)), "");
    EXPECT_EQ(unlikeGolden("ram-source", rig.render(RamPicture::Source, 640)), "");
}

// ---- Snake and maze --------------------------------------------------------------------

struct MazeRig {
    Snake snake;
    MazePicture maze{snake};
    std::uint64_t step = 0;
    void out(std::uint8_t al)
    {
        snake.output(al);
        maze.deviceChanged(++step, snake);
    }
    Colour at(int x, int y) const { return maze.picture().pixel(x, y); }
};

TEST(MazePicture, TheHeadLeavesATrailAndFfDrawsTheStartAgain)
{
    MazeRig rig;
    const Picture start = rig.maze.picture();
    EXPECT_EQ(rig.at(20, 20), kYellow);
    EXPECT_EQ(rig.at(20, 14), kLime);
    EXPECT_EQ(rig.at(1, 100), kBlack); // the frame: 2 pixels inside the picture
    EXPECT_EQ(rig.at(2, 100), kLime);
    EXPECT_EQ(rig.at(40, 100), rgb(128, 128, 0)); // a wall

    rig.out(0x85); // up 5: circles at y 20 down to 15
    EXPECT_EQ(rig.snake.y, 15);
    EXPECT_EQ(rig.at(20, 14), kYellow); // inside the last circle
    EXPECT_EQ(rig.at(20, 10), kRed);    // its rim
    EXPECT_EQ(rig.at(20, 9), kLime);
    EXPECT_EQ(rig.at(20, 24), kRed);    // the first circle's rim, at y 20
    EXPECT_EQ(rig.at(6, 238), kYellow); // the bit line, on the head's fill colour
    const Font& legend = Font::get(FontFace::MonoBold, 11);
    EXPECT_GT(inked(rig.maze.picture(), 5 + legend.width(" 0    "), 237, 7, 12, kYellow), 5); // the 1 of bit 7

    rig.out(0xFF); // the start picture again, with the bits of FF over its third legend line
    EXPECT_EQ(rig.snake.y, 20);
    int differences = 0, outsideBitLine = 0;
    for (int y = 0; y < MazePicture::kHeight; ++y)
        for (int x = 0; x < MazePicture::kWidth; ++x)
            if (rig.at(x, y) != start.pixel(x, y)) {
                ++differences;
                outsideBitLine += y < 237 || y >= 237 + legend.height();
            }
    EXPECT_GT(differences, 0);
    EXPECT_EQ(outsideBitLine, 0);
}

TEST(MazePicture, GoldenAndAsItStoodAtAnEarlierStep)
{
    MazeRig rig;
    EXPECT_EQ(unlikeGolden("maze-start", rig.maze.picture()), "");
    rig.out(0x85);
    rig.out(0x1F);
    const Picture twoMoves = rig.maze.picture();
    for (std::uint8_t al : {0x4A, 0x2C, 0x30})
        rig.out(al);
    EXPECT_EQ(unlikeGolden("maze-trail", rig.maze.picture()), "");
    const Picture five = rig.maze.picture();
    rig.maze.redraw(2);
    EXPECT_EQ(rig.maze.picture(), twoMoves);
    rig.maze.redraw(5);
    EXPECT_EQ(rig.maze.picture(), five);
    // A snake already moved: its head where it is and its last bits.
    Snake moved;
    moved.output(0x85);
    const MazePicture late(moved);
    EXPECT_EQ(late.picture().pixel(20, 14), kYellow);
    EXPECT_EQ(late.picture().pixel(6, 238), kYellow);
}

} // namespace
