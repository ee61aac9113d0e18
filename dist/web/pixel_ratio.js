// The canvas's pixels per page pixel, which SDL reads whenever the window's size changes: the
// page's choice (index.html lowers it while frames miss their time), else the device's.
mergeInto(LibraryManager.library, {
    emscripten_get_device_pixel_ratio: function () {
        return Module.railstopPixelRatio || (typeof devicePixelRatio == "number" && devicePixelRatio) || 1;
    },
});
