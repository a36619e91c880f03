// The page's one audio context and the node whose processor owns the mixer. The page talks
// to it only through messages: commands out, reports back stamped with their audio time.
import { selfContainedEdition } from '../shell/host.mjs';
import { createEngine } from '../workers/engine.mjs';
import { engineBytes } from './engine-loader.mjs';
import { createLocalAudioNode } from './local-audio-node.mjs';
import { checkedCommand } from './mixer-commands.mjs';

export const NO_AUDIO_CONTEXT = 'Для звука нужен современный Safari или Android System WebView.';
export const NO_AUDIO_WORKLET = 'Звуковой поток недоступен.';

// Commands that start a new transport generation.
const TRANSPORT_COMMANDS = new Set(['start', 'seek', 'pause', 'stop', 'arrangement']);
const TIMED_REPORTS = new Set(['state', 'strike', 'randomized', 'ended']);

function contextClass(scope) {
  return scope.AudioContext ?? scope.webkitAudioContext;
}

async function workletNode(context) {
  if (!context.audioWorklet) throw new Error(NO_AUDIO_WORKLET);
  const [wasm] = await Promise.all([engineBytes(), context.audioWorklet.addModule('/workers/worklet.js')]);
  return new AudioWorkletNode(context, 'bells', {
    numberOfInputs: 0,
    numberOfOutputs: 1,
    outputChannelCount: [2],
    processorOptions: { wasm },
  });
}

async function createNode(context, scope) {
  try {
    return await workletNode(context);
  } catch (error) {
    if (!selfContainedEdition(scope)) throw error;
    return createLocalAudioNode(context, createEngine(await engineBytes()));
  }
}

// Where reports go: `timed(report)` for reports applied when they become audible,
// `recorded(report)` for a finished recording, `transport()` when a new generation begins;
// `outgoing(command)` gives each command as the mixer is to have it.
export function createAudioHost({ timed, recorded = () => {}, transport, outgoing = (command) => command }, scope = globalThis) {
  const host = { context: null, node: null, transportId: 0, init, send, receive };
  let ready = null;

  async function initialise() {
    const Context = contextClass(scope);
    if (!Context) throw new Error(NO_AUDIO_CONTEXT);
    const context = new Context({ latencyHint: 'interactive' });
    const node = await createNode(context, scope);
    node.connect(context.destination);
    node.port.onmessage = ({ data }) => receive(data);
    host.context = context;
    host.node = node;
  }

  // A failed initialisation stays failed until the page reloads.
  async function init() {
    ready ??= initialise();
    await ready;
    await host.context.resume();
  }

  // Only checked values leave the page; a command that cannot be checked is not sent.
  function send(command) {
    const c = checkedCommand(outgoing(command));
    if (!c) return;
    if (TRANSPORT_COMMANDS.has(c.type)) {
      host.transportId += 1;
      c.transportId = host.transportId;
      transport();
    }
    host.node?.port.postMessage(c);
  }

  function receive(report) {
    if (report?.type === 'recorded') {
      recorded(report);
    } else if (TIMED_REPORTS.has(report?.type) && !(report.transportId < host.transportId)) {
      timed(report);
    }
  }

  return host;
}
