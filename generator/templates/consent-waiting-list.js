const waiting = [];
