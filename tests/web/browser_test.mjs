// The web game in headless Chromium, as a player on a phone meets it: the menu drawn and fitting
// the screen at any resolution the page picks, touch on Play and on the field, progress kept
// across a reload and a browser restart, a second tab turned away, and the game played offline
// once loaded. First, without a browser, how the page picks the resolution from the frames.
//
//   node tests/web/browser_test.mjs build/web [--shots DIR]
//
// Prints one "ok"/"not ok" line a check and "N passed, N failed" last; exits 1 on any failure.
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import {createContext, runInContext} from "node:vm";

import {Browser, decodePng, serve} from "./chromium.mjs";

const site = resolve(process.argv[2] || "build/web");
const shotsAt = process.argv.indexOf("--shots");
const shots = shotsAt > 0 ? resolve(process.argv[shotsAt + 1]) : null;
const verbose = !!process.env.RAILSTOP_WEB_VERBOSE;

let passed = 0, failed = 0;
async function check(name, body) {
    try {
        await body();
        passed++;
        console.log("ok - " + name);
        return true;
    } catch (error) {
        failed++;
        console.log("not ok - " + name + ": " + (error && error.message || error));
        return false;
    }
}
function expect(condition, why) {
    if (!condition) throw new Error(why);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const log = (tag) => (text) => {
    if (verbose) console.log(`  [${tag}] ${text}`);
};

// The distinct colours of a screenshot, counted on a coarse grid: a blank page has one or two.
function colours(png) {
    const {width, height, pixels} = decodePng(png);
    const seen = new Set();
    for (let y = 0; y < height; y += 7)
        for (let x = 0; x < width; x += 7) {
            const o = (y * width + x) * 4;
            seen.add((pixels[o] << 16) | (pixels[o + 1] << 8) | pixels[o + 2]);
        }
    return seen.size;
}

async function playing(tab, seconds = 60) {
    await tab.waitFor("window.railstop && window.railstop.state === 'playing'", seconds,
                      "the game's first frame");
}

async function saveShot(tab, name) {
    if (!shots) return;
    mkdirSync(shots, {recursive: true});
    writeFileSync(join(shots, name), await tab.screenshot());
}

// The page's resolution follower, as the page loads it.
const resolutionScript = join(dirname(fileURLToPath(import.meta.url)), "../../dist/web/resolution.js");
const scope = createContext({});
runInContext(readFileSync(resolutionScript, "utf8"), scope);
const {Follower, steps} = scope.RailstopResolution;

// Plays `seconds` of frames whose work takes `work(ratio, ms)` ms at the ratio the follower holds,
// shown at the next of the display's 60 Hz refreshes; the ratios it held, in order, each with the
// time it was taken.
function play(follower, work, seconds) {
    const refresh = 1000 / 60;
    const held = [{at: 0, ratio: follower.ratio()}];
    for (let now = 0; now < seconds * 1000;) {
        const gap = Math.max(1, Math.ceil(work(follower.ratio(), now) / refresh - 1e-9)) * refresh;
        now += gap;
        if (follower.frame(gap, now)) held.push({at: now, ratio: follower.ratio()});
    }
    return held;
}
const ratios = (held) => held.map((h) => h.ratio);
// Drawing costs pixels: 4 ms for each pixel per page pixel squared (36 ms at ratio 3, 16 at 2).
const pixelBound = (ratio) => 4 * ratio * ratio;

for (const [name, body] of [
    ["the steps go from the device's own to one pixel a page pixel", () => {
        for (const [device, want] of [[1, [1]], [0.75, [1]], [1.5, [1.5, 1]], [2, [2, 1.5, 1]],
                                      [2.625, [2.625, 2.125, 1.625, 1]], [3, [3, 2.5, 2, 1.5, 1]]]) {
            const got = JSON.stringify(steps(device));
            expect(got === JSON.stringify(want), `device ${device}: ${got}`);
        }
    }],
    ["a start from the last visit's ratio, or from the device's own when that is not a step", () => {
        for (const [device, start, want] of [[3, 1.5, 1.5], [3, 1.7, 3], [3, undefined, 3], [2, 3, 2],
                                             [2, "x", 2]]) {
            const got = new Follower(device, start).ratio();
            expect(got === want, `device ${device} from ${start}: ${got}`);
        }
    }],
    ["frames on time keep the device's own, a pause in them is no late frame", () => {
        // A hidden tab or a scene's loading: half a second without a frame every 3 s.
        const held = play(new Follower(3), (r, now) => (now % 3000 < 17 ? 500 : 5), 30);
        expect(held.length === 1, "the ratio went " + ratios(held));
    }],
    ["late frames lower the ratio a step at a time to where they are on time", () => {
        const held = play(new Follower(3), pixelBound, 20);
        // Later it looks whether 2.5 keeps up after all, and comes back.
        expect(JSON.stringify(ratios(held).slice(0, 3)) === "[3,2.5,2]" &&
                   held.every((h) => h.ratio >= 2) && ratios(held).at(-1) === 2,
               "the ratio went " + ratios(held));
        expect(held[2].at < 5000, `on time only after ${held[2].at} ms`);
    }],
    ["time to spare raises it back to the device's own", () => {
        const held = play(new Follower(3, 1.5), () => 4, 30);
        expect(JSON.stringify(ratios(held)) === "[1.5,2,2.5,3]", "the ratio went " + ratios(held));
    }],
    ["a raise that brings late frames is taken back, and tried again less often", () => {
        const held = play(new Follower(3, 2), pixelBound, 120);
        const tries = held.filter((h) => h.ratio === 2.5).map((h) => h.at);
        expect(held.every((h) => h.ratio === 2 || h.ratio === 2.5), "the ratio went " + ratios(held));
        expect(ratios(held).at(-1) === 2, "ended at " + ratios(held).at(-1));
        expect(tries.length >= 2 && tries.length <= 4, "raised at " + tries);
        const waits = tries.slice(1).map((at, i) => at - tries[i]);
        expect(waits.every((wait, i) => i === 0 || wait > waits[i - 1]), "waits " + waits);
    }],
    ["a step down that brings the frames no sooner is taken back", () => {
        // Late whatever the pixels: something else holds the frames.
        const held = play(new Follower(3), () => 30, 60);
        expect(ratios(held).at(-1) === 3, "the ratio went " + ratios(held));
        expect(held.every((h) => h.ratio >= 2.5), "the ratio went " + ratios(held));
        // It looks again now and then, not every second.
        const dips = held.filter((h) => h.ratio < 3).length;
        expect(dips >= 1 && dips <= 3, `${dips} steps down in a minute`);
    }],
    ["a display held to 30 frames a second is tried lower less and less often", () => {
        const held = play(new Follower(3), () => 30, 900);
        const dips = held.filter((h) => h.ratio < 3).map((h) => h.at);
        expect(ratios(held).at(-1) === 3, "the ratio went " + ratios(held));
        expect(dips.length >= 3 && dips.length <= 6, `stepped down at ${dips}`);
        const waits = dips.slice(1).map((at, i) => at - dips[i]);
        expect(waits.every((wait, i) => i === 0 || wait >= waits[i - 1]) && waits[1] > waits[0],
               "waits " + waits);
    }],
])
    await check("resolution: " + name, body);

const server = await serve(site);
const profile = mkdtempSync(join(tmpdir(), "railstop-profile-"));
let browser = await Browser.launch(profile);
let tab;
let runCoins = null;
try {
    await check("the menu is drawn: a picture with the title and Play", async () => {
        tab = await browser.open(server.url, {log: log("tab")});
        await playing(tab);
        expect(await tab.evaluate("window.railstop.scene") === "Menu", "not in the menu");
        await sleep(1500);  // the menu's buttons pop in
        const shot = await tab.screenshot();
        const count = colours(shot);
        expect(count > 40, `the screenshot has only ${count} colours`);
        expect(await tab.evaluate("railstop.ask('print active \"Button Play\"')") ===
                   'active "Button Play" true', "no Play button");
        const title = await tab.evaluate("railstop.ask('print text \"Text Level Player\"')");
        expect(!title.endsWith("none"), "no level display: " + title);
        await saveShot(tab, "web-menu.png");
    });

    // The page may draw the canvas with fewer pixels than the phone's while frames are late: at the
    // phone's own and at a lower one, the canvas fills the screen, the game draws all of it and a
    // tap lands on what is drawn there.
    for (const ratio of [3, 1.5])
        await check(`the canvas fits a 390x844 phone viewport at pixel ratio 3, drawn at ${ratio}`, async () => {
            await tab.evaluate(`railstop.holdPixelRatio(${ratio})`);
            const [w, h] = [Math.floor(390 * ratio), Math.floor(844 * ratio)];
            await tab.waitFor(`railstop.ask('print screen').then((s) => s === 'screen ${w} ${h}')`, 10,
                              `the game drawing ${w}x${h}`);
            const fit = await tab.evaluate(`(() => {
                const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
                window.scrollTo(0, 500);
                return {w: c.width, h: c.height, left: r.left, top: r.top, right: r.right,
                        bottom: r.bottom, dpr: devicePixelRatio, scrollY: window.scrollY,
                        page: document.documentElement.scrollHeight};
            })()`);
            expect(fit.dpr === 3, "pixel ratio " + fit.dpr);
            expect(fit.w === w && fit.h === h, `canvas ${fit.w}x${fit.h}, not ${w}x${h}`);
            expect(fit.left === 0 && fit.top === 0 && fit.right === 390 && fit.bottom === 844,
                   "canvas at " + JSON.stringify(fit));
            expect(fit.scrollY === 0 && fit.page <= 844, "the page scrolls: " + JSON.stringify(fit));
            const play = await tab.evaluate("railstop.ask('where Button Play')");
            expect(play && play.x > 0 && play.x < 390 && play.y > 0 && play.y < 844,
                   "Play is off the screen: " + JSON.stringify(play));
            // The settings button opens its panel and closes it again.
            for (const open of [true, false]) {
                const settings = await tab.evaluate("railstop.ask('where Button Setting')");
                await tab.tap(settings.x, settings.y);
                await tab.waitFor(`railstop.ask('print active "Panel Settings"').then((a) => ` +
                                  `a.endsWith('${open}'))`, 10, `the settings ${open ? "open" : "closed"}`);
                await sleep(800);  // the panel pops in and out
            }
            // Turned on its side and back: the canvas and the game follow.
            for (const [width, height] of [[844, 390], [390, 844]]) {
                await tab.send("Emulation.setDeviceMetricsOverride",
                               {width, height, deviceScaleFactor: 3, mobile: true});
                const size = `${Math.floor(width * ratio)} ${Math.floor(height * ratio)}`;
                await tab.waitFor(`railstop.ask('print screen').then((s) => s === 'screen ${size}')`, 10,
                                  `the game at ${width}x${height}`);
            }
        });
    await tab.evaluate("railstop.holdPixelRatio(null)");

    await check("the privacy policy opens in a new tab", async () => {
        await tab.evaluate("window.opened = []; window.open = (url, target) => " +
                           "{ window.opened.push([url, target]); return null; }");
        const settings = await tab.evaluate("railstop.ask('where Button Setting')");
        await tab.tap(settings.x, settings.y);
        const policy = await tab.waitFor("railstop.ask('where Button Policy')", 10, "the settings");
        await sleep(800);  // the panel pops in
        await tab.tap(policy.x, policy.y);
        const [url, target] = await tab.waitFor("window.opened[0]", 10, "a page opened");
        expect(url.startsWith("https://") && target === "_blank", `opened ${url} in ${target}`);
        expect(await tab.evaluate("location.href") === server.url, "the game's tab moved");
        // The settings button closes what it opened.
        await tab.tap(settings.x, settings.y);
        await tab.waitFor("railstop.ask('print active \"Panel Settings\"').then((a) => " +
                          "a.endsWith('false'))", 10, "the settings closed");
        await sleep(800);
    });

    await check("the browser's back button is the game's back key", async () => {
        const depot = await tab.evaluate("railstop.ask('where Button Depot')");
        await tab.tap(depot.x, depot.y);
        await tab.waitFor("window.railstop.scene === 'Create Train'", 10, "the depot");
        await sleep(1500);
        await tab.evaluate("history.back()");
        await tab.waitFor("window.railstop.scene === 'Menu'", 10, "the menu again");
        expect(await tab.evaluate("location.href") === server.url, "the page went back itself");
        await sleep(1500);  // the menu's buttons pop in
    });

    await check("a touch on Play starts a run, and the sound with it", async () => {
        const play = await tab.evaluate("railstop.ask('where Button Play')");
        await tab.tap(play.x, play.y);
        await tab.waitFor("window.railstop.scene === 'Game'", 10, "the run");
        await tab.waitFor("Module.SDL2 && Module.SDL2.audioContext && " +
                          "Module.SDL2.audioContext.state === 'running'", 5, "the sound running");
    });

    await check("a tap brakes the train", async () => {
        // A new player's first run stands at rest under a tip until its OK; then a tap brakes.
        const ok = await tab.waitFor("railstop.ask('where Button Ok (Panel Tip)')", 10, "the tip");
        await sleep(1000);  // the tip pops in
        await tab.tap(ok.x, ok.y);
        for (let i = 0; i < 20; i++) {
            await sleep(400);
            const field = await tab.evaluate("railstop.ask('where Tap Area')");
            if (field) await tab.tap(field.x, field.y);
            else await tab.tap(195, 560);
            await sleep(150);
            if (await tab.evaluate("railstop.ask('print static DorVorn Dor_Vorn')") ===
                "static DorVorn Dor_Vorn true") {
                await saveShot(tab, "web-run.png");
                return;
            }
        }
        throw new Error("the train never braked");
    });

    await check("the coins of a run are there after a reload", async () => {
        const before = await tab.evaluate("window.railstop.coins");
        // The game plays itself from the menu: it stops well at every platform.
        await tab.navigate(server.url + "?autoplay");
        await playing(tab);
        await tab.waitFor(`window.railstop.coins > ${before}`, 90, "coins from a good stop");
        const copies = await tab.evaluate("window.railstop.savesCopied");
        runCoins = await tab.evaluate("window.railstop.coins");
        await tab.waitFor(`window.railstop.savesCopied > ${copies}`, 10, "the save copied");
        await tab.navigate(server.url);
        await playing(tab);
        const after = await tab.evaluate("window.railstop.coins");
        expect(after >= runCoins, `${after} coins after the reload, ${runCoins} before`);
        runCoins = after;
    });

    await check("the coins are there after the browser is closed and started again", async () => {
        expect(runCoins !== null, "no coins from the run before");
        await browser.close();
        browser = await Browser.launch(profile);
        tab = await browser.open(server.url, {log: log("tab")});
        await playing(tab);
        const after = await tab.evaluate("window.railstop.coins");
        expect(after === runCoins, `${after} coins after the restart, ${runCoins} before`);
    });

    await check("a second tab is refused and the first keeps playing", async () => {
        const second = await browser.open(server.url, {log: log("second")});
        await second.waitFor("window.railstop && window.railstop.state === 'elsewhere'", 20,
                             "the refusal");
        const text = await second.evaluate("document.getElementById('message').textContent");
        expect(/already open/.test(text), "the second tab says: " + text);
        expect(await second.evaluate("typeof Module") === "undefined", "the second tab loaded the game");
        await second.close();
        const time = async () =>
            Number((await tab.evaluate("railstop.ask('print time')")).split(" ")[1]);
        const t0 = await time();
        await sleep(1000);
        const t1 = await time();
        expect(t1 > t0 + 0.1, `the first tab's game time went from ${t0} to ${t1}`);
    });

    await check("the page plays from a host that sends the wasm under another type", async () => {
        // Many a static host sends no application/wasm; the page compiles the bytes all the same.
        const plain = await serve(site, {types: {".wasm": "application/octet-stream"}});
        try {
            const other = await browser.open(plain.url, {log: log("plain")});
            await playing(other);
            expect(await other.evaluate("window.railstop.scene") === "Menu", "not in the menu");
            await other.close();
        } finally {
            await plain.close();
        }
    });

    await check("the page loads and plays offline once loaded, with a mouse", async () => {
        await tab.waitFor("navigator.serviceWorker.controller !== null", 20, "the offline copy");
        await server.close();
        await tab.reload();
        await playing(tab);
        const scene = await tab.evaluate("window.railstop.scene");
        expect(scene === "Menu", "in " + scene + ", not in the menu");
        const play = await tab.evaluate("railstop.ask('where Button Play')");
        await sleep(1000);
        await tab.click(play.x, play.y);  // a mouse plays too
        await tab.waitFor("window.railstop.scene === 'Game'", 10, "the run offline");
    });
} finally {
    await browser.close();
    await server.close().catch(() => {});
    rmSync(profile, {recursive: true, force: true});
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 || passed === 0 ? 1 : 0);
