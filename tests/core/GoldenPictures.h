#pragma once
// Golden pictures for the core's picture tests: binary PPM files (P6, maxval 255) in
// tests/core/pictures, compared pixel for pixel.
//
// To write them again after a deliberate change of a drawing, run the core tests with
// BYTEBENCH_WRITE_PICTURES=1 in the environment, e.g.
//   BYTEBENCH_WRITE_PICTURES=1 build/tests/core_tests --gtest_filter='*Pictures*'
// and look at every changed file before committing it.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/Picture.h"

namespace bytebench::test {

using pictures::blue;
using pictures::Colour;
using pictures::green;
using pictures::Picture;
using pictures::red;
using pictures::rgb;

inline std::string goldenPath(const std::string& name)
{
    return std::string(BYTEBENCH_CORE_PICTURES_DIR) + "/" + name + ".ppm";
}

// A binary PPM (P6, maxval 255) with no comments, or an empty picture.
inline Picture readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255 || width <= 0 || height <= 0)
        return {};
    in.get(); // the one whitespace after the header
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return {};
    Picture picture(width, height);
    for (std::size_t i = 0; i < picture.pixels().size(); ++i)
        picture.pixels()[i] = rgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    return picture;
}

inline void writePpm(const std::string& path, const Picture& picture)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width() << " " << picture.height() << "\n255\n";
    for (Colour c : picture.pixels())
        out << static_cast<char>(red(c)) << static_cast<char>(green(c)) << static_cast<char>(blue(c));
}

// Empty when the picture is the golden one, else what differs.
inline std::string unlikeGolden(const std::string& name, const Picture& picture)
{
    const std::string path = goldenPath(name);
    if (std::getenv("BYTEBENCH_WRITE_PICTURES")) {
        writePpm(path, picture);
        return {};
    }
    const Picture golden = readPpm(path);
    if (golden.width() != picture.width() || golden.height() != picture.height())
        return name + ": no golden picture of " + std::to_string(picture.width()) + "x" +
               std::to_string(picture.height()) + " at " + path;
    int count = 0;
    std::string first;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != golden.pixel(x, y) && count++ == 0)
                first = " (first at " + std::to_string(x) + "," + std::to_string(y) + ")";
    return count == 0 ? std::string() : name + ": " + std::to_string(count) + " pixels differ" + first;
}

} // namespace bytebench::test
