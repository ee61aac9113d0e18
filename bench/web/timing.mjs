// A timed run of the web game in headless Chromium at a phone's size (390x844 at pixel ratio 3):
// what a phone downloads (gzipped), how soon the first frame shows (a first visit and a return
// visit), and the frame rate and the time a frame's work takes in the menu and in a run. With
// --shots DIR it also saves the menu, a run, the depot and the shop as the phone shows them. With
// --visits N it times only the first frames, of N first and return visits, each in a new browser.
//
//   node bench/web/timing.mjs build/web [--shots DIR] [--pixel-ratio N] [--visits N]
import {readdirSync, readFileSync, statSync, writeFileSync, mkdirSync} from "node:fs";
import {join, resolve} from "node:path";
import {gzipSync} from "node:zlib";

import {Browser, serve} from "../../tests/web/chromium.mjs";

const site = resolve(process.argv[2] || "build/web");
const shotsAt = process.argv.indexOf("--shots");
const shots = shotsAt > 0 ? resolve(process.argv[shotsAt + 1]) : null;
const ratioAt = process.argv.indexOf("--pixel-ratio");
const pixelRatio = ratioAt > 0 ? Number(process.argv[ratioAt + 1]) : 3;
const visitsAt = process.argv.indexOf("--visits");
const count = visitsAt > 0 ? Number(process.argv[visitsAt + 1]) : 0;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function files(dir) {
    return readdirSync(dir).flatMap((name) => {
        const path = join(dir, name);
        return statSync(path).isDirectory() ? files(path) : [path];
    });
}

// What a server that compresses (as static hosts do) sends, file by file.
const sizes = files(site).map((path) => {
    const bytes = readFileSync(path);
    return {name: path.slice(site.length + 1), raw: bytes.length, gzip: gzipSync(bytes, {level: 9}).length};
});
const kb = (n) => (n / 1024).toFixed(0) + " KB";
console.log("transfer (gzip -9):");
for (const file of sizes.sort((a, b) => b.gzip - a.gzip))
    console.log(`  ${file.name.padEnd(24)} ${kb(file.raw).padStart(8)} -> ${kb(file.gzip).padStart(8)}`);
const total = sizes.reduce((sum, f) => sum + f.gzip, 0);
console.log(`  ${"all".padEnd(24)} ${kb(sizes.reduce((s, f) => s + f.raw, 0)).padStart(8)} -> ` +
            `${kb(total).padStart(8)} (${(total / 1048576).toFixed(2)} MB)`);

// Frames for `seconds`: how many the display got (rate) and how long the game's own work took in
// each (emscripten calls preMainLoop and postMainLoop around every frame).
async function frames(tab, seconds) {
    return tab.evaluate(`new Promise((done) => {
        const work = [], gaps = [];
        let start = 0, last = 0;
        Module.preMainLoop = () => { start = performance.now(); if (last) gaps.push(start - last); last = start; };
        Module.postMainLoop = () => work.push(performance.now() - start);
        setTimeout(() => {
            Module.preMainLoop = Module.postMainLoop = null;
            const sorted = (list) => list.slice().sort((a, b) => a - b);
            const w = sorted(work), g = sorted(gaps);
            const mean = (list) => list.reduce((s, v) => s + v, 0) / list.length;
            done({fps: 1000 / mean(g), work: mean(w), work95: w[Math.floor(w.length * 0.95)],
                  gap95: g[Math.floor(g.length * 0.95)], count: work.length});
        }, ${seconds * 1000});
    })`);
}

function report(what, f, canvas) {
    console.log(`${what}, canvas ${canvas.size} (pixel ratio ${canvas.ratio}, settled within ` +
                `${canvas.after.toFixed(0)} s): ${f.fps.toFixed(1)} frames/s (95% of frames within ` +
                `${f.gap95.toFixed(1)} ms of the one before), a frame's work ${f.work.toFixed(2)} ms ` +
                `on average, ${f.work95.toFixed(2)} ms at the 95th percentile (${f.count} frames)`);
}

// Waits until the canvas's resolution has held still for 3 s (the page lowers it while frames
// miss their time), and tells what it settled at.
async function settled(tab) {
    const started = Date.now();
    let last = null, since = Date.now();
    while (Date.now() - since < 3000 && Date.now() - started < 30000) {
        const now = await tab.evaluate("[canvas.width, canvas.height].join('x')");
        if (now !== last) {
            last = now;
            since = Date.now();
        }
        await sleep(250);
    }
    return tab.evaluate(`({size: canvas.width + "x" + canvas.height, ratio: window.railstop.pixelRatio ?? devicePixelRatio,
                           after: ${(Date.now() - started) / 1000}})`);
}

async function shot(tab, name) {
    if (!shots) return;
    mkdirSync(shots, {recursive: true});
    writeFileSync(join(shots, name), await tab.screenshot(1.5));
}

// A first visit in a fresh browser, then a return visit from the offline copy: the page's steps,
// each in ms since the page was asked for (an older page has only its first frame).
async function visits(browser, url) {
    const tab = await browser.open(url, {pixelRatio});
    const moments = "({steps: railstop.steps || {frame: railstop.firstFrameAt}, ratio: railstop.pixelRatio})";
    await tab.waitFor("window.railstop && window.railstop.state === 'playing'", 60, "the first frame");
    const cold = await tab.evaluate(moments);
    await tab.waitFor("navigator.serviceWorker.controller !== null", 20, "the offline copy");
    await tab.reload();
    await tab.waitFor("window.railstop && window.railstop.state === 'playing'", 60, "the first frame");
    return {tab, cold, warm: await tab.evaluate(moments)};
}
const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];

const server = await serve(site);
if (visitsAt > 0) {
    // Only the first frames, `count` times over, each in a new browser.
    const seen = {cold: [], warm: []};
    for (let i = 0; i < count; i++) {
        const browser = await Browser.launch();
        try {
            const {cold, warm} = await visits(browser, server.url);
            seen.cold.push(cold.steps.frame);
            seen.warm.push(warm.steps.frame);
        } finally {
            await browser.close();
        }
    }
    for (const [what, list] of [["first visit", seen.cold], ["return visit", seen.warm]])
        console.log(`first frame, ${what}, pixel ratio ${pixelRatio}: median ${median(list).toFixed(0)} ms ` +
                    `(${list.map((ms) => ms.toFixed(0)).join(" ")})`);
    await server.close();
    process.exit(0);
}
const browser = await Browser.launch();
try {
    const {tab, cold, warm} = await visits(browser, server.url);
    for (const [what, m] of [["first visit", cold], ["return visit (offline copy)", warm]]) {
        const s = m.steps;
        const order = Object.keys(s).sort((a, b) => s[a] - s[b]);
        console.log(`first frame, ${what}: ${s.frame.toFixed(0)} ms after the page was ` +
                    `asked for, at pixel ratio ${m.ratio ?? pixelRatio}; steps: ` +
                    order.map((step) => `${step} ${s[step].toFixed(0)}`).join(", "));
    }
    await sleep(2000);
    await shot(tab, "web-menu.png");
    const menuCanvas = await settled(tab);
    report("menu", await frames(tab, 5), menuCanvas);

    const where = (name) => tab.evaluate(`railstop.ask('where ${name}')`);
    for (const [button, scene, picture] of [["Button Depot", "Depot", "web-depot.png"],
                                             ["Button Shop", "Shop", "web-shop.png"]]) {
        const at = await where(button);
        if (!at) throw new Error("no " + button);
        await tab.tap(at.x, at.y);
        await tab.waitFor(`window.railstop.scene !== 'Menu'`, 10, scene);
        await sleep(2500);
        await shot(tab, picture);
        // The browser's back button takes the player back to the menu.
        await tab.evaluate("history.back()");
        await tab.waitFor("window.railstop.scene === 'Menu'", 10, "the menu again");
        await sleep(1500);
    }

    await tab.navigate(server.url + "?autoplay");
    await tab.waitFor("window.railstop.scene === 'Game'", 60, "a run");
    await sleep(4000);
    await shot(tab, "web-run.png");
    const runCanvas = await settled(tab);
    report("run (autoplayed)", await frames(tab, 8), runCanvas);
} finally {
    await browser.close();
    await server.close();
}
