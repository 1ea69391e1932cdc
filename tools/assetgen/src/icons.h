// The program's icon, drawn at the sizes desktops look for.
#pragma once

#include <filesystem>

#include "canvas.h"

namespace assetgen {

inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// The icon at `size` x `size` pixels.
Canvas icon(int size);

// Writes DIR/hicolor/NxN/apps/tumbleport.png for every size, the layout of an icon theme.
void writeIcons(const std::filesystem::path& dir);

}  // namespace assetgen
