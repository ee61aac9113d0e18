// Box meshing, interface batching and the frame's drawing order.
#include "platform/sdl/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rs {

namespace {

// Corners of the unit cube by bits: 1 is +x, 2 is +y, 4 is +z. Each face is listed so that
// (v1 - v0) x (v2 - v0) points out of the cube.
constexpr std::array<std::array<int, 4>, 6> kFaces = {{
    {1, 3, 7, 5},  // +x
    {0, 4, 6, 2},  // -x
    {2, 6, 7, 3},  // +y
    {0, 1, 5, 4},  // -y
    {4, 5, 7, 6},  // +z
    {0, 2, 3, 1},  // -z
}};

// Below this w a point is treated as being at the eye: projecting it would blow up.
constexpr float kMinW = 1e-5f;

// Which sides of the view volume a clip-space point lies beyond, one bit each.
unsigned outcode(float x, float y, float z, float w) {
    return unsigned(x < -w) | unsigned(x > w) << 1 | unsigned(y < -w) << 2 |
           unsigned(y > w) << 3 | unsigned(z < -w) << 4 | unsigned(z > w) << 5;
}

Uint8 toByte(float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

SDL_Color toColor(const Color& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Vec3 column(const Mat4& m, int c) { return {m.m[c][0], m.m[c][1], m.m[c][2]}; }

float determinant3(const Mat4& m, int r0, int r1, int r2, int c0, int c1, int c2) {
    auto at = [&](int r, int c) { return m.m[c][r]; };
    return at(r0, c0) * (at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1)) -
           at(r0, c1) * (at(r1, c0) * at(r2, c2) - at(r1, c2) * at(r2, c0)) +
           at(r0, c2) * (at(r1, c0) * at(r2, c1) - at(r1, c1) * at(r2, c0));
}

// Expanded along the bottom row: the sign tells whether the matrix turns faces inside out.
float determinant4(const Mat4& m) {
    float sum = 0;
    for (int c = 0; c < 4; ++c) {
        int others[3], n = 0;
        for (int k = 0; k < 4; ++k)
            if (k != c) others[n++] = k;
        float minor = determinant3(m, 0, 1, 2, others[0], others[1], others[2]);
        sum += ((3 + c) % 2 == 0 ? 1.f : -1.f) * m.m[c][3] * minor;
    }
    return sum;
}

float signedArea(const SDL_FPoint* p, int n) {
    float twice = 0;
    for (int i = 0; i < n; ++i) {
        const SDL_FPoint& a = p[i];
        const SDL_FPoint& b = p[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

// Keeps the part of a convex polygon in front of the near plane (z >= -w in clip space).
template <typename Point>
int clipToNearPlane(const Point* in, int n, Point* out) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % n];
        float da = a.z + a.w, db = b.z + b.w;
        if (da >= 0) out[count++] = a;
        if ((da >= 0) != (db >= 0)) {
            float t = da / (da - db);
            out[count++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                            a.w + (b.w - a.w) * t};
        }
    }
    return count;
}

}  // namespace

SDL_FPoint BoxMesher::toPixels(const Frame& frame, const ClipPoint& p) const {
    float inv = 1.0f / p.w;
    return {(p.x * inv * 0.5f + 0.5f) * frame.width, (0.5f - p.y * inv * 0.5f) * frame.height};
}

void BoxMesher::build(const DrawList& list, int width, int height) {
    faces_.clear();
    vertices_.clear();
    indices_.clear();
    Frame frame{&list.viewProjection, -normalized(list.lightDirection),
                determinant4(list.viewProjection) < 0 ? -1.f : 1.f, float(width), float(height)};
    for (const DrawBox& box : list.boxes) addBox(frame, box);

    std::sort(faces_.begin(), faces_.end(),
              [](const Face& a, const Face& b) { return a.depth > b.depth; });
    for (const Face& face : faces_)
        for (int k = 1; k + 1 < face.count; ++k)
            indices_.insert(indices_.end(), {face.first, face.first + k, face.first + k + 1});
}

void BoxMesher::addBox(const Frame& frame, const DrawBox& box) {
    if (box.color.a <= 0) return;
    Mat4 mvp = *frame.viewProjection * box.model;
    std::array<ClipPoint, 8> corners;
    unsigned outsideAll = ~0u;
    for (int i = 0; i < 8; ++i) {
        Vec3 p{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
        auto c = mvp.transform4(p);
        corners[size_t(i)] = {c[0], c[1], c[2], c[3]};
        outsideAll &= outcode(c[0], c[1], c[2], c[3]);
    }
    if (outsideAll != 0) return;  // all eight corners beyond one side of the view

    // Outward normals from the model's columns, right for any scale or shear.
    Vec3 cx = column(box.model, 0), cy = column(box.model, 1), cz = column(box.model, 2);
    Vec3 nx = cross(cy, cz), ny = cross(cz, cx), nz = cross(cx, cy);
    float mirrored = dot(cx, nx) < 0 ? -1.f : 1.f;
    const Vec3 normals[6] = {nx, -nx, ny, -ny, nz, -nz};
    float orientation = frame.orientation * mirrored;

    for (size_t f = 0; f < kFaces.size(); ++f) {
        Vec3 n = normalized(normals[f] * mirrored);
        float light = kAmbient + kDiffuse * std::max(0.f, dot(n, frame.toLight));
        Color lit{box.color.r * light, box.color.g * light, box.color.b * light, box.color.a};
        ClipPoint face[4];
        for (int k = 0; k < 4; ++k) face[k] = corners[size_t(kFaces[f][size_t(k)])];
        addFace(frame, face, orientation, toColor(lit));
    }
}

void BoxMesher::addFace(const Frame& frame, const ClipPoint* corners, float orientation,
                        SDL_Color color) {
    ClipPoint clipped[5];
    bool crossesNear = false;
    for (int k = 0; k < 4; ++k) crossesNear |= corners[k].z + corners[k].w < 0;
    int count = 4;
    if (crossesNear) {
        count = clipToNearPlane(corners, 4, clipped);
        corners = clipped;
    }
    if (count < 3) return;

    projected_.clear();
    float depth = 0;
    for (int k = 0; k < count; ++k) {
        if (corners[k].w <= kMinW) return;
        projected_.push_back(toPixels(frame, corners[k]));
        depth += corners[k].z;
    }
    // With y down in pixels, a face turned towards the camera winds with positive area.
    if (signedArea(projected_.data(), count) * orientation <= 0) return;

    int first = int(vertices_.size());
    for (const SDL_FPoint& p : projected_) vertices_.push_back({p, color, {0, 0}});
    faces_.push_back({depth / float(count), first, count});
}

void UiBatch::use(SDL_Texture* texture) {
    if (texture == texture_) return;
    flush();
    texture_ = texture;
}

void UiBatch::addQuad(SDL_Texture* texture, const SDL_FRect& rect, const SDL_FRect& uv,
                      SDL_Color color) {
    use(texture);
    int base = int(vertices_.size());
    float x1 = rect.x + rect.w, y1 = rect.y + rect.h, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    vertices_.push_back({{rect.x, rect.y}, color, {uv.x, uv.y}});
    vertices_.push_back({{x1, rect.y}, color, {u1, uv.y}});
    vertices_.push_back({{x1, y1}, color, {u1, v1}});
    vertices_.push_back({{rect.x, y1}, color, {uv.x, v1}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiBatch::addNineSlice(SDL_Texture* texture, const SDL_FRect& rect, float corner, float share,
                           SDL_Color color) {
    use(texture);
    int base = int(vertices_.size());
    const float xs[4] = {rect.x, rect.x + corner, rect.x + rect.w - corner, rect.x + rect.w};
    const float ys[4] = {rect.y, rect.y + corner, rect.y + rect.h - corner, rect.y + rect.h};
    const float uvs[4] = {0, share, 1 - share, 1};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) vertices_.push_back({{xs[i], ys[j]}, color, {uvs[i], uvs[j]}});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            int a = base + j * 4 + i;
            indices_.insert(indices_.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
}

void UiBatch::flush() {
    if (!indices_.empty())
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), int(vertices_.size()),
                           indices_.data(), int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, Log& log)
    : renderer_(renderer),
      sprites_(renderer),
      glyphs_(GlyphCache::load(renderer, log)),
      ui_(renderer) {}

void FrameRenderer::draw(const DrawList& list, int width, int height) {
    const Color& sky = list.clearColor;
    SDL_SetRenderDrawColor(renderer_, toByte(sky.r), toByte(sky.g), toByte(sky.b), 255);
    SDL_RenderClear(renderer_);
    if (width <= 0 || height <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    boxes_.build(list, width, height);
    const auto& vertices = boxes_.vertices();
    const auto& indices = boxes_.indices();
    if (!indices.empty())
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), int(vertices.size()),
                           indices.data(), int(indices.size()));

    // The interface was laid out for screenWidth x screenHeight; a resize since is scaled over.
    UiScale scale{list.screenWidth > 0 ? float(width) / float(list.screenWidth) : 1.f,
                  list.screenHeight > 0 ? float(height) / float(list.screenHeight) : 1.f,
                  float(std::min(width, height))};
    for (const DrawUiItem& item : list.ui) {
        if (item.kind == DrawUiItem::Kind::Quad)
            drawQuad(item.quad, scale);
        else
            drawText(item.text, scale);
    }
    ui_.flush();
}

void FrameRenderer::drawQuad(const DrawQuad& quad, const UiScale& scale) {
    SDL_FRect rect{quad.rect.x * scale.x, quad.rect.y * scale.y, quad.rect.w * scale.x,
                   quad.rect.h * scale.y};
    SDL_Color color = toColor(quad.color);
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    constexpr SDL_FRect kWhole{0, 0, 1, 1};
    const SpriteSet::Sprite* sprite = quad.sprite.empty() ? nullptr : sprites_.find(quad.sprite);
    if (!sprite) {
        ui_.addQuad(nullptr, rect, kWhole, color);
        return;
    }
    float shorter = std::min(rect.w, rect.h);
    switch (sprite->fit) {
        case SpriteFit::NineSlice: {
            // Corners round by the same amount on every button and panel, less on small ones.
            float radius = std::min(shorter * 0.25f, scale.shortSide * 0.035f);
            float corner = std::min(radius * kSliceShare / kCornerShare, shorter * 0.5f);
            ui_.addNineSlice(sprite->levelFor(corner / kSliceShare), rect, corner, kSliceShare,
                             color);
            break;
        }
        case SpriteFit::Stretch:
            ui_.addQuad(sprite->levelFor(std::max(rect.w, rect.h)), rect, kWhole, color);
            break;
        case SpriteFit::Icon: {
            SDL_FRect square{rect.x + (rect.w - shorter) * 0.5f, rect.y + (rect.h - shorter) * 0.5f,
                             shorter, shorter};
            ui_.addQuad(sprite->levelFor(shorter), square, kWhole, color);
            break;
        }
    }
}

void FrameRenderer::drawText(const DrawText& text, const UiScale& scale) {
    SDL_Color color = toColor(text.color);
    if (!glyphs_ || color.a == 0) return;
    ScreenRect rect{text.rect.x * scale.x, text.rect.y * scale.y, text.rect.w * scale.x,
                    text.rect.h * scale.y};
    placed_.clear();
    glyphs_->layout(text.text, rect, text.pixelSize * scale.y, text.align, placed_);
    constexpr float kPage = GlyphCache::kPageSize;
    for (const PlacedGlyph& g : placed_) {
        SDL_FRect where{g.x, g.y, float(g.source.w), float(g.source.h)};
        SDL_FRect uv{float(g.source.x) / kPage, float(g.source.y) / kPage,
                     float(g.source.w) / kPage, float(g.source.h) / kPage};
        ui_.addQuad(glyphs_->page(g.page), where, uv, color);
    }
}

}  // namespace rs
