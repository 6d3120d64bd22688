// The options' line of the main window's trigger, which a box opened only by the other triggers
// (--trigger none) leaves out with its code.
trigger: "{{trigger|js}}", // "{{entry|js}}", "{{exit|js}}" or "{{both|js}}"
