if (held.has(name)) return true;
