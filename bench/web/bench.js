#!/usr/bin/env node
// bench.js: the web build on a first visit, in headless Chromium at the phone viewport:
// bytes sent (gzip, as served) against the site's raw bytes and the repo's raw assets; time
// to the first drawn title frame against the native headless build's first frame; frame
// intervals of the 36-portrait question with 4x CPU throttling.
// usage: node bench/web/bench.js   (needs build/web/site and build/release/app/deskpick)
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const b = require("../../web/tests/browser");

const GRID = "Canvas/GamePanel/SafeArea/Board/Grid";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const dirBytes = (d) => fs.readdirSync(d, { withFileTypes: true }).reduce((n, e) => {
  const p = path.join(d, e.name);
  return n + (e.isDirectory() ? dirBytes(p) : fs.statSync(p).size);
}, 0);
const pct = (a, q) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };

async function nativeFirstFrame() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "deskpick-bench-"));
  fs.writeFileSync(path.join(work, "s.txt"), "frames 1\nquit\n");
  const runs = [];
  for (let i = 0; i < 5; i++) {
    const t = process.hrtime.bigint();
    execFileSync(path.join(b.root, "build/release/app/deskpick"), ["--headless", "--offline", "--seed", "7",
      "--data-dir", path.join(work, "d" + i), "--script", path.join(work, "s.txt")], { stdio: "ignore" });
    runs.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  fs.rmSync(work, { recursive: true, force: true });
  return pct(runs, 0.5);
}

(async () => {
  const server = await b.serve();
  const browser = await b.launch();
  try {
    const page = await browser.newPage();
    const v = b.viewports.phone;
    await page.emulate({ viewport: v, userAgent: "Mozilla/5.0 (Linux; Android 14) Mobile" });
    const before = Number(await (await fetch(server.url + "__bytes")).text());
    const t0 = Date.now();
    await page.goto(server.url + "?arg=--promo-base&arg=" + encodeURIComponent("http://127.0.0.1:1") + "&arg=--seed&arg=7", { waitUntil: "load" });
    await page.waitForFunction(() => { const d = window.deskpickReady && window.deskpickDump(); return d && d.frame >= 1; }, { polling: "raf", timeout: 120000 });
    const firstFrame = Date.now() - t0;
    await page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(2000);
    const sent = Number(await (await fetch(server.url + "__bytes")).text()) - before;
    const siteRaw = dirBytes(b.site), assetsRaw = dirBytes(path.join(b.root, "assets"));
    const native = await nativeFirstFrame();

    // To the 36-portrait question, then frame intervals under 4x throttling.
    const dump = () => page.evaluate(() => window.deskpickDump());
    const tap = (r) => page.touchscreen.tap((r[0] + r[2] / 2) / 2, (r[1] + r[3] / 2) / 2);
    await sleep(2500);
    await tap((await dump()).objects.find((o) => o.path.endsWith("Menu/StartButton")).rect);
    await sleep(2000);
    let kids = [];
    for (let i = 0; i < 40; i++) {
      kids = (await dump()).objects.filter((o) => o.active && o.path.startsWith(GRID + "/") && !o.path.slice(GRID.length + 1).includes("/"));
      if (kids.length >= 36) break;
      const counts = {};
      kids.forEach((k) => { const s = (k.components.Image || {}).sprite; counts[s] = (counts[s] || 0) + 1; });
      const odd = kids.find((k) => counts[(k.components.Image || {}).sprite] === 1);
      if (odd) await tap(odd.rect);
      await sleep(350);
    }
    const cdp = await page.target().createCDPSession();
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    const intervals = await page.evaluate(() => new Promise((resolve) => {
      const out = []; let last = 0; const end = performance.now() + 3000;
      const step = (t) => { if (last) out.push(t - last); last = t; if (t < end) requestAnimationFrame(step); else resolve(out); };
      requestAnimationFrame(step);
    }));
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    const mb = (n) => (n / 1048576).toFixed(2) + " MB";
    console.log(`first visit: ${mb(sent)} sent (gzip, page and service worker) for ${mb(siteRaw)} of site files; repo assets ${mb(assetsRaw)} raw (goal <= 4 MB sent)`);
    console.log(`first title frame: ${firstFrame} ms in Chromium, native headless first frame ${native.toFixed(0)} ms: ${(firstFrame / native).toFixed(2)}x (goal <= 3x)`);
    console.log(`36-portrait question (${kids.length} on the board), 4x CPU throttling: frame p50 ${pct(intervals, 0.5).toFixed(1)} ms, p99 ${pct(intervals, 0.99).toFixed(1)} ms over ${intervals.length} frames (goal p99 < 16.7 ms)`);
  } finally {
    await browser.close();
    server.close();
  }
})();
