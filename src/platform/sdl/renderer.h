// Draws a DrawList with SDL_RenderGeometry: the world's boxes as flat-shaded faces painted far to
// near, then the interface's quads and texts in their order.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/glyph_cache.h"
#include "platform/sdl/picture_textures.h"
#include "platform/sdl/sky_painter.h"
#include "platform/sdl/sprites.h"
#include "platform/span_canvas.h"

namespace rs {

class Log;

// The visible faces of a frame's boxes as triangles in pixels, in painting order. Boxes are
// ordered as wholes: where two of them overlap on screen, a face plane of one that has the other
// wholly outside tells which is nearer, whatever their sizes; only boxes that cut into each other
// fall back to the distance of their centres. Kept between frames so its buffers are reused.
class BoxMesher {
public:
    void build(const DrawList& list, int width, int height);
    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    // By full daylight a face gets kAmbient plus kDiffuse times its cosine to the sun; as the sun
    // dims, the light falls towards a bluish night floor that never goes out.
    static constexpr float kAmbient = 0.5f;
    static constexpr float kDiffuse = 0.5f;
    static constexpr float kNightFloor = 0.22f;
    // A lantern's light at its foot, per unit of its intensity, fading to nothing at its range.
    static constexpr float kLanternStrength = 0.45f;

private:
    struct ClipPoint {
        float x, y, z, w;
    };
    struct Plane {
        Vec3 normal;  // unit length, out of the box
        float offset;
        float at(Vec3 p) const { return dot(normal, p) + offset; }
    };
    // A box that shows at least one face.
    struct Solid {
        std::array<Vec3, 8> corners;
        std::array<Plane, 6> planes;
        Vec3 low, high;    // the world box around it
        SDL_FRect bounds;  // on screen, or everything when the box reaches behind the camera
        float depth;
        int firstIndex, indexCount;
    };
    struct Frame {
        const Mat4* viewProjection;
        Vec3 toLight;
        float sun;
        const std::vector<DrawLight>* lights;
        float orientation;  // -1 when the camera mirrors the world
        float width, height;
    };
    struct Shade {
        float r, g, b;
    };

    void addBox(const Frame& frame, const DrawBox& box);
    // `cornerColors`, when given, colour the four corners of an unclipped face one by one.
    void addFace(const Frame& frame, const ClipPoint* corners, float orientation, SDL_Color color,
                 const SDL_Color* cornerColors = nullptr);
    Shade sunlight(const Frame& frame, Vec3 normal) const;
    Shade lanternLight(Vec3 point, Vec3 normal) const;
    SDL_Color finish(const DrawBox& box, Shade light) const;
    SDL_FPoint toPixels(const Frame& frame, const ClipPoint& p) const;
    void order(const std::array<float, 4>& eye);
    void linkOverlapping(const std::array<float, 4>& eye);
    size_t breakCycle() const;

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<const DrawLight*> nearby_;  // the lanterns that reach the box being meshed
    std::vector<int> unordered_;  // each solid's triangles, before painting order is known
    std::vector<Solid> solids_;
    std::vector<SDL_FPoint> projected_;
    std::array<float, 4> depthRow_{};
    // Painting order as a graph: an edge from a solid to one to be drawn after it, certain when a
    // plane parts the two and a guess when they cut into each other.
    struct Edge {
        int from, to;
        bool certain;
    };
    std::vector<Edge> edges_, successors_;
    std::vector<std::pair<int, int>> overlapping_;  // pairs of solids, the lower index first
    std::vector<int> byLeft_;                       // solids by the left side of their bounds
    std::vector<int> edgeStart_, waiting_, certainWaiting_, ready_, byDepth_;
    std::vector<char> drawn_;
};

// What a quad shows: a texture for the renderer and the same pixels for a canvas; neither for a
// plain fill.
struct QuadImage {
    SDL_Texture* texture = nullptr;
    Texels texels;
};

// Interface quads, batched into one SDL_RenderGeometry call per run of the same texture, or
// painted at once into a canvas.
class UiBatch {
public:
    explicit UiBatch(SDL_Renderer* renderer) : renderer_(renderer) {}
    void paintInto(SpanCanvas* canvas) { canvas_ = canvas; }
    void addQuad(const QuadImage& image, const SDL_FRect& rect, const SDL_FRect& uv,
                 SDL_Color color);
    // A 3x3 grid whose corners keep `corner` pixels of the rect for `share` of the texture.
    void addNineSlice(const QuadImage& image, const SDL_FRect& rect, float corner, float share,
                      SDL_Color color);
    void flush();

private:
    void use(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    SpanCanvas* canvas_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// How a frame reaches the render target. SDL's software rasterizer works out every pixel of every
// triangle on its own; painting rows of pixels into a frame of our own and copying that over once
// does the same picture in a fraction of the time. Accelerated renderers take the triangles.
enum class FramePainting {
    Automatic,  // rows of pixels on the software renderer, triangles on any other
    Triangles
};

class FrameRenderer {
public:
    // Text is drawn in the font at `fontPath`; none when it is "" or cannot be used.
    FrameRenderer(SDL_Renderer* renderer, const std::string& fontPath, Log& log,
                  FramePainting painting = FramePainting::Automatic);
    // Draws into the current render target, `width` x `height` pixels; does not present.
    void draw(const DrawList& list, int width, int height);
    bool paintsRows() const { return paintsRows_; }

private:
    struct UiScale {
        float x, y, shortSide;
    };
    void drawQuad(const DrawQuad& quad, const UiScale& scale);
    void drawPicture(const DrawQuad& quad, const SDL_FRect& rect, SDL_Color color);
    QuadImage spriteImage(const SpriteSet::Sprite& sprite, float texels) const;
    QuadImage glyphImage(int page) const;
    void drawBoxes(float width, float height);
    void paintBoxes();
    // The frame of our own, locked for painting; false when it cannot be had (then triangles).
    bool beginCanvas(int width, int height);
    void endCanvas(int width, int height);
    // Lays out every text of the frame before anything is drawn, so that glyphs new to the
    // atlas are uploaded then and not between draws of the frame (which would make the renderer
    // flush and wait).
    void layOutTexts(const DrawList& list, const UiScale& scale);
    // Draws the next text laid out, in the frame's order.
    void drawText(const DrawText& text);

    SDL_Renderer* renderer_;
    bool softwareRenderer_;
    bool paintsRows_;
    std::vector<SDL_Vertex> banded_;  // the faces cut for SDL's software rasterizer
    std::vector<int> bandedIndices_;
    std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> canvasTexture_{nullptr,
                                                                               &SDL_DestroyTexture};
    Uint32 canvasFormat_ = SDL_PIXELFORMAT_ABGR8888;
    int canvasWidth_ = 0, canvasHeight_ = 0;
    SpanCanvas canvas_;
    bool painting_ = false;  // into canvas_, this frame
    SpriteSet sprites_;
    PictureTextures pictures_;
    SkyPainter sky_;
    std::unique_ptr<GlyphCache> glyphs_;
    BoxMesher boxes_;
    UiBatch ui_;
    std::vector<PlacedGlyph> placed_;    // every text's glyphs, in the frame's order
    std::vector<std::size_t> textEnds_;  // where each text's glyphs end in placed_
    std::size_t nextText_ = 0;
};

}  // namespace rs
