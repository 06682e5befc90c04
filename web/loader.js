// loader.js: starts deskpick in the page. It measures the screen and its safe area, mounts the
// save folder on IndexedDB, takes the one-tab lock, shows the download progress, and offers a
// small interface to test drivers (?test): deskpickRun(args, script) runs a script to its end.
"use strict";
(function () {
  var params = new URLSearchParams(location.search);
  var testMode = params.has("test");
  var fill = document.getElementById("fill");
  var message = document.getElementById("message");
  var loading = document.getElementById("loading");
  var logs = [];
  function say(text) { message.textContent = text; }

  // Pixels drawn per CSS pixel: the phone's ratio, held at 2 so a frame stays cheap to draw.
  function layout() {
    var scale = Math.min(window.devicePixelRatio || 1, 2);
    var w = Math.round(window.innerWidth * scale), h = Math.round(window.innerHeight * scale);
    var s = getComputedStyle(document.getElementById("safe"));
    var px = function (v) { return parseFloat(v) || 0; };
    var top = px(s.paddingTop) * scale, right = px(s.paddingRight) * scale;
    var bottom = px(s.paddingBottom) * scale, left = px(s.paddingLeft) * scale;
    // The engine's safe area has its origin at the bottom left.
    return { width: w, height: h, safe: [left, bottom, w - left - right, h - top - bottom].map(Math.round) };
  }

  var storage = {
    busy: false, again: false, retries: 0, syncs: 0, verified: 0, failures: 0, waiters: [],
    // Pushes /data to IndexedDB, then reads every file back from there to check it landed.
    sync: function () {
      if (storage.busy) { storage.again = true; return; }
      storage.busy = true;
      // What is pushed now is what must be read back, whatever the game writes meanwhile.
      var snapshot = storage.snapshot();
      FS.syncfs(false, function (err) {
        if (err) { storage.failures++; console.error("storage: sync failed: " + err); storage.done(); return; }
        storage.syncs++;
        storage.verify(snapshot).then(function (ok) {
          if (ok) { storage.verified++; storage.retries = 0; }
          else if (storage.retries++ < 3) { console.warn("storage: read-back differs; syncing again"); storage.again = true; }
          else { storage.failures++; storage.retries = 0; console.error("storage: saved data could not be checked in IndexedDB"); }
          storage.done();
        });
      });
    },
    done: function () {
      storage.busy = false;
      if (storage.again) { storage.again = false; storage.sync(); return; }
      var w = storage.waiters; storage.waiters = [];
      w.forEach(function (f) { f(); });
    },
    idle: function () {
      return new Promise(function (resolve) { if (!storage.busy) resolve(); else storage.waiters.push(resolve); });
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
        var req = indexedDB.open("/data");
        req.onerror = function () { resolve(false); };
        req.onsuccess = function () {
          var db = req.result;
          var tx = db.transaction(["FILE_DATA"], "readonly"), store = tx.objectStore("FILE_DATA"), ok = true;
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
          tx.onerror = function () { db.close(); resolve(false); };
        };
      });
    }
  };

  var started = false, runtimeReady = false, lockHeld = !navigator.locks;
  // Test drivers start once the page can run anything they ask for.
  function ready() {
    if (!runtimeReady || (rest.needed && !rest.done)) return;
    fill.style.width = "100%";
    window.deskpickReady = true;
    if (testMode) loading.style.display = "none";
  }
  function baseArgs() {
    var l = layout();
    return ["--platform", "web", "--screen", l.width + "x" + l.height, "--safe-area", l.safe.join(",")];
  }
  function startGame() {
    if (started || testMode || !runtimeReady || !lockHeld || (rest.needed && !rest.done)) return;
    started = true;
    loading.style.display = "none";
    Module.callMain(baseArgs().concat(params.getAll("arg")));
  }
  // One tab plays at a time, so two tabs never write the same save. Asked for at once: the
  // answer comes while the game downloads.
  if (navigator.locks && !testMode) {
    navigator.locks.request("deskpick-save", { ifAvailable: true }, function (lock) {
      if (!lock) { say("deskpick is already open in another tab. Close this tab and go on playing there."); window.deskpickBlocked = true; return; }
      lockHeld = true;
      startGame();
      return new Promise(function () {});  // held while the page lives
    });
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

  // The portraits and the game's music (rest.json, rest.data) are not needed by a first visit's
  // title: they download while it plays. Until they are in, a touch shows their progress
  // instead of reaching the game, which would look for them.
  var rest = { done: false, started: false, needed: false, loaded: 0, total: 0 };
  // The list comes first: its files stand empty in the file system before main runs, so the
  // game's start-up checks (which portraits exist) see the whole game.
  function fetchList() {
    return fetch("rest.json").then(function (r) {
      if (!r.ok) throw new Error("rest.json: HTTP " + r.status);
      return r.json();
    });
  }
  var restList = fetchList();
  var fsReady = new Promise(function (r) { rest.fsReady = r; });
  var hold = document.getElementById("hold");
  function restProgress() {
    if (rest.total) fill.style.width = (100 * rest.loaded / rest.total).toFixed(1) + "%";
  }
  function fetchRest(tries) {
    return restList.then(function (list) {
      rest.total = list.size;
      return fetch("rest.data").then(function (r) {
        if (!r.ok || !r.body) throw new Error("rest.data: HTTP " + r.status);
        var bytes = new Uint8Array(list.size), reader = r.body.getReader();
        return (function next() {
          return reader.read().then(function (c) {
            if (c.done) return bytes;
            if (rest.loaded + c.value.length > bytes.length) throw new Error("rest.data is longer than its list");
            bytes.set(c.value, rest.loaded);
            rest.loaded += c.value.length;
            restProgress();
            return next();
          });
        })();
      }).then(function (bytes) {
        if (rest.loaded !== bytes.length) throw new Error("rest.data is shorter than its list");
        return fsReady.then(function () { return bytes; });
      }).then(function (bytes) {
        list.files.forEach(function (f) { FS.writeFile(f.path, bytes.subarray(f.start, f.end)); });
      });
    }).catch(function (e) {
      // Offline halfway through a first visit, say: try again until it comes.
      console.error("assets: " + e);
      rest.loaded = 0;
      restList = restList.catch(fetchList);
      say("The rest of the game is still downloading. Check the connection.");
      return new Promise(function (r) { setTimeout(r, Math.min(30000, 1000 << tries)); }).then(function () { return fetchRest(tries + 1); });
    });
  }
  function loadRest() {
    if (rest.started) return;
    rest.started = true;
    fetchRest(0).then(function () {
      rest.done = true;
      // The service worker caches every file once the page has them all: each then comes from
      // the HTTP cache (revalidated), not downloaded a second time.
      if ("serviceWorker" in navigator && !params.has("nosw"))
        navigator.serviceWorker.register("sw.js").catch(function (e) { console.warn("service worker: " + e); });
      hold.style.display = "none";
      if (started) loading.style.display = "none";
      ready();
      startGame();
    });
  }
  hold.addEventListener("pointerdown", function () {
    if (rest.done) return;
    say("Loading…");
    restProgress();
    loading.style.display = "";
  }, true);

  window.Module = {
    canvas: document.getElementById("canvas"),
    deskpickStorage: storage,
    deskpickLogs: logs,
    print: function (t) { logs.push(t); console.log(t); },
    printErr: function (t) { logs.push(t); console.warn(t); },
    setStatus: function (t) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(t || "");
      if (m) { fill.style.width = (100 * m[1] / m[2]).toFixed(1) + "%"; say("Loading…"); }
    },
    // Runs once deskpick.js has started its downloads: the saved data is read from IndexedDB
    // meanwhile, and main still waits for it, so the record and the launch count are in
    // place before anything can write them.
    preInit: [function () {
      FS.mkdir("/run");
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      Module.addRunDependency("deskpick-storage");
      FS.syncfs(true, function (err) {
        if (err) console.error("storage: cannot read saved data: " + err);
        // A returning player's title may show any hired applicant, and a test script may go
        // anywhere at once: both start with every file in.
        if (testMode || FS.readdir("/data").length > 2) {
          rest.needed = true;
          loadRest();
        }
        Module.removeRunDependency("deskpick-storage");
      });
      setTimeout(warmUp, 0);
    }],
    // The file system takes contents once the code's memory is there.
    preRun: [function () {
      Module.addRunDependency("deskpick-rest-list");
      restList.then(function (list) {
        list.files.forEach(function (f) {
          FS.mkdirTree(f.path.slice(0, f.path.lastIndexOf("/")));
          FS.writeFile(f.path, new Uint8Array(0));
        });
      }).catch(function (e) {
        console.error("assets: " + e);
        say("The game could not be downloaded. Check the connection and reload.");
      }).then(function () {
        rest.fsReady();
        Module.removeRunDependency("deskpick-rest-list");
      });
    }],
    onRuntimeInitialized: function () {
      runtimeReady = true;
      ready();
      if (testMode) return;
      startGame();
      loadRest();
    }
  };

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

  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
})();
