// The desktop window: draws a frame's DrawList and turns mouse, touch and keys into FrameInput.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/picture.h"

namespace rs {

class Log;

// The data file (see platform/data_files.h) the interface's text is drawn in.
inline constexpr std::string_view kInterfaceFont = "fonts/DejaVuSans-Bold.ttf";

struct WindowOptions {
    int width = 540, height = 960;  // logical size; HiDPI screens get more pixels
    bool fullscreen = false;
    bool vsync = true;  // off only to measure how long a frame takes to draw
    std::string title = "Railstop";
    std::string fontPath;  // the font text is drawn in; "" draws no text
};

class Window {
public:
    // Returns nullptr (after logging why) when no display can be opened.
    static std::unique_ptr<Window> open(const WindowOptions& options, Log& log);
    virtual ~Window() = default;

    // Gathers this frame's input. Returns false once the user closed the window.
    virtual bool poll(FrameInput& input) = 0;
    // True while the window is minimised or hidden: the game holds still.
    virtual bool paused() const = 0;
    // Size in drawable pixels; pointer positions in FrameInput are in these pixels too.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Shows the frame and keeps its list for screenshots: the list's contents change hands with
    // the previous frame's (nothing is copied), to be filled again by the next build.
    virtual void draw(DrawList& list) = 0;
    // The last drawn frame, as PNG or BMP by the file's extension.
    virtual bool saveScreenshot(const std::string& path) = 0;
    // Seconds since an arbitrary start, from a monotonic clock.
    virtual double seconds() const = 0;
    // The least a frame should take: 0 when showing a frame waits for the display by itself,
    // else one refresh of the display (a sixtieth of a second when it does not say), so that a
    // game drawn in software does not draw frames nobody sees at the cost of a whole core.
    virtual double shortestFrame() const = 0;
    // The picture the desktop shows for the window; an empty one changes nothing.
    virtual void setIcon(const Picture& icon) = 0;
    // A message box over the window that waits for the player to close it.
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
};

}  // namespace rs
