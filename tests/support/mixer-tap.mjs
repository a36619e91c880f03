// Runs in the page (pass it to page.evaluate): every command sent to the mixer's node goes
// into window.sentCommands and every report from it into window.heard, whether the node
// exists already or is installed later by the audio host.
export async function tapMixer() {
  const { audio } = (await import('/app.js')).app;
  window.sentCommands = [];
  window.heard = [];
  const tap = (node) => {
    const post = node.port.postMessage.bind(node.port);
    node.port.postMessage = (message) => {
      window.sentCommands.push(message);
      post(message);
    };
    const receive = node.port.onmessage;
    node.port.onmessage = (event) => {
      window.heard.push(event.data);
      receive?.(event);
    };
    return node;
  };
  let node = audio.node && tap(audio.node);
  Object.defineProperty(audio, 'node', { get: () => node, set: (value) => { node = value && tap(value); }, configurable: true });
}
