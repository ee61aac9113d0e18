// Pictures of the catalogue's models, drawn in software from the same boxes the run and the menu
// show, so a model looks the same everywhere and a new catalogue entry needs no hand-made art.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files.h"
#include "platform/picture.h"

namespace rs {

class Engine;

// The size of the depot's and the shop's model pictures, in pixels.
inline constexpr int kModelPictureWidth = 320;
inline constexpr int kModelPictureHeight = 200;

// The model of an identifier with colour ("LF0B", or "WF0" for a model without colours), seen from
// the front three-quarter and a little above, as large as fits in `width` x `height` with a small
// margin, on a clear background. RGBA with straight alpha, rows top to bottom; empty when the
// identifier names no model or the size is not positive.
std::vector<uint8_t> renderModelImage(Engine& engine, std::string_view idColor, int width,
                                      int height);

// The name of a model's picture among the engine's pictures: "model:" + the identifier.
std::string modelPictureName(std::string_view idColor);

// Where the build puts each model's picture among the game's data files ("models/LF0B.png"):
// drawing one takes a good part of a frame, and the depot and the shop show many at once.
std::string modelPictureFile(std::string_view idColor);

// Draws the picture of every identifier into `dataDirectory`/models. Returns "" on success, else
// what failed.
std::string writeModelPictures(const std::string& dataDirectory);

// Lets the engine's pictures give model pictures when their names are first asked for: read from
// the game's data when the build put them there, else drawn on the spot. A file that cannot be
// read or is not of the pictures' size is logged once and drawn instead.
void addModelPictureMaker(Engine& engine, DataFiles files = DataFiles::standard());

// The picture of that identifier, drawn on first use and kept in the engine's pictures; null
// when it names no model.
PicturePtr modelPicture(Engine& engine, std::string_view idColor);

}  // namespace rs
