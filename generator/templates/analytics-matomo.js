// Matomo: an event of the category Tindlewick, its action what happened, its name the trigger.
(what, { trigger }) => window._paq?.push(["trackEvent", "Tindlewick", what, trigger]),
