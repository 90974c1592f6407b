// A map carried whole in a link: its file's bytes, high score and initials
// included, in the fragment (base64url), which no server ever sees.
const MARK = 'map=';

export function linkTo(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  const encoded = btoa(text).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
  return `${location.origin}${location.pathname}#${MARK}${encoded}`;
}

// The bytes a fragment carries: null when it carries no map, none when
// what it carries is not base64url.
export function mapInLink(fragment) {
  if (!fragment.startsWith(`#${MARK}`)) return null;
  const encoded = fragment.slice(MARK.length + 1).replaceAll('-', '+').replaceAll('_', '/');
  try {
    return Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
  } catch {
    return new Uint8Array(0);
  }
}
