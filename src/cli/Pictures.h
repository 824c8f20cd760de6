#pragma once
// run --pictures DIR: a PNG of every visible peripheral window once the run has stopped.
#include <optional>
#include <string>

#include "machine/MachineObserver.h"
#include "pictures/MazePicture.h"

namespace bytebench {
class Machine;
class Rewind;
} // namespace bytebench

namespace bytebench::cli {

// The maze's trail is the one picture the models do not keep: this hears every move of
// the snake while the run lasts (and, with a recording, can draw it for an earlier step).
// A build without PNG (kPngAvailable) never makes one, and leaves the pictures' code out.
class MazeRecorder final : public MachineObserver {
public:
    MazeRecorder(Machine& machine, const Rewind* rewind);
    ~MazeRecorder() override;
    MazeRecorder(const MazeRecorder&) = delete;
    MazeRecorder& operator=(const MazeRecorder&) = delete;

    Hearing hearing() const override { return {false, 1U << 0x04, false, {}}; } // the snake, on port 04
    void deviceChanged(const Machine& machine, Device device) override;
    // The picture as it stood at the machine's step count (after winding back).
    const pictures::MazePicture& mazeAt(const Machine& machine);

private:
    Machine& machine_;
    std::optional<pictures::MazePicture> maze_; // none in a build without PNG
};

// Why DIR cannot take the pictures (made when missing, but not its parents), or empty.
std::string picturesFolderRefusal(const std::string& dir);

// DIR/NAME.png for each visible window, in the order of the windows; empty when all were
// written, else "Cannot write file PATH: REASON" for the first that was not. A file of
// that name that is no PNG picture, or is the source, is never written over.
std::string writePictures(const std::string& dir, const Machine& machine, MazeRecorder& maze,
                          const std::string& source);

} // namespace bytebench::cli
