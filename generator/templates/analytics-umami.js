// Umami: an event with the showing as its data.
(what, { trigger, layout }) => window.umami?.track(`tindlewick-${what}`, { trigger, layout })
