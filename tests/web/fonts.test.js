// The web build's cut-down fonts still hold what players type into a nickname, each in the face
// the engine's fallback chain draws it from (sans, then CJK, then Hangul); a character none of
// them holds would show as the missing-glyph box.
'use strict';
const {it} = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const {spawnSync} = require('child_process');
const h = require('./harness');

const fonts = path.join(h.root, 'build-web/cmake/host/web/fonts/usr/share/fonts/truetype');
const faces = [
  ['dejavu/DejaVuSans.ttf', 'Aé Ωλ Жя ệ €'],
  ['droid/DroidSansFallbackFull.ttf', 'ひらカナ 漢字 中国 东京 、。'],
  ['nanum/NanumGothic.ttf', '한글 김민준 ㅎ'],
];
const why = fs.existsSync(fonts) ? null : 'no web build: run scripts/web.sh --build';

it('keeps the typed characters of Latin, Greek, Cyrillic, kana, common ideographs and Hangul',
   {skip: why || false}, () => {
  // Debian's fonttools, which cut the fonts, reads their character maps.
  const missing = spawnSync('/usr/bin/python3', ['-c', `
import json, sys
from fontTools.ttLib import TTFont
result = {}
for file, text in json.loads(sys.argv[1]):
    cmap = TTFont(file).getBestCmap()
    result[file] = "".join(c for c in text if c != " " and ord(c) not in cmap)
print(json.dumps(result))`, JSON.stringify(faces.map(([file, text]) => [path.join(fonts, file), text]))],
  {encoding: 'utf8'});
  assert.strictEqual(missing.status, 0, missing.stderr);
  for (const [file, lacking] of Object.entries(JSON.parse(missing.stdout)))
    assert.strictEqual(lacking, '', `${path.basename(file)} lacks these`);
});
