// The shape it opens in: the phone's in a window narrower than the phone width.
const layout = innerWidth < options.phoneWidth ? options.phoneLayout : options.layout;
box.className = `tindlewick-box tindlewick-${layout}`;
