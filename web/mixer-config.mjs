// The whole mixer configuration as one "config" command.
import { send } from './audio-host.mjs';
import { s } from './state.mjs';

export function configCommand() {
  const { tempo, master, volumes, enabled, assign, stereo, order } = s.config;
  return { type: 'config', tempo, master, volumes, enabled, assign, stereo, order };
}

export function sendConfig() {
  send(configCommand());
}
