// The web game in headless Chromium, as a player on a phone meets it: the menu drawn and fitting
// the screen, touch on Play and on the field, progress kept across a reload and a browser
// restart, a second tab turned away, and the game played offline once loaded.
//
//   node tests/web/browser_test.mjs build/web [--shots DIR]
//
// Prints one "ok"/"not ok" line a check and "N passed, N failed" last; exits 1 on any failure.
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join, resolve} from "node:path";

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

    await check("the canvas fits a 390x844 phone viewport at pixel ratio 3", async () => {
        const fit = await tab.evaluate(`(() => {
            const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
            window.scrollTo(0, 500);
            return {w: c.width, h: c.height, left: r.left, top: r.top, right: r.right,
                    bottom: r.bottom, dpr: devicePixelRatio, scrollY: window.scrollY,
                    page: document.documentElement.scrollHeight};
        })()`);
        expect(fit.dpr === 3, "pixel ratio " + fit.dpr);
        expect(fit.w === 1170 && fit.h === 2532, `canvas ${fit.w}x${fit.h}, not 1170x2532`);
        expect(fit.left === 0 && fit.top === 0 && fit.right === 390 && fit.bottom === 844,
               "canvas at " + JSON.stringify(fit));
        expect(fit.scrollY === 0 && fit.page <= 844, "the page scrolls: " + JSON.stringify(fit));
        expect(await tab.evaluate("railstop.ask('print screen')") === "screen 1170 2532",
               "the game does not draw at the canvas's size");
        const play = await tab.evaluate("railstop.ask('where Button Play')");
        expect(play && play.x > 0 && play.x < 390 && play.y > 0 && play.y < 844,
               "Play is off the screen: " + JSON.stringify(play));
        // Turned on its side and back: the canvas and the game follow.
        for (const [width, height] of [[844, 390], [390, 844]]) {
            await tab.send("Emulation.setDeviceMetricsOverride",
                           {width, height, deviceScaleFactor: 3, mobile: true});
            await tab.waitFor(`railstop.ask('print screen').then((s) => s === ` +
                              `'screen ${width * 3} ${height * 3}')`, 10, `the game at ${width}x${height}`);
        }
    });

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
