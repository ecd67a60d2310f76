// The page around VARNOK: the form becomes a command line, each run a fresh instance of the
// program with the plots in its memory file system, and its screen, its sorted plot and a
// picture of that plot are shown. Nothing leaves the page.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  const kDir = "/plots";
  const plots = { fill: null, nofill: null, bottomfill: null, bottomnofill: null };  // {name, bytes} of each chooser
  const knows = { pdf: false, png: false, ruler: false, drillfile: false, spread: false, sheet: false };  // options this build of VARNOK takes
  let url = null, drillurl = null;  // the downloads' object URLs
  // A time for the files that the runs write (a PDF's creation date), given in the page's
  // address as ?SOURCE_DATE_EPOCH=SECONDS, as on the command line: two runs then give the
  // same bytes.
  const epoch = new URLSearchParams(location.search).get("SOURCE_DATE_EPOCH");

  // One run of VARNOK in an instance of its own: the files put in its working directory,
  // the arguments as on a command line. Its status, its screen (rows of [attr, text]),
  // what it wrote to standard output and error, and the bytes of wanted and of also, each
  // if it was written.
  async function varnok(args, files = [], wanted = null, also = null) {
    let rows = [];
    const text = [];
    const module = await VarnokModule({
      print: (line) => text.push(line),
      printErr: (line) => text.push(line),
      onscreen: (shown) => { rows = shown; },
      preRun: [(m) => { if (epoch !== null) m.ENV.SOURCE_DATE_EPOCH = epoch; }],
    });
    const fs = module.FS;
    fs.mkdir(kDir);
    fs.chdir(kDir);
    for (const file of files) {
      if (file.dir) fs.mkdirTree(file.dir);
      // The file system takes the bytes as they are, without a copy: the run only reads them.
      fs.writeFile(file.path, file.bytes, { canOwn: true });
    }
    const status = module.callMain(args);
    // A written file's bytes as the file system holds them, without a copy: the instance
    // ends with the run.
    const written = (name) => {
      if (name === null || !fs.analyzePath(name).exists) return null;
      const node = fs.lookupPath(name).node;
      return node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0);
    };
    return { status, rows, text: text.join("\n"), bytes: written(wanted), alsobytes: written(also) };
  }

  // Whether VARNOK takes an option: a command line of it alone is then short of names,
  // not an unknown option.
  async function takes(option) {
    const run = await varnok([option]);
    return !screentext(run.rows).includes("Unknown option");
  }

  function screentext(rows) {
    return rows.map((row) => row.map((run) => run[1]).join("")).join("\n");
  }

  // The screen in the console's colours: a span per run of one attribute.
  function showscreen(rows) {
    const screen = $("screen");
    screen.replaceChildren();
    rows.forEach((row, i) => {
      for (const [attr, text] of row) {
        const span = document.createElement("span");
        if (!(attr & 0x100)) span.className = "c" + (attr & 0x0f) + (attr & 0x80 ? " blink" : "");
        span.textContent = text;
        screen.append(span);
      }
      if (i + 1 < rows.length) screen.append("\n");
    });
  }

  // The command line of the form: the aids, the output's format, the drill file, then the
  // names after "--", so that no file name is taken for an option.
  function commandline(names, drillfile = null) {
    const args = [];
    if ($("drill").checked) {
      const size = $("drill-size").value.trim();
      args.push(size === "" ? "--drill-aid" : "--drill-aid=" + size);
    }
    if ($("mirror").checked) args.push("--mirror");
    if ($("negative").checked) args.push("--negative");
    if ($("scale").checked) args.push("--scale=" + scalevalue($("scale-x").value.trim(), $("scale-y").value.trim()));
    if (knows.ruler && $("ruler").checked) args.push("--ruler");
    if (knows.spread && $("spread").checked) args.push("--spread=" + $("spread-size").value.trim());
    if (pdfwanted()) args.push("--pdf");
    if (pngwanted()) args.push("--png", "--dpi=" + $("png-dpi").value.trim());
    if (drillfile !== null) args.push("--drill-file=" + drillfile);
    return args.concat(sheetargs(), ["--"], names);
  }

  // The sheet's options: the copies (one is none) and their gap, the paper.
  function sheetargs() {
    if (!knows.sheet) return [];
    const args = [];
    const copies = $("copies").value.trim(), gap = $("gap").value.trim();
    if (copies !== "" && copies !== "1") args.push("--copies=" + copies);
    if (copies !== "" && copies !== "1" && gap !== "") args.push("--gap=" + gap);
    const paper = $("paper").value === "custom" ? $("paper-size").value.trim() : $("paper").value;
    if (paper !== "") args.push("--paper=" + paper);
    return args;
  }

  function bothsides() { return knows.sheet && $("sides").checked; }

  // The choosers a run takes: the top's pair and, for both sides, the bottom's.
  function chosen() { return bothsides() ? ["fill", "nofill", "bottomfill", "bottomnofill"] : ["fill", "nofill"]; }

  // The value of --scale: X, or X,Y. Each field holds one factor, so a comma between its
  // digits is a decimal comma: that factor goes alone, comma and all, for the command line
  // to refuse it as it refuses any decimal comma (or a factor out of range). One that would
  // read as the two factors 1 and 1 (1,1 or 1,01) gets a 0 after its last digit: the same
  // number, which as two factors the command line refuses.
  function scalevalue(x, y) {
    const comma = [x, y].find((factor) => /^\d+,\d+$/.test(factor));
    if (comma === undefined) return x + (y === "" ? "" : "," + y);
    return /^0*1,0*1$/.test(comma) ? comma + "0" : comma;
  }

  function pdfwanted() { return knows.pdf && $("format-pdf").checked; }
  function pngwanted() { return knows.png && $("format-png").checked; }
  // The output's format: "ps", "pdf" or "png".
  function format() { return pdfwanted() ? "pdf" : pngwanted() ? "png" : "ps"; }
  function drillwanted() { return knows.drillfile && $("drillfile").checked; }

  // The drill file is named after the first plot too: board-fill.ps gives board-fill.drl.
  function drillname(first) {
    const dot = first.lastIndexOf(".");
    return (dot > 0 ? first.slice(0, dot) : first) + ".drl";
  }

  // The sorted plot is named after the first plot: board-fill.ps gives board-fill-sorted.ps,
  // board-fill-sorted.pdf or board-fill-sorted.png.
  function outputname(first, kind) {
    const dot = first.lastIndexOf(".");
    const stem = dot > 0 ? first.slice(0, dot) : first;
    const extension = kind !== "ps" ? "." + kind : dot > 0 ? first.slice(dot) : ".ps";
    return stem + "-sorted" + extension;
  }

  // The plots as files of the run. Files of one name: one file when they are the same bytes
  // (a plot given as both inputs), else each later one in a folder of its own (2/, 3/, 4/).
  function inputfiles() {
    const files = [], names = [];
    chosen().forEach((which, k) => {
      const plot = plots[which];
      const same = files.find((f) => f.name === plot.name && samebytes(f.bytes, plot.bytes));
      if (same) {
        names.push(same.path);
        return;
      }
      const taken = files.some((f) => f.name === plot.name);
      const dir = taken ? String(k + 1) : null;
      const file = { name: plot.name, path: dir ? dir + "/" + plot.name : plot.name, bytes: plot.bytes };
      if (dir) file.dir = dir;
      files.push(file);
      names.push(file.path);
    });
    return { files, names };
  }

  function samebytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  async function sort(event) {
    event.preventDefault();
    if (!chosen().every((which) => plots[which])) return;
    $("sort").disabled = true;
    $("result").hidden = true;
    ++drawing;  // an older picture still being drawn stops
    $("state").textContent = "Sorting …";
    if (url) URL.revokeObjectURL(url);
    if (drillurl) URL.revokeObjectURL(drillurl);
    url = drillurl = null;
    $("drill-offer").hidden = true;
    // Let the page show that it is at work before the run holds it.
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    const started = performance.now();
    try {
      const { files, names } = inputfiles();
      const kind = format();
      const output = outputname(plots.fill.name, kind);
      const drill = drillwanted() ? drillname(plots.fill.name) : null;
      const run = await varnok(commandline(names.concat([output]), drill), files, output, drill);
      showscreen(run.rows);
      const ms = Math.round(performance.now() - started);
      if (run.status !== 0 || run.bytes === null) {
        $("state").textContent = "Not sorted (exit status " + run.status + "): see the screen.";
        return;
      }
      // A PDF is pictured from the same plot sorted as PostScript, a PNG by itself.
      let drawn = run.bytes;
      if (kind === "pdf") {
        const ps = outputname(plots.fill.name, "ps");
        const again = await varnok(commandline(names.concat([ps])).filter((a) => a !== "--pdf"), files, ps);
        drawn = again.bytes;
      }
      offer(run.bytes, output, kind);
      // A plot without holes gets no drill file: the screen says so.
      if (run.alsobytes !== null) offerdrill(run.alsobytes, drill);
      $("result").hidden = false;
      // The next thing to do is to save the sorted plot: the keyboard is there at once.
      $("download").focus();
      $("state").textContent = "Sorted in " + ms + " ms.";
      if (drawn) {
        (kind === "png" ? pngpicture(drawn) : picture(drawn)).catch((error) => { $("state").textContent += " No picture: " + error.message; });
      }
    } catch (error) {
      $("state").textContent = "VARNOK could not run here: " + error;
    } finally {
      $("sort").disabled = false;
    }
  }

  const kTypes = { ps: "application/postscript", pdf: "application/pdf", png: "image/png" };

  function offer(bytes, name, kind) {
    url = URL.createObjectURL(new Blob([bytes], { type: kTypes[kind] }));
    const link = $("download");
    link.href = url;
    link.download = name;
    link.textContent = "Download " + name;
    $("picture").setAttribute("aria-label", name + " as it prints");
    $("size").textContent = "(" + bytes.length.toLocaleString("en") + " bytes)";
  }

  // The second download: the drill file.
  function offerdrill(bytes, name) {
    drillurl = URL.createObjectURL(new Blob([bytes], { type: "application/x-excellon" }));
    const link = $("download-drill");
    link.href = drillurl;
    link.download = name;
    link.textContent = "Download " + name;
    $("drillfile-size").textContent = "(drill file, " + bytes.length.toLocaleString("en") + " bytes)";
    $("drill-offer").hidden = false;
  }

  // The PNG as its own picture, fitted to the page's width.
  async function pngpicture(bytes) {
    const mine = ++drawing;
    const canvas = $("picture");
    delete canvas.dataset.drawn;
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    if (mine !== drawing) return;
    const scale = window.devicePixelRatio || 1;
    const width = Math.max(200, canvas.parentElement.clientWidth);
    const height = Math.min(width * image.height / image.width, 1.5 * width);
    canvas.width = Math.round(width * scale);
    canvas.height = Math.round(height * scale);
    const k = Math.min(canvas.width / image.width, canvas.height / image.height);
    const ctx = canvas.getContext("2d");
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#fff";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.drawImage(image, 0, 0, image.width * k, image.height * k);
    canvas.dataset.drawn = "yes";
  }

  // The picture: the drawing objects of the sorted plot drawn in their order, as the
  // plot's operators draw them, so that the holes show as they will print. The plot is read
  // as bytes and its objects kept in typed arrays, so that a large one makes no garbage.
  function picture(bytes) {
    const shapes = newshapes();
    const sheet = newsheet();
    const counts = new Uint8Array(128);  // how many arguments each operator takes
    for (const [op, count] of Object.entries(kEagleArguments)) counts[op.charCodeAt(0)] = count;
    const latin1 = new TextDecoder("latin1");
    let unit = 1;  // points per plot unit, from the prolog's /EU
    let defining = null;  // the operator whose definition is being read, and its count
    const defined = new Set();
    for (let start = 0; start < bytes.length;) {
      let end = bytes.indexOf(10, start);
      if (end < 0) end = bytes.length;
      const next = end + 1;
      if (end > start && bytes[end - 1] === 13) --end;
      const first = bytes[start];
      if (first === 37) {  // a comment; the aids' own starts what the sheet places
        if (end - start === kAidsMark.length && latin1.decode(bytes.subarray(start, end)) === kAidsMark) sheet.on = true;
        start = next;
        continue;
      }
      if (first !== 47 && !defining) {
        if (!readshape(bytes, start, end, counts, shapes, sheet.at) && end - start < 160) {
          sheetline(sheet, latin1.decode(bytes.subarray(start, end)), unit);
        }
        start = next;
        continue;
      }
      const line = latin1.decode(bytes.subarray(start, end));
      start = next;
      sheetline(sheet, line, unit);
      if (line.startsWith("/EU {")) unit = eu(line);
      // The prolog's own definitions; the aids' later ones take the same arguments.
      const definition = /^\/([labcsoph]) \{/.exec(line);
      if (definition && !defined.has(definition[1])) {
        defined.add(definition[1]);
        defining = { op: definition[1], count: 0 };
      }
      if (defining) {
        defining.count += (line.match(/\bexch def\b/g) || []).length;
        if (/\}\s*def\s*(%.*)?$/.test(line) || (!definition && /^\/\w+ \{/.test(line))) {
          counts[defining.op.charCodeAt(0)] = Math.min(defining.count, kSlot);
          defining = null;
        }
      }
    }
    return draw($("picture"), shapes, unit, sheet.places);
  }

  // Where the sheet puts the objects: its copies or sides, each moved (a "gsave X Y
  // translate" line of the aids, in points) and mirrored or not (about the board's centre
  // line, which the aids name) until its "grestore". Each place is kept, its objects
  // numbered with it; place 0 is the page as it stands.
  function newsheet() {
    return { on: false, places: [{ x: 0, y: 0, mirror: null }], stack: [], at: 0, area: { x0: 0, y0: 0, x1: 0, y1: 0 } };
  }

  function sheetline(sheet, line, unit) {
    if (!sheet.on) return;
    for (const [, name, value] of line.matchAll(/\/VARNOK-([xy][01]) (-?[\d.]+) def/g)) sheet.area[name] = Number(value) / unit;
    const top = sheet.places[sheet.at];
    const place = (p) => { sheet.places.push(p); sheet.at = sheet.places.length - 1; };
    const moved = /^gsave (-?[\d.]+) (-?[\d.]+) translate$/.exec(line);
    const a = sheet.area, inside = sheet.stack.length > 0;
    if (moved) {
      sheet.stack.push(sheet.at);
      place({ x: top.x + Number(moved[1]) / unit, y: top.y + Number(moved[2]) / unit, mirror: null });
    } else if (inside && line === "VARNOK-x0 VARNOK-x1 add 0 translate -1 1 scale") {
      place({ ...top, mirror: { x: true, sum: a.x0 + a.x1 } });
    } else if (inside && line === "0 VARNOK-y0 VARNOK-y1 add translate 1 -1 scale") {
      place({ ...top, mirror: { x: false, sum: a.y0 + a.y1 } });
    } else if (inside && (line === "grestore" || line === "showpage grestore")) {
      sheet.at = sheet.stack.pop();
    }
  }

  // A point of an object as its place puts it.
  function placed(p, x, y) {
    if (p.mirror) [x, y] = p.mirror.x ? [p.mirror.sum - x, y] : [x, p.mirror.sum - y];
    return [x + p.x, y + p.y];
  }

  const kSlot = 7;  // the most arguments an operator takes
  const kAidsMark = "% VARNOK print aids";  // the comment before the aids' lines

  // The objects of a plot: each an operator, its count of arguments and its arguments.
  function newshapes() {
    return { n: 0, ops: new Uint8Array(1024), counts: new Uint8Array(1024), values: new Float64Array(1024 * kSlot),
             places: new Uint16Array(1024) };
  }

  function pushshape(shapes, op, count, ring, n, place) {
    if (shapes.n === shapes.ops.length) {
      const grown = (array) => { const more = new array.constructor(array.length * 2); more.set(array); return more; };
      shapes.ops = grown(shapes.ops);
      shapes.counts = grown(shapes.counts);
      shapes.values = grown(shapes.values);
      shapes.places = grown(shapes.places);
    }
    const at = shapes.n++;
    shapes.ops[at] = op;
    shapes.counts[at] = count;
    shapes.places[at] = place;
    for (let k = 0; k < count; ++k) shapes.values[at * kSlot + k] = ring[(n - count + k) & 7];
  }

  // The value of /EU { ... } applied to 1: numbers, mul and div.
  function eu(line) {
    const stack = [1];
    for (const word of line.slice(line.indexOf("{") + 1, line.indexOf("}")).trim().split(/\s+/)) {
      if (word === "mul" || word === "div") {
        const b = stack.pop(), a = stack.pop();
        stack.push(word === "mul" ? a * b : a / b);
      } else if (word !== "") {
        stack.push(Number(word));
      }
    }
    return stack.length === 1 && stack[0] > 0 ? stack[0] : 1;
  }

  // The arguments of EAGLE's operators; a prolog that binds other names says its own.
  const kEagleArguments = { l: 5, a: 7, b: 5, c: 4, s: 3, o: 5, p: 3, h: 3 };
  const ring = new Float64Array(8);  // the last numbers of the line being read
  const isblank = (c) => c === 32 || c === 9;
  const isdigit = (c) => c >= 48 && c <= 57;

  // A line of numbers (an optional minus, digits, a point with or without digits after it)
  // and an operator, from start to end of bytes; the operator takes the last of them, as
  // PostScript's stack gives them. False for a line that is none.
  function readshape(bytes, start, end, counts, shapes, place) {
    while (end > start && isblank(bytes[end - 1])) --end;
    if (end - start < 2 || !isblank(bytes[end - 2])) return false;
    const op = bytes[end - 1];
    const count = op < 128 ? counts[op] : 0;
    if (!count) return false;
    let n = 0;
    for (let i = start; i < end - 1;) {
      if (isblank(bytes[i])) {
        ++i;
        continue;
      }
      const minus = bytes[i] === 45;
      let j = minus ? i + 1 : i, value = 0, digits = 0;
      for (; isdigit(bytes[j]); ++j, ++digits) value = value * 10 + (bytes[j] - 48);
      if (bytes[j] === 46) {
        ++j;
        for (let scale = 0.1; isdigit(bytes[j]); ++j, ++digits, scale /= 10) value += (bytes[j] - 48) * scale;
      }
      if (digits === 0 || !isblank(bytes[j])) return false;
      ring[n++ & 7] = minus ? -value : value;
      i = j;
    }
    if (n >= count) pushshape(shapes, op, count, ring, n, place);
    return true;
  }

  // The box of everything drawn, each object with its width.
  function extents(shapes, places) {
    const box = [Infinity, Infinity, -Infinity, -Infinity];
    let p = places[0];
    const add = (px, py, r) => {
      const [x, y] = placed(p, px, py);
      box[0] = Math.min(box[0], x - r); box[1] = Math.min(box[1], y - r);
      box[2] = Math.max(box[2], x + r); box[3] = Math.max(box[3], y + r);
    };
    for (let i = 0; i < shapes.n; ++i) {
      p = places[shapes.places[i]];
      const op = String.fromCharCode(shapes.ops[i]);
      const v = shapes.values.subarray(i * kSlot, i * kSlot + shapes.counts[i]);
      if (op === "l") { add(v[0], v[1], v[4] / 2); add(v[2], v[3], v[4] / 2); }
      else if (op === "b") { const r = Math.hypot(v[2] - v[0], v[3] - v[1]) / 2; add((v[0] + v[2]) / 2, (v[1] + v[3]) / 2, r); }
      else if (op === "a" || op === "c") add(v[0], v[1], v[2] + v[3] / 2);
      else if (op === "o" && v.length >= 5) add(v[0], v[1], Math.max(v[2], v[3]) * 0.55);
      else add(v[0], v[1], v[2] * 0.55);
    }
    return box;
  }

  let drawing = 0;  // the picture being drawn; a newer run's stops an older one

  async function draw(canvas, shapes, unit, places) {
    const mine = ++drawing;
    delete canvas.dataset.drawn;
    const ctx = canvas.getContext("2d");
    const scale = window.devicePixelRatio || 1;
    const width = Math.max(200, canvas.parentElement.clientWidth);
    let box = extents(shapes, places);
    if (!(box[2] > box[0] && box[3] > box[1])) box = [0, 0, 1, 1];
    const margin = (box[2] - box[0]) * 0.02;
    box = [box[0] - margin, box[1] - margin, box[2] + margin, box[3] + margin];
    const height = Math.min(width * (box[3] - box[1]) / (box[2] - box[0]), 1.5 * width);
    canvas.width = Math.round(width * scale);
    canvas.height = Math.round(height * scale);
    const k = Math.min(canvas.width / (box[2] - box[0]), canvas.height / (box[3] - box[1]));
    // On a sheet each copy or side has its own mirror, where the aids give it one.
    const mirror = $("mirror").checked && places.length === 1, negative = $("negative").checked;
    const ink = negative ? "#fff" : "#000", paper = negative ? "#000" : "#fff";
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#fff";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    // Plot units, y up, the mirror about the drawing's centre; each place of a sheet moved
    // and mirrored as the aids say.
    const toplace = (p) => {
      ctx.setTransform(mirror ? -k : k, 0, 0, -k, mirror ? box[2] * k : -box[0] * k, box[3] * k);
      ctx.translate(p.x, p.y);
      if (p.mirror && p.mirror.x) { ctx.translate(p.mirror.sum, 0); ctx.scale(-1, 1); }
      if (p.mirror && !p.mirror.x) { ctx.translate(0, p.mirror.sum); ctx.scale(1, -1); }
    };
    toplace(places[0]);
    let at = 0;
    if (negative) { ctx.fillStyle = "#000"; ctx.fillRect(box[0], box[1], box[2] - box[0], box[3] - box[1]); }
    const drill = $("drill").checked ? drillunits(unit) : Infinity;
    // A large plot is drawn a batch at a time, so that the page goes on answering.
    // Tracks of one width in a row, and discs of one colour in a row, go into one path:
    // stroked or filled once, they show as each drawn by itself.
    let batch = null;
    const flush = () => {
      if (batch === "l") ctx.stroke();
      else if (batch !== null) ctx.fill();
      batch = null;
    };
    const v = new Array(kSlot);
    for (let i = 0; i < shapes.n; ++i) {
      if (i % 50_000 === 49_999) {
        flush();
        await new Promise((done) => setTimeout(done, 0));
        if (mine !== drawing) return;
      }
      if (shapes.places[i] !== at) {
        flush();
        at = shapes.places[i];
        toplace(places[at]);
      }
      const op = String.fromCharCode(shapes.ops[i]);
      const count = shapes.counts[i];
      for (let k = 0; k < count; ++k) v[k] = shapes.values[i * kSlot + k];
      if (op === "l") {
        if (batch !== "l" || ctx.lineWidth !== v[4]) {
          flush();
          setpen(ctx, ink);
          ctx.lineWidth = v[4];
          ctx.beginPath();
          batch = "l";
        }
        ctx.moveTo(v[0], v[1]);
        ctx.lineTo(v[2], v[3]);
      } else if (op === "p" || (op === "h" && v[2] > 0)) {
        if (batch !== op) {
          flush();
          ctx.fillStyle = op === "p" ? ink : paper;
          ctx.beginPath();
          batch = op;
        }
        const r = (op === "h" ? Math.min(v[2], drill) : v[2]) / 2;
        ctx.moveTo(v[0] + r, v[1]);
        ctx.arc(v[0], v[1], r, 0, 2 * Math.PI);
      } else {
        flush();
        drawshape(ctx, op, v, count, ink, paper, drill);
      }
    }
    flush();
    canvas.dataset.drawn = "yes";
  }

  function setpen(ctx, ink) {
    ctx.fillStyle = ink;
    ctx.strokeStyle = ink;
    ctx.lineCap = "round";
    ctx.lineJoin = "round";
  }

  // The drill aid's size in plot units (0.3mm when the field is empty or not understood).
  function drillunits(unit) {
    const m = /^(\d*\.?\d+)(mm|mil|in)?$/.exec($("drill-size").value.trim());
    const mm = !m ? 0.3 : Number(m[1]) * (m[2] === "mil" ? 0.0254 : m[2] === "in" ? 25.4 : 1);
    return (mm * 72 / 25.4) / unit;
  }

  function disc(ctx, x, y, r) {
    ctx.beginPath();
    ctx.arc(x, y, r, 0, 2 * Math.PI);
    ctx.fill();
  }

  function polygon(ctx, x, y, angle, points) {
    ctx.save();
    ctx.translate(x, y);
    ctx.rotate(angle * Math.PI / 180);
    ctx.beginPath();
    points.forEach(([px, py], i) => (i ? ctx.lineTo(px, py) : ctx.moveTo(px, py)));
    ctx.closePath();
    ctx.fill();
    ctx.restore();
  }

  // One object, in the plot's two forms: EAGLE's (a with a cap, b and o turned by an
  // angle, o dx by dy) and the shorter one of the examples (a without a cap, b upright,
  // o of one size).
  function drawshape(ctx, op, v, count, ink, paper, drill) {
    setpen(ctx, ink);
    const rad = Math.PI / 180;
    switch (op) {
      case "l":
        ctx.lineWidth = v[4];
        ctx.beginPath(); ctx.moveTo(v[0], v[1]); ctx.lineTo(v[2], v[3]); ctx.stroke();
        break;
      case "a": {
        let [x, y, r, w] = v;
        if (count >= 7) {
          if (w > 2 * r) { r = (r + w / 2) / 2; w = 2 * r; }
          ctx.lineCap = v[6] === 0 ? "butt" : "round";
          ctx.lineJoin = "miter";
        }
        ctx.lineWidth = w;
        ctx.beginPath(); ctx.arc(x, y, r, v[4] * rad, v[5] * rad); ctx.stroke();
        break;
      }
      case "c":
        ctx.lineWidth = v[3];
        ctx.beginPath(); ctx.arc(v[0], v[1], v[2], 0, 2 * Math.PI); ctx.stroke();
        break;
      case "b": {
        const w2 = (v[2] - v[0]) / 2, h2 = (v[3] - v[1]) / 2;
        polygon(ctx, (v[0] + v[2]) / 2, (v[1] + v[3]) / 2, count >= 5 ? v[4] : 0,
          [[w2, h2], [-w2, h2], [-w2, -h2], [w2, -h2]]);
        break;
      }
      case "s": {
        const e = v[2] / 2;
        polygon(ctx, v[0], v[1], 0, [[-e, -e], [e, -e], [e, e], [-e, e]]);
        break;
      }
      case "o":
        if (count >= 5) {
          let [x, y, dx, dy, angle] = v;
          if (dx < dy) { angle += 90; [dx, dy] = [dy, dx]; }
          const e = dy * 0.20710678119, s = (dx - dy) / 2;
          polygon(ctx, x, y, angle, [[-dx / 2, e], [-s - e, dy / 2], [s + e, dy / 2], [dx / 2, e],
            [dx / 2, -e], [s + e, -dy / 2], [-s - e, -dy / 2], [-dx / 2, -e]]);
        } else {
          const e = v[2] / 2 / Math.cos(22.5 * rad);
          const points = [];
          for (let i = 0; i < 8; ++i) points.push([e * Math.cos((22.5 + 45 * i) * rad), e * Math.sin((22.5 + 45 * i) * rad)]);
          polygon(ctx, v[0], v[1], 0, points);
        }
        break;
      case "p":
        disc(ctx, v[0], v[1], v[2] / 2);
        break;
      case "h":
        if (v[2] > 0) {
          ctx.fillStyle = paper;
          disc(ctx, v[0], v[1], Math.min(v[2], drill) / 2);
        }
        break;
    }
  }

  // A chooser's file, from the chooser or dropped on its box.
  async function take(which, file) {
    const box = $("drop-" + which);
    if (!file) {
      plots[which] = null;
      box.classList.remove("given");
      $(which + "-chosen").textContent = "or drop the file here";
    } else {
      try {
        plots[which] = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
        box.classList.add("given");
        $(which + "-chosen").textContent = file.name + " (" + file.size.toLocaleString("en") + " bytes)";
      } catch (error) {
        plots[which] = null;
        box.classList.remove("given");
        $(which + "-chosen").textContent = "Cannot read " + file.name + ": " + error.message;
      }
    }
    ready();
  }

  function ready() {
    const loaded = $("state").dataset.loaded === "yes";
    $("sort").disabled = !(loaded && chosen().every((which) => plots[which]));
  }

  // Both sides: the bottom's choosers shown, and the top's named as the top's.
  function showsides() {
    const both = bothsides();
    $("drop-bottomfill").hidden = $("drop-bottomnofill").hidden = !both;
    $("fill-label").textContent = both ? "Top side, FILL PADS enabled" : "Plot with FILL PADS enabled";
    $("nofill-label").textContent = both ? "Top side, FILL PADS disabled" : "Plot with FILL PADS disabled";
    ready();
  }
  $("sides").addEventListener("change", showsides);

  for (const which of ["fill", "nofill", "bottomfill", "bottomnofill"]) {
    const input = $(which), box = $("drop-" + which);
    input.addEventListener("change", () => take(which, input.files[0]));
    box.addEventListener("dragover", (e) => { e.preventDefault(); box.classList.add("over"); });
    box.addEventListener("dragleave", () => box.classList.remove("over"));
    box.addEventListener("drop", (e) => {
      e.preventDefault();
      box.classList.remove("over");
      const file = e.dataTransfer.files[0];
      if (!file) return;
      try { input.files = e.dataTransfer.files; } catch (_) { /* the box still takes it */ }
      take(which, file);
    });
  }
  // A file dropped beside the boxes is not opened by the browser instead of the page.
  window.addEventListener("dragover", (e) => e.preventDefault());
  window.addEventListener("drop", (e) => e.preventDefault());
  $("form").addEventListener("submit", sort);

  // What this build of VARNOK takes decides the fields shown; the page is then ready.
  (async () => {
    try {
      knows.pdf = await takes("--pdf");
      knows.png = await takes("--png");
      knows.ruler = await takes("--ruler");
      knows.drillfile = await takes("--drill-file");
      knows.spread = await takes("--spread");
      knows.sheet = await takes("--copies");
      $("sheet-part").hidden = $("sides-part").hidden = !knows.sheet;
      $("format").hidden = !knows.pdf;
      $("png-format").hidden = !knows.png;
      $("ruler-aid").hidden = !knows.ruler;
      $("drillfile-part").hidden = !knows.drillfile;
      $("spread-aid").hidden = !knows.spread;
      $("state").dataset.loaded = "yes";
      $("state").textContent = "Give both plots, then press Sort.";
      showsides();
      ready();
    } catch (error) {
      $("state").textContent = "VARNOK could not start in this browser: " + error;
    }
  })();
})();
