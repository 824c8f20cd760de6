// What the pictures cost a step while the windows are up: the RAM view's grid after a
// step (only the rows it changed drawn again, the cell at IP moving every step), the grid
// drawn whole (a resize or a tab change), the VDU's screen (drawn whole on every paint)
// and one move of the snake.
#include <benchmark/benchmark.h>

#include <string>

#include "SourceFrontend.h"
#include "machine/Machine.h"
#include "peripherals/Devices.h"
#include "pictures/MazePicture.h"
#include "pictures/RamPicture.h"
#include "pictures/VduPicture.h"

namespace {

using bytebench::Machine;
using bytebench::bench::SourceFrontend;
using namespace bytebench::pictures;

// A loop that writes the screen and pushes: IP, SP and a screen cell change every round.
const char* const kLoop = "START:\tMOV\tBL,C0\r\n"
                          "NEXT:\tMOV\tAL,[BL]\r\n"
                          "\tINC\tAL\r\n"
                          "\tMOV\t[BL],AL\r\n"
                          "\tPUSH\tAL\r\n"
                          "\tPOP\tAL\r\n"
                          "\tINC\tBL\r\n"
                          "\tJNZ\tNEXT\r\n"
                          "\tJMP\tSTART\r\n"
                          "\tEND\r\n";

void RamGridAfterAStep(benchmark::State& state)
{
    SourceFrontend frontend(kLoop);
    Machine machine(&frontend);
    machine.assemble();
    RamPicture grid;
    const int tab = static_cast<int>(state.range(0));
    grid.render(machine, tab, 375, 301, 30);
    for (auto _ : state) {
        machine.step();
        benchmark::DoNotOptimize(grid.render(machine, tab, 375, 301, 30).pixels().data());
    }
}
BENCHMARK(RamGridAfterAStep)->Arg(RamPicture::Hexadecimal)->Arg(RamPicture::Source);

void RamGridWhole(benchmark::State& state)
{
    SourceFrontend frontend(kLoop);
    Machine machine(&frontend);
    machine.assemble();
    for (auto _ : state) {
        RamPicture grid;
        benchmark::DoNotOptimize(grid.render(machine, RamPicture::Hexadecimal, 375, 301, 30).pixels().data());
    }
}
BENCHMARK(RamGridWhole);

void VduScreen(benchmark::State& state)
{
    SourceFrontend frontend(kLoop);
    Machine machine(&frontend);
    machine.assemble();
    Picture screen(200, 90);
    for (auto _ : state) {
        drawVdu(screen, vduCells(machine));
        benchmark::DoNotOptimize(screen.pixels().data());
    }
}
BENCHMARK(VduScreen);

void SnakeMove(benchmark::State& state)
{
    bytebench::Snake snake;
    MazePicture maze(snake);
    std::uint64_t step = 0;
    const std::uint8_t moves[] = {0x1F, 0x4F, 0x2F, 0x8F}; // 15 pixels right, down, left, up
    for (auto _ : state) {
        snake.output(moves[step % 4]);
        maze.deviceChanged(++step, snake);
        benchmark::DoNotOptimize(maze.picture().pixels().data());
    }
}
BENCHMARK(SnakeMove);

} // namespace

BENCHMARK_MAIN();
