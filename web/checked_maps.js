// Map files checked before they are played, by the map tool's own code
// (map_check.js, built from map_check.cpp), loaded the first time a map
// is checked.
let loading = null;

// What the check says of bytes, a file named name: refusal, why it is no
// map file at all, or null; then problems, what would spoil a game, and the
// map's name, highScore and initials.
export async function checkMap(bytes, name) {
  loading ??= import('./map_check.js').then((made) => made.default());
  const check = await loading;
  const read = bytes.subarray(0, check._mapSourceLimit());
  const at = check._malloc(Math.max(read.length, 1));
  try {
    check.HEAPU8.set(read, at);
    const answer = check.ccall(
      'checkMapFile',
      'string',
      ['number', 'number', 'number', 'string'],
      [at, read.length, bytes.length, name],
    );
    return JSON.parse(answer);
  } finally {
    check._free(at);
  }
}
