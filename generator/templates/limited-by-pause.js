// Whether a showing is remembered: always, where a pause after closing is chosen.
const limited = true;
