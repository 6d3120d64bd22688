// The box's shape, where it is not the modal dialog alone.
layout: "{{layout|js}}", // "modal", "corner", "bar-top" or "bar-bottom"
