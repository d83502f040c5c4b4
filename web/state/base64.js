// Bytes as base64 text and back: the one way the page writes a picture as
// text, in the browser's storage, in the library file and (in base64url,
// the alphabet of an address, unpadded) in a link.

// `bytes` as base64, or as unpadded base64url when `url`.
export function toBase64(bytes, { url = false } = {}) {
  let binary = '';
  for (let k = 0; k < bytes.length; ++k) binary += String.fromCharCode(bytes[k]);
  const text = btoa(binary);
  return url ? text.replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '') : text;
}

// The bytes of base64 `text` (base64url when `url`), or null when it is
// not base64, or not of `length` bytes when a length is given.
export function fromBase64(text, { url = false, length } = {}) {
  if (typeof text !== 'string' || (url && !/^[A-Za-z0-9_-]*$/.test(text))) return null;
  let binary;
  try {
    binary = atob(url ? text.replaceAll('-', '+').replaceAll('_', '/') : text);
  } catch {
    return null;
  }
  if (length !== undefined && binary.length !== length) return null;
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}
