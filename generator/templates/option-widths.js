// The window widths' media query (widths-check.js), where chosen.
widths: "{{query|js}}", // window widths at which the triggers open the box
