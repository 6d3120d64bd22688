// Time on the page (time-on-page.js), where chosen.
seconds: {{seconds|number}}, // seconds on the page with its tab visible
