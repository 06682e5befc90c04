// loader.js: starts deskpick in the page. It tells what the browser lacks before downloading
// anything, takes the one-tab lock (a second tab waits for it), downloads the game with one
// progress bar over every byte it waits for, measures the screen and its safe area, mounts the
// save folder on IndexedDB and reports every failed push to the game, holds the game while a
// phone is turned sideways, offers a new build between runs, and gives test drivers (?test)
// deskpickRun(args) to run a script to its end.
"use strict";
(function () {
  var params = new URLSearchParams(location.search);
  var testMode = params.has("test");
  // The build writes each file's size here (tools/web/stamp.py): the progress bar's totals.
  var SIZES = @SIZES@;
  var $ = function (id) { return document.getElementById(id); };
  var fill = $("fill"), message = $("message"), loading = $("loading"), hold = $("hold");
  var logs = [];

  // --- language: the game's own choice when it has made one, else as the game would choose.
  var TEXTS = {
    "zh-Hans": {
      loading: "正在加载…",
      elsewhere: "deskpick 已在另一个标签页中打开。请在那里继续玩；那个标签页关闭后，游戏会在这里开始。",
      rest: "游戏的其余部分仍在下载，请检查网络连接。",
      failed: "无法下载游戏。请检查网络连接后重新加载。",
      noWasm: "这个浏览器无法运行本游戏（不支持 WebAssembly）。请使用新版的 Chrome、Safari、Firefox 或 Edge。",
      noWebGL: "这个浏览器无法绘制游戏画面（WebGL 不可用）。请开启硬件加速，或换用其他浏览器。",
      crashed: "游戏出错停止了。请重新加载页面。",
      storageLow: "存储空间快满了：进度和离线游戏可能无法保存。",
      update: "有新版本，点此更新",
      rotate: "请把手机竖过来玩",
    },
    "zh-Hant": {
      loading: "正在載入…",
      elsewhere: "deskpick 已在另一個分頁中開啟。請在那裡繼續玩；那個分頁關閉後，遊戲會在這裡開始。",
      rest: "遊戲的其餘部分仍在下載，請檢查網路連線。",
      failed: "無法下載遊戲。請檢查網路連線後重新載入。",
      noWasm: "這個瀏覽器無法執行本遊戲（不支援 WebAssembly）。請使用新版的 Chrome、Safari、Firefox 或 Edge。",
      noWebGL: "這個瀏覽器無法繪製遊戲畫面（WebGL 無法使用）。請開啟硬體加速，或改用其他瀏覽器。",
      crashed: "遊戲發生錯誤而停止。請重新載入頁面。",
      storageLow: "儲存空間快滿了：進度和離線遊戲可能無法儲存。",
      update: "有新版本，點此更新",
      rotate: "請把手機轉成直向來玩",
    },
    ja: {
      loading: "読み込み中…",
      elsewhere: "deskpick は別のタブで開いています。そちらで続けてください。そのタブを閉じると、ここでゲームが始まります。",
      rest: "ゲームの残りをダウンロードしています。接続を確認してください。",
      failed: "ゲームをダウンロードできませんでした。接続を確認して、再読み込みしてください。",
      noWasm: "このブラウザではゲームを動かせません（WebAssembly 非対応）。新しい Chrome、Safari、Firefox、Edge をお使いください。",
      noWebGL: "このブラウザではゲーム画面を描けません（WebGL が使えません）。ハードウェアアクセラレーションを有効にするか、別のブラウザをお使いください。",
      crashed: "エラーでゲームが止まりました。ページを再読み込みしてください。",
      storageLow: "ストレージの空きが少なくなっています。進行状況やオフラインプレイが保存されないことがあります。",
      update: "新しいバージョンがあります。タップして更新",
      rotate: "スマートフォンを縦向きにしてプレイしてください",
    },
    en: {
      loading: "Loading…",
      elsewhere: "deskpick is open in another tab. Go on playing there; once that tab is closed, the game starts here.",
      rest: "The rest of the game is still downloading. Check the connection.",
      failed: "The game could not be downloaded. Check the connection and reload.",
      noWasm: "This browser cannot run the game (no WebAssembly). Please use a recent Chrome, Safari, Firefox or Edge.",
      noWebGL: "This browser cannot draw the game (WebGL is not available). Turn on hardware acceleration or use another browser.",
      crashed: "The game stopped with an error. Please reload the page.",
      storageLow: "Storage is almost full: progress and offline play may not be saved.",
      update: "New version — tap to update",
      rotate: "Turn your phone upright to play",
    },
  };
  // zh-Hans for zh-Hans, zh-CN, zh-SG and no language at all; zh-Hant for zh-Hant, zh-TW,
  // zh-HK, zh-MO; ja; en for every other language (the first one the game knows wins).
  function browserLanguage() {
    var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    var named = false;
    for (var i = 0; i < list.length; i++) {
      var t = String(list[i] || "").toLowerCase().replace(/_/g, "-");
      if (!t) continue;
      named = true;
      if (/^zh-(hant|tw|hk|mo)(-|$)/.test(t)) return "zh-Hant";
      if (/^zh(-|$)/.test(t)) return "zh-Hans";
      if (/^ja(-|$)/.test(t)) return "ja";
      if (/^en(-|$)/.test(t)) return "en";
    }
    return named ? "en" : "zh-Hans";
  }
  function savedLanguage() {
    try { var l = localStorage.getItem("deskpick-language"); return TEXTS[l] ? l : null; } catch (e) { return null; }
  }
  var lang = savedLanguage() || browserLanguage();
  var T = TEXTS[lang];
  function setLanguage(l) {
    if (!TEXTS[l]) l = "en";
    lang = l;
    T = TEXTS[l];
    document.documentElement.lang = l;
    $("rotateText").textContent = T.rotate;
    $("update").textContent = T.update;
    $("pendingText").textContent = T.loading;
    try { localStorage.setItem("deskpick-language", l); } catch (e) { /* private mode: the browser's languages next time */ }
    // A language chosen in the game brings its own face.
    if (fontList && (l === "zh-Hant" || l === "ja")) listed(fontList, "fonts.json").then(function (packs) { return fetchFace(packs, l, true); });
  }
  document.documentElement.lang = lang;
  $("rotateText").textContent = T.rotate;
  $("update").textContent = T.update;
  $("pendingText").textContent = T.loading;
  function say(key) { message.textContent = T[key]; message.dataset.key = key; }
  // A failure the page cannot get past: told, with the progress bar gone.
  function stop(key) {
    say(key);
    $("bar").style.display = "none";
    loading.style.display = "";
    window.deskpickFailed = key;
  }
  var noticeShown = {};
  function notice(key) {
    if (noticeShown[key]) return;  // said once
    noticeShown[key] = true;
    var n = $("notice");
    n.textContent = T[key];
    n.style.display = "block";
    setTimeout(function () { n.style.display = "none"; }, 8000);
  }
  say("loading");

  // --- what the browser lacks is told before anything downloads
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") { stop("noWasm"); return; }
  if (!params.has("nogl-check")) {
    var gl = null;
    try {
      var probe = document.createElement("canvas");
      gl = probe.getContext("webgl") || probe.getContext("experimental-webgl");
    } catch (e) { gl = null; }
    if (!gl) { stop("noWebGL"); return; }
    var lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
  }

  // --- progress over every byte waited for: the code, its data, the title's fonts, and the
  // rest (later: true) once something waits for it
  var parts = {
    js: { loaded: 0, total: SIZES["deskpick.js"] || 0 },
    wasm: { loaded: 0, total: SIZES["deskpick.wasm"] || 0 },
    data: { loaded: 0, total: SIZES["deskpick.data"] || 0 },
    rest: { loaded: 0, total: SIZES["rest.data"] || 0, later: true },
  };
  var laterWaited = false;
  var shownFraction = 0;
  function sum(later) {
    var loaded = 0, total = 0;
    Object.keys(parts).forEach(function (k) {
      var p = parts[k];
      if (later !== undefined && !!p.later !== later) return;
      loaded += Math.min(p.loaded, p.total);
      total += p.total;
    });
    return total ? loaded / total : 0;
  }
  function progress() {
    // Never backwards: a retried download starts its count again.
    var f = laterWaited ? sum() : sum(false);
    shownFraction = Math.max(shownFraction, f);
    fill.style.width = (100 * shownFraction).toFixed(1) + "%";
    $("pendingFill").style.width = (100 * sum(true)).toFixed(1) + "%";
  }
  // A response whose body is counted as it streams in (the sizes are of the files themselves,
  // so a compressed transfer counts what it unpacks to).
  function counted(response, part) {
    if (!response.body || typeof ReadableStream !== "function") return response;
    var reader = response.body.getReader();
    parts[part].loaded = 0;
    var stream = new ReadableStream({
      pull: function (c) {
        return reader.read().then(function (x) {
          if (x.done) { c.close(); return; }
          parts[part].loaded += x.value.length;
          progress();
          c.enqueue(x.value);
        });
      },
      cancel: function (why) { return reader.cancel(why); },
    });
    return new Response(stream, { status: response.status, headers: response.headers });
  }
  function get(url, part) {
    return fetch(url, { credentials: "same-origin" }).then(function (r) {
      if (!r.ok) throw new Error(url + ": HTTP " + r.status);
      return part ? counted(r, part) : r;
    });
  }

  // Pixels drawn per CSS pixel: the phone's ratio, held at 2 so a frame stays cheap to draw.
  function layout() {
    var scale = Math.min(window.devicePixelRatio || 1, 2);
    var w = Math.round(window.innerWidth * scale), h = Math.round(window.innerHeight * scale);
    var s = getComputedStyle($("safe"));
    var px = function (v) { return parseFloat(v) || 0; };
    var top = px(s.paddingTop) * scale, right = px(s.paddingRight) * scale;
    var bottom = px(s.paddingBottom) * scale, left = px(s.paddingLeft) * scale;
    // The engine's safe area has its origin at the bottom left.
    return { width: w, height: h, safe: [left, bottom, w - left - right, h - top - bottom].map(Math.round) };
  }

  // --- saves: the data folder pushed to IndexedDB and read back. Every way a push can fail
  // (an error, an abort, a full quota, no answer at all) reaches the game as a failed save;
  // the game retries it, and the queue moves on.
  var storage = {
    busy: false, again: false, retries: 0, syncs: 0, verified: 0, failures: 0, waiters: [],
    readFailed: false, lastOk: true, token: 0,
    sync: function () {
      if (storage.busy) { storage.again = true; return; }
      // Had the saved data not been read, a push would delete it from IndexedDB.
      if (storage.readFailed) { storage.fail("the saved data was never read; not overwriting it"); return; }
      storage.busy = true;
      var token = ++storage.token;
      // What is pushed now is what must be read back, whatever the game writes meanwhile.
      var snapshot;
      try { snapshot = storage.snapshot(); } catch (e) { storage.busy = false; storage.fail("cannot list /data: " + e); return; }
      var timer = setTimeout(function () {
        if (token !== storage.token) return;
        storage.token++;
        storage.busy = false;
        storage.fail("IndexedDB did not answer");
      }, 20000);
      var finish = function (fn) {
        return function () {
          if (token !== storage.token) return;  // timed out already
          clearTimeout(timer);
          storage.busy = false;
          fn.apply(null, arguments);
        };
      };
      try {
        FS.syncfs(false, finish(function (err) {
          if (err) { storage.fail("sync failed: " + describe(err), err); return; }
          storage.syncs++;
          storage.busy = true;
          storage.verify(snapshot).then(function (ok) {
            storage.busy = false;
            if (ok) { storage.succeed(); return; }
            if (storage.retries++ < 3) { console.warn("storage: read-back differs; syncing again"); storage.again = true; storage.done(); return; }
            storage.fail("saved data could not be checked in IndexedDB");
          });
        }));
      } catch (e) { finish(function () { storage.fail("sync failed: " + describe(e), e); })(); }
    },
    succeed: function () {
      storage.verified++;
      storage.retries = 0;
      storage.lastOk = true;
      storage.report(1);
      storage.done();
    },
    fail: function (why, err) {
      storage.failures++;
      storage.retries = 0;
      storage.lastOk = false;
      console.error("storage: " + why);
      if (isQuota(err)) notice("storageLow");
      storage.report(0);
      storage.done();
    },
    report: function (ok) {
      // Whatever the game does with the answer, the queue moves on.
      try {
        if (Module._deskpick_web_storage_result) Module._deskpick_web_storage_result(ok);
      } catch (e) { console.error("storage: the game took no answer: " + e); }
    },
    done: function () {
      if (storage.again) { storage.again = false; storage.sync(); return; }
      var w = storage.waiters; storage.waiters = [];
      w.forEach(function (f) { f(); });
    },
    idle: function () {
      return new Promise(function (resolve) { if (!storage.busy && !storage.again) resolve(); else storage.waiters.push(resolve); });
    },
    // Pushes now and resolves with whether everything landed.
    flush: function () {
      storage.sync();
      return storage.idle().then(function () { return storage.lastOk; });
    },
    snapshot: function () {
      var files = {};
      (function walk(dir) {
        FS.readdir(dir).forEach(function (n) {
          if (n === "." || n === "..") return;
          var p = dir + "/" + n, st = FS.stat(p);
          if (FS.isDir(st.mode)) walk(p); else files[p] = FS.readFile(p);
        });
      })("/data");
      return files;
    },
    verify: function (snapshot) {
      return new Promise(function (resolve) {
        var req;
        try { req = indexedDB.open("/data"); } catch (e) { resolve(false); return; }
        req.onerror = function () { resolve(false); };
        req.onsuccess = function () {
          var db = req.result, ok = true, tx;
          try { tx = db.transaction(["FILE_DATA"], "readonly"); } catch (e) { db.close(); resolve(false); return; }
          var store = tx.objectStore("FILE_DATA");
          Object.keys(snapshot).forEach(function (p) {
            var g = store.get(p);
            g.onsuccess = function () {
              var mine = snapshot[p], stored = g.result && g.result.contents;
              // IDBFS may keep the bytes as an Int8Array: compare them as unsigned.
              var theirs = stored && new Uint8Array(stored.buffer, stored.byteOffset, stored.length);
              var same = !!theirs && theirs.length === mine.length;
              for (var i = 0; same && i < mine.length; i++) same = mine[i] === theirs[i];
              if (!same) { ok = false; console.warn("storage: " + p + " differs: " + (theirs ? theirs.length : "absent") + " vs " + mine.length); }
            };
          });
          tx.oncomplete = function () { db.close(); resolve(ok); };
          tx.onerror = tx.onabort = function () { db.close(); resolve(false); };
        };
      });
    }
  };
  function describe(e) { return e && (e.name ? e.name + (e.message ? ": " + e.message : "") : String(e)); }
  function isQuota(e) { return !!e && (e.name === "QuotaExceededError" || /quota/i.test(String(e.message || e))); }

  // IDBFS's own reconcile misses a transaction's abort (a full quota aborts it), loses the
  // error of a failed request, and lets a failed write commit the others: this one pushes in
  // one transaction that lands whole or not at all, and answers exactly once.
  function reconcile(src, dst, callback) {
    var create = [], remove = [];
    Object.keys(src.entries).forEach(function (k) {
      var e = src.entries[k], e2 = dst.entries[k];
      if (!e2 || e.timestamp.getTime() !== e2.timestamp.getTime()) create.push(k);
    });
    Object.keys(dst.entries).forEach(function (k) { if (!src.entries[k]) remove.push(k); });
    if (!create.length && !remove.length) { callback(null); return; }
    var db = src.type === "remote" ? src.db : dst.db, answered = false, tx;
    var answer = function (err) {
      if (answered) return;
      answered = true;
      // A connection that failed may be closed for good: the next push opens a new one.
      if (err) { delete IDBFS.dbs[db.name]; try { db.close(); } catch (e) { /* closed already */ } }
      callback(err || null);
    };
    var abort = function (err) {
      try { tx.abort(); } catch (e) { /* finished already */ }
      answer(err);
    };
    try { tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite"); } catch (e) { answer(e); return; }
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    tx.oncomplete = function () { answer(null); };
    tx.onabort = function () { answer(tx.error || new Error("IndexedDB transaction aborted")); };
    tx.onerror = function (e) { answer((e.target && e.target.error) || tx.error || new Error("IndexedDB write failed")); };
    try {
      create.sort().forEach(function (path) {
        if (dst.type === "local") {
          var g = store.get(path);
          g.onsuccess = function () {
            try { IDBFS.storeLocalEntry(path, g.result, function (err) { if (err) abort(err); }); } catch (e) { abort(e); }
          };
        } else {
          IDBFS.loadLocalEntry(path, function (err, entry) {
            if (err) { abort(err); return; }
            store.put(entry, path);
          });
        }
      });
      remove.sort().reverse().forEach(function (path) {
        if (dst.type === "local") IDBFS.removeLocalEntry(path, function (err) { if (err) abort(err); });
        else store.delete(path);
      });
    } catch (e) { abort(e); }
  }

  // --- the page's state
  var started = false, runtimeReady = false, booted = false;
  var turnQuery = window.matchMedia ? matchMedia("(orientation: landscape) and (pointer: coarse) and (max-height: 600px)") : null;
  function turned() { return !testMode && !!turnQuery && turnQuery.matches; }
  // Test drivers start once the page can run anything they ask for.
  function ready() {
    if (!runtimeReady || (rest.needed && !rest.done)) return;
    progress();
    window.deskpickReady = true;
    if (testMode) loading.style.display = "none";
  }
  function baseArgs() {
    var l = layout();
    return ["--platform", "web", "--screen", l.width + "x" + l.height, "--safe-area", l.safe.join(",")];
  }
  function startGame() {
    // A phone held sideways starts once upright: the game's screen is measured at the start.
    if (started || testMode || !runtimeReady || (rest.needed && !rest.done) || turned()) return;
    started = true;
    loading.style.display = "none";
    Module.callMain(baseArgs().concat(params.getAll("arg")));
  }
  function onTurn() {
    var t = turned();
    $("rotate").style.display = t ? "flex" : "none";
    if (started && Module._deskpick_web_turned) Module._deskpick_web_turned(t ? 1 : 0);
    if (!t) startGame();
  }
  if (turnQuery) {
    if (turnQuery.addEventListener) turnQuery.addEventListener("change", onTurn);
    else if (turnQuery.addListener) turnQuery.addListener(onTurn);
  }

  // The audio context takes tens of milliseconds to make: make it while the code compiles
  // rather than on the way to the first frame. SDL takes the one it finds; it starts on the
  // first touch as before.
  function warmUp() {
    try {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (Ctx && !(Module.SDL2 && Module.SDL2.audioContext)) Module.SDL2 = { audioContext: new Ctx() };
    } catch (e) { console.warn("audio: " + e); }
  }

  // --- the rest: the portraits, sounds and music (rest.json, rest.data) and the fonts cut to
  // the string table's texts are not needed by a first visit's title: they download while it
  // plays, and the whole fonts after them. A touch before the rest is in is held and handed to
  // the game once it is, so a Start tapped early starts the game then.
  var rest = { done: false, started: false, needed: false };
  var restList = null, fontList = null;
  // Files are written once the game's runtime is up: its data package is in by then, so a whole
  // font is never overwritten by the title's cut.
  var runtimeUpResolve, runtimeUp = new Promise(function (r) { runtimeUpResolve = r; });
  function fetchJson(url) {
    return get(url).then(function (r) { return r.json(); });
  }
  // One download of the rest, tried again until it comes (offline halfway through a first
  // visit, say); resolves once its files are written.
  // `after`: nothing waits for it (the whole fonts); `wanted()`: asked once more before writing.
  function fetchLater(list, url, part, tries, after, wanted) {
    parts[part] = parts[part] || { loaded: 0, total: after ? 0 : list.size, later: true };
    progress();
    return get(url, after ? null : part).then(function (r) { return r.arrayBuffer(); }).then(function (buf) {
      if (buf.byteLength !== list.size) throw new Error(url + " has " + buf.byteLength + " bytes, its list " + list.size);
      return runtimeUp.then(function () {
        if (wanted && !wanted()) return;
        var bytes = new Uint8Array(buf);
        list.files.forEach(function (f) {
          FS.mkdirTree(f.path.slice(0, f.path.lastIndexOf("/")));
          FS.writeFile(f.path, bytes.subarray(f.start, f.end));
        });
      });
    }).catch(function (e) {
      console.error("assets: " + e);
      say("rest");
      $("pendingText").textContent = T.rest;
      return new Promise(function (r) { setTimeout(r, Math.min(30000, 1000 << tries)); }).then(function () { return fetchLater(list, url, part, tries + 1, after, wanted); });
    });
  }
  function listed(promise, url) {
    // A list that failed is asked for again.
    return promise.catch(function (e) {
      console.error("assets: " + e);
      return new Promise(function (r) { setTimeout(r, 1000); }).then(function () { return listed(fetchJson(url), url); });
    });
  }
  // The faces: simplified Chinese draws every language, and the player's own language's face;
  // first cut to the string table's texts ("ui-"), then whole (a test driver may ask for any
  // language: it gets every whole face at once).
  var fontsIn = {}, faceFiles = [];
  function faces(prefix) {
    var want = ["zh-Hans"], l = gameLanguage();
    if (testMode) want = want.concat(["zh-Hant", "ja"]);
    else if (l === "zh-Hant" || l === "ja") want.push(l);
    return want.map(function (n) { return prefix + n; });
  }
  function fetchFace(packs, name, after) {
    // A cut never goes over its whole face.
    var whole = name.replace(/^(ui|title)-/, "");
    var wanted = function () { return whole === name || !fontsIn[whole]; };
    if (fontsIn[name] || !packs[name] || !wanted()) return Promise.resolve();
    fontsIn[name] = true;
    faceFiles.push("fonts-" + name + ".data");
    return fetchLater(packs[name], "fonts-" + name + ".data", "font-" + name, 0, after, wanted).then(function () {
      // The game reopens its fonts before it draws again.
      if (Module._deskpick_web_fonts_changed) Module._deskpick_web_fonts_changed();
      if (performance.mark) performance.mark("deskpick-fonts-in");
      keepOffline();
    });
  }
  function fetchRest() {
    var files = listed(restList, "rest.json").then(function (list) {
      parts.rest.total = list.size;
      return fetchLater(list, "rest.data", "rest", 0).then(function () {
        if (Module._deskpick_web_files_arrived) Module._deskpick_web_files_arrived();
      });
    });
    var cuts = listed(fontList, "fonts.json").then(function (packs) {
      return Promise.all(faces(testMode ? "" : "ui-").map(function (n) { return fetchFace(packs, n); }));
    });
    return Promise.all([files, cuts]);
  }
  // The whole faces, once the rest is in: one after the other, with the connection to themselves.
  function fetchWholeFaces() {
    if (testMode) return;
    listed(fontList, "fonts.json").then(function (packs) {
      return faces("").reduce(function (p, n) { return p.then(function () { return fetchFace(packs, n, true); }); }, Promise.resolve());
    });
  }
  var heldTap = null;
  function loadRest() {
    if (rest.started) return;
    rest.started = true;
    fetchRest().then(function () {
      rest.done = true;
      // The page is playable from here (the start-up benchmark's mark).
      if (performance.mark) performance.mark("deskpick-playable");
      hold.style.display = "none";
      $("pending").style.display = "none";
      if (started) loading.style.display = "none";
      ready();
      startGame();
      if (heldTap) { var t = heldTap; heldTap = null; setTimeout(function () { replayTap(t); }, 0); }
      afterStart();
      fetchWholeFaces();
    });
  }
  function waitForRest() {
    if (laterWaited) return;
    laterWaited = true;
    progress();
  }
  hold.addEventListener("pointerdown", function (e) {
    if (rest.done) return;
    heldTap = { x: e.clientX, y: e.clientY };
    waitForRest();
    $("pending").style.display = "flex";
    e.preventDefault();
    e.stopPropagation();
  }, true);
  // The held touch, given to the game as its mouse events (SDL reads the position from the move).
  function replayTap(t) {
    var canvas = Module.canvas;
    ["mousemove", "mousedown", "mouseup"].forEach(function (type) {
      canvas.dispatchEvent(new MouseEvent(type, { clientX: t.x, clientY: t.y, button: 0, buttons: type === "mousedown" ? 1 : 0, bubbles: true, cancelable: true, view: window }));
    });
  }

  // --- updates: a new build's worker fills its cache beside the playing one and waits; the
  // player is offered it between runs, and the page reloads once the record is stored.
  var updateWorker = null;
  function offerUpdate(worker) {
    updateWorker = worker;
    showUpdateWhenIdle();
  }
  function inRun() {
    if (!started || !Module._deskpick_web_scene) return true;
    var scene = UTF8ToString(Module._deskpick_web_scene());
    return scene !== "Title" && scene !== "List";
  }
  function showUpdateWhenIdle() {
    if (!updateWorker) return;
    if (inRun()) { setTimeout(showUpdateWhenIdle, 1000); return; }
    $("update").style.display = "block";
  }
  $("update").addEventListener("click", function () {
    var b = $("update");
    b.disabled = true;
    storage.flush().then(function (ok) {
      b.disabled = false;
      if (!ok) return;  // the game says the save failed; the offer stays
      b.style.display = "none";
      navigator.serviceWorker.addEventListener("controllerchange", function () { location.reload(); });
      updateWorker.postMessage({ type: "activate" });
    });
  });
  function watchWorker() {
    if (!("serviceWorker" in navigator) || params.has("nosw")) return;
    var returning = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.register("sw.js").then(function (reg) {
      var track = function (w) {
        if (!w) return;
        var check = function () {
          if (w.state === "installed" && returning && navigator.serviceWorker.controller) offerUpdate(w);
          // A worker that could not fill its cache: the browser refused the room for it.
          if (w.state === "redundant" && !reg.active) lowStorageCheck(true);
        };
        w.addEventListener("statechange", check);
        check();
      };
      track(reg.waiting);
      track(reg.installing);
      reg.addEventListener("updatefound", function () { track(reg.installing); });
      // A cache cleared by hand is refilled by the worker of this build, and the fonts this page
      // uses are kept.
      keepOffline();
    }).catch(function (e) { console.warn("service worker: " + e); });
  }
  function keepOffline() {
    if (!("serviceWorker" in navigator) || params.has("nosw") || !afterStarted) return;
    navigator.serviceWorker.ready.then(function (reg) {
      if (reg.active) reg.active.postMessage({ type: "refill", faces: faceFiles });
    }).catch(function () {});
  }
  // Said once a visit: less room left than the game takes to keep offline.
  function lowStorageCheck(failed) {
    if (failed) { notice("storageLow"); return; }
    if (!navigator.storage || !navigator.storage.estimate) return;
    var need = 0;
    Object.keys(SIZES).forEach(function (k) { need += SIZES[k]; });
    navigator.storage.estimate().then(function (e) {
      if (e && e.quota && e.quota - (e.usage || 0) < 2 * need) notice("storageLow");
    }).catch(function () {});
  }
  var afterStarted = false;
  function afterStart() {
    if (afterStarted) return;
    afterStarted = true;
    lowStorageCheck(false);
    watchWorker();
  }

  // The language the game will read in (its --language, else the browser's), whose own fonts
  // (traditional Chinese, Japanese) come as a pack of their own before main.
  function gameLanguage() {
    var args = params.getAll("arg"), i = args.indexOf("--language");
    var l = i >= 0 ? String(args[i + 1] || "") : "";
    if (!l) return savedLanguage() || browserLanguage();
    l = l.toLowerCase().replace(/_/g, "-");
    if (/^zh-(hant|tw|hk|mo)(-|$)/.test(l)) return "zh-Hant";
    return /^ja(-|$)/.test(l) ? "ja" : "zh-Hans";
  }
  // The title's cut of the player's own face when the language has one (the data package holds
  // the simplified Chinese face's), before main.
  function fetchTitleFonts() {
    return fontList.then(function (packs) {
      var pack = packs["title-" + gameLanguage()];
      if (!pack) return [];
      parts.titleFonts = { loaded: 0, total: pack.size };
      faceFiles.push("fonts-title-" + gameLanguage() + ".data");
      progress();
      return get("fonts-title-" + gameLanguage() + ".data", "titleFonts").then(function (r) { return r.arrayBuffer(); }).then(function (buf) {
        if (buf.byteLength !== pack.size) throw new Error("the title's fonts have " + buf.byteLength + " bytes, their list " + pack.size);
        return [{ pack: pack, bytes: new Uint8Array(buf) }];
      });
    });
  }

  // --- the game: its code and data are asked for only once this tab may play
  function boot() {
    booted = true;
    say("loading");
    $("bar").style.display = "";
    restList = fetchJson("rest.json");
    fontList = fetchJson("fonts.json");
    var fonts = fetchTitleFonts();
    // The code streams into the compiler as it downloads.
    var wasm = get("deskpick.wasm", "wasm");
    window.Module = {
      canvas: $("canvas"),
      deskpickStorage: storage,
      deskpickLogs: logs,
      deskpickLanguage: setLanguage,
      print: function (t) { logs.push(t); console.log(t); },
      printErr: function (t) { logs.push(t); console.warn(t); },
      setStatus: function (t) {
        var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(t || "");
        if (m && +m[2] > 0) { parts.data.loaded = parts.data.total * Math.min(1, m[1] / m[2]); progress(); }
      },
      instantiateWasm: function (imports, done) {
        var compiled = wasm.then(function (r) {
          if (WebAssembly.instantiateStreaming && /wasm/.test(r.headers.get("Content-Type") || ""))
            return WebAssembly.instantiateStreaming(r, imports);
          return r.arrayBuffer().then(function (b) { return WebAssembly.instantiate(b, imports); });
        });
        compiled.then(function (out) { done(out.instance, out.module); }, function (e) {
          console.error("code: " + e);
          stop("failed");
        });
        return {};
      },
      onAbort: function (what) {
        console.error("deskpick stopped: " + what);
        if (!window.deskpickFailed) stop(booted && runtimeReady ? "crashed" : "failed");
      },
      preInit: [function () {
        IDBFS.reconcile = reconcile;
        FS.mkdir("/run");
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        setTimeout(warmUp, 0);
      }],
      // The file system takes contents once the code's memory is there.
      preRun: [function () {
        // The saved data is read into the file system only now that the code's memory is there
        // (the file system's writes look at it; a slow phone reads the data before its code is
        // compiled), and main still waits for it, so the record and the launch count are in
        // place before anything can write them.
        Module.addRunDependency("deskpick-storage");
        FS.syncfs(true, function (err) {
          if (err) {
            storage.readFailed = true;
            console.error("storage: cannot read saved data: " + describe(err));
          }
          // A returning player's title may show any hired applicant, and a test script may go
          // anywhere at once: both start with every file in.
          if (testMode || FS.readdir("/data").length > 2) {
            rest.needed = true;
            waitForRest();
            loadRest();
          }
          Module.removeRunDependency("deskpick-storage");
        });
        Module.addRunDependency("deskpick-fonts");
        fonts.then(function (packs) {
          packs.forEach(function (got) {
            got.pack.files.forEach(function (f) {
              FS.mkdirTree(f.path.slice(0, f.path.lastIndexOf("/")));
              FS.writeFile(f.path, got.bytes.subarray(f.start, f.end));
            });
          });
          Module.removeRunDependency("deskpick-fonts");
        }, function (e) {
          console.error("fonts: " + e);
          stop("failed");
        });
        Module.addRunDependency("deskpick-rest-list");
        restList.then(function (list) {
          list.files.forEach(function (f) {
            FS.mkdirTree(f.path.slice(0, f.path.lastIndexOf("/")));
            FS.writeFile(f.path, new Uint8Array(0));
          });
        }).catch(function (e) {
          console.error("assets: " + e);
          stop("failed");
        }).then(function () {
          Module.removeRunDependency("deskpick-rest-list");
        });
      }],
      onRuntimeInitialized: function () {
        runtimeReady = true;
        runtimeUpResolve();
        ready();
        if (testMode) return;
        startGame();
        loadRest();
      }
    };
    get("deskpick.js", "js").then(function (r) { return r.text(); }).then(function (code) {
      var s = document.createElement("script");
      s.textContent = code;
      document.body.appendChild(s);
    }).catch(function (e) {
      console.error("code: " + e);
      stop("failed");
    });
  }

  // Test drivers: run a script to its end with the given arguments; resolves {status, error}.
  // Files the script writes (dumps, screenshots) land in /run, its working folder.
  window.deskpickRun = function (args) {
    return new Promise(function (resolve) {
      Module.onScriptEnd = function (status, error) {
        storage.idle().then(function () { resolve({ status: status, error: error }); });
      };
      started = true;
      FS.chdir("/run");
      Module.callMain(args);
    });
  };
  window.deskpickLayoutArgs = baseArgs;
  window.deskpickPlay = function (args) {
    started = true;
    Module.callMain(baseArgs().concat(args || []));
  };
  window.deskpickDump = function () {
    var p = Module._deskpick_web_dump(), text = UTF8ToString(p);
    Module._free(p);
    return text ? JSON.parse(text) : null;
  };
  window.deskpickReadFile = function (path) {
    var b = FS.readFile(path), s = "";
    for (var i = 0; i < b.length; i += 0x8000) s += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
    return btoa(s);
  };

  onTurn();
  // One tab plays at a time, so two tabs never write the same save. A second tab says so and
  // waits for the lock, downloading nothing until the first tab is gone.
  if (navigator.locks && !testMode) {
    navigator.locks.request("deskpick-save", { ifAvailable: true }, function (lock) {
      if (lock) { boot(); return new Promise(function () {}); }  // held while the page lives
      say("elsewhere");
      $("bar").style.display = "none";
      window.deskpickBlocked = true;
      navigator.locks.request("deskpick-save", function () {
        window.deskpickBlocked = false;
        boot();
        return new Promise(function () {});
      });
    });
  } else {
    boot();
  }

  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
})();
