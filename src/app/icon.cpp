// The application icon: the model of the starting train's locomotive, drawn in software.
#include "app/icon.h"

#include <filesystem>
#include <system_error>

#include "core/game_manager.h"
#include "core/player_state.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/png_file.h"
#include "platform/settings_store.h"
#include "scenes/model_pictures.h"

namespace rs {

namespace {

// What a new player drives first; the icon follows the catalogue if that ever changes.
std::string leadLocomotive() {
    // The name comes from the code that sets up a new player, run on a throwaway store in memory,
    // so no save file on disk is read or written here.
    MemoryStore store;
    writeFirstRunState(store);
    return store.getString(keys::kLocomotive);
}

std::vector<uint8_t> drawIcon(Engine& engine, int size) {
    return renderModelImage(engine, leadLocomotive(), size, size);
}

}  // namespace

Picture iconPicture(int size) {
    MemoryStore store;
    Log log;
    // The engine is given pointers to the store and the log, so both are declared first and
    // destroyed after it.
    Engine engine({&store, nullptr, &log});
    Picture icon;
    icon.rgba = drawIcon(engine, size);
    // When nothing could be drawn the sides keep their defaults, so a size is set only together
    // with pixels.
    if (!icon.rgba.empty()) icon.width = icon.height = size;
    return icon;
}

std::string writeIcons(const std::string& directory, std::span<const int> sizes) {
    MemoryStore store;
    Log log;
    Engine engine({&store, nullptr, &log});
    // One engine draws all the sizes. The first failure ends the loop, and icons written before it
    // stay on disk.
    for (int size : sizes) {
        std::string side = std::to_string(size);
        std::filesystem::path dir = std::filesystem::path(directory) / (side + "x" + side) / "apps";
        std::error_code error;
        // With an error code this call doesn't throw, and directories that already exist are no
        // failure.
        std::filesystem::create_directories(dir, error);
        if (error) return "cannot make " + dir.string() + ": " + error.message();
        std::vector<uint8_t> rgba = drawIcon(engine, size);
        if (rgba.empty()) return "no model " + leadLocomotive() + " to draw the icon from";
        std::string path = (dir / "railstop.png").string();
        if (std::string failure = writePng(path, size, size, rgba); !failure.empty())
            return "cannot write " + path + ": " + failure;
    }
    return "";
}

}  // namespace rs
