// Reads an exported .adi with an ADIF parser written apart from ours (the npm package
// adif-parser-ts) and checks the values a user expects. That parser counts a field's length
// in characters of a JavaScript string, ADIF in bytes: the file is handed to it as Latin-1
// (one character a byte), and each value turned back from its bytes as UTF-8.
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, adiPath] = process.argv.slice(2);
const { AdifParser } = require(path.join(modules, 'adif-parser-ts'));

const parsed = AdifParser.parseAdi(fs.readFileSync(adiPath).toString('latin1'));
const utf8 = (value) => Buffer.from(value, 'latin1').toString('utf8');

const expected = [
  {
    call: 'JA1ABC/1', qso_date: '20261214', time_on: '1230', band: '40m', freq: '7.050', mode: 'CW',
    rst_sent: '599', rst_rcvd: '579', name: '山田', qth: '東京都千代田区', qsl_sent: 'N', qsl_rcvd: 'Y',
    qsl_sent_via: 'B', qsl_via: 'JARL', comment: 'FB QSO ありがとう', notes: 'via bureau',
    app_zelbce_code: '100101', app_zelbce_gl: 'PM95tq', gridsquare: 'PM95tq', app_zelbce_qsl: 'J *',
  },
  {
    call: 'JA2XYZ', qso_date: '20261231', time_on: '2315', band: '23cm', freq: undefined, mode: 'MFSK',
    submode: 'FT4', rst_sent: '-10', rst_rcvd: '-12',
  },
  {
    call: 'W1AW', qso_date: '20261214', time_on: '0005', band: '20m', freq: '14.025', mode: 'SSB',
    name: 'Hiram', gridsquare: 'FN31pr',
  },
];

let failures = 0;
const check = (what, got, want) => {
  if (got !== want) {
    console.error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
    failures++;
  }
};
check('header adif_ver', parsed.header && parsed.header.adif_ver, '3.1.4');
check('header programid', parsed.header && parsed.header.programid, 'ZelbCE');
check('header states UTF-8', /UTF-8/.test(parsed.header && parsed.header.text), true);
check('record count', (parsed.records || []).length, expected.length);
expected.forEach((want, i) => {
  const record = (parsed.records || [])[i] || {};
  for (const [field, value] of Object.entries(want)) {
    check(`record ${i + 1} ${field}`, record[field] === undefined ? undefined : utf8(record[field]), value);
  }
});
if (failures === 0) console.log(`adif-parser-ts read ${expected.length} records as expected`);
process.exit(failures === 0 ? 0 : 1);
