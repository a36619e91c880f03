// Live strikes. Contract (being built): hit(bell, velocity = 1).
export function hit() {}
