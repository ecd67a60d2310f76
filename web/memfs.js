// The browser's in-memory files grow by doubling at every size (emscripten's own road
// grows a file of more than 1 MiB by an eighth at a time, each time copying all of it):
// the sorted plot and its held sections are written a piece at a time.
MEMFS.expandFileStorage = function (node, wanted) {
  const had = node.contents ? node.contents.length : 0;
  if (had >= wanted) return;
  const capacity = Math.max(wanted, had * 2, 256);
  const old = node.contents;
  node.contents = new Uint8Array(capacity);
  if (node.usedBytes > 0) node.contents.set(old.subarray(0, node.usedBytes), 0);
};
