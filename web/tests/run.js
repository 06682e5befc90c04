#!/usr/bin/env node
// run.js: deskpick's browser tests. Each case plays the web build in Debian's headless chromium
// at a phone viewport (390 x 844 at 3x, touch, a notch) or a tablet one, through the page as a
// player would, and checks the game's own state dump, log lines and stored files.
// usage: node web/tests/run.js [case-name ...]
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const b = require("./browser");

const START = "Canvas/AnimationPanel/SafeArea/Menu/StartButton";
const GRID = "Canvas/GamePanel/SafeArea/Board/Grid";
const SHARE = "Canvas/GamePanel/ResultPanel/Card/ShareButton";
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function check(ok, what) { if (!ok) throw new Error(what); }

// A played page: dump lookups and taps by touch at an object's centre.
function game(page) {
  const g = {
    dump: () => page.evaluate(() => window.deskpickDump()),
    async find(p) { const d = await g.dump(); return d && d.objects.find((o) => o.path === p); },
    comp: async (p, c) => { const o = await g.find(p); return o && o.components[c]; },
    async waitActive(p, ms = 30000) {
      const end = Date.now() + ms;
      for (;;) {
        const o = await g.find(p);
        if (o && o.active) return o;
        if (Date.now() > end) throw new Error("never active: " + p);
        await sleep(100);
      }
    },
    async tapRect(rect) {
      // Screen pixels per CSS pixel, as the page chose them (loader.js).
      const scale = await page.evaluate(() => Math.min(window.devicePixelRatio || 1, 2));
      await page.touchscreen.tap((rect[0] + rect[2] / 2) / scale, (rect[1] + rect[3] / 2) / scale);
    },
    async tap(p) { await g.tapRect((await g.waitActive(p)).rect); },
    // The title takes taps once its intro has played (the scripts wait 2.5 s too).
    async start() { await g.waitActive(START); await sleep(3000); await g.tap(START); },
    // The one portrait whose sprite differs (odd) or one of the others.
    async portrait(odd) {
      const d = await g.dump();
      const kids = d.objects.filter((o) => o.active && o.path.startsWith(GRID + "/") && !o.path.slice(GRID.length + 1).includes("/"));
      const sprite = (o) => (o.components.Image || {}).sprite;
      const counts = {};
      kids.forEach((k) => { counts[sprite(k)] = (counts[sprite(k)] || 0) + 1; });
      const pick = kids.find((k) => (counts[sprite(k)] === 1) === odd);
      check(pick && Object.keys(counts).length === 2, "no odd portrait on the board");
      return { obj: pick, count: kids.length };
    },
    logs: () => page.evaluate(() => Module.deskpickLogs.slice()),
  };
  return g;
}

async function withBrowser(fn, dir) {
  const server = await b.serve();
  const browser = await b.launch(dir);
  try { return await fn(browser, server); } finally {
    await browser.close();
    server.close();
    if (!dir) fs.rmSync(browser.dataDir, { recursive: true, force: true });
  }
}

// The promotion server is out of reach, as in the end-to-end scripts.
const offline = "arg=--promo-base&arg=" + encodeURIComponent("http://127.0.0.1:1") + "&arg=--seed&arg=7";

async function touchRun(kind) {
  await withBrowser(async (browser, server) => {
    const page = await b.openPage(browser, server.url + "?nosw&" + offline, kind);
    const g = game(page);
    await g.start();
    await g.waitActive(GRID);
    await sleep(1500);
    let hired = 0;
    for (let i = 0; i < 3; i++) {
      const before = (await g.comp("Canvas/GamePanel", "PanelController")).proglessNum;
      await g.tapRect((await g.portrait(true)).obj.rect);
      await sleep(400);
      hired = (await g.comp("Canvas/GamePanel", "PanelController")).proglessNum;
      // One touch is one tap: a doubled tap would hire twice or miss on the next board.
      check(hired === before + 1, `right tap ${i + 1} hired ${hired - before}`);
    }
    const t0 = (await g.comp("Canvas/GamePanel", "PanelController")).timer;
    await g.tapRect((await g.portrait(false)).obj.rect);
    await sleep(100);
    const pc = await g.comp("Canvas/GamePanel", "PanelController");
    check(pc.proglessNum === 3, "a wrong tap hired");
    check(pc.timer < t0 - 0.4, `wrong tap cost ${t0 - pc.timer}s, want about 0.5`);
    check(pc.naiteisyaList.length === 3, "hired list " + JSON.stringify(pc.naiteisyaList));
  });
}

async function reloadKeepsRecord() {
  await withBrowser(async (browser, server) => {
    const url = server.url + "?nosw&" + offline;
    let page = await b.openPage(browser, url);
    let g = game(page);
    await g.start();
    let first = 0;
    for (const end = Date.now() + 20000; !first && Date.now() < end; await sleep(250))
      first = (await g.comp("VeltoRec", "VeltoRec")).app_start_times;
    await g.waitActive(GRID);
    await sleep(1500);
    await g.tapRect((await g.portrait(true)).obj.rect);
    // The run ends when the timer runs out; its hire joins the permanent record.
    await g.waitActive("Canvas/GamePanel/ResultPanel", 40000);
    await sleep(1000);
    const hired = (await g.comp("Canvas/GamePanel", "PanelController")).naiteisyaList;
    await page.evaluate(() => Module.deskpickStorage.idle());
    // A slow phone compiles the code after the saved data is read: hold the code back so the
    // reload takes that order.
    await page.setRequestInterception(true);
    page.on("request", (r) => {
      if (r.url().includes("deskpick.wasm")) setTimeout(() => r.continue(), 1500);
      else r.continue();
    });
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction("window.deskpickReady === true");
    g = game(page);
    await g.waitActive(START);
    // The launch is counted two seconds of game time in (longer on a busy machine).
    let second;
    for (const end = Date.now() + 20000; Date.now() < end; await sleep(250))
      if ((second = (await g.comp("VeltoRec", "VeltoRec")).app_start_times) === first + 1) break;
    check(second === first + 1, `launch count ${first} then ${second}` + page.logs.filter((l) => /XPlayer|start times|storage|prefs|rror/.test(l)).join(" | "));
    const files = await b.listFiles(page, "/data");
    const all = (await Promise.all(files.map((f) => b.readFile(page, f)))).map(String).join("\n");
    check(hired.length === 1 && all.includes(hired[0]), `record of ${hired} not kept in ${files}`);
    // The launch count's push may still be on its way (a busy machine): its answer first.
    await page.evaluate(() => Module.deskpickStorage.idle());
    const st = await page.evaluate(() => ({ v: Module.deskpickStorage.verified, f: Module.deskpickStorage.failures }));
    check(st.v > 0 && st.f === 0, "storage read-back " + JSON.stringify(st) + " " + page.logs.filter((l) => l.startsWith("storage")).slice(-3).join(" | "));
  });
}

// A first visit plays the title before the portraits are in; a Start tapped meanwhile is held
// (a small progress strip, not the loading screen) and starts the game once they are in, with
// no second tap.
async function titleBeforeTheRest() {
  await withBrowser(async (browser, server) => {
    let held = null;
    const page = await b.openPage(browser, server.url + "?nosw&" + offline, "phone", async (p) => {
      await p.setRequestInterception(true);
      p.on("request", (r) => { if (r.url().includes("rest.data")) held = r; else r.continue(); });
    });
    const g = game(page);
    await g.start();
    await sleep(1000);
    check(held !== null, "the rest was not asked for");
    const shown = await page.evaluate(() => ({
      loading: getComputedStyle(document.getElementById("loading")).display,
      pending: getComputedStyle(document.getElementById("pending")).display,
    }));
    check(shown.loading === "none" && shown.pending !== "none", "while the rest comes: " + JSON.stringify(shown));
    check(!(await g.find(GRID) || {}).active, "the game started without its portraits");
    held.continue();
    await g.waitActive(GRID, 20000);
    await sleep(1500);
    const { count } = await g.portrait(true);
    check(count > 1, "board of " + count);
    check(!page.logs.some((l) => /names no sprite|assets:/.test(l)), "logs: " + page.logs.filter((l) => /sprite|assets/.test(l)).slice(0, 3));
  });
}

// The title draws with its own cut of the font; the cut of every screen's texts and the title's
// music come with the rest, the whole faces after it. Each time the game draws its texts again
// with the new files: the same title every time, and no font error; the music starts once in.
async function titleFontsThenWhole() {
  await withBrowser(async (browser, server) => {
    let rest = null;
    const asked = [];
    const page = await b.openPage(browser, server.url + "?nosw&" + offline, "phone", async (p) => {
      await p.setRequestInterception(true);
      p.on("request", (r) => {
        asked.push(r.url().replace(/^.*\//, ""));
        if (/rest\.data/.test(r.url())) rest = r; else r.continue();
      });
    });
    const g = game(page);
    const fontsIn = (n) => page.waitForFunction((k) => performance.getEntriesByName("deskpick-fonts-in").length >= k, { timeout: 20000 }, n);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), "deskpick-fonts-"));
    const canvas = await page.$("#canvas");
    const same = async (name) => {
      await sleep(1000);
      await canvas.screenshot({ path: path.join(work, name) });
      const out = execFileSync("/usr/bin/python3", [path.join(__dirname, "compare.py"), path.join(work, "cut.png"), path.join(work, name)]).toString().trim();
      const [differing, maxDelta] = out.split(" ").map(Number);
      check(differing === 0, `the title changed with ${name}: ${differing} pixels, by up to ${maxDelta} (${work})`);
    };
    await g.waitActive(START);
    await sleep(2000);
    await canvas.screenshot({ path: path.join(work, "cut.png") });
    await fontsIn(1);
    check(!asked.includes("fonts-zh-Hans.data"), "the whole face came before the rest: " + asked.join(" "));
    await same("ui.png");
    check(rest, "the rest was not asked for");
    const music = async () => {
      const d = await page.evaluate(() => window.deskpickDump());
      const o = d && d.objects.find((x) => x.components && x.components.SoundManager);
      return o ? o.components.SoundManager.bgm : null;
    };
    check((await music()) === "", "title music before its file: " + (await music()));
    rest.continue();
    await fontsIn(2);
    await same("whole.png");
    check((await music()) === "bgmTitle", "the title's music did not start once in: " + (await music()));
    check(!page.logs.some((l) => /font/i.test(l)), "logs: " + page.logs.filter((l) => /font/i.test(l)).slice(0, 3));
    if (!process.env.DESKPICK_KEEP) fs.rmSync(work, { recursive: true, force: true });
  });
}

async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

const audioState = (page) => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");

// Two ways a page goes away and comes back: hidden (another tab, the screen off) and frozen by
// the browser (no script runs until it resumes, so nothing can be looked at meanwhile).
// Ways a page goes away and comes back: hidden (another tab, the screen off), and frozen by
// the browser, which hides it first and runs no script until it resumes, still hidden until
// the player comes back to it.
const held = async (page, g) => {
  const t1 = (await g.comp("Canvas/GamePanel", "PanelController")).timer;
  await sleep(500);
  const t2 = (await g.comp("Canvas/GamePanel", "PanelController")).timer;
  check(t1 === t2, `timer ran while away: ${t1} -> ${t2}`);
  const audio = await audioState(page);
  check(audio === "suspended", "audio while away: " + audio);
};
const lifecycle = async (page, state) => (await page.target().createCDPSession()).send("Page.setWebLifecycleState", { state });
const away = {
  hidden: {
    leave: (page) => setHidden(page, true),
    back: async (page, g) => { await held(page, g); await setHidden(page, false); },
  },
  frozen: {
    leave: (page) => lifecycle(page, "frozen"),
    back: async (page, g) => {
      await lifecycle(page, "active");
      check(await page.evaluate(() => document.hidden), "a resumed page is still hidden");
      await held(page, g);
      // Headless Chromium shows it again once another tab has been in front and gone.
      const other = await page.browser().newPage();
      await other.close();
      await page.bringToFront();
    },
  },
};

async function pagePauses(how) {
  const way = away[how];
  await withBrowser(async (browser, server) => {
    const page = await b.openPage(browser, server.url + "?nosw&" + offline);
    const g = game(page);
    await g.start();
    await g.waitActive(GRID);
    await sleep(1000);
    // The taps so far have let the sound start.
    const playing = await audioState(page);
    check(playing === "running", "audio after the first taps: " + playing);
    const mark = (await g.logs()).length;
    const syncs = await page.evaluate(() => Module.deskpickStorage.syncs);
    const t1 = (await g.comp("Canvas/GamePanel", "PanelController")).timer;
    await way.leave(page);
    await sleep(1000);
    await way.back(page, g);
    await sleep(500);
    const t3 = (await g.comp("Canvas/GamePanel", "PanelController")).timer;
    // Away for 1.5 s or more and back for 0.5 s: only the time back counts.
    check(t3 < t1 && t1 - t3 < 1.2, `timer ${t1} before, ${t3} after coming back`);
    await page.evaluate(() => Module.deskpickStorage.idle());
    const after = await page.evaluate(() => Module.deskpickStorage.syncs);
    check(after > syncs, "no save pushed to storage on going away");
    // Each notice is logged twice by the framework (its two listeners); the order is what counts.
    const lines = (await g.logs()).slice(mark).filter((l) => l.includes("[OnApplication"))
      .filter((l, i, all) => i === 0 || l !== all[i - 1]);
    const want = ["[OnApplicationPause]isPause True isFocus False", "[OnApplicationFocus]isPause True isFocus False",
      "[OnApplicationFocus]isPause True isFocus True", "[OnApplicationPause]isPause False isFocus True"];
    check(JSON.stringify(lines.map((l) => l.slice(l.indexOf("[")))) === JSON.stringify(want), "notices: " + JSON.stringify(lines));
  });
}

// Start-up runs in steps, each a task of its own: a page hidden between them, before the game's
// window listens, still holds the game from its first frame and lets it go in order.
async function hiddenWhileStarting() {
  await withBrowser(async (browser, server) => {
    const page = await b.openPage(browser, server.url + "?test&nosw", "phone");
    const g = game(page);
    const scene = () => page.evaluate(() => UTF8ToString(Module._deskpick_web_scene()));
    await page.evaluate(() => {
      window.deskpickPlay(["--promo-base", "http://127.0.0.1:1", "--seed", "7"]);
      // main has returned; the steps that make the window and the first scene have not run.
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await sleep(2000);
    check(await scene() === "Boot", "left the splash while hidden: " + await scene());
    const audio = await audioState(page);
    check(audio !== "running", "audio while hidden: " + audio);
    await setHidden(page, false);
    await g.waitActive(START);
    const lines = (await g.logs()).filter((l) => l.includes("[OnApplication"))
      .filter((l, i, all) => i === 0 || l !== all[i - 1]);
    const want = ["[OnApplicationPause]isPause True isFocus False", "[OnApplicationFocus]isPause True isFocus False",
      "[OnApplicationFocus]isPause True isFocus True", "[OnApplicationPause]isPause False isFocus True"];
    check(JSON.stringify(lines.map((l) => l.slice(l.indexOf("[")))) === JSON.stringify(want), "notices: " + JSON.stringify(lines));
  });
}

async function shareUsesWebShare() {
  await withBrowser(async (browser, server) => {
    const page = await b.openPage(browser, server.url + "?nosw&" + offline);
    // The page's navigator.share, recorded instead of opening a sheet.
    await page.evaluate(() => {
      window.sharedWith = [];
      navigator.canShare = (d) => !!d;
      navigator.share = async (d) => {
        const f = d.files && d.files[0];
        const head = f ? Array.from(new Uint8Array(await f.slice(0, 3).arrayBuffer())) : [];
        window.sharedWith.push({ text: d.text, name: f && f.name, type: f && f.type, size: f && f.size, head });
      };
    });
    const g = game(page);
    await g.start();
    await g.waitActive(GRID);
    await sleep(1500);
    await g.tapRect((await g.portrait(true)).obj.rect);
    await g.waitActive(SHARE, 40000);
    await sleep(1500);
    await g.tap(SHARE);
    await page.waitForFunction("window.sharedWith.length > 0", { timeout: 10000 }).catch(async (e) => {
      throw new Error(e.message + "; log: " + (await g.logs()).filter((l) => /hare|rror/.test(l)).slice(-6).join(" | "));
    });
    const s = (await page.evaluate(() => window.sharedWith))[0];
    check(s.type === "image/jpeg" && s.name === "screencapture.jpg" && s.size > 1000, "shared " + JSON.stringify(s));
    check(JSON.stringify(s.head) === "[255,216,255]", "not a JPEG: " + s.head);
    check(typeof s.text === "string" && s.text.length > 0, "no share text");
  });
}

async function offlineSecondVisit() {
  await withBrowser(async (browser, server) => {
    const page = await b.openPage(browser, server.url + "?" + offline);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction("navigator.serviceWorker.controller !== null || true");
    await sleep(500);
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction("window.deskpickReady === true", { timeout: 60000 });
    const g = game(page);
    await g.waitActive(START);
    const cached = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith("deskpick-")));
    check(cached.length === 1, "caches " + cached);
  });
}

// A second tab says the game is open elsewhere, in the page's language, downloads nothing of
// the game, and takes over once the first tab is closed.
async function secondTabWaits() {
  await withBrowser(async (browser, server) => {
    const url = server.url + "?nosw&" + offline;
    const japanese = (p) => p.evaluateOnNewDocument(() =>
      Object.defineProperty(navigator, "languages", { get: () => ["ja-JP", "en"] }));
    const one = await b.openPage(browser, url, "phone", japanese);
    const g = game(one);
    await g.waitActive(START);
    const two = await b.openPage(browser, url, "phone", japanese);
    await sleep(1000);
    const seen = await two.evaluate(() => ({
      blocked: window.deskpickBlocked === true,
      text: document.getElementById("message").textContent,
      lang: document.documentElement.lang,
      fetched: performance.getEntriesByType("resource").map((e) => e.name).filter((n) => /deskpick\.(wasm|data|js)/.test(n)),
    }));
    check(seen.blocked && seen.lang === "ja" && /別のタブ/.test(seen.text), "second tab: " + JSON.stringify(seen));
    check(seen.fetched.length === 0, "second tab downloaded " + seen.fetched);
    await one.close();
    await two.bringToFront();
    await two.waitForFunction("window.deskpickReady === true", { timeout: 60000 });
    await game(two).waitActive(START);
    const st = await two.evaluate(() => ({ v: Module.deskpickStorage.verified, f: Module.deskpickStorage.failures }));
    check(st.f === 0, "storage " + JSON.stringify(st));
  });
}

// A browser without WebGL or without WebAssembly is told so, in its language, before anything
// of the game downloads.
async function missingFeaturesTold() {
  const cases = [
    { lang: ["zh-TW"], hide: "webgl", key: "noWebGL", text: /WebGL/, want: "zh-Hant" },
    { lang: ["fr-FR", "de"], hide: "wasm", key: "noWasm", text: /WebAssembly/, want: "en" },
    { lang: [], hide: "webgl", key: "noWebGL", text: /WebGL 不可用/, want: "zh-Hans" },
  ];
  await withBrowser(async (browser, server) => {
    for (const c of cases) {
      const page = await b.openPage(browser, server.url + "?nosw", "phone", (p) => p.evaluateOnNewDocument((c) => {
        Object.defineProperty(navigator, "languages", { get: () => c.lang });
        Object.defineProperty(navigator, "language", { get: () => c.lang[0] || "" });
        if (c.hide === "wasm") delete window.WebAssembly;
        const get = HTMLCanvasElement.prototype.getContext;
        if (c.hide === "webgl") HTMLCanvasElement.prototype.getContext = function (k, o) { return /webgl/.test(k) ? null : get.call(this, k, o); };
      }, c));
      const seen = await page.evaluate(() => ({
        failed: window.deskpickFailed, text: document.getElementById("message").textContent, lang: document.documentElement.lang,
        fetched: performance.getEntriesByType("resource").map((e) => e.name).filter((n) => /deskpick\./.test(n)),
      }));
      check(seen.failed === c.key && c.text.test(seen.text) && seen.lang === c.want, JSON.stringify(c) + " -> " + JSON.stringify(seen));
      check(seen.fetched.length === 0, "downloaded " + seen.fetched);
      await page.close();
    }
  });
}

// A full quota: the push to IndexedDB aborts. The player is told, the queue moves on, and once
// there is room again the retried save lands: a reload keeps the run's hire and the record.
async function fullQuotaIsTold() {
  await withBrowser(async (browser, server) => {
    const url = server.url + "?nosw&arg=--offline&arg=--seed&arg=7";
    const page = await b.openPage(browser, url);
    const g = game(page);
    await g.waitActive(START);
    await page.evaluate(() => Module.deskpickStorage.idle());
    const cdp = await page.target().createCDPSession();
    const origin = server.url.replace(/\/$/, "");
    // Less than the origin holds already: every push now goes over it.
    await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1024 });
    // Chromium lets a small overwrite through a full quota: the run's push carries a file
    // that does not fit, as a phone's fuller data would.
    const pushed = await page.evaluate(() => {
      FS.writeFile("/data/filler.bin", new Uint8Array(64 * 1024));
      return Module.deskpickStorage.flush();
    });
    check(pushed === false, "a push over the quota landed");
    await g.start();
    await g.waitActive(GRID);
    await sleep(1500);
    await g.tapRect((await g.portrait(true)).obj.rect);
    await g.waitActive("Canvas/GamePanel/ResultPanel", 40000);
    const hired = (await g.comp("Canvas/GamePanel", "PanelController")).naiteisyaList;
    await g.waitActive("SaveNotice/Strip", 10000).catch(async (e) => {
      throw new Error(e.message + " " + JSON.stringify(await page.evaluate(() => ({ f: Module.deskpickStorage.failures, s: Module.deskpickStorage.syncs }))) + page.logs.filter((l) => /storage/.test(l)).join(" | "));
    });
    const st = await page.evaluate(() => ({ busy: Module.deskpickStorage.busy, f: Module.deskpickStorage.failures }));
    check(st.f > 0 && !st.busy, "storage under a full quota " + JSON.stringify(st));
    check(page.logs.some((l) => /storage: sync failed: QuotaExceededError|storage: .*quota/i.test(l)), "no quota failure logged");
    await cdp.send("Storage.overrideQuotaForOrigin", { origin });
    // The game retries the push every couple of seconds.
    const end = Date.now() + 15000;
    while ((await g.find("SaveNotice/Strip") || {}).active) {
      check(Date.now() < end, "the save notice stayed after room came back");
      await sleep(250);
    }
    await page.evaluate(() => Module.deskpickStorage.idle());
    // A slow phone compiles the code after the saved data is read: hold the code back so the
    // reload takes that order.
    await page.setRequestInterception(true);
    page.on("request", (r) => {
      if (r.url().includes("deskpick.wasm")) setTimeout(() => r.continue(), 1500);
      else r.continue();
    });
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction("window.deskpickReady === true");
    await game(page).waitActive(START);
    const files = await b.listFiles(page, "/data");
    const all = (await Promise.all(files.map((f) => b.readFile(page, f)))).map(String).join("\n");
    check(hired.length === 1 && all.includes(hired[0]), `record of ${hired} not kept: ` + page.logs.filter((l) => /storage/.test(l)).join(" | "));
  });
}

// The hired list scrolls from a gap between its cards, by touch, mouse drag and the wheel.
async function listScrollsFromGaps() {
  await withBrowser(async (browser, server) => {
    const page = await b.openPage(browser, server.url + "?nosw&" + offline);
    const g = game(page);
    await g.waitActive(START);
    await sleep(3000);
    await g.tap("Canvas/AnimationPanel/SafeArea/Menu/ListButton");
    const end = Date.now() + 20000;
    let view;
    while (!(view = (await g.dump()).objects.find((o) => o.active && o.components.ScrollRect))) {
      check(Date.now() < end, "no list");
      await sleep(200);
    }
    await sleep(1000);
    const d = await g.dump();
    const cards = d.objects.filter((o) => o.active && o.path.startsWith(view.path + "/Content/") && o.path.split("/").length === view.path.split("/").length + 2);
    check(cards.length > 2, "cards " + cards.length);
    const [a, c] = [cards[0].rect, cards[1].rect];
    const scale = await page.evaluate(() => Math.min(window.devicePixelRatio || 1, 2));
    // Between the first two cards of the top row, in CSS pixels.
    const x = (a[0] + a[2] + c[0]) / 2 / scale, y = (a[1] + a[3] / 2) / scale;
    const pos = async () => (await g.comp(view.path, "ScrollRect")).verticalNormalizedPosition;
    const p0 = await pos();
    await page.touchscreen.touchStart(x, y);
    for (let i = 1; i <= 10; i++) await page.touchscreen.touchMove(x, y - 8 * i);
    await page.touchscreen.touchEnd();
    await sleep(300);
    const p1 = await pos();
    check(p1 < p0, `touch drag from a gap: ${p0} -> ${p1}`);
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 10; i++) await page.mouse.move(x, y - 6 * i);
    await page.mouse.up();
    await sleep(300);
    const p2 = await pos();
    check(p2 < p1, `mouse drag from a gap: ${p1} -> ${p2}`);
    // Back up by the wheel (the drags went down).
    await page.mouse.move(x, y);
    await page.mouse.wheel({ deltaY: -300 });
    await sleep(300);
    const p3 = await pos();
    check(p3 > p2, `wheel over a gap: ${p2} -> ${p3}` + page.logs.filter((l) => /WHEEL/.test(l)).join(" "));
  });
}

// Phone held sideways: a hint to turn it, and the run holds until it is upright again.
async function landscapeHolds() {
  await withBrowser(async (browser, server) => {
    const page = await b.openPage(browser, server.url + "?nosw&" + offline);
    const g = game(page);
    await g.start();
    await g.waitActive(GRID);
    await sleep(1000);
    const v = b.viewports;
    await page.setViewport(v.landscape);
    await sleep(300);
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById("rotate")).display);
    check(shown !== "none", "no hint to turn the phone");
    const t1 = (await g.comp("Canvas/GamePanel", "PanelController")).timer;
    await sleep(1000);
    const t2 = (await g.comp("Canvas/GamePanel", "PanelController")).timer;
    check(t1 === t2, `timer ran while sideways: ${t1} -> ${t2}`);
    await page.setViewport(v.phone);
    await sleep(1000);
    const t3 = (await g.comp("Canvas/GamePanel", "PanelController")).timer;
    const hidden = await page.evaluate(() => getComputedStyle(document.getElementById("rotate")).display);
    check(hidden === "none" && t3 < t2, `upright again: hint ${hidden}, timer ${t2} -> ${t3}`);
  });
}

async function swReady(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction("navigator.serviceWorker.controller !== null", { timeout: 30000 });
}
async function cachedFiles(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const k of (await caches.keys()).filter((k) => k.startsWith("deskpick-"))) out[k] = (await (await caches.open(k)).keys()).length;
    return out;
  });
}

async function cachedNames(page) {
  return page.evaluate(async () => {
    const names = [];
    for (const k of (await caches.keys()).filter((k) => k.startsWith("deskpick-")))
      for (const r of await (await caches.open(k)).keys()) names.push(new URL(r.url).pathname.replace(/^.*\//, ""));
    return names.sort();
  });
}

// A cache cleared by hand is filled again on the next online visit, and offline play comes back.
// The worker keeps the fonts this page uses, not the other languages'.
async function clearedCacheRefills() {
  await withBrowser(async (browser, server) => {
    const page = await b.openPage(browser, server.url + "?" + offline);
    await swReady(page);
    for (const end = Date.now() + 20000; !(await cachedNames(page)).includes("fonts-zh-Hans.data"); await sleep(250))
      check(Date.now() < end, "the page's fonts never cached: " + (await cachedNames(page)).join(" "));
    const faces = (await cachedNames(page)).filter((n) => /^fonts-.*\.data$/.test(n));
    check(JSON.stringify(faces) === JSON.stringify(["fonts-ui-zh-Hans.data", "fonts-zh-Hans.data"]), "fonts kept offline: " + faces.join(" "));
    const full = await cachedFiles(page);
    check(Object.keys(full).length === 1, "caches " + JSON.stringify(full));
    await page.evaluate(async () => { for (const k of await caches.keys()) await caches.delete(k); });
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction("window.deskpickReady === true", { timeout: 60000 });
    const end = Date.now() + 20000;
    let now;
    while (JSON.stringify(now = await cachedFiles(page)) !== JSON.stringify(full)) {
      check(Date.now() < end, `cache after clearing: ${JSON.stringify(now)}, want ${JSON.stringify(full)}`);
      await sleep(250);
    }
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction("window.deskpickReady === true", { timeout: 60000 });
    await game(page).waitActive(START);
  });
}

// A returning player gets a new build by a prompt between runs; the page updates on a tap and
// the record is kept.
async function updateIsOffered() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "deskpick-site-"));
  fs.cpSync(b.site, dir, { recursive: true });
  const server = await b.serve(dir);
  const browser = await b.launch();
  try {
    const url = server.url + "?" + offline;
    const page = await b.openPage(browser, url);
    await swReady(page);
    const g = game(page);
    await g.waitActive(START);
    await sleep(3000);  // the launch is counted two seconds in
    await page.evaluate(() => Module.deskpickStorage.idle());
    const first = (await g.comp("VeltoRec", "VeltoRec")).app_start_times;
    const old = Object.keys(await cachedFiles(page))[0];
    // A new build: another version of the worker.
    const sw = fs.readFileSync(path.join(dir, "sw.js"), "utf8");
    fs.writeFileSync(path.join(dir, "sw.js"), sw.replace(/const VERSION = "([0-9a-f]+)"/, 'const VERSION = "$1next"'));
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction("window.deskpickReady === true", { timeout: 60000 });
    await game(page).waitActive(START);
    await page.waitForFunction("getComputedStyle(document.getElementById('update')).display !== 'none'", { timeout: 30000 });
    const text = await page.evaluate(() => [document.documentElement.lang, document.getElementById("update").textContent]);
    check(text[0] === "en" && text[1] === "New version — tap to update", "prompt " + text);
    const box = await (await page.$("#update")).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForNavigation({ waitUntil: "load", timeout: 30000 });
    await page.waitForFunction("window.deskpickReady === true", { timeout: 60000 });
    await game(page).waitActive(START);
    await sleep(3000);
    const caches = await cachedFiles(page);
    check(Object.keys(caches).length === 1 && Object.keys(caches)[0] === old + "next", "caches after the update " + JSON.stringify(caches));
    const second = (await game(page).comp("VeltoRec", "VeltoRec")).app_start_times;
    check(second >= first + 1, `launch count ${first} then ${second} after two reloads`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(browser.dataDir, { recursive: true, force: true });
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The same script and seed on the native headless build and in the browser.
async function sameFrameAsNative() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "deskpick-frame-"));
  const script = "wait 2.5\nscreenshot title.png\ntap " + START + "\nwait 1.6\ntap-odd " + GRID + "\nwait 0.5\nscreenshot game.png\nquit\n";
  fs.writeFileSync(path.join(work, "s.txt"), script);
  const args = ["--headless", "--offline", "--seed", "7", "--platform", "editor", "--language", "zh-Hans"];
  const native = path.join(b.root, "build/release/app/deskpick");
  check(fs.existsSync(native), "no native build at " + native);
  fs.mkdirSync(path.join(work, "n"));
  execFileSync(native, args.concat(["--data-dir", path.join(work, "nd"), "--script", path.join(work, "s.txt")]), { cwd: path.join(work, "n"), stdio: "ignore" });
  fs.mkdirSync(path.join(work, "w"));
  execFileSync(path.join(__dirname, "game-in-browser.js"), args.concat(["--data-dir", path.join(work, "wd"), "--script", path.join(work, "s.txt")]), { cwd: path.join(work, "w"), stdio: "ignore" });
  for (const shot of ["title.png", "game.png"]) {
    const out = execFileSync("/usr/bin/python3", [path.join(__dirname, "compare.py"), path.join(work, "n", shot), path.join(work, "w", shot)]).toString().trim();
    const [differing, maxDelta, psnr] = out.split(" ").map(Number);
    // Same layout, sprites and text; the wasm build's float rounding in sprite scaling and its
    // own FreeType build move antialiased edges by a shade, so not bit-identical: 35 dB is far
    // below what one misplaced or missing object costs (under 25 dB).
    check(psnr >= 35, `${shot}: ${differing} pixels differ, by up to ${maxDelta}, PSNR ${psnr} dB (${work})`);
    console.log(`  ${shot}: ${differing} of ${640 * 1136} pixels differ (max channel delta ${maxDelta}), PSNR ${psnr} dB`);
  }
  if (!process.env.DESKPICK_KEEP) fs.rmSync(work, { recursive: true, force: true });
  else console.log("  kept " + work);
}

const cases = {
  touch_run_phone: () => touchRun("phone"),
  touch_run_tablet: () => touchRun("tablet"),
  reload_keeps_record: reloadKeepsRecord,
  title_before_the_rest: titleBeforeTheRest,
  title_fonts_then_whole: titleFontsThenWhole,
  hidden_page_pauses: () => pagePauses("hidden"),
  frozen_page_pauses: () => pagePauses("frozen"),
  hidden_while_starting: hiddenWhileStarting,
  share_uses_web_share: shareUsesWebShare,
  offline_second_visit: offlineSecondVisit,
  second_tab_waits: secondTabWaits,
  missing_features_told: missingFeaturesTold,
  full_quota_is_told: fullQuotaIsTold,
  list_scrolls_from_gaps: listScrollsFromGaps,
  landscape_holds: landscapeHolds,
  cleared_cache_refills: clearedCacheRefills,
  update_is_offered: updateIsOffered,
  same_frame_as_native: sameFrameAsNative,
};

(async () => {
  const pick = process.argv.slice(2);
  let passed = 0, failed = 0;
  for (const [name, fn] of Object.entries(cases)) {
    if (pick.length && !pick.includes(name)) continue;
    const t = Date.now();
    try {
      await fn();
      passed++;
      console.log(`ok   ${name} (${((Date.now() - t) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${name}: ${e && e.message || e}`);
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
