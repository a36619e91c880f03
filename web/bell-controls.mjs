// Connects the bell controls to the page's delegated listeners: pads and bell keys strike,
// the stage's toggles switch bells in and out of use, the bank pickers choose a bank.
// Kept apart from the markup modules, which the page builders import while the listener
// registries are still being set up.
import { isBankPicker } from './bank-picker.mjs';
import { toggleBell } from './bell-distribution.mjs';
import { changeHandlers, clickTargets, keyHandlers, strikeHandlers } from './events.mjs';
import { bellKeyDown, hit } from './live-strikes.mjs';
import { chooseBank } from './sound-loading.mjs';

strikeHandlers.push((bell) => hit(bell));
keyHandlers.push(bellKeyDown);
clickTargets.toggleBell = (element, value) => toggleBell(Number(value));
changeHandlers.push([isBankPicker, (element) => chooseBank(Number(element.value))]);
