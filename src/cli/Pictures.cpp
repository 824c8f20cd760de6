/*
 * Saves the machine's visible peripheral windows as PNG files. A MazeRecorder observes the machine
 * while it runs and feeds snake changes to its maze picture, which writePictures() brings up to
 * the current step before drawing. The folder is checked, and made if missing, by
 * picturesFolderRefusal().
 */
#include "cli/Pictures.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/Output.h"
#include "cli/PngFile.h"
#include "debugger/Rewind.h"
#include "machine/Machine.h"
#include "pictures/WindowPictures.h"

namespace fs = std::filesystem;

namespace bytebench::cli {

// The lambda keeps the rewind pointer, so that object must outlive the maze's use of it. Attaching
// comes last, because deviceChanged() dereferences maze_.
MazeRecorder::MazeRecorder(Machine& machine, const Rewind* rewind) : machine_(machine)
{
    if constexpr (kPngAvailable) {
        maze_.emplace(machine.ports().snake());
        if (rewind)
            maze_->trail().setOldestReachable([rewind] { return rewind->oldestReachable(); });
    }
    machine_.observers().attach(this);
}

MazeRecorder::~MazeRecorder()
{
    // The observer list holds this object's address, so it must be taken out before the object
    // goes.
    machine_.observers().detach(this);
}

void MazeRecorder::deviceChanged(const Machine& machine, Device device)
{
    if constexpr (kPngAvailable) {
        if (device == Device::Snake)
            maze_->deviceChanged(machine.stepCount(), machine.ports().snake());
    }
}

const pictures::MazePicture& MazeRecorder::mazeAt(const Machine& machine)
{
    // maze_ is filled only in builds with a PNG encoder; writePictures() returns before calling
    // this in the others.
    maze_->redraw(machine.stepCount());
    return *maze_;
}

std::string picturesFolderRefusal(const std::string& dir)
{
    if (!kPngAvailable)
        return "this build has no PNG encoder";
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return std::strerror(errno);
        std::error_code ec;
        // Makes one level only, so a missing parent is reported as an error.
        fs::create_directory(dir, ec);
        if (ec)
            return ec.message();
        // Fills st for the folder test below, as the first stat failed.
        if (::stat(dir.c_str(), &st) != 0)
            return std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode))
        return "it is not a folder";
    // Creating a file in a folder needs both write and search permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return std::strerror(errno);
    return {};
}

std::string writePictures(const std::string& dir, const Machine& machine, MazeRecorder& maze, const std::string& source)
{
    if constexpr (!kPngAvailable)
        return "Cannot write pictures to " + dir + ": this build has no PNG encoder";
    const pictures::MazePicture& mazeNow = maze.mazeAt(machine);
    for (int w = 0; w < kPeripheralWindowCount; ++w) {
        const auto window = static_cast<PeripheralWindow>(w);
        if (!machine.ports().peripheralVisible(window))
            continue;
        const std::string path = (fs::path(dir) / (std::string(pictures::pictureName(window)) + ".png")).string();
        // Refuses to overwrite the source or a file that is not a PNG. The hex escape ends at P,
        // which is no hex digit.
        std::string why = outputRefusal(path, {source}, "\x89PNG", "a PNG picture");
        if (why.empty())
            why = writePng(path, pictures::windowPicture(machine, window, mazeNow));
        // The first failure ends the loop; pictures already written stay.
        if (!why.empty())
            return "Cannot write file " + path + ": " + why;
    }
    return {};
}

} // namespace bytebench::cli
