// The phone's shape, where it differs.
phoneLayout: "{{phoneLayout|js}}", // the same, in a window narrower than phoneWidth
phoneWidth: {{phoneWidth|number}}, // CSS pixels
