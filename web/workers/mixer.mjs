// The audio engine's Mixer, running in engine.wasm: the same object serves the audio
// worklet, the script-processor fallback and the export worker.
//
//   const mixer = new Mixer(engine, rate = 44100, emit = () => {});
//   mixer.command(c)                  applies one command and returns a line for each entry
//                                     it left out ("random: pool[2] dropped: ..."); throws
//                                     an Error with a clear message (and changes nothing)
//                                     for a command that is bad as a whole
//   mixer.audioFrame = frame          the audio clock's frame of the next command
//   mixer.render(left, right, contextFrame)
//   mixer.halt()                      stops the clock; the sounding bells ring on (export)
//   mixer.report()                    emits a state report
//   mixer.patternPosition(g, beat)    beat (default: the current one) modulo g's pattern length
//   mixer.dispose()
//
// engine: from engine.mjs (loadEngine or createEngine). Reports are plain objects with the
// fields of their type plus transportId and audioTime. Command fields are read as the page
// sends them: numbers that are not numbers become NaN (a seek or start beat then means
// 0; elsewhere the mixer leaves the entry out or refuses), optional fields may be absent,
// pattern ids of any kind are passed to the engine as numbers and given back as they came.

const COMMANDS = ['samples', 'config', 'arrangement', 'pattern', 'random', 'randomNow', 'start', 'seek', 'pause', 'stop', 'hit', 'record', 'finishRecord', 'click', 'countIn'];
const COMMAND_KINDS = new Map(COMMANDS.map((type, kind) => [type, kind]));
// A report's type is its number in the report record.
const REPORTS = ['state', 'strike', 'randomized', 'ended', 'recorded'];
const BELLS = 15;
const GROUPS = [0, 1, 2];
const REPORT_FIELDS = 16;
const NO_PATTERN = -1;
const BLOCK = 128;
const OUT_OF_MEMORY = 1;
const NOTHING_DROPPED = Object.freeze([]);

const num = (value) => (typeof value === 'number' ? value : NaN);
const flag = (value) => (value ? 1 : 0);
const velocityOf = (event) => (event?.velocity == null ? 1 : num(event.velocity));
const present = (value) => value !== undefined && value !== null;

// A list of `size` values, or NaN in every place when it is not such a list.
function listOf(value, size, map) {
  const valid = Array.isArray(value) && value.length === size;
  return Array.from({ length: size }, (_, i) => (valid ? map(value[i]) : NaN));
}

// A list field of the configuration that is not a list of its size is left out whole.
function pushList(out, c, name, size, map, where, dropped) {
  const usable = Array.isArray(c[name]) && c[name].length === size;
  if (present(c[name]) && !usable) dropped.push(`${where}${name} ignored: must be a list of ${size}`);
  out.push(flag(usable), ...listOf(c[name], size, map));
}

function pushConfig(out, config, where, dropped) {
  const c = config ?? {};
  out.push(flag(present(c.tempo)), num(c.tempo));
  out.push(flag(present(c.master)), num(c.master));
  pushList(out, c, 'volumes', 3, num, where, dropped);
  pushList(out, c, 'enabled', 3, flag, where, dropped);
  pushList(out, c, 'assign', BELLS, num, where, dropped);
  out.push(flag(present(c.stereo)), flag(c.stereo));
  // An order that is not 15 distinct bells means the natural order, in the engine.
  out.push(flag(present(c.order)), ...listOf(c.order, BELLS, num));
}

const isRecord = (value) => typeof value === 'object' && value !== null && Array.isArray(value.events);

function recordOf(value, what) {
  if (typeof value !== 'object' || value === null) throw new Error(`${what}: expected a ${what} record or none`);
  if (!Array.isArray(value.events)) throw new Error(`${what}: events must be a list`);
  return value;
}

function pushTake(out, value) {
  const take = recordOf(value, 'take');
  out.push(num(take.length), take.events.length);
  for (const e of take.events) out.push(num(e?.beat), num(e?.bell), velocityOf(e));
}

// Routes the engine's report callback to the mixer it belongs to.
const routes = new WeakMap();

function routesOf(engine) {
  let byHost = routes.get(engine);
  if (!byHost) {
    byHost = new Map();
    routes.set(engine, byHost);
    engine.on('mixer_report', (host) => byHost.get(host)?.());
  }
  return byHost;
}

export class Mixer {
  #engine;
  #exports;
  #host;
  #emit;
  #routes;
  #ids = [];
  #keys = new Map();
  #capacity = 0;
  #channels = null;
  #record = null;
  #emitError = null;
  #dropped = [];  // entries the command being encoded leaves out

  constructor(engine, rate = 44100, emit = () => {}) {
    this.#engine = engine;
    this.#exports = engine.exports;
    this.#emit = emit;
    this.#host = this.#exports.mixer_create(rate);
    if (this.#host === 0) throw new Error(engine.message(OUT_OF_MEMORY));
    this.#routes = routesOf(engine);
    this.#routes.set(this.#host, () => this.#deliver());
    this.#reserve(BLOCK);
  }

  set audioFrame(frame) {
    this.#exports.mixer_set_audio_frame(this.#host, num(frame));
  }

  command(c) {
    const kind = COMMAND_KINDS.get(c?.type);
    if (kind === undefined) throw new Error(`mixer: unknown command ${String(c?.type)}`);
    const values = this.#encode(c);
    const input = this.#exports.mixer_input(this.#host, values.length);
    this.#engine.view(input, values.length, Float64Array).set(values);
    const transportId = Number.isInteger(c.transportId) ? c.transportId : NaN;
    const refusal = this.#exports.mixer_command(this.#host, kind, transportId);
    this.#rethrowEmitError();
    if (refusal !== 0) throw new Error(`${c.type}: ${this.#text(refusal)}`);
    const engineDropped = this.#exports.mixer_log_size(this.#host) === 0 ? NOTHING_DROPPED : this.#loggedLines();
    if (this.#dropped.length === 0 && engineDropped.length === 0) return NOTHING_DROPPED;
    return [...this.#dropped, ...engineDropped].map((line) => `${c.type}: ${line}`);
  }

  render(left, right, contextFrame) {
    const frames = left.length;
    if (frames > this.#capacity) this.#reserve(frames);
    this.#exports.mixer_render(this.#host, frames, contextFrame === undefined ? NaN : num(contextFrame));
    const mixed = this.#channelsFor(frames);
    left.set(mixed.left);
    if (right?.length === frames) right.set(mixed.right);
    this.#rethrowEmitError();
  }

  halt() {
    this.#exports.mixer_halt(this.#host);
  }

  report() {
    this.#exports.mixer_state(this.#host);
    this.#rethrowEmitError();
  }

  patternPosition(group, beat) {
    return this.#exports.mixer_pattern_position(this.#host, num(group), beat === undefined ? NaN : num(beat));
  }

  dispose() {
    if (this.#host === 0) return;
    this.#routes.delete(this.#host);
    this.#exports.mixer_destroy(this.#host);
    this.#host = 0;
  }

  #encode(c) {
    const out = [];
    this.#dropped.length = 0;
    switch (c.type) {
      case 'samples':
        this.#stage(c.samples);
        break;
      case 'config':
        pushConfig(out, c, '', this.#dropped);
        break;
      case 'arrangement': {
        const hasSamples = Array.isArray(c.samples);
        if (hasSamples) this.#stage(c.samples);
        out.push(flag(hasSamples));
        pushConfig(out, c.config, 'config.', this.#dropped);
        out.push(flag(present(c.take)));
        if (present(c.take)) pushTake(out, c.take);
        for (const g of GROUPS) {
          const pattern = c.patterns?.[g];
          out.push(flag(present(pattern)));
          if (present(pattern)) this.#pushPatternEntry(out, pattern);
        }
        out.push(flag(c.randomEnabled));
        break;
      }
      case 'pattern':
        out.push(num(c.group));
        this.#pushOptionalPattern(out, c.pattern);
        break;
      case 'random': {
        const pool = Array.isArray(c.pool) ? c.pool : null;
        out.push(flag(c.enabled), flag(pool));
        if (pool) {
          out.push(pool.length);
          for (const pattern of pool) this.#pushPatternEntry(out, pattern);
        }
        break;
      }
      case 'randomNow':
        out.push(flag(present(c.group)), num(c.group));
        break;
      case 'start':
        out.push(flag(present(c.take)));
        if (present(c.take)) pushTake(out, c.take);
        out.push(num(c.beat));
        break;
      case 'seek':
        out.push(num(c.beat));
        break;
      case 'hit':
        out.push(num(c.bell), velocityOf(c));
        break;
      case 'record':
        out.push(num(c.recordId));
        break;
      case 'click':
        out.push(flag(c.enabled));
        break;
      case 'countIn':
        out.push(num(c.beats));
        break;
      default: // pause, stop, finishRecord carry nothing
    }
    return out;
  }

  #pushOptionalPattern(out, pattern) {
    out.push(flag(present(pattern)));
    if (present(pattern)) this.#pushPattern(out, pattern);
  }

  // An entry of a list that is no pattern record goes as one without an id, which the
  // engine leaves out and names.
  #pushPatternEntry(out, value) {
    if (isRecord(value)) this.#pushPattern(out, value);
    else out.push(NaN, NaN, NaN, NaN, 0);
  }

  #pushPattern(out, value) {
    const pattern = recordOf(value, 'pattern');
    out.push(this.#keyOf(pattern.id), num(pattern.group), num(pattern.count), num(pattern.length), pattern.events.length);
    for (const e of pattern.events) out.push(num(e?.beat), num(e?.local), velocityOf(e));
  }

  // Equal ids get equal numbers, so the engine can tell a pattern from its alternatives.
  #keyOf(id) {
    let key = this.#keys.get(id);
    if (key === undefined) {
      key = this.#ids.length;
      this.#ids.push(id);
      this.#keys.set(id, key);
    }
    return key;
  }

  #idOf(key) {
    return key === NO_PATTERN ? null : this.#ids[key];
  }

  #stage(samples) {
    if (!Array.isArray(samples)) throw new Error('samples: expected a list of 15 sound buffers');
    for (let bell = 0; bell < BELLS; bell += 1) {
      const sound = samples[bell];
      const length = ArrayBuffer.isView(sound) || Array.isArray(sound) ? sound.length : 0;
      const staged = this.#exports.mixer_stage_sound(this.#host, bell, length);
      if (length > 0) this.#engine.view(staged, length, Float32Array).set(sound);
    }
  }

  #reserve(frames) {
    this.#exports.mixer_reserve(this.#host, frames);
    this.#capacity = frames;
    this.#channels = null;
  }

  // Views of the engine's channels, made anew only when the block size or the memory
  // changes, so rendering leaves no garbage in the audio thread.
  #channelsFor(frames) {
    const memory = this.#engine.memory.buffer;
    if (this.#channels?.frames !== frames || this.#channels.memory !== memory) {
      this.#channels = {
        frames,
        memory,
        left: this.#engine.view(this.#exports.mixer_left(this.#host), frames),
        right: this.#engine.view(this.#exports.mixer_right(this.#host), frames),
      };
    }
    return this.#channels;
  }

  #recordView() {
    if (this.#record?.buffer !== this.#engine.memory.buffer) {
      this.#record = this.#engine.view(this.#exports.mixer_report_record(this.#host), REPORT_FIELDS, Float64Array);
    }
    return this.#record;
  }

  // Called by the engine in the middle of a command or a render: an error thrown by emit
  // must not unwind through the engine, so it is kept and thrown once the call returns.
  #deliver() {
    try {
      this.#emit(this.#decode(this.#recordView()));
    } catch (error) {
      this.#emitError ??= error;
    }
  }

  #rethrowEmitError() {
    const error = this.#emitError;
    this.#emitError = null;
    if (error) throw error;
  }

  #decode(r) {
    const stamp = { transportId: r[1], audioTime: r[2] };
    switch (REPORTS[r[0]]) {
      case 'state':
        return {
          type: 'state',
          patternRevision: r[3],
          beat: r[4],
          tempo: r[5],
          positions: [r[6], r[7], r[8]],
          playing: r[9] === 1,
          recording: r[10] === 1,
          peak: r[11],
          active: GROUPS.map((g) => this.#idOf(r[12 + g])),
          pending: GROUPS.filter((g) => (r[15] & (1 << g)) !== 0),
          ...stamp,
        };
      case 'strike':
        return { type: 'strike', bell: r[3], position: r[4], ...stamp };
      case 'randomized':
        return { type: 'randomized', patternRevision: r[3], group: r[4], id: this.#idOf(r[5]), position: r[6], ...stamp };
      case 'ended':
        return { type: 'ended', ...stamp };
      default:
        return { type: 'recorded', recordId: r[3], events: this.#recordedEvents(r[6], r[5]), length: r[4], ...stamp };
    }
  }

  // RecordedEvent: float64 beat, int32 bell (then 4 bytes of padding), float64 velocity.
  #recordedEvents(address, count) {
    const numbers = this.#engine.view(address, count * 3, Float64Array);
    const integers = this.#engine.view(address, count * 6, Int32Array);
    return Array.from({ length: count }, (_, i) => ({ beat: numbers[3 * i], bell: integers[6 * i + 2], velocity: numbers[3 * i + 2] }));
  }

  #loggedLines() {
    const address = this.#exports.mixer_log(this.#host) >>> 0;
    const bytes = this.#engine.view(address, this.#exports.mixer_log_size(this.#host), Uint8Array);
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return text.split('\n');
  }

  #text(pointer) {
    const address = pointer >>> 0;
    const bytes = this.#engine.view(address, Math.min(200, this.#engine.memory.buffer.byteLength - address), Uint8Array);
    let text = '';
    for (let i = 0; i < bytes.length && bytes[i] !== 0; i += 1) text += String.fromCharCode(bytes[i]);
    return text;
  }
}
