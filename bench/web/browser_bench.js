#!/usr/bin/env node
// browser_bench.js: the web build's figures in headless Chromium, as a player gets them, printed
// as one JSON object:
//   frames: the played page (taps by touch, no script), the browser's animation-frame intervals
//     on the 36-portrait question and in the timer's warning phase, at 1x and 4x CPU, with the
//     game's own work per frame (each animation-frame callback's time) beside them;
//   tasks: long tasks from navigation to the title and to the playable page under 4x CPU;
//   slow4g: first visits on a slow 4G link (1.6 Mb/s, 150 ms round trip, 4x CPU): time to the
//     title and to the playable page, and the bytes of each kind;
//   floor: the game's first frame against a bare Emscripten SDL page drawing one texture and
//     text with the same fonts from the same data package (FLOOR_SITE), fresh profiles.
// usage: browser_bench.js FLOOR_SITE
"use strict";
const fs = require("fs");
const http = require("http");
const b = require("../../web/tests/browser");

const VISITS = 3;
const GRID = "Canvas/GamePanel/SafeArea/Board/Grid";
const START = "Canvas/AnimationPanel/SafeArea/Menu/StartButton";
const UA = "Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve(Buffer.concat(parts)));
    }).on("error", reject);
  });
}
const sentSoFar = async (server) => Number(String(await get(server.url + "__bytes")));
// Until the server has sent nothing new for `quiet` ms: the service worker's caching is done.
async function settle(server, quiet) {
  let last = await sentSoFar(server), still = Date.now();
  for (;;) {
    await sleep(200);
    const now = await sentSoFar(server);
    if (now !== last) { last = now; still = Date.now(); } else if (Date.now() - still >= quiet) return now;
  }
}

async function fresh(fn) {
  const browser = await b.launch();
  try { return await fn(browser); } finally {
    await browser.close();
    fs.rmSync(browser.dataDir, { recursive: true, force: true });
  }
}

async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate({ viewport: b.viewports.phone, userAgent: UA });
  return page;
}

// Every animation-frame callback timed (the engine's main loop is one of them), and the frames'
// own times, from before the page's scripts run.
function recordFrames() {
  const raf = window.requestAnimationFrame.bind(window);
  window.__frames = { on: false, at: [], work: [] };
  window.requestAnimationFrame = (cb) => raf((t) => {
    const f = window.__frames, t0 = performance.now();
    try { cb(t); } finally { if (f.on) f.work.push(performance.now() - t0); }
  });
  const tick = (t) => { if (window.__frames.on) window.__frames.at.push(t); raf(tick); };
  raf(tick);
}

// The played game: taps through the state dump at the odd portrait, as a player's thumb.
function player(page) {
  const dump = () => page.evaluate(() => window.deskpickDump());
  const p = {
    async waitActive(path, ms = 60000) {
      for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) {
        const d = await dump(), o = d && d.objects.find((x) => x.path === path);
        if (o && o.active) return o;
      }
      throw new Error("never active: " + path);
    },
    async tapRect(r) {
      const s = await page.evaluate(() => Math.min(window.devicePixelRatio || 1, 2));
      await page.touchscreen.tap((r[0] + r[2] / 2) / s, (r[1] + r[3] / 2) / s);
    },
    async board() {
      const d = await dump();
      const kids = d.objects.filter((o) => o.active && o.path.startsWith(GRID + "/") && !o.path.slice(GRID.length + 1).includes("/"));
      const counts = {};
      kids.forEach((k) => { const s = (k.components.Image || {}).sprite; counts[s] = (counts[s] || 0) + 1; });
      const odd = kids.find((k) => counts[(k.components.Image || {}).sprite] === 1);
      const pc = d.objects.find((o) => o.path === "Canvas/GamePanel").components.PanelController;
      return { odd, count: kids.length, timer: pc.timer };
    },
    async hire() {
      const { odd } = await p.board();
      if (!odd) throw new Error("no odd portrait on the board");
      await p.tapRect(odd.rect);
    },
  };
  return p;
}

function summary(f) {
  const iv = [];
  for (let i = 1; i < f.at.length; i++) iv.push(f.at[i] - f.at[i - 1]);
  const s = iv.slice().sort((x, y) => x - y), w = f.work.slice().sort((x, y) => x - y);
  const at = (a, q) => (a.length ? a[Math.min(a.length - 1, Math.floor(q * (a.length - 1)))] : 0);
  const span = f.at.length > 1 ? f.at[f.at.length - 1] - f.at[0] : 0;
  return {
    frames: iv.length, fps: span ? (1000 * iv.length) / span : 0,
    p50: at(s, 0.5), p95: at(s, 0.95), p99: at(s, 0.99), late: iv.filter((x) => x > 1000 / 60 * 1.5).length,
    work50: at(w, 0.5), work99: at(w, 0.99),
  };
}

async function framesAt(server, rate) {
  return fresh(async (browser) => {
    const page = await phonePage(browser);
    await page.evaluateOnNewDocument(recordFrames);
    await page.goto(server.url + "?nosw&arg=--offline&arg=--seed&arg=1", { waitUntil: "load" });
    await page.waitForFunction("window.deskpickReady === true", { timeout: 120000 });
    const g = player(page);
    await g.waitActive(START);
    await sleep(3000);
    const cdp = await page.target().createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
    await g.tapRect((await g.waitActive(START)).rect);
    await g.waitActive(GRID);
    await sleep(1800);
    // The 36-portrait rows are dealt alone from deck position 41 on.
    for (let i = 0; i < 40; i++) { await g.hire(); await sleep(250); }
    const measure = async (ms, keepUp) => {
      await page.evaluate(() => { window.__frames.at = []; window.__frames.work = []; window.__frames.on = true; });
      for (const end = Date.now() + ms; Date.now() < end;) {
        if (keepUp) { await g.hire(); await sleep(1500); } else await sleep(200);
      }
      const f = await page.evaluate(() => { window.__frames.on = false; return window.__frames; });
      return summary(f);
    };
    const first = await g.board();
    if (first.count !== 36) throw new Error(`the board has ${first.count} portraits, not 36`);
    const question = await measure(6000, true);
    // The warning phase: the last five seconds, with the border and the music's pitch rising.
    for (let t = (await g.board()).timer; t > 4.8; t = (await g.board()).timer) await sleep(100);
    const warning = await measure(2500, false);
    const end = await g.board();
    if (end.count !== 36) throw new Error("the warning phase left the 36-portrait question");
    return { question, warning };
  });
}

async function tasksToTitle(server) {
  return fresh(async (browser) => {
    const page = await phonePage(browser);
    await page.evaluateOnNewDocument(() => {
      window.__tasks = [];
      new PerformanceObserver((l) => l.getEntries().forEach((e) => window.__tasks.push([e.startTime, e.duration])))
        .observe({ type: "longtask", buffered: true });
    });
    const cdp = await page.target().createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await page.goto(server.url + "?nosw&arg=--offline", { waitUntil: "load" });
    await page.waitForFunction("performance.getEntriesByName('deskpick-playable').length > 0 && performance.getEntriesByName('deskpick-frame-2').length > 0",
      { timeout: 180000, polling: 100 });
    await sleep(500);
    return page.evaluate(() => {
      const title = performance.getEntriesByName("deskpick-frame-2")[0].startTime;
      const playable = Math.max(title, performance.getEntriesByName("deskpick-playable")[0].startTime);
      const upTo = (t) => window.__tasks.filter(([s]) => s < t);
      const longest = (ts) => ts.reduce((m, [, d]) => Math.max(m, d), 0);
      const blocking = (ts) => ts.reduce((m, [, d]) => m + Math.max(0, d - 50), 0);
      return { titleMs: title, playableMs: playable, longestToTitle: longest(upTo(title)), tbtToTitle: blocking(upTo(title)),
        longestToPlayable: longest(upTo(playable)), tbtToPlayable: blocking(upTo(playable)), tasks: window.__tasks };
    });
  });
}

function kind(name) {
  if (/^deskpick\.(wasm|js)$/.test(name)) return "code";
  if (name === "deskpick.data") return "data";
  if (/^rest\./.test(name)) return "rest";
  if (/^fonts[-.]/.test(name)) return "fonts";
  return "page";
}

async function slowVisit(server) {
  return fresh(async (browser) => {
    const page = await phonePage(browser);
    const cdp = await page.target().createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
      { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    const urls = new Map(), bytes = { code: 0, data: 0, fonts: 0, rest: 0, page: 0 };
    cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
    cdp.on("Network.loadingFinished", (e) => {
      const u = urls.get(e.requestId);
      if (u) bytes[kind(new URL(u).pathname.replace(/^\//, "") || "index.html")] += e.encodedDataLength;
    });
    const before = await sentSoFar(server);
    await page.goto(server.url + "?arg=--offline", { waitUntil: "load", timeout: 120000 });
    await page.waitForFunction("performance.getEntriesByName('deskpick-playable').length > 0 && performance.getEntriesByName('deskpick-frame-2').length > 0",
      { timeout: 300000, polling: 100 });
    const t = await page.evaluate(() => {
      const title = performance.getEntriesByName("deskpick-frame-2")[0].startTime;
      return { titleMs: title, playableMs: Math.max(title, performance.getEntriesByName("deskpick-playable")[0].startTime) };
    });
    // The service worker fills its cache once the page has everything: revalidations only.
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    const sent = (await settle(server, 2000)) - before;
    bytes.worker = Math.max(0, sent - Object.values(bytes).reduce((a, x) => a + x, 0));
    return Object.assign(t, { bytes, sent });
  });
}

async function firstFrame(server, path, mark) {
  return fresh(async (browser) => {
    const page = await phonePage(browser);
    await page.goto(server.url + path, { waitUntil: "load" });
    await page.waitForFunction(`performance.getEntriesByName('${mark}').length > 0`, { timeout: 120000, polling: 20 });
    return page.evaluate((m) => performance.getEntriesByName(m)[0].startTime, mark);
  });
}

async function warm(server, dir) {
  // A real static host keeps compressed files ready: let the server compress everything once
  // before the visits, so its own gzip time is not counted as the page's.
  for (const f of fs.readdirSync(dir)) await get(server.url + f, { "Accept-Encoding": "gzip" });
}

async function main() {
  const [floorSite] = process.argv.slice(2);
  const server = await b.serve(), floor = await b.serve(floorSite);
  try {
    await warm(server, b.site);
    await warm(floor, floorSite);
    const out = { frames: {}, tasks: [], slow4g: [], floor: { game: [], bare: [] } };
    // DESKPICK_WEB_BENCH_PARTS=slow4g,tasks (say) runs only those, to look at one figure.
    const only = (process.env.DESKPICK_WEB_BENCH_PARTS || "frames,tasks,slow4g,floor").split(",");
    if (only.includes("frames")) for (const rate of [1, 4]) out.frames[rate + "x"] = await framesAt(server, rate);
    if (only.includes("tasks")) for (let i = 0; i < VISITS; i++) out.tasks.push(await tasksToTitle(server));
    if (only.includes("slow4g")) for (let i = 0; i < VISITS; i++) out.slow4g.push(await slowVisit(server));
    if (only.includes("floor")) for (let i = 0; i < VISITS; i++) {
      out.floor.game.push(await firstFrame(server, "?nosw&arg=--offline", "deskpick-frame-1"));
      out.floor.bare.push(await firstFrame(floor, "", "floor-frame-1"));
    }
    process.stdout.write(JSON.stringify(out) + "\n");
  } finally {
    server.close();
    floor.close();
  }
}

main().catch((e) => { process.stderr.write("browser_bench: " + (e && e.stack || e) + "\n"); process.exit(1); });
