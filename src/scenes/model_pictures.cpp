// Framing a model's boxes for a picture: an orthographic view fitted to their bounds.
#include "scenes/model_pictures.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/box_raster.h"
#include "platform/data_files.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/png_file.h"
#include "platform/settings_store.h"
#include "scenes/catalogue.h"
#include "scenes/train_templates.h"

namespace rs {

namespace {

// Seen from ahead, from the right and from above; lit from the same side, so the faces we see
// are told apart by their shade.
const Vec3 kToEye = normalized({1.0f, 0.55f, 0.5f});
// Negated because the triple points from the model towards the light, while this value holds the
// way the light travels, here mostly downwards.
const Vec3 kLightTravels = -normalized({0.5f, 1.0f, 0.35f});
constexpr float kMargin = 0.05f;  // share of each side left clear

// Walks the tree depth first. An inactive child drops out with its whole subtree, but the root's
// own active flag is not tested, so an inactive root is still drawn.
void collectBoxes(const Object& o, std::vector<DrawBox>& out) {
    // The matrix turns a unit cube centred on the origin into this mesh's box in world space;
    // `framing` relies on that when it takes corners at plus and minus 0.5.
    if (auto* mesh = o.getComponent<BoxMesh>(); mesh && mesh->enabled())
        out.push_back({o.transform().localToWorld() * Mat4::trs(mesh->center(), {}, mesh->size()),
                       mesh->color()});
    for (Object* child : o.children())
        if (child->activeSelf()) collectBoxes(*child, out);
}

// World to clip space: x right and y up on the picture, depth 0 nearest, fitted to the boxes.
Mat4 framing(const std::vector<DrawBox>& boxes, int width, int height) {
    Vec3 forward = -kToEye;
    // The order of both cross products matters: swapping the operands here would mirror the
    // picture.
    Vec3 right = normalized(cross({0, 1, 0}, forward));
    Vec3 up = cross(forward, right);
    // Inverted bounds, so the first corner replaces both. They stay inverted without boxes, which
    // is why the caller returns early on an empty list.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi = -lo;
    for (const DrawBox& box : boxes)
        for (int i = 0; i < 8; ++i) {
            // Each bit of `i` picks a side on one axis: 5 gives (0.5, -0.5, 0.5).
            Vec3 p = box.model.transformPoint(
                {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
            Vec3 v{dot(p, right), dot(p, up), dot(p, forward)};
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
    float w = static_cast<float>(width), h = static_cast<float>(height);
    // The tighter side sets one scale for both axes, so the model is not stretched. At 320 x 200
    // the margins leave 288 x 180: a model 4 wide and 1.5 high gets min(72, 120) = 72. The floor
    // of 1e-3 avoids dividing by zero for a flat model.
    float pixelsPerUnit = std::min(w * (1 - 2 * kMargin) / std::max(hi.x - lo.x, 1e-3f),
                                   h * (1 - 2 * kMargin) / std::max(hi.y - lo.y, 1e-3f));
    // Clip space spans 2 across the picture, whatever its shape. In the same example sx is 0.45,
    // so the width of 4 covers 1.8 of the 2.
    float sx = 2 * pixelsPerUnit / w, sy = 2 * pixelsPerUnit / h;
    float sz = 1 / std::max(hi.z - lo.z, 1e-3f);
    // Centred in x and y, but z takes the near end so that depth starts at 0: depths 3 to 8 become
    // 0 to 1.
    Vec3 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, lo.z};
    Mat4 m;
    // Each m.m entry is a column: what one world axis adds to clip x, y and z. The last column
    // moves `mid` to the origin and keeps w at 1, so there is no perspective.
    m.m[0] = {right.x * sx, up.x * sy, forward.x * sz, 0};
    m.m[1] = {right.y * sx, up.y * sy, forward.y * sz, 0};
    m.m[2] = {right.z * sx, up.z * sy, forward.z * sz, 0};
    m.m[3] = {-mid.x * sx, -mid.y * sy, -mid.z * sz, 1};
    return m;
}

}  // namespace

std::vector<uint8_t> renderModelImage(Engine& engine, std::string_view idColor, int width,
                                      int height) {
    if (width <= 0 || height <= 0) return {};
    Object* look = elementTemplate(engine, idColor);
    if (!look) return {};
    std::vector<DrawBox> boxes;
    collectBoxes(*look, boxes);
    if (boxes.empty()) return {};
    RasterOptions options;
    options.width = width;
    options.height = height;
    options.viewProjection = framing(boxes, width, height);
    options.lightDirection = kLightTravels;
    return rasterizeBoxes(boxes, options);
}

std::string modelPictureName(std::string_view idColor) {
    return "model:" + std::string(idColor);
}

namespace {

PicturePtr drawModelPicture(Engine& engine, std::string_view idColor) {
    return makePicture(kModelPictureWidth, kModelPictureHeight,
                       renderModelImage(engine, idColor, kModelPictureWidth, kModelPictureHeight));
}

}  // namespace

std::string modelPictureFile(std::string_view idColor) {
    return "models/" + std::string(idColor) + ".png";
}

// Stops at the first failure and leaves the pictures already written in place.
std::string writeModelPictures(const std::string& dataDirectory) {
    MemoryStore store;
    Log log;
    Engine engine({&store, nullptr, &log});
    std::filesystem::path root(dataDirectory);
    // With an error code, a failure to make the directory comes back as text instead of an
    // exception.
    std::error_code error;
    std::filesystem::create_directories(root / "models", error);
    if (error) return "cannot make " + (root / "models").string() + ": " + error.message();
    for (const std::string& id : allIdColors()) {
        std::vector<uint8_t> rgba =
            renderModelImage(engine, id, kModelPictureWidth, kModelPictureHeight);
        if (rgba.empty()) return "no model " + id + " to draw";
        std::string path = (root / modelPictureFile(id)).string();
        if (std::string failure = writePng(path, kModelPictureWidth, kModelPictureHeight, rgba);
            !failure.empty())
            return "cannot write " + path + ": " + failure;
    }
    return "";
}

namespace {

// The picture the build drew, or null when there is none to be had.
PicturePtr readModelPicture(Engine& engine, const DataFiles& files, std::string_view idColor,
                            bool& warned) {
    FoundFile found = files.find(modelPictureFile(idColor));
    // A missing file is no fault: null without a warning makes the caller draw the picture.
    if (found.path.empty()) return nullptr;
    std::string why;
    std::optional<RgbaImage> image = readPng(found.path, &why);
    if (image && (image->width != kModelPictureWidth || image->height != kModelPictureHeight))
        why = std::to_string(image->width) + "x" + std::to_string(image->height) + " pixels";
    else if (image)
        return makePicture(image->width, image->height, std::move(image->rgba));
    // One flag serves all models, so only the first unusable file is logged; later ones are drawn
    // silently.
    if (!warned)
        engine.log().warning("the model picture " + found.path + " is unusable (" + why +
                             "); model pictures are drawn instead");
    warned = true;
    return nullptr;
}

}  // namespace

void addModelPictureMaker(Engine& engine, DataFiles files) {
    Engine* e = &engine;
    auto shared = std::make_shared<const DataFiles>(std::move(files));
    // Held by pointer because the lambda's own captures are const, and so that copies of it share
    // one flag.
    auto warned = std::make_shared<bool>(false);
    engine.pictures().setMaker([e, shared, warned](std::string_view name) -> PicturePtr {
        constexpr std::string_view kPrefix = "model:";
        if (!name.starts_with(kPrefix)) return nullptr;
        std::string_view id = name.substr(kPrefix.size());
        // Unknown identifiers stop here, before any file lookup or drawing.
        if (!findIdColor(id)) return nullptr;
        if (PicturePtr read = readModelPicture(*e, *shared, id, *warned)) return read;
        return drawModelPicture(*e, id);
    });
}

PicturePtr modelPicture(Engine& engine, std::string_view idColor) {
    std::string name = modelPictureName(idColor);
    // The engine's pictures come first, so an installed maker can supply the file's version;
    // drawing here covers the case where they give nothing.
    if (PicturePtr kept = engine.pictures().get(name)) return kept;
    PicturePtr made = drawModelPicture(engine, idColor);
    if (made) engine.pictures().put(std::move(name), made);
    return made;
}

}  // namespace rs
