// The application icon, drawn by the game from the lead locomotive of a new player's train.
#pragma once

#include <span>
#include <string>

#include "platform/picture.h"

namespace rs {

// The sizes of the hicolor theme a desktop looks for, in pixels.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The icon at `size` x `size` pixels; empty when it cannot be drawn.
Picture iconPicture(int size);

// Writes `directory`/NxN/apps/railstop.png for each size (the hicolor theme's layout), making the
// directories. Returns "" on success, else what failed.
std::string writeIcons(const std::string& directory, std::span<const int> sizes = kIconSizes);

}  // namespace rs
