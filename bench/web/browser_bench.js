#!/usr/bin/env node
// browser_bench.js: the web build's figures in headless Chromium, printed as one JSON object.
//   first visits: bytes our gzip server sent (page and service worker) and the time from
//   navigation to the game's first frame (its splash) and to the title's first frame, as the
//   engine marks them when each frame is done (like the native figure), in a fresh profile;
//   a scripted run with 4x CPU throttling: the engine's own per-frame work times.
// usage: browser_bench.js SCRIPT ARGS.json   (ARGS.json: the game's arguments for SCRIPT)
"use strict";
const fs = require("fs");
const http = require("http");
const b = require("../../web/tests/browser");

const VISITS = 3;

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
    await new Promise((r) => setTimeout(r, 200));
    const now = await sentSoFar(server);
    if (now !== last) { last = now; still = Date.now(); } else if (Date.now() - still >= quiet) return now;
  }
}

async function firstVisit(server) {
  const browser = await b.launch();
  try {
    const page = await browser.newPage();
    const v = b.viewports.phone;
    await page.emulate({ viewport: v, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36" });
    const cdp = await page.target().createCDPSession();
    await cdp.send("Network.enable");
    const urls = new Map(), files = {};
    cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
    cdp.on("Network.loadingFinished", (e) => {
      const u = urls.get(e.requestId);
      if (!u) return;
      const name = new URL(u).pathname.replace(/^\//, "") || "index.html";
      files[name] = (files[name] || 0) + e.encodedDataLength;
    });
    const before = await sentSoFar(server);
    await page.goto(server.url, { waitUntil: "load" });
    await page.waitForFunction("performance.getEntriesByName('deskpick-frame-2').length > 0", { timeout: 120000, polling: 50 });
    const [firstDrawMs, titleMs] = await page.evaluate(() =>
      [1, 2].map((n) => performance.getEntriesByName("deskpick-frame-" + n)[0].startTime));
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    const after = await settle(server, 1500);
    return { firstDrawMs, titleMs, sent: after - before, pageFiles: files };
  } finally {
    await browser.close();
    fs.rmSync(browser.dataDir, { recursive: true, force: true });
  }
}

// The engine reads its environment as the runtime starts: set the frame stats file in the
// page's Module before deskpick.js runs.
function frameStatsEnv() {
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get() { return module; },
    set(m) {
      module = m;
      m.preRun = [].concat(m.preRun || [], () => { ENV.DESKPICK_FRAME_STATS = "/run/frames.json"; });
    },
  });
}

async function throttledRun(server, script, gameArgs) {
  const browser = await b.launch();
  try {
    const page = await b.openPage(browser, server.url + "?test&nosw", "phone");
    await page.evaluateOnNewDocument(frameStatsEnv);
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction("window.deskpickReady === true", { timeout: 120000 });
    const cdp = await page.target().createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await b.writeFile(page, "/run/bench.txt", fs.readFileSync(script));
    const layout = await page.evaluate(() => window.deskpickLayoutArgs());
    const r = await page.evaluate((args) => window.deskpickRun(args), layout.concat(gameArgs, ["--script", "/run/bench.txt"]));
    if (r.status !== 0) throw new Error("scripted run failed: " + r.error + "\n" + page.logs.join("\n"));
    const stats = JSON.parse(String(await b.readFile(page, "/run/frames.json")));
    const end = JSON.parse(String(await b.readFile(page, "/run/end.json")));
    return { layout, stats, end };
  } finally {
    await browser.close();
    fs.rmSync(browser.dataDir, { recursive: true, force: true });
  }
}

async function main() {
  const [script, argsFile] = process.argv.slice(2);
  const gameArgs = JSON.parse(fs.readFileSync(argsFile, "utf8"));
  const server = await b.serve();
  try {
    // A real static host keeps compressed files ready: let the server compress everything
    // once before the visits, so its own gzip time is not counted as the page's.
    for (const f of fs.readdirSync(b.site)) await get(server.url + f, { "Accept-Encoding": "gzip" });
    const visits = [];
    for (let i = 0; i < VISITS; i++) visits.push(await firstVisit(server));
    const run = await throttledRun(server, script, gameArgs);
    process.stdout.write(JSON.stringify({ visits, run }) + "\n");
  } finally {
    server.close();
  }
}

main().catch((e) => { process.stderr.write("browser_bench: " + (e && e.stack || e) + "\n"); process.exit(1); });
