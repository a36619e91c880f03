// The video list's filter and the parser of links to single videos.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { mediaRows, videoIdFrom } from '../../web/model/media.mjs';

const MEDIA = [
  { id: 'lesson00001', title: 'Постановка рук', category: 'lessons', place: 'Суздаль', description: '' },
  { id: 'perform0001', title: 'Праздничный трезвон', category: 'performances', place: 'СУЗДАЛЬ', description: '' },
  { id: 'lesson00002', title: 'Педаль', category: 'lessons', place: '', description: 'Ёмкий удар большого колокола' },
  { id: 'talk0000001', title: 'Беседа', category: 'interviews', place: 'Лавра', description: 'о технике' },
];
const ids = (rows) => rows.map((record) => record.id);

test('the list: the current category without a query, every category with one', () => {
  const cases = [
    ['lessons', '', ['lesson00001', 'lesson00002']],
    ['interviews', '   ', ['talk0000001']],
    ['performances', 'суздаль', ['lesson00001', 'perform0001']],
    ['lessons', '  СУЗДАЛЬ ', ['lesson00001', 'perform0001']],
    ['lessons', 'ЁМКИЙ', ['lesson00002']],
    ['lessons', 'ёмкий', ['lesson00002']],
    ['performances', 'технике', ['talk0000001']],
    ['lessons', 'трезвон лавра', []],
    ['lessons', 'поставка', []],
  ];
  for (const [category, query, expected] of cases) {
    assert.deepEqual(ids(mediaRows(MEDIA, { category, query })), expected, `${category} / "${query}"`);
  }
});

test('a link to one video gives its id; any other text gives none', () => {
  const cases = [
    ['https://youtu.be/dQw4w9WgXcQ', 'dQw4w9WgXcQ'],
    ['https://youtu.be/dQw4w9WgXcQ?t=42', 'dQw4w9WgXcQ'],
    ['  https://youtu.be/dQw4w9WgXcQ  ', 'dQw4w9WgXcQ'],
    ['https://www.youtube.com/watch?v=a_b-C1d2E3f&t=10s', 'a_b-C1d2E3f'],
    ['https://youtube.com/watch?list=x&v=a_b-C1d2E3f', 'a_b-C1d2E3f'],
    ['https://WWW.YouTube.com/watch?v=a_b-C1d2E3f', 'a_b-C1d2E3f'],
    ['https://m.youtube.com/watch?v=a_b-C1d2E3f', 'a_b-C1d2E3f'],
    ['https://www.youtube.com/embed/a_b-C1d2E3f', 'a_b-C1d2E3f'],
    ['https://youtube.com/shorts/a_b-C1d2E3f', 'a_b-C1d2E3f'],
    ['https://youtu.be/dQw4w9WgXc', null],
    ['https://youtu.be/dQw4w9WgXcQQ', null],
    ['https://youtu.be/dQw4w9WgXcQ/more', null],
    ['https://youtu.be/dQw4w9Wg%3CQ', null],
    ['https://www.youtube.com/watch?v=dQw4w9Wg<cQ', null],
    ['https://www.youtube.com/watch', null],
    ['https://www.youtube.com/', null],
    ['https://www.youtube.com/watch?v=', null],
    ['youtu.be/dQw4w9WgXcQ', null],
    ['не ссылка', null],
    ['', null],
    ['https://vimeo.com/dQw4w9WgXcQ', null],
    ['https://youtube.com.example.org/watch?v=dQw4w9WgXcQ', null],
    ['https://example.org/watch?v=dQw4w9WgXcQ', null],
  ];
  for (const [text, expected] of cases) assert.equal(videoIdFrom(text), expected, text);
});
