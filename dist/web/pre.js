// The page's side of the game, run inside the game's script before it starts (emcc --pre-js):
// the save copied between the game's memory and the browser's storage, and what the game asks
// of the page (see src/app/web/web_main.cpp).

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
    ENV.RAILSTOP_DATA_DIR = "/data";
    // The save lives in its usual place under XDG_DATA_HOME (/save/railstop/settings.db), copied
    // in from IndexedDB before the first frame.
    ENV.XDG_DATA_HOME = "/save";
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    addRunDependency("railstop-save");
    FS.syncfs(true, function (error) {
        if (error) console.error("railstop: could not read the save from the browser:", error);
        removeRunDependency("railstop-save");
    });
});

// Copies the save to IndexedDB; a copy asked for while one is under way follows it, so that the
// last commit always reaches the browser's storage.
(function () {
    var copying = false;
    var again = false;
    Module.railstopCopySave = function () {
        if (copying) {
            again = true;
            return;
        }
        copying = true;
        FS.syncfs(false, function (error) {
            copying = false;
            if (error) console.error("railstop: could not keep the save in the browser:", error);
            if (Module.onSaveCopied) Module.onSaveCopied(error);
            if (again) {
                again = false;
                Module.railstopCopySave();
            }
        });
    };
})();

Module.railstopBackPresses = 0;
Module.railstopFirstFrame = Module.railstopFirstFrame || function () {};
Module.railstopState = Module.railstopState || function () {};
Module.railstopAnswer = Module.railstopAnswer || function () {};
