// Fathom: an event by name.
(what) => window.fathom?.trackEvent(`Tindlewick ${what}`),
