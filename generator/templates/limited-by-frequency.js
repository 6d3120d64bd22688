// Whether a showing is remembered: by the frequency, where no pause after closing is chosen.
const limited = options.frequency !== "every-time";
