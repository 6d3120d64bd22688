// For how many days a showing is remembered: the pause after closing chosen.
if (limited) setCookie("tindlewick_shown", options.pauseAfterClose);
