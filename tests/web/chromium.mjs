// Drives Debian's headless Chromium over the DevTools protocol on a pipe (no package needed),
// and serves the built page on localhost: what the web game's browser tests and timings share.
import {spawn} from "node:child_process";
import {createReadStream, existsSync, mkdtempSync, rmSync, statSync} from "node:fs";
import {createServer} from "node:http";
import {tmpdir} from "node:os";
import {extname, join, normalize} from "node:path";
import {inflateSync} from "node:zlib";

const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
    ".png": "image/png",
};

// Serves `dir` on 127.0.0.1 at a free port, with the content types of `types` over the usual
// ones (by extension); close() cuts the page's network.
export async function serve(dir, {types: overrides = {}} = {}) {
    const typeOf = {...types, ...overrides};
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
        let file = normalize(join(dir, path));
        if (!file.startsWith(dir)) file = dir;
        if (existsSync(file) && statSync(file).isDirectory()) file = join(file, "index.html");
        if (!existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, {
            "Content-Type": typeOf[extname(file)] || "application/octet-stream",
            "Content-Length": statSync(file).size,
            "Cache-Control": "no-cache",
        });
        createReadStream(file).pipe(response);
    });
    const sockets = new Set();
    server.on("connection", (socket) => {
        sockets.add(socket);
        socket.on("close", () => sockets.delete(socket));
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        close() {
            for (const socket of sockets) socket.destroy();
            return new Promise((resolve) => server.close(resolve));
        },
    };
}

// The browser: Chromium on PATH, or $CHROMIUM.
export function chromiumPath() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const dir of (process.env.PATH || "").split(":")) {
        const found = join(dir, "chromium");
        if (existsSync(found)) return found;
    }
    throw new Error("no chromium on PATH (Debian: apt-get install chromium)");
}

export class Browser {
    // Starts Chromium on `profile` (a new one when not given).
    static async launch(profile) {
        const own = !profile;
        profile = profile || mkdtempSync(join(tmpdir(), "railstop-chromium-"));
        const args = [
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
            "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
            `--user-data-dir=${profile}`, "--remote-debugging-pipe", "about:blank",
        ];
        // Chromium refuses to start as root with its sandbox; a player is never root.
        if (process.getuid?.() === 0) args.unshift("--no-sandbox");
        const child = spawn(chromiumPath(), args, {stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"]});
        const browser = new Browser(child, profile, own);
        await browser.send("Target.setDiscoverTargets", {discover: true});
        return browser;
    }

    constructor(child, profile, ownProfile) {
        this.child = child;
        this.profile = profile;
        this.ownProfile = ownProfile;
        this.next = 1;
        this.waiting = new Map();
        this.listeners = [];
        this.stderr = "";
        child.stderr.on("data", (chunk) => {
            this.stderr = (this.stderr + chunk).slice(-4000);
        });
        let pending = "";
        child.stdio[4].on("data", (chunk) => {
            pending += chunk;
            let end;
            while ((end = pending.indexOf("\0")) >= 0) {
                this.receive(JSON.parse(pending.slice(0, end)));
                pending = pending.slice(end + 1);
            }
        });
        this.exited = new Promise((resolve) => child.on("exit", resolve));
        child.on("exit", () => {
            for (const {reject} of this.waiting.values())
                reject(new Error("chromium ended: " + this.stderr));
            this.waiting.clear();
        });
    }

    receive(message) {
        if (message.id !== undefined) {
            const call = this.waiting.get(message.id);
            this.waiting.delete(message.id);
            if (!call) return;
            if (message.error) call.reject(new Error(call.method + ": " + message.error.message));
            else call.resolve(message.result);
            return;
        }
        for (const listener of this.listeners) listener(message);
    }

    send(method, params = {}, sessionId = undefined) {
        const id = this.next++;
        const message = {id, method, params};
        if (sessionId) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            this.waiting.set(id, {resolve, reject, method});
            this.child.stdio[3].write(JSON.stringify(message) + "\0");
        });
    }

    // A new tab showing `url` at a phone's size: 390x844 CSS pixels at 3 device pixels each (or
    // `pixelRatio`), with touch.
    async open(url, {log = () => {}, pixelRatio = 3} = {}) {
        const {targetId} = await this.send("Target.createTarget", {url: "about:blank"});
        const {sessionId} = await this.send("Target.attachToTarget", {targetId, flatten: true});
        const tab = new Tab(this, targetId, sessionId);
        this.listeners.push((message) => {
            if (message.sessionId !== sessionId) return;
            if (message.method === "Runtime.consoleAPICalled")
                log(message.params.args.map((a) => a.value ?? a.description ?? "").join(" "));
            if (message.method === "Runtime.exceptionThrown")
                log("exception: " + JSON.stringify(message.params.exceptionDetails.exception?.description ??
                                                   message.params.exceptionDetails.text));
        });
        await tab.send("Runtime.enable");
        await tab.send("Page.enable");
        await tab.send("Emulation.setDeviceMetricsOverride",
                       {width: 390, height: 844, deviceScaleFactor: pixelRatio, mobile: true});
        await tab.send("Emulation.setTouchEmulationEnabled", {enabled: true, maxTouchPoints: 5});
        await tab.navigate(url);
        return tab;
    }

    async close() {
        try {
            await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 5000))]);
        } catch {
            // ended already
        }
        const ended = await Promise.race([this.exited.then(() => true),
                                          new Promise((r) => setTimeout(() => r(false), 10000))]);
        if (!ended) this.child.kill("SIGKILL");
        if (this.ownProfile) rmSync(this.profile, {recursive: true, force: true});
    }
}

export class Tab {
    constructor(browser, targetId, sessionId) {
        this.browser = browser;
        this.targetId = targetId;
        this.sessionId = sessionId;
    }

    send(method, params = {}) {
        return this.browser.send(method, params, this.sessionId);
    }

    // Resolves once the next document of this tab has loaded.
    nextLoad() {
        return new Promise((resolve) => {
            const listener = (message) => {
                if (message.sessionId !== this.sessionId || message.method !== "Page.loadEventFired")
                    return;
                this.browser.listeners.splice(this.browser.listeners.indexOf(listener), 1);
                resolve();
            };
            this.browser.listeners.push(listener);
        });
    }

    async navigate(url) {
        const loaded = this.nextLoad();
        await this.send("Page.navigate", {url});
        await loaded;
    }

    async reload() {
        const loaded = this.nextLoad();
        await this.send("Page.reload", {ignoreCache: false});
        await loaded;
    }

    // The value of a page expression (promises awaited).
    async evaluate(expression) {
        const {result, exceptionDetails} = await this.send(
            "Runtime.evaluate", {expression, awaitPromise: true, returnByValue: true});
        if (exceptionDetails)
            throw new Error(expression + ": " + (exceptionDetails.exception?.description ||
                                                 exceptionDetails.text));
        return result.value;
    }

    // Waits until the expression is true; its last value is in the error otherwise.
    async waitFor(expression, seconds, what = expression) {
        const end = Date.now() + seconds * 1000;
        let last;
        while (Date.now() < end) {
            try {
                last = await this.evaluate(expression);
                if (last) return last;
            } catch (error) {
                last = error.message;
            }
            await new Promise((r) => setTimeout(r, 100));
        }
        throw new Error(`${what}: not within ${seconds} s (last: ${JSON.stringify(last)})`);
    }

    // One finger down and up at a page point.
    async tap(x, y) {
        await this.send("Input.dispatchTouchEvent",
                        {type: "touchStart", touchPoints: [{x, y, id: 1, radiusX: 4, radiusY: 4}]});
        await new Promise((r) => setTimeout(r, 60));
        await this.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    }

    // The mouse presses where it is: SDL takes a button's place from the last move.
    async click(x, y) {
        await this.send("Input.dispatchMouseEvent", {type: "mouseMoved", x, y});
        await this.send("Input.dispatchMouseEvent",
                        {type: "mousePressed", x, y, button: "left", clickCount: 1});
        await new Promise((r) => setTimeout(r, 60));
        await this.send("Input.dispatchMouseEvent",
                        {type: "mouseReleased", x, y, button: "left", clickCount: 1});
    }

    // The page as the phone shows it, at the device's pixels or at `pixelsPerPoint` picture pixels
    // to a page pixel (a smaller picture of the same view).
    async screenshot(pixelsPerPoint = null) {
        const params = {format: "png"};
        if (pixelsPerPoint) {
            const ratio = await this.evaluate("devicePixelRatio");
            const [width, height] = await this.evaluate("[innerWidth, innerHeight]");
            params.clip = {x: 0, y: 0, width, height, scale: pixelsPerPoint / ratio};
        }
        const {data} = await this.send("Page.captureScreenshot", params);
        return Buffer.from(data, "base64");
    }

    async close() {
        await this.browser.send("Target.closeTarget", {targetId: this.targetId});
    }
}

// The pixels of an 8-bit PNG without interlacing (what Chromium writes) as RGBA.
export function decodePng(png) {
    let at = 8, width = 0, height = 0, type = 0;
    const data = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at);
        const kind = png.toString("ascii", at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (kind === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0) throw new Error("only 8-bit plain PNGs");
            type = body[9];
        } else if (kind === "IDAT") {
            data.push(body);
        }
        at += 12 + length;
    }
    const channels = {2: 3, 6: 4}[type];
    if (!channels) throw new Error("PNG colour type " + type);
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(width * height * 4);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; i++) {
            const left = i >= channels ? line[i - channels] : 0;
            const up = previous[i];
            const upLeft = i >= channels ? previous[i - channels] : 0;
            let add = 0;
            if (filter === 1) add = left;
            else if (filter === 2) add = up;
            else if (filter === 3) add = (left + up) >> 1;
            else if (filter === 4) {
                const p = left + up - upLeft;
                const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
                add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            line[i] = (line[i] + add) & 255;
        }
        for (let x = 0; x < width; x++) {
            const o = (y * width + x) * 4;
            pixels[o] = line[x * channels];
            pixels[o + 1] = line[x * channels + 1];
            pixels[o + 2] = line[x * channels + 2];
            pixels[o + 3] = channels === 4 ? line[x * channels + 3] : 255;
        }
        previous = line;
    }
    return {width, height, pixels};
}
