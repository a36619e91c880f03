// What a group card's score draws: the group's strikes with their voices, and where the page
// and the cursor stand. Pure; `voices` is the group's bells in voice order (element k − 1 is voice k).
import { scorePageStart } from '../model/score-pages.mjs';
import { isUnsure } from '../model/take.mjs';

// The take's strikes on bells of the group; `index` is the strike's place in the take, `unsure`
// marks a transcribed strike to be checked.
export function takeCardEvents(take, voices) {
  const voiceOf = new Map(voices.map((bell, i) => [bell, i + 1]));
  return take.events.flatMap((event, index) => (voiceOf.has(event.bell)
    ? [{ beat: event.beat, bell: event.bell, voice: voiceOf.get(event.bell), index, unsure: isUnsure(event) }]
    : []));
}

// A pattern's voices become the group's bells; a voice the group has no bell for stays silent.
export function patternCardEvents(pattern, voices) {
  if (!pattern) return [];
  return pattern.events.flatMap((event, index) => {
    const bell = voices[event.local - 1];
    return bell === undefined ? [] : [{ beat: event.beat, bell, voice: event.local, index }];
  });
}

// `position` is the common beat for a take and the group's loop position for patterns; while
// playing the page follows it, otherwise the page start chosen on the page stands.
export function scorePlace({ preview, playing, position, pageStart, span }) {
  if (preview) return { position: 0, start: 0, playing: false };
  return { position, start: playing ? scorePageStart(position, span) : pageStart, playing };
}
