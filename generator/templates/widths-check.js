// The widths' check, in the function every trigger opens the box through, where widths are chosen.
if (!matchMedia(options.widths).matches) return;
