#!/usr/bin/env node
// shots.js: screenshots of the web build at the phone viewport (notch included): the title, a
// 36-portrait question and the result panel. usage: node web/tests/shots.js OUTDIR
"use strict";
const fs = require("fs");
const path = require("path");
const b = require("./browser");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const GRID = "Canvas/GamePanel/SafeArea/Board/Grid";

(async () => {
  const out = process.argv[2] || "build/web-shots";
  fs.mkdirSync(out, { recursive: true });
  const server = await b.serve();
  const browser = await b.launch();
  try {
    const page = await b.openPage(browser, server.url + "?nosw&arg=--promo-base&arg=" + encodeURIComponent("http://127.0.0.1:1") + "&arg=--seed&arg=7");
    const dump = () => page.evaluate(() => window.deskpickDump());
    const scale = await page.evaluate(() => Math.min(window.devicePixelRatio || 1, 2));
    const tapRect = (r) => page.touchscreen.tap((r[0] + r[2] / 2) / scale, (r[1] + r[3] / 2) / scale);
    await sleep(3500);
    await page.screenshot({ path: path.join(out, "title.png") });
    const start = (await dump()).objects.find((o) => o.path.endsWith("Menu/StartButton"));
    await tapRect(start.rect);
    await sleep(2000);
    for (let i = 0; i < 40; i++) {
      const d = await dump();
      const kids = d.objects.filter((o) => o.active && o.path.startsWith(GRID + "/") && !o.path.slice(GRID.length + 1).includes("/"));
      if (kids.length >= 36) { await sleep(300); await page.screenshot({ path: path.join(out, "question36.png") }); break; }
      const counts = {};
      kids.forEach((k) => { const s = (k.components.Image || {}).sprite; counts[s] = (counts[s] || 0) + 1; });
      const odd = kids.find((k) => counts[(k.components.Image || {}).sprite] === 1);
      if (!odd) { await sleep(200); continue; }
      await tapRect(odd.rect);
      await sleep(350);
    }
    for (let i = 0; i < 60; i++) {
      const d = await dump();
      const p = d.objects.find((o) => o.path === "Canvas/GamePanel/ResultPanel");
      if (p && p.active) break;
      await sleep(500);
    }
    await sleep(2500);
    await page.screenshot({ path: path.join(out, "result.png") });
  } finally {
    await browser.close();
    server.close();
  }
})();
