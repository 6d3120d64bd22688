// The pause after closing (limited-by-pause.js, remember-by-pause.js), where chosen.
pauseAfterClose: {{days|number}}, // days a showing keeps the triggers away, in place of the frequency; 0: this session
