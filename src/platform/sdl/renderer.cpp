// Box meshing, interface batching and the frame's drawing order.
#include "platform/sdl/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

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
    return unsigned(x < -w) | unsigned(x > w) << 1 | unsigned(y < -w) << 2 | unsigned(y > w) << 3 |
           unsigned(z < -w) << 4 | unsigned(z > w) << 5;
}

Uint8 toByte(float v) {
    return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

SDL_Color toColor(const Color& c) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

Rgba8 toRgba(SDL_Color c) {
    return {c.r, c.g, c.b, c.a};
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
           std::string_view(info.name) == "software";
}

// The window's own layout when it is one the canvas paints, so that the copy is a plain one.
Uint32 canvasFormatFor(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_UNKNOWN);
    switch (format) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888:
            return format;
        default:
            return SDL_PIXELFORMAT_ABGR8888;
    }
}

bool redInThirdByte(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

Vec3 column(const Mat4& m, int c) {
    return {m.m[c][0], m.m[c][1], m.m[c][2]};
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

// Touching boxes (a rail on a sleeper) count as apart despite rounding.
constexpr float kTouching = 1e-3f;

bool overlap(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::array<float, 4> row(const Mat4& m, int r) {
    return {m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]};
}

float determinant3(const std::array<float, 4>& a, const std::array<float, 4>& b,
                   const std::array<float, 4>& c, int skip) {
    int k[3], n = 0;
    for (int i = 0; i < 4; ++i)
        if (i != skip) k[n++] = i;
    auto at = [&](const std::array<float, 4>& v, int i) { return v[size_t(k[i])]; };
    return at(a, 0) * (at(b, 1) * at(c, 2) - at(b, 2) * at(c, 1)) -
           at(a, 1) * (at(b, 0) * at(c, 2) - at(b, 2) * at(c, 0)) +
           at(a, 2) * (at(b, 0) * at(c, 1) - at(b, 1) * at(c, 0));
}

// The camera as a homogeneous point: the one point (a direction, for a parallel view) whose clip
// x, y and w are all zero, signed so a plane's value there tells which side the viewer is on.
std::array<float, 4> eyeOf(const Mat4& viewProjection) {
    auto x = row(viewProjection, 0), y = row(viewProjection, 1), w = row(viewProjection, 3);
    std::array<float, 4> eye{};
    for (int k = 0; k < 4; ++k) eye[size_t(k)] = (k % 2 ? -1.f : 1.f) * determinant3(x, y, w, k);
    float largest = std::max({std::abs(eye[0]), std::abs(eye[1]), std::abs(eye[2])});
    auto z = row(viewProjection, 2);
    float towardsViewer = std::abs(eye[3]) > 1e-6f * largest
                              ? eye[3]
                              : -(z[0] * eye[0] + z[1] * eye[1] + z[2] * eye[2] + z[3] * eye[3]);
    if (towardsViewer < 0)
        for (float& v : eye) v = -v;
    return eye;
}

// Expanded along the bottom row: the sign tells whether the matrix turns faces inside out.
float determinant4(const Mat4& m) {
    auto a = row(m, 0), b = row(m, 1), c = row(m, 2), d = row(m, 3);
    float sum = 0;
    for (int k = 0; k < 4; ++k)
        sum -= (k % 2 ? -1.f : 1.f) * d[size_t(k)] * determinant3(a, b, c, k);
    return sum;
}

}  // namespace

SDL_FPoint BoxMesher::toPixels(const Frame& frame, const ClipPoint& p) const {
    float inv = 1.0f / p.w;
    return {(p.x * inv * 0.5f + 0.5f) * frame.width, (0.5f - p.y * inv * 0.5f) * frame.height};
}

void BoxMesher::build(const DrawList& list, int width, int height) {
    vertices_.clear();
    unordered_.clear();
    solids_.clear();
    depthRow_ = row(list.viewProjection, 2);
    Frame frame{&list.viewProjection,
                -normalized(list.lightDirection),
                std::max(0.f, list.lightIntensity),
                &list.lights,
                determinant4(list.viewProjection) < 0 ? -1.f : 1.f,
                float(width),
                float(height)};
    for (const DrawBox& box : list.boxes) addBox(frame, box);
    order(eyeOf(list.viewProjection));
}

// The floor and the sun's own colour turn blue as it dims; by full day the sun is white and the
// floor gone.
BoxMesher::Shade BoxMesher::sunlight(const Frame& frame, Vec3 normal) const {
    constexpr Shade kBlue{0.55f, 0.65f, 1.0f};
    float s = std::min(1.f, frame.sun);
    float floor = kNightFloor * (1 - s);
    float day = (kAmbient + kDiffuse * std::max(0.f, dot(normal, frame.toLight))) * frame.sun;
    auto channel = [&](float blue) { return floor * blue + day * (blue + (1 - blue) * s); };
    return {channel(kBlue.r), channel(kBlue.g), channel(kBlue.b)};
}

BoxMesher::Shade BoxMesher::lanternLight(Vec3 point, Vec3 normal) const {
    Shade sum{0, 0, 0};
    for (const DrawLight* light : nearby_) {
        Vec3 way = light->position - point;
        float distance = length(way);
        if (distance >= light->range) continue;
        float fade = 1 - distance / light->range;
        // Faces turned away still catch a little, so a post is never black on its far side.
        float facing = distance > 0 ? std::max(0.25f, dot(normal, way * (1 / distance))) : 1;
        float amount = light->intensity * kLanternStrength * fade * fade * facing;
        sum = {sum.r + light->color.r * amount, sum.g + light->color.g * amount,
               sum.b + light->color.b * amount};
    }
    return sum;
}

SDL_Color BoxMesher::finish(const DrawBox& box, Shade light) const {
    Color lit{box.color.r * light.r, box.color.g * light.g, box.color.b * light.b, box.color.a};
    if (box.glow > 0) {
        float g = std::min(1.f, box.glow);
        lit = {lit.r + (box.glowColor.r - lit.r) * g, lit.g + (box.glowColor.g - lit.g) * g,
               lit.b + (box.glowColor.b - lit.b) * g, lit.a};
    }
    return toColor(lit);
}

void BoxMesher::addBox(const Frame& frame, const DrawBox& box) {
    if (box.color.a <= 0) return;
    Mat4 mvp = *frame.viewProjection * box.model;
    std::array<ClipPoint, 8> clip;
    unsigned outsideAll = ~0u;
    float depth = 0;
    for (int i = 0; i < 8; ++i) {
        Vec3 p{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
        auto c = mvp.transform4(p);
        clip[size_t(i)] = {c[0], c[1], c[2], c[3]};
        outsideAll &= outcode(c[0], c[1], c[2], c[3]);
        depth += c[2];
    }
    if (outsideAll != 0) return;  // all eight corners beyond one side of the view

    // Outward normals from the model's columns, right for any scale or shear.
    Vec3 cx = column(box.model, 0), cy = column(box.model, 1), cz = column(box.model, 2);
    Vec3 centre = column(box.model, 3);
    Vec3 nx = cross(cy, cz), ny = cross(cz, cx), nz = cross(cx, cy);
    float mirrored = dot(cx, nx) < 0 ? -1.f : 1.f;
    const Vec3 normals[6] = {nx, -nx, ny, -ny, nz, -nz};
    const Vec3 faceCentres[6] = {cx * 0.5f,  cx * -0.5f, cy * 0.5f,
                                 cy * -0.5f, cz * 0.5f,  cz * -0.5f};

    Solid solid;
    solid.low = {1e30f, 1e30f, 1e30f};
    solid.high = -solid.low;
    for (int i = 0; i < 8; ++i) {
        Vec3 c = centre + cx * (i & 1 ? 0.5f : -0.5f) + cy * (i & 2 ? 0.5f : -0.5f) +
                 cz * (i & 4 ? 0.5f : -0.5f);
        solid.corners[size_t(i)] = c;
        solid.low = {std::min(solid.low.x, c.x), std::min(solid.low.y, c.y),
                     std::min(solid.low.z, c.z)};
        solid.high = {std::max(solid.high.x, c.x), std::max(solid.high.y, c.y),
                      std::max(solid.high.z, c.z)};
    }
    // Lanterns whose reach touches the sphere around the box. Light is worked out at the corners,
    // so a box much longer than a lantern's reach (the ground, a rail) would only be lit at its
    // ends, and blending across it is the slowest thing to draw: such boxes are left out.
    nearby_.clear();
    float radius = 0.5f * std::sqrt(dot(cx, cx) + dot(cy, cy) + dot(cz, cz));
    for (const DrawLight& light : *frame.lights)
        if (radius < light.range && length(light.position - centre) < light.range + radius)
            nearby_.push_back(&light);

    solid.firstIndex = int(unordered_.size());
    int firstVertex = int(vertices_.size());
    for (size_t f = 0; f < kFaces.size(); ++f) {
        Vec3 n = normalized(normals[f] * mirrored);
        solid.planes[f] = {n, -dot(n, centre + faceCentres[f])};
        Shade sun = sunlight(frame, n);
        ClipPoint face[4];
        for (int k = 0; k < 4; ++k) face[k] = clip[size_t(kFaces[f][size_t(k)])];
        if (nearby_.empty()) {
            addFace(frame, face, frame.orientation * mirrored, finish(box, sun));
            continue;
        }
        SDL_Color corners[4];
        bool even = true;
        for (int k = 0; k < 4; ++k) {
            Shade lantern = lanternLight(solid.corners[size_t(kFaces[f][size_t(k)])], n);
            corners[k] = finish(box, {sun.r + lantern.r, sun.g + lantern.g, sun.b + lantern.b});
            even = even && sameColor(corners[k], corners[0]);
        }
        // One colour over the face draws much faster than one blended across it.
        if (even) {
            addFace(frame, face, frame.orientation * mirrored, corners[0]);
            continue;
        }
        Shade middle = lanternLight(centre + faceCentres[f], n);
        addFace(frame, face, frame.orientation * mirrored,
                finish(box, {sun.r + middle.r, sun.g + middle.g, sun.b + middle.b}), corners);
    }
    solid.indexCount = int(unordered_.size()) - solid.firstIndex;
    if (solid.indexCount == 0) return;

    // The faces drawn, clipped to the near plane, are exactly what the box covers on screen.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (size_t v = size_t(firstVertex); v < vertices_.size(); ++v) {
        const SDL_FPoint& p = vertices_[v].position;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    solid.bounds = {minX, minY, maxX - minX, maxY - minY};
    solid.depth = depth / 8;
    solids_.push_back(solid);
}

void BoxMesher::addFace(const Frame& frame, const ClipPoint* corners, float orientation,
                        SDL_Color color, const SDL_Color* cornerColors) {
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
    for (int k = 0; k < count; ++k) {
        if (corners[k].w <= kMinW) return;
        projected_.push_back(toPixels(frame, corners[k]));
    }
    // With y down in pixels, a face turned towards the camera winds with positive area.
    if (signedArea(projected_.data(), count) * orientation <= 0) return;

    int first = int(vertices_.size());
    // A face cut by the near plane has new corners: it takes the colour of its middle.
    bool perCorner = cornerColors && !crossesNear;
    for (int k = 0; k < count; ++k)
        vertices_.push_back({projected_[size_t(k)], perCorner ? cornerColors[k] : color, {0, 0}});
    for (int k = 1; k + 1 < count; ++k)
        unordered_.insert(unordered_.end(), {first, first + k, first + k + 1});
}

namespace {

template <typename Solid, typename Plane>
bool allOutside(const Plane& plane, const Solid& other) {
    for (const Vec3& c : other.corners)
        if (plane.at(c) < -kTouching) return false;
    return true;
}

template <typename Plane>
float viewerSide(const Plane& plane, const std::array<float, 4>& eye) {
    return plane.normal.x * eye[0] + plane.normal.y * eye[1] + plane.normal.z * eye[2] +
           plane.offset * eye[3];
}

enum class Verdict { AFirst, BFirst, Apart, Unknown };

// Clip-space z, which grows with distance from the viewer for any projection.
float depthOf(const std::array<float, 4>& depthRow, Vec3 p) {
    return depthRow[0] * p.x + depthRow[1] * p.y + depthRow[2] * p.z + depthRow[3];
}

float& axis(Vec3& v, int k) {
    return k == 0 ? v.x : k == 1 ? v.y : v.z;
}
float axis(const Vec3& v, int k) {
    return k == 0 ? v.x : k == 1 ? v.y : v.z;
}

// For boxes that cut into each other: compare the parts of each where they meet. Along an axis
// where one box spans the other, it is cut down to the other's extent, so a long rail through a
// sleeper is judged by its piece over that sleeper, not by its far-off middle.
template <typename Solid>
bool fartherWhereTheyMeet(const Solid& a, const Solid& b, const std::array<float, 4>& depthRow) {
    Vec3 pa, pb;
    for (int k = 0; k < 3; ++k) {
        float aLo = axis(a.low, k), aHi = axis(a.high, k);
        float bLo = axis(b.low, k), bHi = axis(b.high, k);
        bool aSpansB = aLo <= bLo && aHi >= bHi, bSpansA = bLo <= aLo && bHi >= aHi;
        axis(pa, k) = aSpansB ? (bLo + bHi) * 0.5f : (aLo + aHi) * 0.5f;
        axis(pb, k) = bSpansA ? (aLo + aHi) * 0.5f : (bLo + bHi) * 0.5f;
    }
    return depthOf(depthRow, pa) >= depthOf(depthRow, pb);
}

// A line of sight crosses a plane once, so of two boxes parted by a face plane, the one on the
// viewer's side is in front. Planes that disagree mean the viewer stands between the boxes, which
// then cannot overlap on screen; no parting plane at all means they cut into each other.
template <typename Solid>
Verdict paintOrder(const Solid& a, const Solid& b, const std::array<float, 4>& eye) {
    bool aFirst = false, bFirst = false;
    // Boxes apart along a world axis have a parting plane between them: cheap, and the usual case.
    for (int k = 0; k < 3; ++k) {
        float aLo = axis(a.low, k), aHi = axis(a.high, k);
        float bLo = axis(b.low, k), bHi = axis(b.high, k);
        float viewer = k == 0 ? eye[0] : k == 1 ? eye[1] : eye[2];
        if (aHi <= bLo + kTouching) {
            float side = viewer - (aHi + bLo) * 0.5f * eye[3];  // > 0: the viewer is on b's side
            if (side != 0) (side > 0 ? aFirst : bFirst) = true;
        } else if (bHi <= aLo + kTouching) {
            float side = viewer - (bHi + aLo) * 0.5f * eye[3];  // > 0: the viewer is on a's side
            if (side != 0) (side > 0 ? bFirst : aFirst) = true;
        }
    }
    if (!aFirst && !bFirst) {
        auto consider = [&](const auto& plane, bool planeOfA, const Solid& other) {
            if (!allOutside(plane, other)) return;
            float side = viewerSide(plane, eye);
            if (side == 0) return;
            (planeOfA == (side > 0) ? aFirst : bFirst) = true;
        };
        for (const auto& plane : a.planes) consider(plane, true, b);
        for (const auto& plane : b.planes) consider(plane, false, a);
    }
    if (aFirst && bFirst) return Verdict::Apart;
    if (aFirst) return Verdict::AFirst;
    if (bFirst) return Verdict::BFirst;
    return Verdict::Unknown;
}

}  // namespace

// Every pair that overlaps on screen gets an order: a certain one from a parting plane, or else a
// guess. Only boxes whose spans across the screen meet can overlap: a sweep from left to right
// finds those pairs without comparing every box with every other, and they are then judged in the
// order of solids, so the painting order is the same however they were found.
void BoxMesher::linkOverlapping(const std::array<float, 4>& eye) {
    edges_.clear();
    overlapping_.clear();
    size_t n = solids_.size();
    byLeft_.resize(n);
    for (size_t i = 0; i < n; ++i) byLeft_[i] = int(i);
    std::sort(byLeft_.begin(), byLeft_.end(), [this](int a, int b) {
        return solids_[size_t(a)].bounds.x < solids_[size_t(b)].bounds.x;
    });
    for (size_t s = 0; s < n; ++s) {
        const SDL_FRect& a = solids_[size_t(byLeft_[s])].bounds;
        for (size_t t = s + 1; t < n; ++t) {
            const SDL_FRect& b = solids_[size_t(byLeft_[t])].bounds;
            if (b.x >= a.x + a.w) break;
            if (!overlap(a, b)) continue;
            overlapping_.push_back(
                {std::min(byLeft_[s], byLeft_[t]), std::max(byLeft_[s], byLeft_[t])});
        }
    }
    std::sort(overlapping_.begin(), overlapping_.end());
    for (auto [i, j] : overlapping_) {
        const Solid& a = solids_[size_t(i)];
        const Solid& b = solids_[size_t(j)];
        switch (paintOrder(a, b, eye)) {
            case Verdict::AFirst:
                edges_.push_back({i, j, true});
                break;
            case Verdict::BFirst:
                edges_.push_back({j, i, true});
                break;
            case Verdict::Apart:
                break;
            case Verdict::Unknown:
                if (fartherWhereTheyMeet(a, b, depthRow_))
                    edges_.push_back({i, j, false});
                else
                    edges_.push_back({j, i, false});
                break;
        }
    }
}

// When every solid left waits on another, the farthest one held back only by guesses goes next;
// failing that, the one waiting on the fewest certain orders.
size_t BoxMesher::breakCycle() const {
    size_t best = SIZE_MAX;
    for (int s : byDepth_) {
        size_t i = size_t(s);
        if (drawn_[i]) continue;
        if (certainWaiting_[i] == 0) return i;
        if (best == SIZE_MAX || certainWaiting_[i] < certainWaiting_[best]) best = i;
    }
    return best;
}

// Topological order of the overlap graph, farthest first among the solids free to go.
void BoxMesher::order(const std::array<float, 4>& eye) {
    linkOverlapping(eye);
    size_t n = solids_.size();
    // Successor lists packed in one array: count, sum to each list's end, then fill backwards so
    // each count ends at its list's start.
    edgeStart_.assign(n + 1, 0);
    waiting_.assign(n, 0);
    certainWaiting_.assign(n, 0);
    for (const Edge& e : edges_) {
        ++edgeStart_[size_t(e.from)];
        ++waiting_[size_t(e.to)];
        if (e.certain) ++certainWaiting_[size_t(e.to)];
    }
    for (size_t i = 1; i <= n; ++i) edgeStart_[i] += edgeStart_[i - 1];
    successors_.resize(edges_.size());
    for (const Edge& e : edges_) successors_[size_t(--edgeStart_[size_t(e.from)])] = e;

    byDepth_.resize(n);
    for (size_t i = 0; i < n; ++i) byDepth_[i] = int(i);
    auto nearer = [this](int a, int b) {
        return solids_[size_t(a)].depth < solids_[size_t(b)].depth;
    };
    std::sort(byDepth_.begin(), byDepth_.end(), [&](int a, int b) { return nearer(b, a); });

    ready_.clear();
    for (size_t i = 0; i < n; ++i)
        if (waiting_[i] == 0) ready_.push_back(int(i));
    std::make_heap(ready_.begin(), ready_.end(), nearer);
    drawn_.assign(n, 0);
    indices_.clear();
    for (size_t painted = 0; painted < n;) {
        if (ready_.empty()) ready_.push_back(int(breakCycle()));
        std::pop_heap(ready_.begin(), ready_.end(), nearer);
        size_t s = size_t(ready_.back());
        ready_.pop_back();
        if (drawn_[s]) continue;
        drawn_[s] = 1;
        ++painted;
        const Solid& solid = solids_[s];
        auto first = unordered_.begin() + solid.firstIndex;
        indices_.insert(indices_.end(), first, first + solid.indexCount);
        for (int e = edgeStart_[s]; e < edgeStart_[s + 1]; ++e) {
            const Edge& edge = successors_[size_t(e)];
            size_t next = size_t(edge.to);
            if (drawn_[next]) continue;
            if (edge.certain) --certainWaiting_[next];
            if (--waiting_[next] == 0) {
                ready_.push_back(int(next));
                std::push_heap(ready_.begin(), ready_.end(), nearer);
            }
        }
    }
}

void UiBatch::use(SDL_Texture* texture) {
    if (texture == texture_) return;
    flush();
    texture_ = texture;
}

void UiBatch::addQuad(const QuadImage& image, const SDL_FRect& rect, const SDL_FRect& uv,
                      SDL_Color color) {
    if (canvas_) {
        CanvasRect where{rect.x, rect.y, rect.w, rect.h};
        if (!image.texels) {
            if (!image.texture) canvas_->rect(where, toRgba(color));
            return;
        }
        float w = float(image.texels.width), h = float(image.texels.height);
        canvas_->picture(image.texels, {uv.x * w, uv.y * h, uv.w * w, uv.h * h}, where,
                         toRgba(color), CanvasBlend::Over);
        return;
    }
    use(image.texture);
    int base = int(vertices_.size());
    float x1 = rect.x + rect.w, y1 = rect.y + rect.h, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    vertices_.push_back({{rect.x, rect.y}, color, {uv.x, uv.y}});
    vertices_.push_back({{x1, rect.y}, color, {u1, uv.y}});
    vertices_.push_back({{x1, y1}, color, {u1, v1}});
    vertices_.push_back({{rect.x, y1}, color, {uv.x, v1}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiBatch::addNineSlice(const QuadImage& image, const SDL_FRect& rect, float corner, float share,
                           SDL_Color color) {
    const float xs[4] = {rect.x, rect.x + corner, rect.x + rect.w - corner, rect.x + rect.w};
    const float ys[4] = {rect.y, rect.y + corner, rect.y + rect.h - corner, rect.y + rect.h};
    const float uvs[4] = {0, share, 1 - share, 1};
    if (canvas_) {
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                addQuad(image, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                        {uvs[i], uvs[j], uvs[i + 1] - uvs[i], uvs[j + 1] - uvs[j]}, color);
        return;
    }
    use(image.texture);
    int base = int(vertices_.size());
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

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, const std::string& fontPath, Log& log,
                             FramePainting painting)
    : renderer_(renderer),
      softwareRenderer_(isSoftware(renderer)),
      paintsRows_(painting == FramePainting::Automatic && softwareRenderer_),
      canvasFormat_(canvasFormatFor(renderer)),
      // Only frames painted in rows read the textures' pixels: elsewhere no copy is kept.
      sprites_(renderer, paintsRows_),
      pictures_(renderer),
      sky_(renderer, paintsRows_),
      glyphs_(GlyphCache::load(renderer, fontPath, log, paintsRows_)),
      ui_(renderer) {}

void FrameRenderer::draw(const DrawList& list, int width, int height) {
    // Below the horizon the sky is its horizon's colour: a plain clear is the cheapest way to it.
    const Color& sky = list.sky.shown ? list.sky.horizon : list.clearColor;
    // The interface was laid out for screenWidth x screenHeight; a resize since is scaled over.
    UiScale scale{list.screenWidth > 0 ? float(width) / float(list.screenWidth) : 1.f,
                  list.screenHeight > 0 ? float(height) / float(list.screenHeight) : 1.f,
                  float(std::min(width, height))};
    layOutTexts(list, scale);
    painting_ = paintsRows_ && width > 0 && height > 0 && beginCanvas(width, height);
    sky_.paintInto(painting_ ? &canvas_ : nullptr);
    ui_.paintInto(painting_ ? &canvas_ : nullptr);
    if (painting_) {
        canvas_.clear({toByte(sky.r), toByte(sky.g), toByte(sky.b), 255});
    } else {
        SDL_SetRenderDrawColor(renderer_, toByte(sky.r), toByte(sky.g), toByte(sky.b), 255);
        SDL_RenderClear(renderer_);
    }
    if (width <= 0 || height <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (list.sky.shown)
        sky_.draw(list.sky, width, height,
                  list.screenWidth > 0 ? float(width) / float(list.screenWidth) : 1.f,
                  list.screenHeight > 0 ? float(height) / float(list.screenHeight) : 1.f);

    boxes_.build(list, width, height);
    if (painting_)
        paintBoxes();
    else
        drawBoxes(float(width), float(height));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    sky_.halos(list, width, height);

    for (const DrawUiItem& item : list.ui) {
        if (item.kind == DrawUiItem::Kind::Quad)
            drawQuad(item.quad, scale);
        else
            drawText(item.text);
    }
    ui_.flush();
    if (painting_) endCanvas(width, height);
}

bool FrameRenderer::beginCanvas(int width, int height) {
    if (!canvasTexture_ || width != canvasWidth_ || height != canvasHeight_) {
        canvasTexture_.reset(SDL_CreateTexture(renderer_, canvasFormat_,
                                               SDL_TEXTUREACCESS_STREAMING, width, height));
        if (!canvasTexture_) return false;
        SDL_SetTextureBlendMode(canvasTexture_.get(), SDL_BLENDMODE_NONE);
        canvasWidth_ = width;
        canvasHeight_ = height;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(canvasTexture_.get(), nullptr, &pixels, &pitch) != 0) return false;
    canvas_.attach(pixels, width, height, pitch, redInThirdByte(canvasFormat_));
    return true;
}

void FrameRenderer::endCanvas(int width, int height) {
    canvas_.attach(nullptr, 0, 0, 0, false);
    SDL_UnlockTexture(canvasTexture_.get());
    SDL_Rect whole{0, 0, width, height};
    SDL_RenderCopy(renderer_, canvasTexture_.get(), nullptr, &whole);
    sky_.paintInto(nullptr);
    ui_.paintInto(nullptr);
}

// Faces of one colour are rows of one value, the fan of triangles of a face painted as the one
// polygon it is; lantern-lit faces blend their corners' colours.
void FrameRenderer::paintBoxes() {
    const auto& vertices = boxes_.vertices();
    const auto& indices = boxes_.indices();
    auto vertex = [&](std::size_t k) -> const SDL_Vertex& { return vertices[size_t(indices[k])]; };
    auto point = [&](std::size_t k) {
        return CanvasPoint{vertex(k).position.x, vertex(k).position.y};
    };
    constexpr int kMostCorners = 8;
    for (std::size_t k = 0; k + 3 <= indices.size();) {
        SDL_Color color = vertex(k).color;
        bool flat = sameColor(vertex(k + 1).color, color) && sameColor(vertex(k + 2).color, color);
        if (!flat) {
            const CanvasPoint points[3] = {point(k), point(k + 1), point(k + 2)};
            const Rgba8 colors[3] = {toRgba(color), toRgba(vertex(k + 1).color),
                                     toRgba(vertex(k + 2).color)};
            canvas_.shadedTriangle(points, colors);
            k += 3;
            continue;
        }
        CanvasPoint points[kMostCorners] = {point(k), point(k + 1), point(k + 2)};
        int count = 3;
        std::size_t end = k + 3;
        while (end + 3 <= indices.size() && count < kMostCorners && indices[end] == indices[k] &&
               indices[end + 1] == indices[end - 1] && sameColor(vertex(end + 2).color, color)) {
            points[count++] = point(end + 2);
            end += 3;
        }
        canvas_.polygon(points, count, toRgba(color));
        k = end;
    }
}

namespace {

// SDL's software rasterizer works in fixed point and loses triangles whose corners lie tens of
// thousands of pixels away (the ground, seen from near it): cut to a band around the screen, they
// stay whole. Colours are carried along the cut edges.
constexpr float kGuardBand = 4096;

void cutToBand(const SDL_Vertex* triangle, float width, float height,
               std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    SDL_Vertex polygon[2][9];
    int count = 3;
    std::copy(triangle, triangle + 3, polygon[0]);
    // Each side of the band as (axis, sign, limit): keep where sign * coordinate <= limit.
    const float sides[4][3] = {{0, -1, kGuardBand},
                               {0, 1, width + kGuardBand},
                               {1, -1, kGuardBand},
                               {1, 1, height + kGuardBand}};
    int from = 0;
    for (const auto& side : sides) {
        auto outside = [&](const SDL_Vertex& v) {
            return side[1] * (side[0] == 0 ? v.position.x : v.position.y) - side[2];
        };
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const SDL_Vertex& a = polygon[from][i];
            const SDL_Vertex& b = polygon[from][(i + 1) % count];
            float da = outside(a), db = outside(b);
            if (da <= 0) polygon[1 - from][kept++] = a;
            if ((da <= 0) != (db <= 0)) {
                float t = da / (da - db);
                auto mix = [t](Uint8 p, Uint8 q) {
                    return Uint8(std::lround(float(p) + (float(q) - float(p)) * t));
                };
                polygon[1 - from][kept++] = {{a.position.x + (b.position.x - a.position.x) * t,
                                              a.position.y + (b.position.y - a.position.y) * t},
                                             {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g),
                                              mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)},
                                             {0, 0}};
            }
        }
        count = kept;
        from = 1 - from;
        if (count < 3) return;
    }
    int first = int(vertices.size());
    vertices.insert(vertices.end(), polygon[from], polygon[from] + count);
    for (int k = 1; k + 1 < count; ++k)
        indices.insert(indices.end(), {first, first + k, first + k + 1});
}

}  // namespace

// Opaque faces are written straight, without blending: the same pixels for less work. Runs of
// faces with some transparency blend, each in its place in the painting order.
void FrameRenderer::drawBoxes(float width, float height) {
    const std::vector<SDL_Vertex>* meshed = &boxes_.vertices();
    const std::vector<int>* meshedIndices = &boxes_.indices();
    if (softwareRenderer_) {
        banded_.clear();
        bandedIndices_.clear();
        for (std::size_t k = 0; k + 3 <= meshedIndices->size(); k += 3) {
            const SDL_Vertex triangle[3] = {(*meshed)[size_t((*meshedIndices)[k])],
                                            (*meshed)[size_t((*meshedIndices)[k + 1])],
                                            (*meshed)[size_t((*meshedIndices)[k + 2])]};
            cutToBand(triangle, width, height, banded_, bandedIndices_);
        }
        meshed = &banded_;
        meshedIndices = &bandedIndices_;
    }
    const auto& vertices = *meshed;
    const auto& indices = *meshedIndices;
    auto opaque = [&](std::size_t first) {
        for (std::size_t k = first; k < first + 3; ++k)
            if (vertices[size_t(indices[k])].color.a != 255) return false;
        return true;
    };
    for (std::size_t start = 0; start + 3 <= indices.size();) {
        bool solid = opaque(start);
        std::size_t end = start + 3;
        while (end + 3 <= indices.size() && opaque(end) == solid) end += 3;
        SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), int(vertices.size()),
                           indices.data() + start, int(end - start));
        start = end;
    }
}

void FrameRenderer::layOutTexts(const DrawList& list, const UiScale& scale) {
    placed_.clear();
    textEnds_.clear();
    nextText_ = 0;
    for (const DrawUiItem& item : list.ui) {
        if (item.kind != DrawUiItem::Kind::Text) continue;
        const DrawText& text = item.text;
        if (glyphs_ && toColor(text.color).a != 0) {
            ScreenRect rect{text.rect.x * scale.x, text.rect.y * scale.y, text.rect.w * scale.x,
                            text.rect.h * scale.y};
            glyphs_->layout(text.text, rect, text.pixelSize * scale.y, text.align, placed_);
        }
        textEnds_.push_back(placed_.size());
    }
}

QuadImage FrameRenderer::spriteImage(const SpriteSet::Sprite& sprite, float texels) const {
    if (painting_) return {nullptr, sprite.texelsFor(texels)};
    return {sprite.levelFor(texels), {}};
}

QuadImage FrameRenderer::glyphImage(int page) const {
    if (painting_) return {nullptr, glyphs_->pageTexels(page)};
    return {glyphs_->page(page), {}};
}

void FrameRenderer::drawQuad(const DrawQuad& quad, const UiScale& scale) {
    SDL_FRect rect{quad.rect.x * scale.x, quad.rect.y * scale.y, quad.rect.w * scale.x,
                   quad.rect.h * scale.y};
    SDL_Color color = toColor(quad.color);
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    constexpr SDL_FRect kWhole{0, 0, 1, 1};
    if (quad.picture) {
        drawPicture(quad, rect, color);
        return;
    }
    const SpriteSet::Sprite* sprite = quad.sprite.empty() ? nullptr : sprites_.find(quad.sprite);
    if (!sprite) {
        ui_.addQuad({}, rect, kWhole, color);
        return;
    }
    float shorter = std::min(rect.w, rect.h);
    switch (sprite->fit) {
        case SpriteFit::NineSlice: {
            // Corners round by the same amount on every button and panel, less on small ones.
            float radius = std::min(shorter * 0.25f, scale.shortSide * 0.035f);
            float corner = std::min(radius * kSliceShare / kCornerShare, shorter * 0.5f);
            ui_.addNineSlice(spriteImage(*sprite, corner / kSliceShare), rect, corner, kSliceShare,
                             color);
            break;
        }
        case SpriteFit::Stretch:
            ui_.addQuad(spriteImage(*sprite, std::max(rect.w, rect.h)), rect, kWhole, color);
            break;
        case SpriteFit::Icon: {
            SDL_FRect square{rect.x + (rect.w - shorter) * 0.5f, rect.y + (rect.h - shorter) * 0.5f,
                             shorter, shorter};
            ui_.addQuad(spriteImage(*sprite, shorter), square, kWhole, color);
            break;
        }
    }
}

// A picture keeps its shape: as large as fits, centred in the quad.
void FrameRenderer::drawPicture(const DrawQuad& quad, const SDL_FRect& rect, SDL_Color color) {
    const Picture& picture = *quad.picture;
    QuadImage image;
    if (painting_) {
        if (picture.width <= 0 || picture.height <= 0 ||
            picture.rgba.size() < size_t(picture.width) * size_t(picture.height) * 4)
            return;
        image.texels = {picture.width, picture.height, picture.rgba.data(), true};
    } else {
        image.texture = pictures_.texture(quad.picture);
        if (!image.texture) return;
    }
    float fit = std::min(rect.w / float(quad.picture->width), rect.h / float(quad.picture->height));
    float w = float(quad.picture->width) * fit, h = float(quad.picture->height) * fit;
    ui_.addQuad(image, {rect.x + (rect.w - w) * 0.5f, rect.y + (rect.h - h) * 0.5f, w, h},
                {0, 0, 1, 1}, color);
}

void FrameRenderer::drawText(const DrawText& text) {
    std::size_t index = nextText_++;
    if (index >= textEnds_.size()) return;
    SDL_Color color = toColor(text.color);
    constexpr float kPage = GlyphCache::kPageSize;
    for (std::size_t i = index > 0 ? textEnds_[index - 1] : 0; i < textEnds_[index]; ++i) {
        const PlacedGlyph& g = placed_[i];
        SDL_FRect where{g.x, g.y, float(g.source.w), float(g.source.h)};
        SDL_FRect uv{float(g.source.x) / kPage, float(g.source.y) / kPage,
                     float(g.source.w) / kPage, float(g.source.h) / kPage};
        ui_.addQuad(glyphImage(g.page), where, uv, color);
    }
}

}  // namespace rs
