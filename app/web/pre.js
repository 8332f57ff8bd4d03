// The page's side of the game: the saved data in the browser's storage, one game per origin at a
// time, the few words of the address that a player or a test may set, and the frames' timings.
var Module = typeof Module !== "undefined" ? Module : {};
(function() {
  "use strict";
  var dataDir = "/data";
  var say = function(text) {
    var box = document.getElementById("message");
    if (box) {
      box.textContent = text;
      box.style.display = "flex";
    }
  };

  // Only these options may come from the address (?lang=fa&speed=3): nothing that names a file,
  // a folder or a server.
  var allowed = {
    lang: /^(fa|en)$/, speed: /^[0-3]$/, "play-by": /^(tap|drag)$/, seed: /^[0-9]{1,19}$/,
    ads: /^[a-z0-9=:.,-]{1,200}$/, scene: /^[A-Za-z]{1,40}$/, seconds: /^[0-9]{1,5}$/
  };
  var args = [];
  var query = new URLSearchParams(window.location.search);
  query.forEach(function(value, key) {
    if (allowed[key] && allowed[key].test(value)) args.push("--" + key, value);
  });
  // What is on the screen, for scripted checks: a file in the page's memory, read with FS.
  if (query.get("uidump") === "1") args.push("--ui-dump", "/tmp/ui.txt");
  Module["arguments"] = args;

  // One copy into IndexedDB at a time; a change meanwhile asks for one more after it, so the last
  // committed step is always the last one copied.
  // A copy that fails (a file closed and removed while it was read) is tried again shortly, a
  // few times.
  var copying = false, again = false, failures = 0;
  Module["hokmCopies"] = 0;
  var copy = function() {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function(error) {
      copying = false;
      if (error) {
        if (++failures <= 3) { setTimeout(copy, 50 * failures); return; }
        console.error("hokm: the saved data could not be copied to storage: " + error);
      } else {
        failures = 0;
        Module["hokmCopies"]++;
      }
      if (again) { again = false; copy(); }
    });
  };
  Module["hokmStorageChanged"] = copy;
  Module["hokmStorageIdle"] = function() { return !copying && !again && !failures; };

  // Each frame's work: from the browser's frame callback to the game handing the frame back.
  var started = 0;
  Module["hokmWork"] = [];
  Module["hokmFirstFrame"] = 0;
  Module["hokmFrameStart"] = function() { started = performance.now(); };
  Module["hokmFrameDone"] = function() {
    var now = performance.now();
    if (!Module["hokmFirstFrame"]) Module["hokmFirstFrame"] = now;
    else if (started) Module["hokmWork"].push(now - started);
    if (Module["hokmWork"].length > 100000) Module["hokmWork"].splice(0, 50000);
  };

  // Asks the browser not to clear the saved data when it runs short of room (it may decline).
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});

  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function() {
    ENV["HOKM_ASSETS"] = "/assets";
    ENV["XDG_DATA_HOME"] = dataDir;
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency("hokm-storage");
    var load = function() {
      FS.syncfs(true, function(error) {
        if (error) console.error("hokm: the saved data could not be read from storage: " + error);
        removeRunDependency("hokm-storage");
      });
    };
    // The lock is held while the page lives; a second page of the game waits for nothing and
    // says why it does not start, as a second desktop process does.
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request("hokm-game", {ifAvailable: true}, function(lock) {
        if (!lock) {
          say("The game is already open in another tab or window of this browser. Close it, " +
              "then reload this page.\nبازی در زبانه یا پنجره‌ی دیگری از این مرورگر باز است. " +
              "آن را ببندید و این صفحه را دوباره باز کنید.");
          return;
        }
        load();
        return new Promise(function() {});
      });
    } else {
      load();
    }
  });

  // A page being hidden or left may be its last moment: whatever is not yet copied goes now.
  var flush = function() { if (typeof FS !== "undefined" && Module["calledRun"]) copy(); };
  window.addEventListener("pagehide", flush);
  document.addEventListener("visibilitychange", function() {
    if (document.visibilityState === "hidden") flush();
  });
  Module["hokmEnded"] = function() {
    copy();
    say("The game has ended. Reload the page to play again.\n" +
        "بازی بسته شد. برای بازی دوباره، صفحه را دوباره باز کنید.");
  };
  Module["print"] = function(text) { console.log(text); };
  Module["printErr"] = function(text) { console.error(text); };
  Module["onAbort"] = function(what) { say("The game stopped: " + what); };
  Module["canvas"] = document.getElementById("canvas");
})();
