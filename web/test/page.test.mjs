// The page in Debian's chromium, opened from disk as a person opens it:
// files go in through the "Open" control, settings are picked by their
// labels, and what the Save buttons download is compared with the native
// programs' output. No console error may appear, and the page's policy must
// stop every network connection.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {
  craftedFiles, generations, modes, native, nativeDump, needing, pagePath, pictureTable, run, sourceDir, tempDir,
  tooLarge, harmonicPicture,
} from './support.mjs';
import {
  choose, generationLabel, modeLabel, openFile, openPage, pageMissing as missing, save, same, writeFile,
} from './page_support.mjs';

const convertPath = fs.existsSync('/usr/bin/convert') ? '/usr/bin/convert' : 'convert';
const haveConvert = spawnSync(convertPath, ['-version']).status === 0;

const examples = pictureTable().slice(0, 2);

needing(missing, 'an opened picture saves as the native programs\' dumps in every setting', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  for (const { name, bytes } of examples) {
    await openFile(page, path.join(sourceDir, name));
    const base = path.basename(name, '.pic');
    const picture = await save(page, 'Save picture');
    assert.equal(picture.name, `${base}.pic`);
    same(picture.bytes, bytes, `${name}: saved picture`);
    const shown = new Set();
    // The report's text is written while its fold is open.
    await page.locator('details.report-text').evaluate((fold) => { fold.open = true; });
    for (const mode of modes) {
      for (const generation of generations) {
        const what = `${name}, ${modeLabel[mode]}, ${generationLabel[generation]}`;
        await choose(page, mode, generation);
        const dump = await save(page, 'Save dump');
        assert.equal(dump.name, `${base}.syx`, what);
        const expected = nativeDump(dir, bytes, mode, generation);
        same(dump.bytes, expected, what);
        // The report is kolview check's, of the dump under the name it saves as.
        writeFile(dir, `${base}.syx`, expected);
        const check = run(native.kolview, ['check', `${base}.syx`], dir);
        assert.equal(await page.locator('#report').textContent(), check.stdout, what);
        // The panel shows the report's figures: its table of waves line for
        // line, and the first wave with a sample at 0 or 255.
        const lines = check.stdout.split('\n').filter((l) => /^\s*\d+(\s+\d+){5}$/.test(l)).map((l) => l.trim().split(/\s+/));
        assert.equal(lines.length, 61, what);
        const rows = await page.locator('#check-waves tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
        assert.deepEqual(rows, lines, what);
        // A sample at 0 or 255 is said to reach full scale, or clipped
        // where the conversion cut it (api.test.mjs works out which).
        const first = lines.find((l) => Number(l[4]) + Number(l[5]) > 0);
        const ends = lines.reduce((n, l) => n + Number(l[4]) + Number(l[5]), 0);
        const samples = ends === 1 ? 'sample' : 'samples';
        const clipped = await page.locator('#check-clipped').textContent();
        if (mode === 't') assert.equal(clipped, first ? `Reaches full scale: ${ends} ${samples} at 0 or 255, first in wave ${first[0]}; nothing clipped.` : 'Within the scale: no sample at 0 or 255.', what);
        else assert.match(clipped, first ? /^(Clipped: \d+ samples? cut in \d+ waves?, first in wave \d+, up to [\d.]+ steps past 0|Reaches full scale: .*; nothing clipped)\.$/ : /^Within the scale/, what);
        assert.match(await page.locator('#check-verdict').textContent(),
          new RegExp(`^Valid: a ${generation === 1 ? 'first' : 'second'}-generation dump of ${expected.length} bytes`), what);
        shown.add(await page.locator('#waves').evaluate((c) => c.toDataURL()));
      }
    }
    assert.ok(shown.size >= 2, `${name}: the waves follow the settings`);
  }
  await page.screenshot({ path: path.join(path.dirname(pagePath), 'screenshot.png'), fullPage: true });
  const phone = await openPage(t, { viewport: { width: 390, height: 844 } });
  await openFile(phone.page, path.join(sourceDir, examples[0].name));
  await phone.page.screenshot({ path: path.join(path.dirname(pagePath), 'screenshot-phone.png'), fullPage: true });
  assert.deepEqual([...errors, ...phone.errors], []);
});

needing(missing, 'Save PNG writes the picture, which opens back to the same bytes', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  const { name, bytes } = examples[1];
  await openFile(page, path.join(sourceDir, name));
  const png = await save(page, 'Save PNG');
  assert.equal(png.name, 'shapes.png');
  const header = Buffer.from(png.bytes.subarray(0, 24));
  assert.equal(header.subarray(1, 4).toString(), 'PNG');
  assert.deepEqual([header.readUInt32BE(16), header.readUInt32BE(20)], [61, 64]);
  await openFile(page, writeFile(dir, 'again.png', png.bytes));
  same((await save(page, 'Save picture')).bytes, bytes, 'the PNG opened again');
  assert.deepEqual(errors, []);
});

needing(missing || (haveConvert ? null : 'ImageMagick convert not found'),
  'an image is made grey and resized much as the README\'s ImageMagick recipe does', async (t) => {
    const dir = tempDir(t);
    const { page, errors } = await openPage(t);
    // A grey PNG four times the picture's size, and a colour JPEG of another
    // shape made from the other example.
    const shapes = path.join(sourceDir, 'examples/shapes.pic');
    const jpeg = path.join(dir, 'colour.jpg');
    const made = spawnSync(convertPath, ['-size', '61x64', '-depth', '8', `gray:${shapes}`,
      '-resize', '300x250!', '+level-colors', 'navy,orange', '-quality', '92', jpeg]);
    assert.equal(made.status, 0, String(made.stderr));
    const images = [path.join(sourceDir, 'examples/sine_to_saw.png'), jpeg];
    for (const image of images) {
      const expectedFile = path.join(dir, 'expected.pic');
      const recipe = spawnSync(convertPath, [image, '-resize', '61x64!', '-colorspace', 'Gray',
        '-depth', '8', `gray:${expectedFile}`]);
      assert.equal(recipe.status, 0, String(recipe.stderr));
      const expected = new Uint8Array(fs.readFileSync(expectedFile));
      await openFile(page, image);
      const picture = (await save(page, 'Save picture')).bytes;
      const distance = (grey) => {
        let sum = 0;
        for (let r = 0; r < 64; ++r) for (let c = 0; c < 61; ++c) sum += Math.abs(picture[r * 61 + c] - grey(r, c));
        return sum / 3904;
      };
      const right = distance((r, c) => expected[r * 61 + c]);
      const wrong = {
        'upside down': distance((r, c) => expected[(63 - r) * 61 + c]),
        'mirrored': distance((r, c) => expected[r * 61 + 60 - c]),
        'inverted': distance((r, c) => 255 - expected[r * 61 + c]),
      };
      assert.ok(right <= 3, `${image}: on average ${right.toFixed(2)} grey levels from ImageMagick's`);
      for (const [how, d] of Object.entries(wrong)) {
        assert.ok(d > 2 * right + 2, `${image}: ${how} is as close (${d.toFixed(2)}) as the picture (${right.toFixed(2)})`);
      }
    }
    assert.deepEqual(errors, []);
  });

needing(missing || (haveConvert ? null : 'ImageMagick convert not found'),
  'a PNG gives kolview import\'s picture byte for byte: its gamma, chromaticities and alpha as the file has them',
  async (t) => {
    const dir = tempDir(t);
    const { page, errors } = await openPage(t);
    // ImageMagick's PNG8 (a palette, with gAMA and cHRM chunks) in colours
    // whose dark tones colour management moves most; and an RGBA PNG with
    // semi-transparent pixels, which a premultiplied canvas rounds.
    const images = {
      'palette.png': ['-size', '61x64', 'gradient:navy-orange', '-fill', 'rgb(200,30,90)',
        '-draw', 'circle 30,32 30,10', 'PNG8:palette.png'],
      'alpha.png': ['-size', '61x64', 'gradient:rgba(20,40,200,0.2)-rgba(250,120,0,0.9)',
        '-fill', 'rgba(0,0,0,0.5)', '-draw', 'rectangle 5,5 30,40', 'PNG32:alpha.png'],
    };
    for (const [name, args] of Object.entries(images)) {
      const made = spawnSync(convertPath, args, { cwd: dir });
      assert.equal(made.status, 0, String(made.stderr));
      const chunks = fs.readFileSync(path.join(dir, name)).toString('latin1');
      assert.ok(chunks.includes('gAMA') && chunks.includes('cHRM'), `${name}: gAMA and cHRM`);
      assert.equal(run(native.kolview, ['import', name, 'expected.pic'], dir).status, 0);
      await openFile(page, path.join(dir, name));
      assert.ok(await page.locator('#message').isHidden(), await page.locator('#message').textContent());
      same((await save(page, 'Save picture')).bytes, new Uint8Array(fs.readFileSync(path.join(dir, 'expected.pic'))), name);
    }
    assert.deepEqual(errors, []);
  });

needing(missing, 'a dump opens as its picture, in direct mode and its own generation', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  const { bytes } = examples[0];
  for (const generation of generations) {
    const dump = nativeDump(dir, bytes, 'w', generation);
    const file = writeFile(dir, `table-${generation}.syx`, dump);
    await openFile(page, file);
    assert.ok(await page.getByLabel('direct', { exact: true }).isChecked());
    assert.ok(await page.getByLabel(generationLabel[generation], { exact: true }).isChecked());
    const back = path.join(dir, 'back.pic');
    assert.equal(run(native.kolview, ['picture', file, back]).status, 0);
    same((await save(page, 'Save picture')).bytes, new Uint8Array(fs.readFileSync(back)), `generation ${generation}: picture`);
    const again = await save(page, 'Save dump');
    assert.equal(again.name, `table-${generation}.syx`);
    same(again.bytes, dump, `generation ${generation}: the dump converted back`);
  }
  assert.deepEqual(errors, []);
});

needing(missing, 'a file that is none of these gets a message, and the picture stays', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  const { name, bytes } = examples[0];
  await openFile(page, path.join(sourceDir, name));
  const dump = nativeDump(dir, bytes, 't', 2);
  const cases = [
    // (A .txt file is a recipe, which the Tools replay: tools.test.mjs.)
    ['notes.md', new TextEncoder().encode('a drawing of a sine, to do\n'), /notes\.md: not a picture, a dump, an image or a wavetable: a picture is 3904 bytes \(this file has 27\)/],
    ['short.pic', new Uint8Array(3903).fill(7), /short\.pic: not a picture.*this file has 3903/],
    ['empty.pic', new Uint8Array(0), /empty\.pic: not a picture.*this file has 0/],
    ['cut.syx', dump.subarray(0, 5000), /cut\.syx: not a valid dump: at byte 5000 expected .*, found the end of the file/],
    ['broken.png', Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]), /^broken\.png: a PNG image that the browser cannot decode$/],
    ['table.flac', new TextEncoder().encode('fLaC and the rest'), /^table\.flac: a FLAC file that the browser cannot decode \(.+\)$/],
  ];
  for (const [file, content, message] of cases) {
    await openFile(page, writeFile(dir, file, content));
    assert.match(await page.locator('#message').textContent(), message);
    assert.ok(await page.getByRole('alert').isVisible());
    assert.match(await page.locator('#file-name').textContent(), /^sine_to_saw\.pic/);
    same((await save(page, 'Save picture')).bytes, bytes, `${file}: the picture stays`);
    assert.equal((await save(page, 'Save dump')).name, 'sine_to_saw.syx');
  }
  await openFile(page, path.join(sourceDir, examples[1].name));
  assert.ok(await page.locator('#message').isHidden(), 'a good file clears the message');
  assert.deepEqual(errors, []);
});

needing(missing, 'a crafted file gets kolview import\'s line, and a file past the limit is not read', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  await openFile(page, path.join(sourceDir, examples[0].name));
  for (const [name, bytes, line] of craftedFiles(nativeDump(dir, examples[0].bytes, 't', 1))) {
    writeFile(dir, name, bytes);
    const r = run(native.kolview, ['import', name, 'out.pic'], dir);
    assert.equal(r.status, 1, name);
    if (line) assert.equal(r.stderr, `kolview: ${name}: ${line}\n`, name);
    await openFile(page, path.join(dir, name));
    // The page names its Frame size where kolview names its option.
    const shown = (await page.locator('#message').textContent()).replace('a Frame size', '--frame-size');
    assert.equal(`kolview: ${shown}\n`, r.stderr, name);
  }
  // A real file of 2 GiB and a byte, of which the page reads one byte past the limit.
  const sparse = writeFile(dir, 'sparse.wav', new Uint8Array(12));
  fs.truncateSync(sparse, 2 ** 31 + 1);
  await openFile(page, sparse);
  assert.equal(await page.locator('#message').textContent(), `sparse.wav: ${tooLarge(2 ** 31 + 1)}`);
  assert.match(await page.locator('#file-name').textContent(), /^sine_to_saw\.pic/);
  assert.deepEqual(errors, []);
});

needing(missing, 'the page\'s policy is there and allows no network connection', async (t) => {
  const { page, requests } = await openPage(t);
  const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
  const directives = Object.fromEntries(policy.split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v]));
  assert.deepEqual(directives['default-src'], ["'none'"]);
  assert.equal(directives['connect-src'], undefined, 'connections fall to default-src');
  assert.ok(directives['script-src'].includes("'wasm-unsafe-eval'"));
  for (const sources of Object.values(directives)) {
    for (const source of sources) assert.match(source, /^('[a-z-]+'|data:|blob:)$/, `no host in ${policy}`);
  }
  // Loading the page and the module asked for nothing but local files.
  assert.deepEqual(requests.filter((url) => !/^(file|data|blob):/.test(url)), []);
  // In force: every way out is refused, and the browser reports each refusal.
  const failures = [];
  page.on('requestfailed', (r) => failures.push(`${r.url()} ${r.failure().errorText}`));
  const attempts = await page.evaluate(async () => {
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(`${e.effectiveDirective} ${e.blockedURI}`));
    const outcome = {};
    try {
      await fetch('http://127.0.0.1:9/');
      outcome.fetch = 'sent';
    } catch {
      outcome.fetch = 'refused';
    }
    outcome.image = await new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve('loaded');
      image.onerror = () => resolve('refused');
      image.src = 'http://127.0.0.1:9/a.png';
    });
    try {
      const socket = new WebSocket('ws://127.0.0.1:9/');
      outcome.socket = await new Promise((resolve) => {
        socket.onopen = () => resolve('open');
        socket.onerror = () => resolve('refused');
      });
    } catch {
      outcome.socket = 'refused';
    }
    navigator.sendBeacon('http://127.0.0.1:9/beacon');
    await new Promise((resolve) => setTimeout(resolve, 200));
    outcome.violations = [...new Set(violations)].sort();
    return outcome;
  });
  assert.deepEqual(attempts, {
    fetch: 'refused', image: 'refused', socket: 'refused',
    violations: ['connect-src http://127.0.0.1:9/', 'connect-src http://127.0.0.1:9/beacon',
      'connect-src ws://127.0.0.1:9/', 'img-src http://127.0.0.1:9/a.png'],
  });
  assert.deepEqual(failures, ['http://127.0.0.1:9/a.png csp']);
});

needing(missing, 'the README\'s screenshot script makes a picture of the page', async (t) => {
  const out = path.join(tempDir(t), 'page.png');
  const r = spawnSync(process.execPath, [path.join(sourceDir, 'web/screenshot.mjs'), out], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  const header = fs.readFileSync(out).subarray(0, 24);
  assert.equal(header.subarray(1, 4).toString(), 'PNG');
  assert.deepEqual([header.readUInt32BE(16), header.readUInt32BE(20)], [1366, 768]);
});

// Clipped, in pink, only where the conversion cut a value: a sine in every
// wave reaches 0 and 255 and is cut nowhere; harmonics 3 and 7 in waves 20
// to 30 go below 0 there (support.mjs works out where from the harmonics).
needing(missing, 'the check panel says clipped only where the conversion cut a value', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  for (const [name, harmonics] of [['sines', () => [1]], ['cut', (j) => (j >= 20 && j <= 30 ? [3, 7] : [1])]]) {
    const { picture, cut } = harmonicPicture(harmonics);
    await openFile(page, writeFile(dir, `${name}.pic`, picture));
    await choose(page, 'w', 1);
    const line = await page.locator('#check-clipped').textContent();
    const pink = await page.locator('#check-waves tbody tr').evaluateAll((trs) => trs.map((tr) => tr.classList.contains('clipped')));
    assert.deepEqual(pink, cut.map((n) => n > 0), name);
    if (name === 'sines') {
      assert.match(line, /^Reaches full scale: \d+ samples at 0 or 255, first in wave 0; nothing clipped\.$/);
      assert.equal(await page.locator('#check-clipped').getAttribute('data-clipped'), 'false');
    } else {
      assert.match(line, /^Clipped: \d+ samples cut in 11 waves, first in wave 20, up to \d+\.\d steps past 0\.$/);
      assert.equal(await page.locator('#check-clipped').getAttribute('data-clipped'), 'true');
    }
  }
  assert.deepEqual(errors, []);
});

// A count in the page's own words agrees with its number: the LFO's depth
// as its slider moves, the library saved and a library file added (of one
// table, then of two), a tool over one wave, a recipe of one line.
needing(missing, 'a count in the page\'s messages takes the noun its number takes', async (t) => {
  const dir = tempDir(t);
  const { page, errors } = await openPage(t);
  page.on('dialog', (dialog) => dialog.accept());
  const agrees = (text) => {
    const [, n, noun] = text.match(/^(\d+) (\S+)$/);
    return noun === (Number(n) === 1 ? 'wave' : 'waves');
  };
  const depths = [];
  for (let v = 0; v <= 10; ++v) {
    await page.getByLabel('LFO depth').fill(String(v));
    depths.push(await page.locator('#lfo-depth-value').textContent());
  }
  assert.ok(depths.includes('1 wave') && depths.includes('2 waves'), depths.join(', '));
  assert.ok(depths.every(agrees), depths.join(', '));

  const status = (text) => page.waitForFunction((want) => document.getElementById('library-status').textContent === want, text);
  await openFile(page, path.join(sourceDir, 'examples/sine_to_saw.pic'));
  await page.getByRole('button', { name: 'Add to library' }).click();
  for (const tables of ['1 table', '2 tables']) {
    const file = await save(page, 'Save library');
    await status(`Saved the library's ${tables} as kolvane-library.json.`);
    await page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, file.name, file.bytes));
    await status(`Added ${tables} from kolvane-library.json to the library.`);
  }

  const spoken = (text) => page.waitForFunction((want) => document.getElementById('spoken').textContent === want, text);
  await page.getByLabel('From', { exact: true }).fill('5');
  await page.getByLabel('To', { exact: true }).fill('5');
  await page.getByLabel('Operation', { exact: true }).fill('saw');
  await page.getByRole('button', { name: 'Apply line' }).click();
  await spoken('Applied saw to wave 5.');
  await page.getByLabel('Operation', { exact: true }).fill('saw');
  await page.getByRole('button', { name: 'Apply line' }).click();
  await spoken('Not applied: saw changes no level of wave 5, so History has no new step');
  await page.getByLabel('Open', { exact: true }).setInputFiles(writeFile(dir, 'one.txt', 'square\n'));
  await page.waitForFunction(() => document.getElementById('status').textContent === 'one.txt: 1 line replayed');
  assert.deepEqual(errors, []);
});
