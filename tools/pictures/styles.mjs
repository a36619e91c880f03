// The two looks of the technique pictures. Both paint the same layout: "photo" is a warm,
// shaded illustration, "drawn" an ink drawing on parchment. The file prefix is the one the
// page asks for ("" or "l").

const stops = (list) => list.map(([offset, color, opacity = 1]) =>
  `<stop offset="${offset}" stop-color="${color}"${opacity === 1 ? '' : ` stop-opacity="${opacity}"`}/>`).join('');
const linear = (id, [x1, y1, x2, y2], list) =>
  `<linearGradient id="${id}" x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}">${stops(list)}</linearGradient>`;
const radial = (id, [cx, cy, r], list) =>
  `<radialGradient id="${id}" cx="${cx}" cy="${cy}" r="${r}">${stops(list)}</radialGradient>`;

const photoDefs = [
  linear('wall', [0, 0, 1, 0.4], [[0, '#8a6a4a'], [0.45, '#b8946a'], [1, '#6e5238']]),
  linear('sky', [0, 0, 0, 1], [[0, '#7f9fb8'], [0.55, '#d9c7a4'], [1, '#f4d49a']]),
  linear('hills', [0, 0, 0, 1], [[0, '#6f8270'], [1, '#4c5c4c']]),
  linear('sill', [0, 0, 0, 1], [[0, '#d8c4a0'], [0.3, '#b59a74'], [1, '#7d6448']]),
  linear('floor', [0, 0, 0, 1], [[0, '#6b4a2e'], [1, '#9a6d43']]),
  linear('beam', [0, 0, 0, 1], [[0, '#8b5e36'], [0.35, '#b07a48'], [1, '#4f341f']]),
  linear('bronze', [0, 0, 1, 0], [[0, '#4a2f16'], [0.22, '#c9964f'], [0.34, '#f1cf8a'], [0.5, '#a77535'], [0.85, '#5f3d1b'], [1, '#3a2410']]),
  linear('bronzeLit', [0, 0, 1, 0], [[0, '#6a4520'], [0.22, '#e2b164'], [0.34, '#fff0b8'], [0.5, '#cf9a4a'], [0.85, '#80552a'], [1, '#4e3216']]),
  radial('mouth', [0.5, 0.35, 0.6], [[0, '#1c120a'], [1, '#3d2814']]),
  linear('iron', [0, 0, 1, 0], [[0, '#2a2624'], [0.4, '#5c5550'], [1, '#1e1b19']]),
  linear('pedal', [0, 0, 0, 1], [[0, '#8c5d34'], [1, '#c08a55']]),
  linear('pedalActive', [0, 0, 0, 1], [[0, '#b8782f'], [1, '#f0c070']]),
  radial('skin', [0.35, 0.3, 0.8], [[0, '#f3c9a2'], [0.6, '#dca27a'], [1, '#b27856']]),
  linear('sleeve', [0, 0, 1, 1], [[0, '#6b2a24'], [0.5, '#4a1c18'], [1, '#2c0f0d']]),
  linear('cuff', [0, 0, 1, 1], [[0, '#c9a45c'], [1, '#8a6a2e']]),
  linear('boot', [0, 0, 1, 0], [[0, '#1d1410'], [0.4, '#4b3326'], [1, '#150e0a']]),
  linear('trousers', [0, 0, 1, 0], [[0, '#1f2430'], [0.5, '#3a4254'], [1, '#161a22']]),
  radial('glow', [0.5, 0.5, 0.5], [[0, '#ffe2a0', 0.85], [0.6, '#ffc25a', 0.35], [1, '#ffb040', 0]]),
  radial('light', [0.25, 0.1, 0.9], [[0, '#fff1cf', 0.35], [1, '#000000', 0.22]]),
  '<filter id="shadow" x="-20%" y="-20%" width="150%" height="150%"><feGaussianBlur in="SourceAlpha" stdDeviation="3"/>'
    + '<feOffset dx="4" dy="5"/><feComponentTransfer><feFuncA type="linear" slope="0.45"/></feComponentTransfer>'
    + '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>',
  '<filter id="blur" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="4"/></filter>',
].join('');

const ink = '#3a2615';
const cinnabar = '#b3361f';

// Hatching shows only where the mask's gradient is light: the shadow side of a shape.
const drawnDefs = [
  radial('parchment', [0.5, 0.45, 0.75], [[0, '#f6ead0'], [0.75, '#eddbb4'], [1, '#d9bf8c']]),
  `<pattern id="hatch" width="5" height="5" patternUnits="userSpaceOnUse" patternTransform="rotate(35)">`
    + `<line x1="0" y1="0" x2="0" y2="5" stroke="${ink}" stroke-width="1"/></pattern>`,
  `<pattern id="hatchFine" width="4" height="4" patternUnits="userSpaceOnUse" patternTransform="rotate(-30)">`
    + `<line x1="0" y1="0" x2="0" y2="4" stroke="${ink}" stroke-width="0.6"/></pattern>`,
  linear('shadeRight', [0, 0, 1, 0], [[0, '#000'], [0.5, '#000'], [0.78, '#fff']]),
  '<mask id="rightSide" maskContentUnits="objectBoundingBox"><rect width="1" height="1" fill="url(#shadeRight)"/></mask>',
].join('');

const flat = (fill, stroke = ink, width = 1.6) => ({ fill, stroke, width });

export const STYLES = [
  {
    prefix: '',
    defs: photoDefs,
    ink: '#2a1a0c',
    wall: { fill: 'url(#wall)' },
    sky: { fill: 'url(#sky)' },
    hills: { fill: 'url(#hills)' },
    sill: { fill: 'url(#sill)', stroke: '#5a4430', width: 1 },
    floor: { fill: 'url(#floor)' },
    seam: { stroke: '#3e2817', width: 1.2 },
    beam: { fill: 'url(#beam)', stroke: '#3a2414', width: 1 },
    grain: { stroke: '#5e3d22', width: 0.8 },
    iron: { fill: 'url(#iron)', stroke: '#141110', width: 0.8 },
    bronze: { fill: 'url(#bronze)', stroke: '#2e1d0c', width: 1 },
    bronzeStruck: { fill: 'url(#bronzeLit)', stroke: '#2e1d0c', width: 1 },
    band: { stroke: '#f3d69a', width: 1.2, opacity: 0.55 },
    mouth: { fill: 'url(#mouth)' },
    clapper: { fill: 'url(#iron)', stroke: '#100d0c', width: 0.8 },
    rope: { outline: '#4a341a', core: '#a88a5c', twist: '#6e5430' },
    ropeActive: { outline: '#6d4413', core: '#ffe08a', twist: '#c08a2a' },
    glow: { stroke: '#ffd36a', opacity: 0.85, filter: 'url(#blur)' },
    bellGlow: { fill: 'url(#glow)' },
    strike: { stroke: '#ffe7a8', width: 2.6 },
    pedal: { fill: 'url(#pedal)', stroke: '#3b2613', width: 1 },
    pedalActive: { fill: 'url(#pedalActive)', stroke: '#5a3510', width: 1.2 },
    skin: { fill: 'url(#skin)', stroke: '#7a4a30', width: 1 },
    crease: { stroke: '#8a5436', width: 1 },
    sleeve: { fill: 'url(#sleeve)', stroke: '#1e0a08', width: 1 },
    cuff: { fill: 'url(#cuff)', stroke: '#5a4418', width: 0.8 },
    fold: { stroke: '#1e0806', width: 1.6, opacity: 0.7 },
    boot: { fill: 'url(#boot)', stroke: '#0a0604', width: 1 },
    sole: { fill: '#5a3a22', stroke: '#0a0604', width: 1 },
    stitch: { stroke: '#8a6a50', width: 1.1 },
    shine: { fill: '#fff', 'fill-opacity': 0.18 },
    trousers: { fill: 'url(#trousers)', stroke: '#0c0e14', width: 1 },
    shadow: 'url(#shadow)',
    finish: { fill: 'url(#light)' },
  },
  {
    prefix: 'l',
    defs: drawnDefs,
    ink,
    wall: { fill: 'url(#parchment)' },
    sky: flat('#f8f0dc'),
    hills: { ...flat('#efe0bd', ink, 1.1), overlay: { fill: 'url(#hatchFine)' } },
    sill: flat('#eddcb6'),
    floor: { fill: 'none' },
    seam: { stroke: ink, width: 0.9 },
    beam: { ...flat('#e7d1a4'), overlay: { fill: 'url(#hatchFine)', mask: 'url(#rightSide)' } },
    grain: { stroke: ink, width: 0.7 },
    iron: flat('#6a5545'),
    bronze: { ...flat('#ecd6a6', ink, 1.8), overlay: { fill: 'url(#hatch)', mask: 'url(#rightSide)' } },
    bronzeStruck: { ...flat('#f3dcc0', cinnabar, 2.4), overlay: { fill: 'url(#hatch)', mask: 'url(#rightSide)' } },
    band: { stroke: ink, width: 1, opacity: 1 },
    mouth: flat('#7a6048', ink, 1.4),
    clapper: flat('#5a4330', ink, 1.2),
    rope: { outline: ink, core: '#f1e2bf', twist: '#8c7350' },
    ropeActive: { outline: '#7a1c0e', core: cinnabar, twist: '#e9a184' },
    glow: undefined,
    bellGlow: undefined,
    strike: { stroke: cinnabar, width: 2 },
    pedal: flat('#ead6ac'),
    pedalActive: { ...flat('#e49a83', '#7a1c0e', 2), overlay: { fill: 'url(#hatchFine)' } },
    skin: flat('#f6e2c6', ink, 1.6),
    crease: { stroke: ink, width: 1 },
    sleeve: { ...flat('#c9b08a'), overlay: { fill: 'url(#hatch)', mask: 'url(#rightSide)' } },
    cuff: flat('#e8d5aa'),
    fold: { stroke: ink, width: 1.2 },
    boot: { ...flat('#b39a78'), overlay: { fill: 'url(#hatch)', mask: 'url(#rightSide)' } },
    sole: flat('#7a6048'),
    stitch: { stroke: ink, width: 1.1 },
    shine: undefined,
    trousers: { ...flat('#c9b896'), overlay: { fill: 'url(#hatch)', mask: 'url(#rightSide)' } },
    shadow: undefined,
    finish: undefined,
  },
];
