// Google Analytics 4: its recommended generate_lead for the sent form.
(what, { trigger, layout }) =>
  window.gtag?.("event", what === "sent" ? "generate_lead" : `tindlewick_${what}`, { trigger, layout }),
