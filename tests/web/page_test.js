// The page in headless Chromium, opened from the disk, used as a person would (the file
// choosers or a drop, the aids ticked, Sort pressed, the link followed), and held to the
// Linux build run on the same command line: the same sorted bytes (and drill file, the
// second download), the same screen, and no download where the command line fails.
//   VARNOK_PAGE       the page, index.html
//   VARNOK_BINARY     the Linux build's VARNOK
//   VARNOK_SOURCE_DIR the checkout, for the examples
//   VARNOK_SHOTS      where the screenshots go
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");
const zlib = require("node:zlib");
const puppeteer = require("puppeteer-core");

const PAGE = process.env.VARNOK_PAGE;
const NATIVE = process.env.VARNOK_BINARY;
const EXAMPLES = path.join(process.env.VARNOK_SOURCE_DIR, "examples");
const SHOTS = process.env.VARNOK_SHOTS;
// Every wait is for a condition, with a limit generous enough for a machine whose cores
// are all busy.
const LIMIT = 180_000;

let browser, page, work, downloads;
const requests = [];
let knows = { pdf: false, ruler: false, drillfile: false, spread: false, sheet: false };
let runs = 0;
// The creation time of every file the runs write, on the page and on the command line.
const kEpoch = "1767225600";

const example = (name) => path.join(EXAMPLES, name);

// A pair in EAGLE's form drawing every operator at many angles, widths and caps (the curves
// the PDF computes), by tests/eagleplot.py: an 18 cm by 12 cm board on a letter page, on a
// turned one, or as EPS; and a hole whose curve rounds to another unit where a multiply and
// an add are fused into one.
function generated(layout) {
  const dir = path.join(work, "generated-" + layout);
  fs.mkdirSync(dir);
  const names = ["fill", "nofill"].map((n) => path.join(dir, n + (layout === "eps" ? ".eps" : ".ps")));
  const run = spawnSync("python3", ["-B", "-c", `import sys
sys.path.insert(0, sys.argv[1])
import eagleplot
board = (0, 0, 1800000, 1200000)
letter = dict(box=(0, 0, 576, 810), page=(0.25, 0.25, 7.75, 11.0), extents=board)
layout = {"ps": letter, "rotated": dict(letter, rotate=True),
          "eps": dict(box=(0, 0, 530, 360), extents=board, eps=True)}[sys.argv[2]]
eagleplot.plot(sys.argv[3], eagleplot.shapes(1, board, count=270, holes=False), **layout)
eagleplot.plot(sys.argv[4], eagleplot.shapes(2, board, count=270) + ["93160 30210 33020 h"], **layout)`,
    path.join(process.env.VARNOK_SOURCE_DIR, "tests"), layout, ...names]);
  assert.equal(run.status, 0, run.stderr.toString());
  return names;
}

async function open() {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "varnok-web-"));
  downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads);
  browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    // Chromium's sandbox cannot start as root (CI runs as root).
    args: process.getuid() === 0 ? ["--no-sandbox"] : [],
    protocolTimeout: LIMIT,
  });
  page = await browser.newPage();
  page.setDefaultTimeout(LIMIT);
  page.on("request", (request) => requests.push(request.url()));
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(pathToFileURL(PAGE).href + "?SOURCE_DATE_EPOCH=" + kEpoch);
  await page.waitForFunction(() => document.getElementById("state").dataset.loaded === "yes");
  knows = await page.evaluate(() => ({
    pdf: !document.getElementById("format").hidden,
    png: !document.getElementById("png-format").hidden,
    ruler: !document.getElementById("ruler-aid").hidden,
    drillfile: !document.getElementById("drillfile-part").hidden,
    spread: !document.getElementById("spread-aid").hidden,
    sheet: !document.getElementById("sheet-part").hidden,
  }));
}

async function close() {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
}

// The command line of a set of aids (and the drill file, named after the first plot), as
// the page makes it.
function aidargs(aids, pdf, first) {
  const args = [];
  if (aids.drill !== undefined) args.push(aids.drill === "" ? "--drill-aid" : "--drill-aid=" + aids.drill);
  if (aids.mirror) args.push("--mirror");
  if (aids.negative) args.push("--negative");
  if (aids.scale) args.push("--scale=" + aids.scale[0] + (aids.scale[1] ? "," + aids.scale[1] : ""));
  if (aids.ruler) args.push("--ruler");
  if (aids.spread) args.push("--spread=" + aids.spread);
  if (pdf) args.push("--pdf");
  if (aids.drillfile) args.push("--drill-file=" + drillname(first));
  if (aids.copies) args.push("--copies=" + aids.copies);
  if (aids.copies && aids.gap) args.push("--gap=" + aids.gap);
  if (aids.paper) args.push("--paper=" + aids.paper);
  return args;
}

// The plots of a run: the pair, and the bottom side's after it for both sides.
function plotsof(fill, nofill, aids) { return [fill, nofill].concat(aids.bottom || []); }

function drillname(first) {
  return first.slice(0, first.lastIndexOf(".")) + ".drl";
}

function outputname(first, pdf) {
  const dot = first.lastIndexOf(".");
  return first.slice(0, dot) + "-sorted" + (pdf ? ".pdf" : first.slice(dot));
}

// The Linux build in a folder holding copies of the plots: its status, its plain screen
// (standard error, no terminal), the sorted bytes and the drill file's, if it wrote them.
function native(fill, nofill, aids, pdf) {
  const dir = path.join(work, "native-" + ++runs);
  fs.mkdirSync(dir);
  const plots = plotsof(fill, nofill, aids);
  const names = plots.map((p) => path.basename(p));
  plots.forEach((p, k) => fs.copyFileSync(p, path.join(dir, names[k])));
  const output = outputname(names[0], pdf);
  const run = spawnSync(NATIVE, [...aidargs(aids, pdf, names[0]), "--", ...names, output], {
    cwd: dir,
    env: { ...process.env, SOURCE_DATE_EPOCH: kEpoch },
    stdio: ["ignore", "pipe", "pipe"],
    timeout: LIMIT,
  });
  const out = path.join(dir, output), drill = path.join(dir, drillname(names[0]));
  return {
    status: run.status,
    screen: run.stderr.toString("utf8").replace(/\n+$/, ""),
    bytes: fs.existsSync(out) ? fs.readFileSync(out) : null,
    drill: fs.existsSync(drill) ? fs.readFileSync(drill) : null,
    output,
  };
}

async function tick(id, wanted) {
  if ((await page.$eval("#" + id, (e) => e.checked)) !== wanted) await page.click("#" + id);
}

async function fill(id, text) {
  await page.click("#" + id, { clickCount: 3 });
  await page.keyboard.press("Backspace");
  await page.type("#" + id, text);
}

// A file dropped on a chooser's box, as from a file manager.
async function drop(which, file) {
  const bytes = fs.readFileSync(file).toString("base64");
  await page.evaluate((which, name, bytes) => {
    const data = Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], name));
    const box = document.getElementById("drop-" + which);
    box.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    box.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, which, path.basename(file), bytes);
}

async function give(which, file, dropped) {
  const chosen = "#" + which + "-chosen";
  // Emptied first: a chooser given the file it holds tells nothing.
  await page.$eval(chosen, (e) => { e.textContent = ""; });
  await page.$eval("#" + which, (e) => { e.value = ""; });
  if (dropped) await drop(which, file);
  else await (await page.$("#" + which)).uploadFile(file);
  await page.waitForFunction((chosen, name) => document.querySelector(chosen).textContent.startsWith(name),
    {}, chosen, path.basename(file));
}

// The file the browser saved for a click on a download link, once it is whole.
async function download(name, link = "#download") {
  for (const old of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, old));
  await page.click(link);
  const file = path.join(downloads, name);
  const until = Date.now() + LIMIT;
  while (!(fs.existsSync(file) && fs.readdirSync(downloads).length === 1)) {
    assert.ok(Date.now() < until, "no download of " + name + ": " + fs.readdirSync(downloads).join(", "));
    await new Promise((done) => setTimeout(done, 50));
  }
  return fs.readFileSync(file);
}

// The sheet's fields: the copies and their gap, the paper (a name, or a size of its own),
// both sides with the bottom's plots.
async function sheetfields(aids) {
  await fill("copies", aids.copies || "1");
  await page.$eval("#gap", (e) => { e.value = ""; });
  if (aids.gap) await fill("gap", aids.gap);
  const named = ["", "a4", "letter", "legal", "a3"].includes(aids.paper || "");
  await page.select("#paper", named ? aids.paper || "" : "custom");
  await page.$eval("#paper-size", (e) => { e.value = ""; });
  if (!named) await fill("paper-size", aids.paper);
  await tick("sides", !!aids.bottom);
  if (aids.bottom) {
    await give("bottomfill", aids.bottom[0]);
    await give("bottomnofill", aids.bottom[1]);
  }
}

// A PNG's rows as its zlib stream holds them, its IDAT chunks joined.
function pixels(png) {
  const parts = [];
  for (let at = 8; at < png.length;) {
    const n = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    if (type === "IDAT") parts.push(png.subarray(at + 8, at + 8 + n));
    at += 12 + n;
  }
  return zlib.inflateSync(Buffer.concat(parts));
}

// One run on the page: the plots given, the aids set, Sort pressed (or Enter on it).
async function onpage(first, second, aids, pdf, how = {}) {
  await give("fill", first, how.drop);
  await give("nofill", second, how.drop);
  await tick("drill", aids.drill !== undefined);
  if (aids.drill !== undefined) await fill("drill-size", aids.drill);
  await tick("mirror", !!aids.mirror);
  await tick("negative", !!aids.negative);
  await tick("scale", !!aids.scale);
  await fill("scale-x", aids.scale ? aids.scale[0] : "1");
  await fill("scale-y", aids.scale ? aids.scale[1] || "" : "1");
  if (knows.ruler) await tick("ruler", !!aids.ruler);
  if (knows.spread) await tick("spread", !!aids.spread);
  if (knows.spread && aids.spread) await fill("spread-size", aids.spread);
  if (knows.drillfile) await tick("drillfile", !!aids.drillfile);
  if (knows.pdf && !(await page.$eval("#format-png", (e) => e.checked))) {
    await page.click(pdf ? "#format-pdf" : "#format-ps");
  }
  if (knows.sheet) await sheetfields(aids);
  await page.$eval("#state", (e) => { e.textContent = ""; });
  await page.waitForFunction(() => !document.getElementById("sort").disabled);
  if (how.keyboard) {
    await page.focus("#sort");
    await page.keyboard.press("Enter");
  } else {
    await page.click("#sort");
  }
  await page.waitForFunction(() => /^(Sorted|Not sorted|VARNOK could not)/.test(document.getElementById("state").textContent));
  const shown = await page.evaluate(() => ({
    state: document.getElementById("state").textContent,
    screen: document.getElementById("screen").textContent,
    offered: !document.getElementById("result").hidden,
    name: document.getElementById("download").download,
    drilloffered: !document.getElementById("result").hidden && !document.getElementById("drill-offer").hidden,
    drillname: document.getElementById("download-drill").download,
    focused: document.activeElement.id,
  }));
  assert.doesNotMatch(shown.state, /could not/);
  return shown;
}

// The page and the Linux build on the same plots and aids: the same screen, and the same
// sorted bytes where the command line writes them, else nothing offered.
async function same(first, second, aids = {}, pdf = false, how = {}) {
  const want = native(first, second, aids, pdf);
  const got = await onpage(first, second, aids, pdf, how);
  assert.equal(got.screen, want.screen);
  assert.equal(got.offered, want.status === 0, got.state);
  if (want.status !== 0) return want;
  assert.equal(got.name, want.output);
  assert.equal(got.focused, "download", "the focus after Sort");
  const bytes = await download(want.output);
  const equal = bytes.equals(want.bytes) || (pdf && samepdf(bytes, want.bytes));
  assert.ok(equal, `${want.output}: ${bytes.length} bytes on the page, ${want.bytes.length} from the command line`);
  if (pdf) {
    assert.ok(bytes.length <= 1.3 * want.bytes.length,
      `${want.output}: ${bytes.length} bytes on the page, ${(bytes.length / want.bytes.length).toFixed(2)} times the command line's`);
  }
  // The drill file, where the command line wrote one: the second download, the same bytes.
  assert.equal(got.drilloffered, want.drill !== null, "the drill file's download");
  let drill = null;
  if (want.drill !== null) {
    const name = drillname(path.basename(first));
    assert.equal(got.drillname, name);
    drill = await download(name, "#download-drill");
    assert.ok(drill.equals(want.drill), name);
  }
  nextrun(first, second, aids, pdf, want.output, bytes, drill);
  return want;
}

// The page's files, as the outputs of the next run on the command line: taken as old
// outputs to replace, never refused.
function nextrun(fill, nofill, aids, pdf, name, bytes, drill) {
  const dir = path.join(work, "next-" + ++runs);
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, name), bytes);
  const first = path.basename(fill);
  if (drill !== null) fs.writeFileSync(path.join(dir, drillname(first)), drill);
  const run = spawnSync(NATIVE, [...aidargs(aids, pdf, first), "--", ...plotsof(fill, nofill, aids), name], {
    cwd: dir,
    env: { ...process.env, SOURCE_DATE_EPOCH: kEpoch },
    stdio: ["ignore", "pipe", "pipe"],
    timeout: LIMIT,
  });
  assert.equal(run.status, 0, `the next run to the page's ${name}: ${run.stderr.toString("utf8").slice(-400)}`);
  fs.rmSync(dir, { recursive: true, force: true });
}

// The page's build has no zlib and compresses a PDF's streams with VARNOK's own deflate,
// the command line's with zlib: the same PDF once qpdf has written both alike, streams
// uncompressed; and the page's clean to qpdf --check.
function samepdf(page, command) {
  const normal = (bytes, name) => {
    const from = path.join(work, name + ".pdf"), to = path.join(work, name + "-qdf.pdf");
    fs.writeFileSync(from, bytes);
    const run = spawnSync("qpdf", ["--qdf", "--object-streams=disable", "--stream-data=uncompress",
                                   "--deterministic-id", from, to]);
    assert.equal(run.status, 0, `qpdf: ${run.stderr}`);
    return fs.readFileSync(to);
  };
  const same = normal(page, "page").equals(normal(command, "command"));
  const check = spawnSync("qpdf", ["--check", path.join(work, "page.pdf")], { encoding: "utf8" });
  assert.ok(check.status === 0 && !/WARNING/.test(check.stdout + check.stderr), `qpdf --check: ${check.stdout}${check.stderr}`);
  return same;
}

const kLayouts = [
  ["board-fill.ps", "board-nofill.ps"],
  ["board-fill.eps", "board-nofill.eps"],
  ["board-fill-3pages.ps", "board-nofill-3pages.ps"],
];
const kAids = [
  {},
  { drill: "12mil", mirror: true, drillfile: true, spread: "0.05mm" },
  { negative: true, scale: ["0.98", ""], spread: "-1mil" },
  { drill: "", negative: true, scale: ["0.99", "0.95"], ruler: true, drillfile: true },
  { drill: "", mirror: true, negative: true, scale: ["0.99", "0.95"], ruler: true, drillfile: true },
];

test("the page in headless Chromium, held to the command line", { timeout: 30 * 60_000 }, async (t) => {
  await open();
  try {
  await t.test("the page asks the program what it takes, as the command line answers", () => {
    for (const option of ["--pdf", "--png", "--ruler", "--drill-file", "--spread"]) {
      const run = spawnSync(NATIVE, [option], { stdio: ["ignore", "pipe", "pipe"] });
      const known = !run.stderr.toString().includes("Unknown option");
      assert.equal(knows[option.slice(2).replace("-", "")], known, option);
    }
  });

  await t.test("every layout, with and without aids, in each format: the command line's bytes and screen", async () => {
    for (const pdf of knows.pdf ? [false, true] : [false]) {
      for (const [first, second] of kLayouts) {
        for (const given of kAids) {
          const aids = { ...given };
          if (!knows.ruler) delete aids.ruler;
          if (!knows.drillfile) delete aids.drillfile;
          if (!knows.spread) delete aids.spread;
          const want = await same(example(first), example(second), aids, pdf);
          // The three pages' board fills them, leaving the ruler no room, and the mirror puts
          // it left of the one page's board, which starts near the page's left edge: refused
          // alike.
          const refused = !!aids.ruler && (first.includes("3pages") || (!!aids.mirror && first.endsWith(".ps")));
          assert.equal(want.status, refused ? 2 : 0, `${first} ${JSON.stringify(aids)}: ${want.screen}`);
        }
      }
    }
  });

  await t.test("generated boards of every operator, as PDF: the command line's bytes", async (t) => {
    if (!knows.pdf) return t.skip("the page writes no PDF");
    for (const layout of ["ps", "rotated", "eps"]) {
      const [first, second] = generated(layout);
      for (const aids of [{}, { drill: "", mirror: true, negative: true, scale: ["0.99", "0.95"] }]) {
        const want = await same(first, second, aids, true);
        assert.equal(want.status, 0, `${layout} ${JSON.stringify(aids)}: ${want.screen}`);
      }
    }
  });

  await t.test("the sheet: copies, papers and both sides, in each format: the command line's bytes and screen", async (t) => {
    if (!knows.sheet) return t.skip("the page makes no sheet");
    // The bottom side of the EPS board: a track of the top's left out.
    const bottom = [path.join(work, "bottom-fill.eps"), path.join(work, "bottom-nofill.eps")];
    const top = fs.readFileSync(example("board-fill.eps"), "latin1");
    fs.writeFileSync(bottom[0], top.replace("76200 101600 254000 101600 7620 l\r\n", ""), "latin1");
    fs.copyFileSync(example("board-nofill.eps"), bottom[1]);
    const cases = [
      ["board-fill.ps", "board-nofill.ps", { copies: "2", mirror: true }, 0],
      ["board-fill.eps", "board-nofill.eps", { copies: "2x2", gap: "3", negative: true }, 0],
      ["board-fill.eps", "board-nofill.eps", { paper: "a4", copies: "3" }, 0],
      ["board-fill.eps", "board-nofill.eps", { paper: "100x150mm" }, 0],
      ["board-fill.eps", "board-nofill.eps", { bottom }, 0],
      ["board-fill.eps", "board-nofill.eps", { bottom, mirror: true, paper: "a4" }, 0],
      ["board-fill.ps", "board-nofill.ps", { copies: "4" }, 2],
    ];
    for (const pdf of knows.pdf ? [false, true] : [false]) {
      for (const [first, second, aids, status] of cases) {
        const want = await same(example(first), example(second), aids, pdf);
        assert.equal(want.status, status, `${first} ${JSON.stringify(aids)}: ${want.screen}`);
      }
    }
    // The picture of both sides: each placed and the bottom mirrored, as the sheet has them.
    await same(example("board-fill.eps"), example("board-nofill.eps"), { bottom });
    await page.waitForFunction(() => document.getElementById("picture").dataset.drawn === "yes");
    fs.mkdirSync(SHOTS, { recursive: true });
    const shot = await (await page.$("#picture")).screenshot({ path: path.join(SHOTS, "picture-sides.png") });
    const dark = await darkshare(shot);
    assert.ok(dark > 0.02 && dark < 0.6, `the picture of both sides is ${(dark * 100).toFixed(1)}% dark`);
    await sheetfields({});
  });

  await t.test("the PNG at its resolution: the command line's pixels, compressed, pictured", async (t) => {
    if (!knows.png) return t.skip("the page writes no PNG");
    for (const [first, second, aids] of [["board-fill.ps", "board-nofill.ps", {}],
                                         ["board-fill.eps", "board-nofill.eps", { mirror: true, negative: true }]]) {
      const dir = path.join(work, "png-" + ++runs);
      fs.mkdirSync(dir);
      const output = first.slice(0, first.lastIndexOf(".")) + "-sorted.png";
      const run = spawnSync(NATIVE, [...aidargs(aids, false, first), "--png", "--dpi=600", "--", example(first),
                                     example(second), path.join(dir, output)], { stdio: "ignore", timeout: LIMIT });
      assert.equal(run.status, 0);
      await fill("png-dpi", "600");
      await page.click("#format-png");
      const got = await onpage(example(first), example(second), aids, false);
      assert.equal(got.name, output);
      await page.waitForFunction(() => document.getElementById("picture").dataset.drawn === "yes");
      const bytes = await download(output);
      assert.ok(bytes.length * 20 < pixels(bytes).length, `${output}: ${bytes.length} bytes, hardly compressed`);
      assert.ok(pixels(bytes).equals(pixels(fs.readFileSync(path.join(dir, output)))), output);
      await page.click("#format-ps");
    }
  });

  await t.test("plots dropped on the boxes, and Sort pressed from the keyboard", async () => {
    await same(example("board-fill.ps"), example("board-nofill.ps"), { mirror: true }, false, { drop: true, keyboard: true });
  });

  await t.test("one plot given as both inputs", async () => {
    const want = await same(example("board-fill.eps"), example("board-fill.eps"), { negative: true });
    assert.equal(want.status, 0);
  });

  await t.test("a board whose every held-back section outgrows its buffer, in each format", async () => {
    const pair = [path.join(work, "held-fill.ps"), path.join(work, "held-nofill.ps")];
    const made = spawnSync("python3", ["-B", path.join(process.env.VARNOK_SOURCE_DIR, "tests", "heldpair.py"), ...pair]);
    assert.equal(made.status, 0, made.stderr.toString());
    for (const [aids, pdf] of [[{}, false], [{}, true], [{ drill: "", mirror: true }, true]]) {
      if (pdf && !knows.pdf) continue;
      const want = await same(pair[0], pair[1], aids, pdf);
      assert.equal(want.status, 0, want.screen);
    }
  });

  await t.test("a drill file asked of a plot without holes: the row says so, one download alone", async () => {
    if (!knows.drillfile) return;
    const want = await same(example("board-fill.eps"), example("board-fill.eps"), { drillfile: true });
    assert.equal(want.status, 0);
    assert.equal(want.drill, null);
    assert.match(want.screen, /Drill file: no holes: no drill file written/);
  });

  await t.test("failures shown as the command line shows them, nothing offered", async () => {
    const notes = path.join(work, "notes.txt");
    fs.writeFileSync(notes, "A list of parts, no plot.\r\n");
    const cases = [
      ["not a plot", notes, example("board-nofill.ps"), {}],
      ["kinds differ", example("board-fill.ps"), example("board-nofill.eps"), {}],
      ["swapped plots", example("board-nofill.ps"), example("board-fill.ps"), {}],
      ["pages differ", example("board-fill.ps"), example("board-nofill-3pages.ps"), {}],
      ["a bad drill size", example("board-fill.ps"), example("board-nofill.ps"), { drill: "big" }],
      ["a scale out of range", example("board-fill.ps"), example("board-nofill.ps"), { scale: ["0.5", ""] }],
      ["a scale the pages cannot take", example("board-fill-3pages.ps"), example("board-nofill-3pages.ps"), { scale: ["1.1", ""] }],
    ];
    for (const [what, first, second, aids] of cases) {
      for (const pdf of knows.pdf ? [false, true] : [false]) {
        const want = await same(first, second, aids, pdf);
        assert.notEqual(want.status, 0, what);
      }
    }
  });

  await t.test("a decimal comma in a Scale field: the command line's message for that field's factor", async () => {
    // [X, Y, the factor the message names]; 1,1 would read as the factors 1 and 1.
    const cases = [["1,02", "1", "1,02"], ["1", "0,98", "0,98"], ["1,02", "0,98", "1,02"], ["1,1", "", "1,10"],
                   ["1,5", "", "1,5"]];
    for (const [x, y, named] of cases) {
      const want = native(example("board-fill.ps"), example("board-nofill.ps"), { scale: [named, ""] });
      const got = await onpage(example("board-fill.ps"), example("board-nofill.ps"), { scale: [x, y] }, false);
      assert.equal(got.screen, want.screen, `${x} ${y}`);
      assert.equal(got.offered, false);
      const refusal = named === "1,5" ? "out of range" : "has a decimal comma: write a point !";
      assert.ok(got.screen.includes(`Option >--scale=${named}< ${refusal}`), got.screen);
    }
  });

  // The share of a PNG's pixels that are dark, decoded by the page's browser.
  async function darkshare(png) {
    return page.evaluate(async (data) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const ctx = canvas.getContext("2d");
      ctx.drawImage(image, 0, 0);
      const pixels = ctx.getImageData(0, 0, image.width, image.height).data;
      let dark = 0;
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 384) ++dark;
      return dark / (pixels.length / 4);
    }, png.toString("base64"));
  }

  await t.test("after a run, at 1280 x 800 and at 360 x 740: the picture shows, the page fits", async () => {
    fs.mkdirSync(SHOTS, { recursive: true });
    for (const [width, height] of [[1280, 800], [360, 740]]) {
      await page.setViewport({ width, height });
      await same(example("board-fill.ps"), example("board-nofill.ps"));
      await page.waitForFunction(() => document.getElementById("picture").dataset.drawn === "yes");
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `the page is ${overflow} px wider than ${width}`);
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.screenshot({ path: path.join(SHOTS, `page-${width}x${height}.png`), fullPage: true });
      const picture = await (await page.$("#picture")).screenshot({ path: path.join(SHOTS, `picture-${width}.png`) });
      const dark = await darkshare(picture);
      assert.ok(dark > 0.02 && dark < 0.6, `the picture at ${width} px is ${(dark * 100).toFixed(1)}% dark`);
    }
    await page.setViewport({ width: 1280, height: 800 });
  });

  await t.test("the page from a web server works as from the disk", async () => {
    const http = require("node:http");
    const server = http.createServer((request, response) => {
      const wanted = new URL(request.url, "http://localhost").pathname;
      if (wanted !== "/index.html") {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(fs.readFileSync(PAGE));
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    const fromdisk = page;
    try {
      page = await browser.newPage();
      page.setDefaultTimeout(LIMIT);
      await page.goto(`http://127.0.0.1:${server.address().port}/index.html?SOURCE_DATE_EPOCH=${kEpoch}`);
      await page.waitForFunction(() => document.getElementById("state").dataset.loaded === "yes");
      const want = await same(example("board-fill-3pages.ps"), example("board-nofill-3pages.ps"), { mirror: true });
      assert.equal(want.status, 0);
      await page.close();
    } finally {
      page = fromdisk;
      server.close();
    }
  });

  await t.test("the sorted file gets the usual permission bits, and no hidden file is left", async () => {
    const plot = (name) => fs.readFileSync(example(name)).toString("base64");
    const modes = await page.evaluate(async (one, two) => {
      const bytes = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const module = await VarnokModule({ print() {}, printErr() {}, onscreen() {} });
      const fs = module.FS;
      fs.writeFile("/a.ps", bytes(one));
      fs.writeFile("/b.ps", bytes(two));
      fs.chdir("/");
      const status = module.callMain(["a.ps", "b.ps", "new.ps"]);
      return { status, made: fs.stat("/new.ps").mode & 0o777, left: fs.readdir("/").filter((n) => n.startsWith(".VARNOK")) };
    }, plot("board-fill.ps"), plot("board-nofill.ps"));
    assert.deepEqual(modes, { status: 0, made: 0o644, left: [] });
  });

  await t.test("every field has a label, and the page fetched nothing", async () => {
    const unlabelled = await page.evaluate(() =>
      [...document.querySelectorAll("input, button")].filter((e) => e.tagName === "INPUT" ? e.labels.length === 0 : !e.textContent.trim()).map((e) => e.id));
    assert.deepEqual(unlabelled, []);
    const page_url = pathToFileURL(PAGE).href + "?SOURCE_DATE_EPOCH=" + kEpoch;
    assert.deepEqual(requests.filter((u) => u !== page_url && !/^(data|blob):/.test(u)), []);
    assert.ok(fs.statSync(PAGE).size <= 1 << 20, "the page is larger than 1 MiB");
  });

  await t.test("the zip holds the page, its README, the licence and the examples, as its README says", () => {
    const zip = path.join(path.dirname(PAGE), "varnok-4.11-web.zip");
    const list = spawnSync("python3", ["-c", `import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print("\\n".join(n for n in z.namelist() if not n.endswith("/")))
sys.stdout.buffer.write(b"\\0" + z.read("varnok-4.11-web/index.html"))`, zip]);
    assert.equal(list.status, 0, list.stderr.toString());
    const [names, page] = [list.stdout.subarray(0, list.stdout.indexOf(0)).toString(), list.stdout.subarray(list.stdout.indexOf(0) + 1)];
    const text = fs.readFileSync(path.join(process.env.VARNOK_SOURCE_DIR, "web", "README.txt"), "utf8");
    const readme = text.slice(text.indexOf("WHAT IS IN THIS FOLDER"), text.indexOf("\nA RUN"));
    const named = [...readme.matchAll(/^ {4}(\S+\.(?:html|TXT))/gm)].map((m) => m[1])
      .concat([...readme.matchAll(/\b(board-\S+?\.(?:e?ps|pdf))\b/g)].map((m) => "examples/" + m[1]));
    const want = [...new Set(named)].map((n) => "varnok-4.11-web/" + n).sort();
    assert.deepEqual(names.trim().split("\n").sort(), want);
    assert.ok(page.equals(fs.readFileSync(PAGE)), "the zip's index.html is not the page");
  });
  } finally {
    await close();
  }
});
