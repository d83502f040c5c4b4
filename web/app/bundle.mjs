// Makes the page's scripts one file: a page opened from disk reads the
// scripts it names one after another, and reading thirty small files took
// longer than anything else the page does as it starts on a slow machine.
// The scripts go in the order given, each under a line that names it. Each
// must be a strict script whose last statement ends in ';', so that the one
// after it cannot run on into it; the first one's 'use strict' then holds
// for the whole file, as each one's did for itself.
//
//   node bundle.mjs OUT SCRIPT...
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// The scripts at `paths` as one script's text.
export function bundle(paths) {
  const parts = [];
  for (const file of paths) {
    const name = path.basename(file);
    const text = fs.readFileSync(file, 'utf8');
    if (!/^'use strict';$/m.test(text)) throw new Error(`bundle: ${name} is not a strict script`);
    if (!text.trimEnd().endsWith(';')) throw new Error(`bundle: ${name} does not end its last statement with ';'`);
    parts.push(`// ${name}\n${text.trimEnd()}\n`);
  }
  return parts.join('\n');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv.length < 4) {
    console.error('usage: node bundle.mjs OUT SCRIPT...');
    process.exit(2);
  }
  try {
    fs.writeFileSync(process.argv[2], bundle(process.argv.slice(3)));
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
