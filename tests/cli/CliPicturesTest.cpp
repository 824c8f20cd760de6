// run --pictures DIR: the PNG files decoded again are the core's pictures of the same
// state, one per visible window; a folder that cannot take them is refused before the
// run, and no file that is not a PNG picture is written over.
#include <png.h>

#include "CliProcess.h"
#include "peripherals/Devices.h"
#include "pictures/MazePicture.h"
#include "pictures/RamPicture.h"
#include "pictures/VduPicture.h"
#include "pictures/WindowPictures.h"

namespace bytebench::test {
namespace {

namespace fs = std::filesystem;
using pictures::Picture;

// The PNG decoded as 8-bit RGB, or an empty picture when it cannot be read.
Picture readPng(const fs::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return {};
    Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
    for (std::size_t i = 0; i < picture.pixels().size(); ++i)
        picture.pixels()[i] = pictures::rgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    return picture;
}

std::vector<std::string> filesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The maze after the given outputs on port 04, as the core draws it.
Picture mazeAfter(std::initializer_list<std::uint8_t> outputs)
{
    Snake snake;
    pictures::MazePicture maze(snake);
    std::uint64_t step = 0;
    for (std::uint8_t al : outputs) {
        snake.output(al);
        maze.deviceChanged(++step, snake);
    }
    return maze.picture();
}

const char* const kSnake = "MOV AL,85\r\nOUT 04\r\nMOV AL,1F\r\nOUT 04\r\nHALT\r\nEND\r\n";

class CliPictures : public CliTest {};

TEST_F(CliPictures, EachVisibleWindowIsWrittenAsTheCoreDrawsIt)
{
    write("snake.asm", kSnake);
    const CliResult snake = cli({"run", "snake.asm", "--pictures", "out"}); // the folder is made
    ASSERT_EQ(snake.exitCode, 0) << snake.err;
    // The maze came up with the OUT; the RAM view shows the grid (not one of the devices
    // the one-window rule hides).
    EXPECT_EQ(filesIn(dir_ / "out"), (std::vector<std::string>{"maze.png", "ram-view.png"}));
    EXPECT_EQ(readPng(dir_ / "out" / "maze.png"), mazeAfter({0x85, 0x1F}));
    const Picture grid = readPng(dir_ / "out" / "ram-view.png");
    EXPECT_EQ(grid.width(), pictures::kRamGridWidth);
    EXPECT_EQ(grid.height(), pictures::kRamGridHeight);

    // Two characters on the screen: the VDU's picture, every other cell a space.
    write("hi.asm", "MOV AL,48\r\nMOV [C0],AL\r\nMOV AL,69\r\nMOV [FF],AL\r\nHALT\r\nEND\r\n");
    const CliResult hi = cli({"run", "hi.asm", "--pictures", "out", "--json"});
    ASSERT_EQ(hi.exitCode, 0) << hi.err;
    pictures::VduCells cells;
    cells.fill(0x20);
    cells[0] = 'H';
    cells[63] = 'i';
    EXPECT_EQ(readPng(dir_ / "out" / "vdu.png"),
              pictures::vduPicture(cells, pictures::kVduWidth, pictures::kVduHeight));
    // The maze's picture of the first run stays: a window that is not shown writes none.
    EXPECT_EQ(filesIn(dir_ / "out"), (std::vector<std::string>{"maze.png", "ram-view.png", "vdu.png"}));
}

TEST_F(CliPictures, WoundBackTheMazeIsAsItStoodThen)
{
    write("snake.asm", kSnake);
    // Five steps, two back: the second OUT 04 undone.
    const CliResult r = cli({"run", "snake.asm", "--back", "2", "--pictures", "."});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readPng(dir_ / "maze.png"), mazeAfter({0x85}));
}

TEST_F(CliPictures, AFolderThatCannotTakeThemOrAFileThatIsNoPngIsRefused)
{
    write("snake.asm", kSnake);
    write("notes.txt", "my notes\n");
    const CliResult file = cli({"run", "snake.asm", "--pictures", "notes.txt"});
    EXPECT_EQ(file.exitCode, 2);
    EXPECT_EQ(file.err, "Cannot write pictures to notes.txt: it is not a folder\n");
    EXPECT_EQ(file.out, ""); // refused before the run
    const CliResult parent = cli({"run", "snake.asm", "--pictures", "no/such/folder"});
    EXPECT_EQ(parent.exitCode, 2);
    EXPECT_NE(parent.err.find("Cannot write pictures to no/such/folder: "), std::string::npos) << parent.err;
    const CliResult empty = cli({"run", "snake.asm", "--pictures="});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("--pictures: no folder given"), std::string::npos) << empty.err;

    // A maze.png that is someone's text: kept, and the run reports it.
    fs::create_directory(dir_ / "out");
    write("out/maze.png", "not a picture\n");
    const CliResult kept = cli({"run", "snake.asm", "--pictures", "out"});
    EXPECT_EQ(kept.exitCode, 2);
    EXPECT_EQ(kept.err, "Cannot write file out/maze.png: it holds something other than a PNG picture\n");
    EXPECT_EQ(readBytes(dir_ / "out" / "maze.png"), "not a picture\n");
    EXPECT_EQ(filesIn(dir_ / "out"), (std::vector<std::string>{"maze.png"})); // nothing left half written
}

TEST_F(CliPictures, APictureThatCannotBeWrittenWholeLeavesNothing)
{
    write("snake.asm", kSnake);
    ProcessLimits small;
    small.fileSize = 1000; // the maze's PNG takes about 2.5 KB
    const CliResult r = cliLimited({"run", "snake.asm", "--pictures", "out"}, small);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Cannot write file out/maze.png: File too large\n");
    EXPECT_EQ(filesIn(dir_ / "out"), std::vector<std::string>{});
    // The RAM view's PNG (about 4.8 KB) outgrows the write buffer, so the encoder's own
    // write fails: the same reason. The VDU's before it was written whole.
    small.fileSize = 3000;
    write("hi.asm", "MOV AL,48\r\nMOV [C0],AL\r\nHALT\r\nEND\r\n");
    const CliResult grid = cliLimited({"run", "hi.asm", "--pictures", "out", "--max-steps", "2"}, small);
    EXPECT_EQ(grid.exitCode, 2);
    EXPECT_EQ(grid.err, "Cannot write file out/ram-view.png: File too large\n");
    EXPECT_EQ(filesIn(dir_ / "out"), std::vector<std::string>{"vdu.png"});
}

} // namespace
} // namespace bytebench::test
