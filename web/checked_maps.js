// The map tool's own code for the page (map_check.js, built from
// map_check.cpp), loaded the first time it is needed: the check of map
// files before they are played, and the build of the editor's sources.
let loading = null;
const mapTool = () => (loading ??= import('./map_check.js').then((made) => made.default()));

// bytes copied into the module's memory for the time of use(at).
function withBytes(tool, bytes, use) {
  const at = tool._malloc(Math.max(bytes.length, 1));
  try {
    tool.HEAPU8.set(bytes, at);
    return use(at);
  } finally {
    tool._free(at);
  }
}

// What the check says of bytes, a file named name: refusal, why it is no
// map file at all, or null; then problems, what would spoil a game, and the
// map's name, highScore and initials.
export async function checkMap(bytes, name) {
  const tool = await mapTool();
  const read = bytes.subarray(0, tool._mapSourceLimit());
  return withBytes(tool, read, (at) =>
    JSON.parse(
      tool.ccall('checkMapFile', 'string', ['number', 'number', 'number', 'string'], [at, read.length, bytes.length, name]),
    ),
  );
}

// The map file build makes of a map source, as `dorvanex-map build --force`
// does: error, the source's fault in build's words (or null); bytes, the
// map file (null with an error); problems and warnings, each a text and
// the cells it names, [row, column] from 1.
export async function buildMap(source) {
  const tool = await mapTool();
  const built = JSON.parse(tool.ccall('buildMapSource', 'string', ['string'], [source]));
  const hex = built.bytes;
  built.bytes = hex && Uint8Array.from({ length: hex.length / 2 }, (_, i) => parseInt(hex.substr(i * 2, 2), 16));
  return built;
}

// The map source of a map file's 347 bytes.
export async function mapSource(bytes) {
  const tool = await mapTool();
  return withBytes(tool, bytes, (at) => tool.ccall('mapSourceOf', 'string', ['number'], [at]));
}
