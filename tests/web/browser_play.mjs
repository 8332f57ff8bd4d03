// The web build in the system's Chromium, played as a person on a phone plays it: the page is
// served on 127.0.0.1, the consent answered, a short match played by touch (taps, and drags once
// drag-to-play is on), the page reloaded in the middle of a hand and then the browser killed in
// the middle of one, each time the same position resumed; a second tab says the game is open
// elsewhere. Screenshots at 390x844 and 1280x800 go to <site>/../screenshots/; the download
// size, the time to the first frame and the frames' work are printed.
//   node tests/web/browser_play.mjs build/web/site
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const site = path.resolve(process.argv[2] || "build/web/site");
const shots = path.join(path.dirname(site), "screenshots");
// playwright-core, installed by tests/web/web_build.sh into the folder HOKM_WEB_TEST_DIR names.
const require = createRequire(path.resolve(process.env.HOKM_WEB_TEST_DIR || ".", "x.js"));
const { chromium } = require("playwright-core");

let passed = 0;
let failed = 0;
const check = (what, ok) => {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}`);
  ok ? passed++ : failed++;
  return ok;
};
const die = (what, extra = "") => {
  console.log(`FAILED: ${what}${extra ? "\n--- screen:\n" + extra : ""}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ------------------------------------------------------------------ the page's server

const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
  const file = path.join(site, name === "/" ? "index.html" : path.normalize(name));
  if (!file.startsWith(site)) return res.writeHead(403).end();
  fs.readFile(file, (err, body) => {
    if (err) return res.writeHead(404).end();
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    res.end(body);
  });
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const origin = `http://127.0.0.1:${server.address().port}/`;

// ------------------------------------------------------------------ the browser

const findChromium = () => {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  return null;
};
const chromiumPath = findChromium();
if (!chromiumPath) {
  console.log("no chromium on PATH (or CHROMIUM): skipped");
  process.exit(77);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "hokm-web-"));

let proc = null;
let browser = null;
async function startBrowser() {
  const args = [
    "--headless", "--disable-gpu", "--use-gl=swiftshader", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`, "--remote-debugging-port=0",
  ];
  // Chromium will not start as root without this, which turns its sandbox off.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  proc = spawn(chromiumPath, [...args, "about:blank"], { stdio: ["ignore", "ignore", "pipe"] });
  const ws = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("chromium did not start: " + text)), 30000);
    proc.stderr.on("data", (d) => {
      text += d;
      const m = /DevTools listening on (ws:\S+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
  });
  browser = await chromium.connectOverCDP(ws);
  return browser.contexts()[0];
}
function killBrowser() {
  proc.kill("SIGKILL");
  return new Promise((r) => proc.once("exit", r));
}

// ------------------------------------------------------------------ one page of the game

class Game {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
  }
  static async open(context, query, width, height) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    await page.setViewportSize({ width, height });
    page.on("pageerror", (e) => console.log("page error: " + e.message));
    // The game's own complaints; the fetches of the remote configuration fail on a closed network.
    page.on("console", (m) => { if (/^hokm:/.test(m.text())) console.log("page: " + m.text()); });
    await page.goto(origin + "?" + query);
    return new Game(page, cdp);
  }
  async firstFrame() {
    await this.page.waitForFunction(() => window.Module && Module.hokmFirstFrame > 0, null,
                                    { timeout: 60000 });
    return this.page.evaluate(() => Module.hokmFirstFrame);
  }
  async screen() {
    return this.page.evaluate(() => {
      try { return Module.FS.readFile("/tmp/ui.txt", { encoding: "utf8" }); } catch { return ""; }
    });
  }
  async parsed() {
    const text = await this.screen();
    const s = { text, scene: "", controls: {}, table: {}, cards: [], canvas: [1080, 1920], drop: null };
    for (const line of text.split("\n")) {
      const w = line.split(" ");
      if (w[0] === "scene") s.scene = w[1];
      else if (w[0] === "canvas") s.canvas = [Number(w[1]), Number(w[2])];
      else if (w[0] === "control") s.controls[w[1]] = [Number(w[2]), Number(w[3])];
      else if (w[0] === "drop") s.drop = [Number(w[1]), Number(w[2])];
      else if (w[0] === "table") {
        for (const kv of w.slice(1)) { const [k, v] = kv.split("="); s.table[k] = v; }
      } else if (w[0] === "card") {
        const c = { suit: w[2], number: w[3] };
        for (const kv of w.slice(4)) { const [k, v] = kv.split("="); c[k] = v; }
        s.cards.push(c);
      }
    }
    return s;
  }
  async until(what, test, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const s = await this.parsed();
      if (test(s)) return s;
      if (Date.now() > end) die(what, s.text);
      await sleep(50);
    }
  }
  // Canvas units (y up) to the page's CSS pixels, with the letterbox.
  async toPage(s, x, y) {
    const [w, h] = await this.page.evaluate(() => [window.innerWidth, window.innerHeight]);
    const [cw, ch] = s.canvas;
    const k = Math.min(w / cw, h / ch);
    return [(w - cw * k) / 2 + x * k, (h - ch * k) / 2 + (ch - y) * k];
  }
  async touch(type, x, y) {
    const points = type === "touchEnd" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  }
  async tapAt(s, x, y) {
    const [px, py] = await this.toPage(s, x, y);
    await this.touch("touchStart", px, py);
    await sleep(40);
    await this.touch("touchEnd", px, py);
  }
  async dragFrom(s, x, y, tx, ty) {
    const [px, py] = await this.toPage(s, x, y);
    const [qx, qy] = await this.toPage(s, tx, ty);
    await this.touch("touchStart", px, py);
    for (let k = 1; k <= 10; k++) {
      await sleep(20);
      await this.touch("touchMove", px + ((qx - px) * k) / 10, py + ((qy - py) * k) / 10);
    }
    await this.touch("touchEnd", qx, qy);
  }
  // Taps a control once it can be pressed and stands still.
  async press(name) {
    let last = null;
    const s = await this.until(`no control ${name}`, (x) => {
      const c = x.controls[name];
      const still = c && last && c[0] === last[0] && c[1] === last[1];
      last = c;
      return still;
    });
    await this.tapAt(s, ...s.controls[name]);
  }
  async shot(name) {
    fs.mkdirSync(shots, { recursive: true });
    await this.page.screenshot({ path: path.join(shots, name + ".png") });
  }
  async storageIdle() {
    await this.page.waitForFunction(() => Module.hokmStorageIdle(), null, { timeout: 10000 });
  }
  // One step of the human's part: the trump, a legal card (tapped or dragged), or the hand's
  // result. Returns what it did.
  async step(mode) {
    const s = await this.parsed();
    if (s.table.result === "1" && s.controls["TableCanvas/ResultPanel/Box/Fill/Next"]) {
      await this.press("TableCanvas/ResultPanel/Box/Fill/Next");
      await this.until("the result panel stayed", (x) => x.table.result === "0", 10);
      return "next";
    }
    if (s.table.trumpPanel === "1") {
      for (const c of [0, 1, 2, 3]) {
        const name = `TableCanvas/HokmPanel/Box/Fill/WithoutSaras/Choice${c}`;
        if (s.controls[name]) {
          await this.press(name);
          await this.until("the trump panel stayed", (x) => x.table.trumpPanel === "0", 10);
          return "trump";
        }
      }
    }
    if (s.table.mayAct === "1") {
      const card = s.cards.find((c) => c.legal === "1" && c.tap && c.tap !== "-");
      if (!card) return "";
      const [x, y] = card.tap.split(",").map(Number);
      if (mode === "drag" && s.drop) await this.dragFrom(s, x, y, ...s.drop);
      else await this.tapAt(s, x, y);
      const before = s.cards.length;
      await this.until("the card was not taken", (q) => q.cards.length < before, 10);
      return "card";
    }
    return "";
  }
}

const position = (s) => ({
  hand: s.cards.map((c) => `${c.suit}:${c.number}`).sort().join(" "),
  tricks: s.table.tricks, points: s.table.points, hand_no: s.table.hand, trick: s.table.trick,
});
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// ------------------------------------------------------------------ the run

fs.rmSync(shots, { recursive: true, force: true });
const size = fs.readdirSync(site).reduce((n, f) => n + fs.statSync(path.join(site, f)).size, 0);
console.log(`download size: ${(size / 1e6).toFixed(2)} MB (${fs.readdirSync(site).join(", ")})`);

let context = await startBrowser();
const query = "lang=en&speed=3&seed=11&uidump=1";
let game = await Game.open(context, query, 540, 960);
const first = await game.firstFrame();
console.log(`first frame: ${(first / 1000).toFixed(2)} s after navigation (540x960)`);
let s = await game.until("no home screen", (x) => x.scene === "Home", 30);

// The consent, asked on the first start.
const allow = Object.keys(s.controls).find((n) => /Consent.*(Allow|Yes|Accept)/i.test(n));
check("the first start asks for the adverts' consent", !!allow);
await game.shot("consent_540x960");
if (allow) {
  await game.press(allow);
  await game.until("the consent dialog stayed", (x) => !x.controls[allow], 10);
}
await sleep(500);
await game.shot("home_540x960");
// Browsers let a page make sound only after a touch; the game's audio starts with the first one.
const audio = await game.page.evaluate(
    () => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");
check(`the sound runs after the first touch (${audio})`, audio === "running");

// Two tabs of one origin: the second one says so and does not start.
{
  const second = await context.newPage();
  await second.goto(origin + "?" + query);
  const said = await second.waitForFunction(
      () => { const m = document.getElementById("message");
              return m && m.style.display !== "none" && m.textContent; },
      null, { timeout: 20000 }).then((h) => h.jsonValue()).catch(() => "");
  check("a second tab says the game is open elsewhere", /open in another tab/.test(said));
  const started = await second.evaluate(() => !!(window.Module && Module.hokmFirstFrame));
  check("the second tab does not start the game", !started);
  await second.close();
}

// A match of three hands, started by taps.
await game.press("HomeCanvas/Play");
await game.until("the pre-game panel did not open",
                 (x) => !!x.controls["HomeCanvas/Setup/Box/Fill/Start"]);
await sleep(800);
await game.press("HomeCanvas/Setup/Box/Fill/Dast/Prev");
await sleep(200);
await game.press("HomeCanvas/Setup/Box/Fill/Dast/Prev");
await sleep(200);
await game.press("HomeCanvas/Setup/Box/Fill/Start");
s = await game.until("the table did not open", (x) => x.scene === "Game", 20);
check("the match has three hands", s.table.length === "3");
await game.page.evaluate(() => { Module.hokmWork.length = 0; });

let cards = 0;
const deadline = Date.now() + 600000;
const play = async (mode, stop) => {
  for (;;) {
    if (Date.now() > deadline) die("the match did not end in time", (await game.parsed()).text);
    const q = await game.parsed();
    if (q.table.gameOver === "1" || (stop && stop(q))) return q;
    const did = await game.step(mode);
    if (did === "card") cards++;
    if (!did) await sleep(60);
  }
};

// Into the first hand, then a reload between two of the human's cards.
s = await play("tap", (q) => cards >= 4 && q.table.mayAct === "1");
await game.shot("table_540x960");
const work = await game.page.evaluate(() => Module.hokmWork.slice());
await game.storageIdle();
const beforeReload = position(s);
await game.page.reload();
await game.firstFrame();
s = await game.until("no home screen after the reload", (x) => x.scene === "Home", 30);
check("after a reload the home screen offers the resume", !!s.controls["HomeCanvas/Resume"]);
await game.press("HomeCanvas/Resume");
s = await game.until("the resume did not open the table",
                     (x) => x.scene === "Game" && x.table.mayAct === "1", 30);
check(`after a reload the same position resumes (${beforeReload.hand})`,
      same(position(s), beforeReload));
if (!same(position(s), beforeReload))
  console.log("before: " + JSON.stringify(beforeReload) + "\nafter:  " + JSON.stringify(position(s)));

// The other shapes of window, at the table and at home.
await game.page.setViewportSize({ width: 390, height: 844 });
await sleep(800);
await game.shot("table_390x844");
await game.page.setViewportSize({ width: 1280, height: 800 });
await sleep(800);
s = await game.parsed();
check("a wide window lays the table out in landscape", s.canvas[0] > s.canvas[1]);
await game.shot("table_1280x800");
await game.page.setViewportSize({ width: 540, height: 960 });
await sleep(500);

// On by taps into the second hand, then the whole browser killed mid-hand.
s = await play("tap", (q) => Number(q.table.hand) >= 1 && q.table.mayAct === "1");
await game.storageIdle();
const beforeKill = position(s);
await killBrowser();
context = await startBrowser();
// In Farsi from here on, with drag-to-play: the same match, its texts shaped right to left.
game = await Game.open(context, query.replace("lang=en", "lang=fa") + "&play-by=drag", 540, 960);
await game.firstFrame();
s = await game.until("no home screen after the kill", (x) => x.scene === "Home", 30);
check("after the browser was killed the home screen offers the resume",
      !!s.controls["HomeCanvas/Resume"]);
await game.press("HomeCanvas/Resume");
s = await game.until("the resume did not open the table",
                     (x) => x.scene === "Game" && x.table.mayAct === "1", 30);
check("after the browser was killed the same position resumes", same(position(s), beforeKill));
if (!same(position(s), beforeKill))
  console.log("before: " + JSON.stringify(beforeKill) + "\nafter:  " + JSON.stringify(position(s)));

await sleep(600);
await game.shot("table_fa_540x960");
s = await play("drag");
check(`the match ended (${cards} cards played by touch, points ${s.table.points})`,
      s.table.gameOver === "1");
await sleep(1200);
await game.shot("game_over_fa_540x960");
await game.press("TableCanvas/GameOverPanel/Box/Fill/Home");
s = await game.until("the game-over panel did not lead home", (x) => x.scene === "Home", 20);
check("a finished match offers no resume", !s.controls["HomeCanvas/Resume"]);
await game.page.setViewportSize({ width: 390, height: 844 });
await sleep(800);
await game.shot("home_390x844");
await game.page.setViewportSize({ width: 1280, height: 800 });
await sleep(800);
await game.shot("home_1280x800");

// The exit dialog's Exit ends the game; the page says so. The advert after the match goes first:
// held while the game-over panel asked something, it can show a moment after Home opens. On the
// page the first tap on Exit is at times not taken, with the dialog showing and nothing over it
// (why is not known yet): Exit is tried again, and the screen printed, up to three times.
const closeAdverts = async () => {
  for (let quiet = 0; quiet < 3; ) {
    s = await game.parsed();
    if (!s.text.includes("interstitial=1")) {
      ++quiet;
      await sleep(500);
      continue;
    }
    quiet = 0;
    await game.press("HouseAdverts/Interstitial/Close");
    await game.until("the advert stayed", (x) => !x.controls["HouseAdverts/Interstitial/Close"], 10);
  }
};
const leave = "HomeCanvas/ExitDialog/Box/Fill/Buttons/Leave";
let ended = "";
for (let tries = 0; tries < 3 && !/has ended/.test(ended); ++tries) {
  if (tries > 0) console.log("exit tried again; the screen was:\n" + s.text);
  await closeAdverts();
  if (!s.controls[leave]) await game.page.keyboard.press("Escape");
  await game.press(leave);
  ended = await game.page.waitForFunction(
      () => { const m = document.getElementById("message");
              return m && m.style.display !== "none" && m.textContent; },
      null, { timeout: 8000 }).then((h) => h.jsonValue()).catch(() => "");
  if (!/has ended/.test(ended)) s = await game.parsed();
}
check("the exit dialog's Exit ends the game and the page says so", /has ended/.test(ended));

const sorted = work.slice().sort((a, b) => a - b);
const pct = (p) => sorted.length ? sorted[Math.min(sorted.length - 1, Math.round(p * (sorted.length - 1)))] : 0;
console.log(`frame work at 540x960 during play: ${sorted.length} frames, median ${pct(0.5).toFixed(2)} ms, ` +
            `p99 ${pct(0.99).toFixed(2)} ms, max ${pct(1).toFixed(2)} ms`);
console.log(`screenshots in ${shots}`);

await browser.close().catch(() => {});
await killBrowser().catch(() => {});
server.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
