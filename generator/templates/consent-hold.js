if (!consented()) return void held.set(name, days);
