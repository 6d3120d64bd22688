// The one shape it opens in.
const layout = options.layout;
box.className = `tindlewick-box tindlewick-${layout}`;
