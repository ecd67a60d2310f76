// The page in headless Chromium against the Linux build on one thread (built with
// VARNOK_ONE_THREAD, as the page is): the page's load, the example pair and a pair of
// 1,000,000 lines sorted by pressing Sort (the page's own time: a fresh instance, the
// plots put in its memory, the run, the sorted bytes taken back), each native run timed
// as a whole process, in turn, round by round; the medians and their ratio.
//   node bench/web.js PAGE ONE_THREAD_VARNOK VARNOK EXAMPLES_DIR PAIR_DIR [ROUNDS]
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");
const puppeteer = require("puppeteer-core");

const [page_file, onethread, threaded, examples, pairdir] = process.argv.slice(2, 7).map((p) => path.resolve(p));
const roundsarg = process.argv[7];
const rounds = Number(roundsarg || 11);
const LIMIT = 300_000;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function nativems(binary, dir, one, two) {
  const started = process.hrtime.bigint();
  const run = spawnSync(binary, [one, two, "out.ps"], { cwd: dir, stdio: "ignore" });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  if (run.status !== 0) throw new Error(binary + " failed on " + one);
  return ms;
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: process.getuid() === 0 ? ["--no-sandbox"] : [],
    protocolTimeout: LIMIT,
  });
  const page = await browser.newPage();
  page.setDefaultTimeout(LIMIT);
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const started = Date.now();
    await page.goto(pathToFileURL(page_file).href);
    await page.waitForFunction(() => document.getElementById("state").dataset.loaded === "yes");
    loads.push(Date.now() - started);
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "varnok-webbench-"));
  const rows = [];
  for (const [what, dir, one, two] of [
    ["example pair", examples, "board-fill.ps", "board-nofill.ps"],
    ["1,000,000", pairdir, "board-fill.ps", "board-nofill.ps"],
  ]) {
    for (const name of [one, two]) fs.copyFileSync(path.join(dir, name), path.join(work, name));
    for (const [which, name] of [["fill", one], ["nofill", two]]) {
      const file = path.join(work, name);
      await page.$eval("#" + which, (e) => { e.value = ""; });
      await (await page.$("#" + which)).uploadFile(file);
      const shown = name + " (" + fs.statSync(file).size.toLocaleString("en") + " bytes)";
      await page.waitForFunction((which, shown) => document.getElementById(which + "-chosen").textContent === shown,
        {}, which, shown);
    }
    const web = [], single = [], multi = [];
    for (let r = 0; r < rounds; ++r) {
      await page.$eval("#state", (e) => { e.textContent = ""; });
      await page.click("#sort");
      await page.waitForFunction(() => /^Sorted in/.test(document.getElementById("state").textContent));
      web.push(Number(/(\d+) ms/.exec(await page.$eval("#state", (e) => e.textContent))[1]));
      await page.waitForFunction(() => document.getElementById("picture").dataset.drawn === "yes");
      single.push(nativems(onethread, work, one, two));
      multi.push(nativems(threaded, work, one, two));
    }
    rows.push([what, median(web), median(single), median(multi)]);
  }
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });

  const size = fs.statSync(page_file).size;
  console.log(`\nThe page in headless Chromium (${rounds} rounds): ${size.toLocaleString("en")} bytes ` +
    `(${(size / 1048576).toFixed(2)} MiB), loaded and ready in ${median(loads)} ms (median of ${loads.length})`);
  console.log("| pair | page ms | one thread ms | page / one thread | VARNOK ms |");
  console.log("|---|---:|---:|---:|---:|");
  for (const [what, web, single, multi] of rows) {
    console.log(`| ${what} | ${web} | ${single.toFixed(1)} | ${(web / single).toFixed(2)} | ${multi.toFixed(1)} |`);
  }
  console.log(`load average: ${os.loadavg().map((x) => x.toFixed(1)).join(" ")}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
