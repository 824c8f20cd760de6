/*
 * Turns a picture into an 8-bit RGB PNG on disk, or returns the reason it could not. writePng
 * flattens the pixels into one byte buffer with a pointer to each row, and encode feeds those rows
 * to libpng. An error inside libpng jumps back into encode, which leaves its text in the PngErrors
 * that writePng owns. The output goes to a ".part" file that takes the final name only after
 * encoding, flushing and closing have all succeeded.
 */
#include "cli/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#if BYTEBENCH_HAVE_PNG
#include <png.h>
#endif

namespace bytebench::cli {

#if BYTEBENCH_HAVE_PNG

namespace {

// libpng reports its errors by longjmp: the message is kept for the caller, or the
// system's reason when a write failed ("Write Error" says less than "File too large").
struct PngErrors {
    std::string message;
};

// errno is read first, before another call can change it. A nonzero value is taken as the system's
// reason and replaces libpng's text. The function must not return to libpng, so it ends in the
// jump to encode's setjmp.
void onError(png_structp png, png_const_charp message)
{
    const int writeError = errno;
    static_cast<PngErrors*>(png_get_error_ptr(png))->message = writeError ? std::strerror(writeError) : message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Everything that may be left over by the longjmp lives outside the function that
// calls setjmp.
bool encode(std::FILE* file, const pictures::Picture& picture, const std::vector<png_bytep>& rows, PngErrors& errors)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
    if (!png) {
        errors.message = "libpng does not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A null info skips setjmp, and a longjmp from the calls below lands here with a nonzero
    // value. Both png and info were set before setjmp and are not changed after it, so they are
    // still valid to destroy.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (errors.message.empty())
            errors.message = "libpng does not start";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()), static_cast<png_uint_32>(picture.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string writePng(const std::string& path, const pictures::Picture& picture)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return "the picture is empty";
    const std::size_t width = static_cast<std::size_t>(picture.width());
    std::vector<png_byte> bytes(width * static_cast<std::size_t>(picture.height()) * 3);
    for (std::size_t i = 0; i < picture.pixels().size(); ++i) {
        const pictures::Colour c = picture.pixels()[i];
        bytes[3 * i] = static_cast<png_byte>(pictures::red(c));
        bytes[3 * i + 1] = static_cast<png_byte>(pictures::green(c));
        bytes[3 * i + 2] = static_cast<png_byte>(pictures::blue(c));
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = bytes.data() + y * width * 3;

    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return std::strerror(errno);
    PngErrors errors;
    // Clears any older error number, which onError would otherwise report as the reason for a
    // libpng failure.
    errno = 0;
    const bool encoded = encode(file, picture, rows, errors);
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !flushed || !closed) {
        std::remove(temporary.c_str());
        return !encoded ? errors.message : std::strerror(flushed ? errno : flushError);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is copied before the remove, which may set errno itself.
        const std::string why = std::strerror(errno);
        std::remove(temporary.c_str());
        return why;
    }
    return {};
}

#else

std::string writePng(const std::string&, const pictures::Picture&)
{
    return "this build has no PNG encoder";
}

#endif

} // namespace bytebench::cli
