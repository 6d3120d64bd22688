// For how many days a showing is remembered: the pause after closing chosen.
if (limited) setCookie("{{shownCookie|js}}", options.pauseAfterClose);
