#pragma once
// PNG files of the core's pictures, through libpng. The WebAssembly build has no PNG
// encoder: there kPngAvailable is false, writing fails with a reason, and the code that
// would draw the pictures for it is left out of the program.
#include <string>

#include "pictures/Picture.h"

namespace bytebench::cli {

inline constexpr bool kPngAvailable = BYTEBENCH_HAVE_PNG;

// The picture as an 8-bit RGB PNG at `path`, written beside it first and then renamed
// over it, so a failed write leaves no half file. Empty on success, else why not.
std::string writePng(const std::string& path, const pictures::Picture& picture);

} // namespace bytebench::cli
