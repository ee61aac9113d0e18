// The SDL window: opens video, turns SDL events into FrameInput and draws frames with renderer.h.
#include "platform/sdl/window.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "platform/log.h"
#include "platform/png_file.h"
#include "platform/sdl/renderer.h"
#include "platform/user_files.h"

namespace rs {

namespace {

// Window::open builds an SDL session, a window and a renderer, in that order because each needs
// the one before, and hands them to an SdlWindow that owns them from then on. In each frame, poll
// drains SDL's event queue through handle into a FrameInput, and draw renders a DrawList, presents
// it and keeps it. saveScreenshot draws that kept list again and reads its pixels back. The window
// and pixel sizes set by refreshSizes are shared state: pointer positions, drawing and read-back
// are all scaled by them.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// Video, events and TTF for as long as the window lives; audio is someone else's, so this never
// calls SDL_Quit.
class SdlSession {
public:
    static std::unique_ptr<SdlSession> start(Log& log) {
        // One input path: touches arrive as finger events only and mice as mouse events only.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Must be set before the video subsystem starts, because SDL settles the process's DPI
        // awareness then.
        SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
        if (SDL_InitSubSystem(kSubsystems) != 0) {
            log.error(std::string("cannot open a display: ") + SDL_GetError());
            return nullptr;
        }
        // Created as soon as SDL_InitSubSystem has succeeded, so that the destructor undoes it on
        // the early return below as well.
        std::unique_ptr<SdlSession> session(new SdlSession);
        if (!displayIsReal()) {
            log.error(std::string("cannot open a display: only SDL's ") +
                      SDL_GetCurrentVideoDriver() + " driver is available");
            return nullptr;
        }
        // Missing text is not fatal: the window opens without it, and ttf_ records whether the
        // destructor owes a TTF_Quit.
        if (TTF_Init() == 0)
            session->ttf_ = true;
        else
            log.warning(std::string("no text: SDL_ttf failed: ") + TTF_GetError());
        return session;
    }
    ~SdlSession() {
        if (ttf_) TTF_Quit();
        // SDL counts subsystem starts, so this gives back only the one start made by this session;
        // a subsystem started elsewhere keeps running.
        SDL_QuitSubSystem(kSubsystems);
    }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

private:
    SdlSession() = default;

    // With no display SDL falls back to drivers that draw nowhere; a player would see nothing, so
    // those count only when asked for by name (SDL_VIDEODRIVER=offscreen for headless captures).
    static bool displayIsReal() {
        // SDL returns null when no video driver is active, and a string_view must not be built
        // from null.
        std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver != "offscreen" && driver != "dummy") return true;
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // may list several, comma apart
        // A substring search, so "x11,offscreen" accepts the offscreen driver. With no hint set,
        // neither of the two drawless drivers is accepted.
        return asked && std::string_view(asked).find(driver) != std::string_view::npos;
    }

    bool ttf_ = false;
};

using WindowHandle = std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)>;
using RendererHandle = std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)>;
using TextureHandle = std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)>;

// A portrait window that fits the screen it opens on.
WindowHandle createWindow(const WindowOptions& options) {
    int w = options.width, h = options.height;
    SDL_Rect usable;
    if (!options.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        h > usable.h * 9 / 10) {
        w = w * usable.h * 9 / 10 / h;
        h = usable.h * 9 / 10;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __EMSCRIPTEN__
    // A page draws only with WebGL: a window made without it would be made again by the renderer,
    // and each time the canvas's drawing buffer too.
    flags |= SDL_WINDOW_OPENGL;
#endif
    return {SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w, h, flags),
            &SDL_DestroyWindow};
}

// A frame drawn in software reaches the window through the system's own framebuffer. Left to
// itself SDL would pass it through OpenGL, which without a graphics card means drawing every
// frame a second time in software. Asked for explicitly (SDL_FRAMEBUFFER_ACCELERATION), SDL's
// choice stands.
void presentSoftwareFramesDirectly() {
    // SDL_SetHint sets at normal priority, so a value given in the environment wins over this one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool softwareAskedFor() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver && std::string_view(driver) == "software";
}

RendererHandle createRenderer(SDL_Window* window, bool vsync, Log& log) {
    Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // When the software driver is named by hint, SDL can return it from the first
    // SDL_CreateRenderer call even though acceleration is requested. The fallback below is then
    // not reached, so the framebuffer hint has to be set here already.
    if (softwareAskedFor()) presentSoftwareFramesDirectly();
    RendererHandle renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync),
                            &SDL_DestroyRenderer);
    if (!renderer) {
        log.warning(std::string("no accelerated renderer (") + SDL_GetError() +
                    "); drawing in software");
        presentSoftwareFramesDirectly();
        // A renderer that fails here too leaves the handle null; the caller checks for that and
        // reports SDL's error.
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | sync));
    }
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer.get(), &info) == 0)
        log.info(std::string("renderer: ") + info.name);
    return renderer;
}

// Ignores the case of the path only, so the extension must be passed in lower case: "shot.PNG"
// matches ".png".
bool hasExtension(const std::string& path, std::string_view lowerCaseExtension) {
    // Without this check a path shorter than the extension would put tail before the start of the
    // string.
    if (path.size() < lowerCaseExtension.size()) return false;
    auto tail = path.end() - std::ptrdiff_t(lowerCaseExtension.size());
    return std::equal(lowerCaseExtension.begin(), lowerCaseExtension.end(), tail,
                      [](char wanted, char got) {
                          // std::tolower is undefined for negative values, which a plain char can
                          // hold for non-ASCII bytes in a path.
                          return wanted == std::tolower(static_cast<unsigned char>(got));
                      });
}

// SDL writes BMP itself; returns "" on success, else SDL's reason.
std::string writeBmp(const std::string& path, int w, int h, std::vector<uint8_t>& rgba) {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    if (!surface) return SDL_GetError();
    return writeNamedFile(path, [&](std::FILE* stream) {
        SDL_RWops* out = SDL_RWFromFP(stream, SDL_FALSE);
        if (!out || SDL_SaveBMP_RW(surface.get(), out, 1) != 0) return std::string(SDL_GetError());
        return std::string();
    });
}

// SDL's software renderer presents at once whatever it was asked (X11 and Wayland have no vsync
// for a plain window surface); an accelerated one asked for vsync waits for the display.
bool waitsForTheDisplay(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // When in doubt the answer is no: the constructor then sets a minimum frame time, rather than
    // relying on a wait that may not happen.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    return (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
           (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
           std::string_view(info.name) != "software";
}

// One refresh of the display the window is on, in seconds.
double displayRefresh(SDL_Window* window) {
    constexpr int kUsualRefresh = 60;
    SDL_DisplayMode mode;
    int hertz = SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
    // Covers both a failed query and a rate SDL reports as 0 for unknown, and keeps the division
    // below from dividing by zero.
    if (hertz <= 0) hertz = kUsualRefresh;
    return 1.0 / hertz;
}

class SdlWindow final : public Window {
public:
    // Members are initialised in the order they are declared, so renderer_ and fontPath_ are ready
    // when frame_ is built from them. The initialisers read the members and not the parameters,
    // which have been moved from by then.
    SdlWindow(Log& log, std::string fontPath, std::unique_ptr<SdlSession> session,
              WindowHandle window, RendererHandle renderer)
        : log_(log),
          fontPath_(std::move(fontPath)),
          session_(std::move(session)),
          window_(std::move(window)),
          renderer_(std::move(renderer)),
          frame_(std::make_unique<FrameRenderer>(renderer_.get(), fontPath_, log)),
          start_(SDL_GetPerformanceCounter()),
          frequency_(double(SDL_GetPerformanceFrequency())),
          shortestFrame_(waitsForTheDisplay(renderer_.get()) ? 0.0
                                                             : displayRefresh(window_.get())) {
        // Sizes are needed before the first poll, because finger positions are multiplied by them.
        refreshSizes();
        updatePaused();
    }

    bool poll(FrameInput& input) override;
    bool paused() const override { return minimised_ || backgrounded_; }
    int pixelWidth() const override { return pixelWidth_; }
    int pixelHeight() const override { return pixelHeight_; }
    void draw(DrawList& list) override;
    bool saveScreenshot(const std::string& path) override;
    double seconds() const override {
        return double(SDL_GetPerformanceCounter() - start_) / frequency_;
    }
    double shortestFrame() const override { return shortestFrame_; }
    void setIcon(const Picture& icon) override;
    void showMessage(const std::string& title, const std::string& text) override {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(),
                                     window_.get()) != 0)
            log_.warning("Could not show the message \"" + text + "\": " + SDL_GetError());
    }

private:
    void handle(const SDL_Event& event, FrameInput& input);
    void handleWindowEvent(const SDL_WindowEvent& event, FrameInput& input);
    void handleKey(const SDL_KeyboardEvent& key, FrameInput& input);
    void pointer(FrameInput& input, PointerEvent::Kind kind, Vec2 at);
    void releasePointer(FrameInput& input);
    Vec2 fromWindow(int x, int y) const;
    void refreshSizes();
    void updatePaused();
    std::optional<std::vector<uint8_t>> readLastFrame();

    Log& log_;
    // Kept after construction because a device reset builds a new FrameRenderer with it.
    std::string fontPath_;
    // Declared in the order they must be torn down, last first.
    std::unique_ptr<SdlSession> session_;
    WindowHandle window_;
    RendererHandle renderer_;
    std::unique_ptr<FrameRenderer> frame_;

    DrawList lastFrame_;  // drawn again, off screen, for a screenshot
    bool drewFrame_ = false;
    // Once set it is not cleared again, so poll keeps returning false.
    bool closed_ = false;
    bool minimised_ = false;
    bool backgrounded_ = false;
    // The window size is in the units of mouse events, the pixel size in those of drawing; on a
    // HiDPI screen the two differ.
    int pixelWidth_ = 0, pixelHeight_ = 0, windowWidth_ = 0, windowHeight_ = 0;
    // True between a reported left press and its release, real or made up by releasePointer.
    bool mouseDown_ = false;
    std::optional<SDL_FingerID> finger_;  // the one touch that acts as the pointer
    // Where releasePointer puts a release that has no event of its own.
    Vec2 lastPointer_;
    Uint64 start_;
    double frequency_;
    double shortestFrame_;
};

bool SdlWindow::poll(FrameInput& input) {
    input.pointer.clear();
    // These flags mark changes within one frame, not held keys, so they start false each time. A
    // key pressed and released between two polls sets both its flags.
    input.backDown = input.backUp = input.tapAreaPress = input.tapAreaRelease = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, input);
    return !closed_;
}

void SdlWindow::handle(const SDL_Event& event, FrameInput& input) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window, input);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event.key, input);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            mouseDown_ = true;
            pointer(input, PointerEvent::Kind::Press, fromWindow(event.button.x, event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a recorded press is dropped. This happens when losing focus has
            // already sent the release and the real button-up arrives afterwards.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            pointer(input, PointerEvent::Kind::Release, fromWindow(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Moves count only while pressed, as a finger's do.
            if (event.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
                pointer(input, PointerEvent::Kind::Move,
                        fromWindow(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const SDL_TouchFingerEvent& touch = event.tfinger;
            // The first finger down becomes the pointer; others are ignored until it lifts or
            // releasePointer drops it.
            if (event.type == SDL_FINGERDOWN && !finger_) finger_ = touch.fingerId;
            // An empty finger_ compares unequal to any id, so movement and lifting are also
            // ignored after releasePointer has let the finger go.
            if (finger_ != touch.fingerId) break;
            // SDL gives touch positions as fractions of the window, so they scale straight to
            // pixels without fromWindow: 0.25 across 1080 pixels is 270.
            Vec2 at{touch.x * float(pixelWidth_), touch.y * float(pixelHeight_)};
            if (event.type == SDL_FINGERUP) finger_.reset();
            pointer(input,
                    event.type == SDL_FINGERDOWN ? PointerEvent::Kind::Press
                    : event.type == SDL_FINGERUP ? PointerEvent::Kind::Release
                                                 : PointerEvent::Kind::Move,
                    at);
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            backgrounded_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            backgrounded_ = false;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture went with the device: sprites and glyphs are made again.
            frame_ = std::make_unique<FrameRenderer>(renderer_.get(), fontPath_, log_);
            break;
        default:
            break;
    }
}

void SdlWindow::handleWindowEvent(const SDL_WindowEvent& event, FrameInput& input) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        // One resize can send both events; refreshing twice does no harm, as the sizes are simply
        // read again.
        case SDL_WINDOWEVENT_RESIZED:
            refreshSizes();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A press whose release will never come would leave a button held down.
            releasePointer(input);
            break;
        default:
            break;
    }
    // Runs after every window event, so minimising, restoring, hiding and showing need no cases of
    // their own.
    updatePaused();
}

void SdlWindow::handleKey(const SDL_KeyboardEvent& key, FrameInput& input) {
    // Auto-repeat is dropped so that a held key counts as one press.
    if (key.repeat) return;
    bool down = key.type == SDL_KEYDOWN;
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            (down ? input.backDown : input.backUp) = true;
            break;
        case SDL_SCANCODE_SPACE:
            (down ? input.tapAreaPress : input.tapAreaRelease) = true;
            break;
        default:
            // Catches a back key that is recognisable by its key code but arrives under another
            // scancode.
            if (key.keysym.sym == SDLK_AC_BACK) (down ? input.backDown : input.backUp) = true;
            break;
    }
}

void SdlWindow::pointer(FrameInput& input, PointerEvent::Kind kind, Vec2 at) {
    lastPointer_ = at;
    input.pointer.push_back({kind, at});
}

void SdlWindow::releasePointer(FrameInput& input) {
    // Does nothing unless something is pressed, so losing focus cannot produce a release without a
    // press.
    if (!mouseDown_ && !finger_) return;
    mouseDown_ = false;
    // Both kinds of press are cleared together and answered by a single Release; the real
    // button-up or finger-up that may follow is ignored by handle.
    finger_.reset();
    pointer(input, PointerEvent::Kind::Release, lastPointer_);
}

// Window coordinates are points on a HiDPI screen; the game works in drawable pixels.
Vec2 SdlWindow::fromWindow(int x, int y) const {
    // With a window 540 wide and 1080 pixels to draw on, the scale is 2 and x = 100 becomes 200. A
    // window size of zero falls back to a scale of 1.
    float sx = windowWidth_ > 0 ? float(pixelWidth_) / float(windowWidth_) : 1.f;
    float sy = windowHeight_ > 0 ? float(pixelHeight_) / float(windowHeight_) : 1.f;
    return {float(x) * sx, float(y) * sy};
}

void SdlWindow::refreshSizes() {
    SDL_GetWindowSize(window_.get(), &windowWidth_, &windowHeight_);
    if (SDL_GetRendererOutputSize(renderer_.get(), &pixelWidth_, &pixelHeight_) != 0) {
        // If the output size cannot be read, pixels are taken to equal window units, which makes
        // fromWindow's scale 1.
        pixelWidth_ = windowWidth_;
        pixelHeight_ = windowHeight_;
    }
}

void SdlWindow::updatePaused() {
    Uint32 flags = SDL_GetWindowFlags(window_.get());
    // Read from the window's current flags instead of being tracked through events, so a missed or
    // reordered event cannot leave it stale.
    minimised_ = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SdlWindow::draw(DrawList& list) {
    refreshSizes();
    frame_->draw(list, pixelWidth_, pixelHeight_);
    SDL_RenderPresent(renderer_.get());
    // Swapped only after drawing, since the list is still needed until then. The first call hands
    // the caller back an empty list.
    std::swap(lastFrame_, list);
    drewFrame_ = true;
}

// Draws the last frame again into a texture of its own, so the window is left as it is.
std::optional<std::vector<uint8_t>> SdlWindow::readLastFrame() {
    SDL_Renderer* r = renderer_.get();
    TextureHandle target(nullptr, &SDL_DestroyTexture);
    if (SDL_RenderTargetSupported(r))
        target.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                       pixelWidth_, pixelHeight_));
    // Without a target texture the back buffer is used; the next frame clears it anyway.
    if (target && SDL_SetRenderTarget(r, target.get()) != 0) target.reset();
    // The frame is drawn again because the back buffer's contents are not defined once it has been
    // presented. Texture, drawing, buffer and saved file share the current pixel size, even if the
    // window was resized since the last draw.
    frame_->draw(lastFrame_, pixelWidth_, pixelHeight_);
    // Widening to size_t before multiplying keeps the product from overflowing int. A 1080x1920
    // frame takes 8,294,400 bytes, four per pixel.
    std::vector<uint8_t> rgba(size_t(pixelWidth_) * size_t(pixelHeight_) * 4);
    int read =
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), pixelWidth_ * 4);
    // Restored before the error check, so that on failure too the next frame goes to the window
    // and not into a texture about to be destroyed.
    if (target) SDL_SetRenderTarget(r, nullptr);
    if (read != 0) {
        log_.error(std::string("cannot read the frame back: ") + SDL_GetError());
        return std::nullopt;
    }
    // Byte 3 of each RGBA32 pixel is its alpha. Blending can leave it below 255, which would make
    // parts of the saved picture see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

// SDL copies the pixels, so the surface need not outlive the call.
void SdlWindow::setIcon(const Picture& icon) {
    if (icon.rgba.empty()) return;
    std::vector<uint8_t> pixels = icon.rgba;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.width, icon.height, 32,
                                           icon.width * 4, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    if (surface) SDL_SetWindowIcon(window_.get(), surface.get());
}

bool SdlWindow::saveScreenshot(const std::string& path) {
    bool png = hasExtension(path, ".png"), bmp = hasExtension(path, ".bmp");
    if (!png && !bmp) {
        log_.error("screenshots are .png or .bmp, not " + path);
        return false;
    }
    // Guards readLastFrame, which needs a kept list and a non-empty size for its texture and
    // buffer.
    if (!drewFrame_ || pixelWidth_ <= 0 || pixelHeight_ <= 0) {
        log_.error("no frame drawn yet to save as " + path);
        return false;
    }
    auto rgba = readLastFrame();
    if (!rgba) return false;
    // Both writers return an empty string on success and the reason otherwise, so one check serves
    // both formats.
    std::string failure = png ? writePng(path, pixelWidth_, pixelHeight_, *rgba)
                              : writeBmp(path, pixelWidth_, pixelHeight_, *rgba);
    if (!failure.empty()) {
        log_.error("cannot write the screenshot " + path + ": " + failure);
        return false;
    }
    log_.info("screenshot saved to " + path + " (" + std::to_string(pixelWidth_) + "x" +
              std::to_string(pixelHeight_) + ")");
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, Log& log) {
    auto session = SdlSession::start(log);
    if (!session) return nullptr;
    WindowHandle window = createWindow(options);
    if (!window) {
        log.error(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    RendererHandle renderer = createRenderer(window.get(), options.vsync, log);
    if (!renderer) {
        log.error(std::string("cannot draw in the window: ") + SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlWindow>(log, options.fontPath, std::move(session), std::move(window),
                                       std::move(renderer));
}

}  // namespace rs
