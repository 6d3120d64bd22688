const held = new Map();
