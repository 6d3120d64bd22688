// Opening after the delay, written unless the box is to open only by the other triggers (--trigger none).
// As an exit-only box has always carried it, this line stays the same for it.
if (options.trigger !== "{{exit|js}}") setTimeout(() => openByTrigger("{{entry|js}}"), delay);
