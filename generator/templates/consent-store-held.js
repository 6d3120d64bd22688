for (const [name, days] of held) setCookie(name, days);
held.clear();
