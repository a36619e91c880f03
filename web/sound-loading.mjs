// Loading the fifteen sounds into the mixer, and choosing a whole bank.
// Contract (being built): loadBank({ publish = true, slots = s.soundSlots }) → 15 Float32Arrays;
// soundsLoaded() → whether the mixer holds the sounds of the current slots;
// chooseBank(bank) → the pickers `bank`, `scoreBank`, `sceneBank`.
export async function loadBank() {
  return [];
}

export function soundsLoaded() {
  return false;
}

export async function chooseBank() {}
