// What the page holds at run time besides the stored state: the loaded take (none until a
// composition is opened).
export const session = { take: null };
