// Reads the image files a resource script names into 32-bit pixels, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

// An uncompressed BMP of 1, 4, 8, 24 or 32 bits per pixel, or a PNG. False with the reason in
// *error when the file cannot be read or is not one of those.
bool ReadImage(const std::string& path, Image* image, std::string* error);

}  // namespace rc
