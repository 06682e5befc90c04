#!/usr/bin/env node
// game-in-browser.js: stands in for the deskpick binary and plays the given command line in
// the web build in headless Chromium, so the end-to-end harness runs its cases in a browser.
// Host files the game reads or writes (script, data folder, log, dumps and screenshots in the
// working folder) are copied into the page before the run and back after it.
"use strict";
const fs = require("fs");
const path = require("path");
const b = require("./browser");

async function main() {
  const args = process.argv.slice(2);
  const get = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : undefined; };
  const set = (name, v) => { const i = args.indexOf(name); if (i >= 0) args[i + 1] = v; };
  const hostData = get("--data-dir"), hostLog = get("--log"), hostScript = get("--script");
  const hostRecord = get("--record"), hostAssets = get("--assets");
  if (hostAssets) set("--assets", "/hostassets");
  if (hostData) set("--data-dir", "/hostdata");
  if (hostLog) set("--log", "/run/.log.txt");
  if (hostScript) set("--script", "/run/.script.txt");
  if (hostRecord) set("--record", "/run/.record.txt");

  const server = await b.serve();
  const browser = await b.launch();
  let status = 1;
  try {
    const page = await b.openPage(browser, server.url + "?test&nosw", process.env.DESKPICK_WEB_VIEWPORT || "phone");
    if (hostScript) await b.writeFile(page, "/run/.script.txt", fs.readFileSync(hostScript));
    if (hostAssets && fs.existsSync(hostAssets)) {
      for (const f of walk(hostAssets)) await b.writeFile(page, "/hostassets/" + path.relative(hostAssets, f), fs.readFileSync(f));
      // The browser has no system fonts: a folder of assets gets the page's own.
      await page.evaluate(() => {
        (function copy(from, to) {
          try { FS.mkdir(to); } catch (e) {}
          for (const n of FS.readdir(from)) {
            if (n === "." || n === "..") continue;
            const src = from + "/" + n, dst = to + "/" + n;
            if (FS.isDir(FS.stat(src).mode)) copy(src, dst);
            else if (!FS.analyzePath(dst).exists) FS.writeFile(dst, FS.readFile(src));
          }
        })("/assets/fonts", "/hostassets/fonts");
      });
    }
    if (hostData && fs.existsSync(hostData)) {
      for (const f of walk(hostData)) await b.writeFile(page, "/hostdata/" + path.relative(hostData, f), fs.readFileSync(f));
    }
    await page.evaluate(() => { try { FS.mkdir("/hostdata"); } catch (e) {} });
    const r = await page.evaluate((a) => window.deskpickRun(a), args);
    status = r.status;
    const printed = await page.evaluate(() => Module.deskpickLogs);
    for (const line of printed) process.stdout.write(line + "\n");
    for (const f of await b.listFiles(page, "/run")) {
      const rel = path.relative("/run", f);
      if (rel === ".script.txt") continue;
      const target = rel === ".log.txt" ? hostLog : rel === ".record.txt" ? hostRecord : path.join(process.cwd(), rel);
      if (!target) continue;
      const data = await b.readFile(page, f);
      if (rel === ".log.txt" && fs.existsSync(target)) fs.appendFileSync(target, data); else writeHost(target, data);
    }
    if (hostData) {
      for (const f of await b.listFiles(page, "/hostdata")) writeHost(path.join(hostData, path.relative("/hostdata", f)), await b.readFile(page, f));
    }
    if (status !== 0 && r.error) process.stderr.write("deskpick: " + r.error + "\n");
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(browser.dataDir, { recursive: true, force: true });
  }
  process.exit(status);
}

function walk(dir) {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.join(dir, e.name);
    const st = fs.statSync(p);  // follows links: a case may link its assets to the shipped ones
    if (st.isDirectory()) out.push(...walk(p)); else if (st.isFile()) out.push(p);
  }
  return out;
}

function writeHost(p, data) {
  fs.mkdirSync(path.dirname(p), { recursive: true });
  fs.writeFileSync(p, data);
}

main().catch((e) => { process.stderr.write("game-in-browser: " + (e && e.stack || e) + "\n"); process.exit(3); });
