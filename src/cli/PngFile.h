#pragma once
// PNG files of the core's pictures, through libpng. The WebAssembly build has no PNG
// encoder: there kPngAvailable is false and writing fails with a reason.
#include <string>

#include "pictures/Picture.h"

namespace bytebench::cli {

extern const bool kPngAvailable;

// The picture as an 8-bit RGB PNG at `path`, written beside it first and then renamed
// over it, so a failed write leaves no half file. Empty on success, else why not.
std::string writePng(const std::string& path, const pictures::Picture& picture);

} // namespace bytebench::cli
