// Plausible: a custom event with the showing as its properties.
(what, { trigger, layout }) => window.plausible?.(`Tindlewick ${what}`, { props: { trigger, layout } }),
