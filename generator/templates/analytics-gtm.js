// Google Tag Manager, in GA4's names. With auto, a page whose gtag already feeds the same dataLayer is
// told once, through gtag.
(what, { trigger, layout }) =>
  {{unlessGtag|markup}} window.dataLayer?.push({
    event: what === "sent" ? "generate_lead" : `tindlewick_${what}`,
    tindlewick_trigger: trigger,
    tindlewick_layout: layout
  }),
