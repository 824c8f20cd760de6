#pragma once
// Pictures baked once from the desktop's drawings (tools/pictures/bake_pictures.cpp
// writes BakedPictures.cpp): the devices' backgrounds, whose rounded parts were drawn
// with antialiasing, and the stepper's rotor, one picture per position.
#include <cstddef>
#include <cstdint>

#include "pictures/Picture.h"

namespace bytebench::pictures {

// A picture as runs of one colour, row by row from the top left: each run is two
// bytes, the index of its colour and its length less one.
struct BakedPicture {
    int width;
    int height;
    const Colour* colours;
    const std::uint8_t* runs;
    std::size_t runCount;
};

// The baked pixels; pixels the runs do not reach stay black.
Picture unbake(const BakedPicture& baked);
// The same into `picture`, which keeps its pixels' storage when it has the baked size
// already (front ends may show a view of it).
void unbakeInto(Picture& picture, const BakedPicture& baked);
// Every pixel of the picture where the baked one is not black painted in `colour`.
void paintBaked(Picture& picture, const BakedPicture& baked, Colour colour);

namespace baked {
// The backgrounds without their text.
extern const BakedPicture kTrafficLightsBackground;
extern const BakedPicture kSevenSegmentBackground;
extern const BakedPicture kHeaterBackground;
// The rotor's nine teeth, white on black, at 0, -5, ... -35 degrees.
extern const BakedPicture kRotor0, kRotor5, kRotor10, kRotor15, kRotor20, kRotor25, kRotor30, kRotor35;
} // namespace baked

} // namespace bytebench::pictures
