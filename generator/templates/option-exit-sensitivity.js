// Exit intent's option, where exit intent is chosen.
exitSensitivity: {{exitSensitivity|number}}, // pixels from the top edge
