// Makes the page one file that works copied alone: every script and style
// sheet the built index.html names is put inside kolvane-editor.html, and the
// page's policy allows those inline scripts and that style by their SHA-256
// hashes in place of 'self'. Beside it go what a web server needs to offer
// the page as an installable app: the manifest, the icons and the service
// worker, whose list of files and cache name are filled in here. The output
// depends on nothing but the input files' bytes, so that a copy kept in the
// repository can be compared with a fresh build.
//
//   node single_file.mjs PAGE OUT   (PAGE: the built index.html, OUT: a folder)
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const appDir = path.dirname(fileURLToPath(import.meta.url));
export const kPage = 'kolvane-editor.html';
const kAppFiles = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

const sha256 = (text) => crypto.createHash('sha256').update(text).digest('base64');

function fail(message) {
  throw new Error(`single_file: ${message}`);
}

// `text` made safe to stand between <script> and </script>: an HTML parser
// ends the element at the first "</script", whatever the script means by it.
function scriptText(text, name) {
  if (/<!--/.test(text)) fail(`${name} holds "<!--", which a script element cannot hold`);
  return text.replace(/<\/(script)/gi, '<\\/$1');
}

// The policy `csp` with 'self' in `directive` replaced by `hashes`.
function allowByHash(csp, directive, hashes) {
  const parts = csp.split(';').map((p) => p.trim());
  const at = parts.findIndex((p) => p.split(/\s+/)[0] === directive);
  if (at < 0 || !parts[at].split(/\s+/).includes("'self'")) fail(`the policy's ${directive} does not allow 'self'`);
  const sources = hashes.map((h) => `'sha256-${h}'`).join(' ');
  parts[at] = parts[at].split(/\s+/).map((s) => (s === "'self'" ? sources : s)).join(' ');
  return parts.join('; ');
}

// The page at `pagePath` with its scripts and style sheets inline.
export function singleFile(pagePath) {
  const dir = path.dirname(pagePath);
  const read = (name) => fs.readFileSync(path.join(dir, name), 'utf8');
  const scripts = [];
  const styles = [];
  // The markup's comments and the indentation of its lines are for the
  // people who edit index.html; the one file goes without them (a line
  // break alone is the same white space to the page, which has no
  // preformatted text in its markup; the scripts and styles put in below
  // keep theirs).
  let html = fs.readFileSync(pagePath, 'utf8').replace(/<!--[\s\S]*?-->\n?/g, '').replace(/\n[ \t]+/g, '\n');
  html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, name) => {
    const text = read(name);
    if (/<\/style/i.test(text)) fail(`${name} holds "</style"`);
    styles.push(sha256(text));
    return `<style>${text}</style>`;
  });
  html = html.replace(/<script src="([^"]+)"><\/script>/g, (_, name) => {
    // A source map stays with the multi-file build: the one file goes alone.
    const text = scriptText(read(name).replace(/\n\/\/# sourceMappingURL=\S+\s*$/, '\n'), name);
    scripts.push(sha256(text));
    return `<script>${text}</script>`;
  });
  const left = html.match(/<(script|link|img|audio|video|source|iframe)\b[^>]*\b(src|href)="(?!data:)[^>]*>/i);
  if (left) fail(`cannot put ${left[0]} inside the page`);
  let policies = 0;
  html = html.replace(/(<meta http-equiv="Content-Security-Policy"\s+content=")([^"]*)(")/, (_, open, csp, close) => {
    ++policies;
    return open + allowByHash(allowByHash(csp, 'script-src', scripts), 'style-src', styles) + close;
  });
  if (policies !== 1) fail('the page has no Content-Security-Policy');
  return html;
}

// The files of the page of several files at `pagePath` (index.html): it,
// the style sheets and scripts it names, and the app's files.
function pageFiles(pagePath) {
  const html = fs.readFileSync(pagePath, 'utf8');
  const named = [...html.matchAll(/<(?:link rel="stylesheet" href|script src)="([^"]+)"/g)].map((m) => m[1]);
  return [path.basename(pagePath), ...named, ...kAppFiles];
}

// The service worker for the pages `pages` ({ page: [its files] }) in
// `out`, its cache named after the contents of all their files.
export function serviceWorker(out, pages) {
  const hash = crypto.createHash('sha256');
  for (const name of [...new Set(Object.values(pages).flat())].sort()) {
    hash.update(name).update(fs.readFileSync(path.join(out, name)));
  }
  const template = fs.readFileSync(path.join(appDir, 'service-worker.js'), 'utf8');
  return template
    .replace("'@CACHE@'", `'kolvane-${hash.digest('hex').slice(0, 16)}'`)
    .replace("'@PAGES@'", JSON.stringify(pages).replaceAll('"', "'").replaceAll(',', ', ').replaceAll(':', ': '));
}

// The one file and the app's files in `out`, with the worker for it and for
// the page of several files beside it.
export function writeApp(pagePath, out) {
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(out, kPage), singleFile(pagePath));
  for (const name of kAppFiles) fs.copyFileSync(path.join(appDir, name), path.join(out, name));
  const pages = { [kPage]: [kPage, ...kAppFiles], [path.basename(pagePath)]: pageFiles(pagePath) };
  fs.writeFileSync(path.join(out, 'service-worker.js'), serviceWorker(out, pages));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length !== 4) {
    console.error('usage: node single_file.mjs PAGE OUT');
    process.exit(2);
  }
  try {
    writeApp(process.argv[2], process.argv[3]);
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
