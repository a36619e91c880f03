import assert from 'node:assert/strict';
import { test } from 'node:test';

import { downloadName } from '../../web/files/index.mjs';

const a = (count) => 'a'.repeat(count);
const EMOJI = '\u{1F514}'; // two UTF-16 code units

// Each row: the name, the extension and the file name made of them.
const cases = [
  ['an empty title', '', 'mp3', 'Мой звон.mp3'],
  ['no title', undefined, 'mp3', 'Мой звон.mp3'],
  ['a null title', null, 'wav', 'Мой звон.wav'],
  ['a number', 0, 'wav', '0.wav'],
  ['a device name with an extension', 'con.txt', 'wav', '_con.txt.wav'],
  ['a device name alone, any case', 'Lpt9', 'mp3', '_Lpt9.mp3'],
  ['a device name once its trailing dot is gone', 'nul.', 'mp3', '_nul.mp3'],
  ['a longer word that starts like a device', 'CONSOLE', 'mp3', 'CONSOLE.mp3'],
  ['a port number past 9', 'COM10', 'mp3', 'COM10.mp3'],
  ['trailing dots and spaces', 'Благовест . .. ', 'velarin', 'Благовест.velarin'],
  ['white space at both ends', '\u00a0 Трезвон\t', 'mp3', 'Трезвон_.mp3'],
  ['only dots and spaces', ' . . ', 'mp3', 'Мой звон.mp3'],
  ['every character Windows refuses', 'a<b>c:d"e/f\\g|h?i*j', 'wav', 'a_b_c_d_e_f_g_h_i_j.wav'],
  ['control characters', 'a\u0000b\nc\u001fd', 'wav', 'a_b_c_d.wav'],
  ['a lone surrogate', '\ud83dЗвон\udd14', 'mp3', '_Звон_.mp3'],
  ['a decomposed letter, composed', 'Пере\u0438\u0306ти', 'mp3', 'Перейти.mp3'],
  ['130 letters', a(130), 'mp3', `${a(120)}.mp3`],
  ['dots past the 120th unit, removed before the cut', `${a(125)}...`, 'mp3', `${a(120)}.mp3`],
  ['an emoji ending on the 120th unit', a(118) + EMOJI + 'b', 'mp3', `${a(118)}${EMOJI}.mp3`],
  ['an emoji across the 120th unit, left out whole', a(119) + EMOJI, 'mp3', `${a(119)}.mp3`],
  ['61 emoji', EMOJI.repeat(61), 'wav', `${EMOJI.repeat(60)}.wav`],
  ['a mark composed into the 120th unit', `${a(119)}e\u0301`, 'mp3', `${a(119)}é.mp3`],
  ['a mark with no composed form, past the 120th unit', `${a(119)}q\u0301`, 'mp3', `${a(119)}q.mp3`],
  ['a mark with no composed form, on the 120th unit', `${a(118)}q\u0301`, 'mp3', `${a(118)}q\u0301.mp3`],
];

for (const [name, title, extension, expected] of cases) {
  test(`downloadName: ${name}`, () => {
    assert.equal(downloadName(title, extension), expected);
  });
}
