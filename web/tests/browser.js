// browser.js: what the browser tests share: the site server, the machine's chromium through
// puppeteer-core (never a downloaded browser), a phone or tablet page, and file transfer.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "../..");
const site = process.env.DESKPICK_WEB_SITE || path.join(root, "build/web/site");

const viewports = {
  // An iPhone-sized phone with a notch: its safe area comes in as env(safe-area-inset-*).
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, insets: { top: 47, bottom: 34 } },
  tablet: { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true, insets: { top: 24, bottom: 20 } },
  landscape: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, insets: { top: 0, bottom: 21 } },
};

function serve(dir) {
  return new Promise((resolve, reject) => {
    const p = spawn("/usr/bin/python3", [path.join(root, "tools/web/serve.py"), "--dir", dir || site, "--port", "0"],
      { stdio: ["ignore", "pipe", "inherit"] });
    p.on("error", reject);
    p.stdout.once("data", (d) => {
      const m = /http:\/\/localhost:(\d+)\//.exec(String(d));
      if (!m) return reject(new Error("server said: " + d));
      resolve({ url: "http://127.0.0.1:" + m[1] + "/", port: Number(m[1]), close: () => p.kill() });
    });
  });
}

// The browser: $CHROMIUM, else the first chromium on PATH (Debian's or any other).
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const candidate = path.join(dir || ".", "chromium");
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (_) { /* not here */ }
  }
  throw new Error("no chromium on PATH (set CHROMIUM to the browser's path)");
}

async function launch(userDataDir) {
  const dir = userDataDir || fs.mkdtempSync(path.join(os.tmpdir(), "deskpick-chromium-"));
  const args = ["--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--disable-gpu", "--disable-quic", "--no-default-browser-check",
    // Every name resolves to nothing but the loopback: no test traffic leaves the machine.
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "--autoplay-policy=user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: "new", pipe: true, userDataDir: dir, args,
    protocolTimeout: 600000,
  });
  browser.dataDir = dir;
  return browser;
}

async function openPage(browser, url, kind, before) {
  const v = viewports[kind || "phone"];
  const page = await browser.newPage();
  if (before) await before(page);
  page.logs = [];
  page.on("console", (m) => page.logs.push(m.text()));
  page.on("pageerror", (e) => page.logs.push("pageerror: " + e.message + " " + (e.stack || "")));
  await page.emulate({ viewport: v, userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36" });
  // Headless Chromium has no notch; give the page the insets a notched phone reports.
  await page.evaluateOnNewDocument((insets) => {
    const css = `#safe { padding: ${insets.top}px 0px ${insets.bottom}px 0px !important; }`;
    document.addEventListener("DOMContentLoaded", () => {
      const s = document.createElement("style");
      s.textContent = css;
      document.head.appendChild(s);
    });
  }, v.insets);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction("window.deskpickReady === true || window.deskpickBlocked === true || !!window.deskpickFailed", { timeout: 120000 });
  return page;
}

async function readFile(page, p) {
  const b64 = await page.evaluate((q) => window.deskpickReadFile(q), p);
  return Buffer.from(b64, "base64");
}

async function writeFile(page, p, data) {
  await page.evaluate((q, b64) => {
    const bin = atob(b64), bytes = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    const parts = q.split("/").filter(Boolean);
    let dir = "";
    for (const part of parts.slice(0, -1)) { dir += "/" + part; try { FS.mkdir(dir); } catch (e) {} }
    FS.writeFile(q, bytes);
  }, p, Buffer.from(data).toString("base64"));
}

// Every file under a folder of the page's file system: [{path, size}].
async function listFiles(page, dir) {
  return page.evaluate((d) => {
    const out = [];
    (function walk(p) {
      let names = [];
      try { names = FS.readdir(p); } catch (e) { return; }
      for (const n of names) {
        if (n === "." || n === "..") continue;
        const q = p + "/" + n, st = FS.stat(q);
        if (FS.isDir(st.mode)) walk(q); else out.push(q);
      }
    })(d);
    return out;
  }, dir);
}

module.exports = { root, site, viewports, serve, launch, openPage, readFile, writeFile, listFiles };
