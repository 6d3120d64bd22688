// For how many days a showing is remembered: a week, or this session, as the frequency says.
if (limited) setCookie("{{shownCookie|js}}", options.frequency === "weekly" ? 7 : 0);
